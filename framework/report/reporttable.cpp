/*
 * Builds a report table from numbered variables and raw records, and decides how a cell reads when
 * shown. columnTable looks up each column's place in the records once, then copies the cells in
 * column order, so a row's cells line up with the columns. Cells are stored unchanged; zeros are
 * blanked only when shownText is asked for them.
 */
#include "framework/report/reporttable.h"

#include <QRegularExpression>

#include <algorithm>

TARVO_REPORT_BEGIN

std::optional<double> cellNumber(const QString &text)
{
    // Leading zeros ("007") and thousands separators mark codes and formatted texts, which stay text.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)([.,][0-9]+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The conversion accepts only a point as decimal sign, so "12,50" is read as 12.5.
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString ReportTable::shownText(qsizetype row, qsizetype column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return QString();
    const QString &t = rows[row][column];
    const std::optional<double> v = cellNumber(t);
    // "0,00" and "-0" come out empty, while "000" is no number here and stays.
    if (v && *v == 0.0)
        return QString();
    return t;
}

ReportTable columnTable(const ReportVariables &vars, const QStringList &fieldNames, const QList<QStringList> &records)
{
    ReportTable t;
    t.header = vars.value(QStringLiteral("v_header"));
    t.header2 = vars.value(QStringLiteral("v_header2"));
    t.stopka = vars.value(QStringLiteral("v_stopka"));
    const int n = std::clamp(vars.intValue(QStringLiteral("c_count")), 0, MaxShownColumns);
    QList<qsizetype> source;
    for (int i = 1; i <= n; ++i) {
        const QString k = QLatin1Char('k') + QString::number(i);
        TFRX_C c;
        c.field = vars.value(k + QLatin1String("_F"));
        c.fname = vars.value(k + QLatin1String("_L"));
        c.width = vars.intValue(k + QLatin1String("_W"));
        c.styl = vars.intValue(k + QLatin1String("_S")) == 1 ? 1 : 0;
        t.columns.append(c);
        const auto found = std::find_if(fieldNames.cbegin(), fieldNames.cend(), [&](const QString &name) {
            return name.compare(c.field, Qt::CaseInsensitive) == 0;
        });
        // -1 keeps the place of a column without a matching field, so its cells are empty and
        // later ones don't shift. Of equal names the first wins.
        source.append(found == fieldNames.cend() ? -1 : found - fieldNames.cbegin());
    }
    for (const QStringList &record : records) {
        QStringList row;
        for (qsizetype s : source)
            row.append(s >= 0 && s < record.size() ? record[s] : QString());
        t.rows.append(row);
    }
    return t;
}

TARVO_REPORT_END
