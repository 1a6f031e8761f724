// A column report long enough for three pages: a machine name with Polish letters and an
// apostrophe, a footer holding "[Page]", zeros, a cell that wraps, a right-aligned column.
#pragma once

#include "framework/report/reporttable.h"

inline fw::ReportTable threePageReport()
{
    fw::ReportTable t;
    t.header = QStringLiteral("Zdarzenia maszyny Zażółć gęślą jaźń O'Brien");
    t.header2 = QStringLiteral("Okres: 2026-03-01 - 2026-03-31 <b>&amp;</b>");
    t.stopka = QStringLiteral("Wydruk [Page] {stopka} \\ \"cytat\"");
    t.columns = {
        {QStringLiteral("lp"), QStringLiteral("Lp."), 40, 1},
        {QStringLiteral("czas"), QStringLiteral("Czas"), 130, 0},
        {QStringLiteral("opis"), QStringLiteral("Opis zdarzenia"), 342, 0},
        {QStringLiteral("cykle"), QStringLiteral("Cykle"), 80, 1},
        {QStringLiteral("czas_pracy"), QStringLiteral("Czas pracy"), 100, 1},
    };
    for (int i = 1; i <= 140; ++i) {
        QString opis = QStringLiteral("Praca, \"zmiana\" %1").arg(i % 3 + 1);
        if (i == 2)
            opis = QStringLiteral("Bardzo długi opis zdarzenia, który nie mieści się w jednym wierszu kolumny i musi się "
                                  "zawinąć na kilka linii: Zażółć gęślą jaźń O'Brien {x} \\ koniec");
        t.rows.append({QString::number(i), QStringLiteral("2026-03-%1 08:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), opis,
                       i % 5 == 0 ? QStringLiteral("0") : QString::number(i * 7),
                       i % 4 == 0 ? QStringLiteral("0,00") : QStringLiteral("%1,5").arg(i)});
    }
    return t;
}
