// What a grid reads from its data: rows, columns, a cell's value and text, a field's name and
// kind. The fetched data set and the in-memory table both answer it, so one grid model serves
// either. Header-only and outside the controls' namespace: both copies of the controls, and
// sources built outside them, share this one interface.
#pragma once

#include <QString>
#include <QVariant>

class GridSource
{
public:
    // 0, 1 and 2 are the in-memory table's own type numbers.
    enum class Kind { Integer = 0, Text = 1, Float = 2, DateTime = 3, Other = 4 };

    virtual ~GridSource() = default;

    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString fieldName(int column) const = 0;
    virtual Kind fieldKind(int column) const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // The cell as the grid shows it; sources with display formats override this.
    virtual QString displayText(int row, int column) const { return value(row, column).toString(); }

    // First column named `name` (case-insensitive, as Firebird names are); -1 when none.
    int columnOf(const QString &name) const
    {
        for (int c = 0; c < columnCount(); ++c)
            if (fieldName(c).compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
};
