// What a column report prints: two title lines, a footer line, the columns and the rows as
// cell texts (in column order). The printout and every data export are made from it.
#pragma once

#include "framework/report/reportnamespace.h"
#include "framework/report/reportvariables.h"
#include "framework/report/tfrxcc.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

TARVO_REPORT_BEGIN

struct ReportTable
{
    QString header;
    QString header2;
    QString stopka;
    QList<TFRX_C> columns;
    QList<QStringList> rows;

    // A cell as printed: a zero shows empty; a row shorter than the columns shows empty cells.
    QString shownText(qsizetype row, qsizetype column) const;
};

// The generic column template holds this many column boxes; further columns are not shown.
inline constexpr int MaxShownColumns = 8;

// The table the generic column template shows from the report's variables: "c_count" columns
// (at most MaxShownColumns; none for 0), each bound through its "_F" variable to the field of
// that name in fieldNames (case-insensitive; an unknown field prints empty). Titles and footer
// are the variables' texts as they are.
ReportTable columnTable(const ReportVariables &vars, const QStringList &fieldNames, const QList<QStringList> &records);

// A cell text that is a plain decimal number ("12", "-3", "4,5", "4.5"): its value.
std::optional<double> cellNumber(const QString &text);

TARVO_REPORT_END
