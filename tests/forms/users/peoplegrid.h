// The tests of the user and person lists read their grids alike.
#pragma once

#include "framework/widgets/tvqdbgrid.h"
#include "tests/forms/formdriver.h"

#include <QDialog>
#include <QStringList>

namespace peopletest {

using namespace Qt::StringLiterals;

// The surnames in the list's grid, top to bottom, as shown.
inline QStringList surnames(QDialog &d)
{
    auto *grid = formtest::child<qbn::TVQDBGrid>(d, "XDBGrid1");
    QStringList out;
    const int col = grid->properties().columnIndex(u"nazwisko"_s);
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << grid->model()->index(row, col).data().toString();
    return out;
}

} // namespace peopletest
