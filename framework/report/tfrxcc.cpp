/*
 * Publishes a column set as numbered report variables and fits the last column to a given total
 * width; TableWidth() must run before GenerateVariable() for the new width to be published.
 */
#include "framework/report/tfrxcc.h"

#include <algorithm>

TARVO_REPORT_BEGIN

void TFRXCC::GenerateVariable()
{
    if (!frx)
        return;
    // Variables added earlier are lost here, so extra ones belong after this call.
    frx->clear();
    const int n = std::clamp(ccount, 0, MaxColumns);
    frx->set(QStringLiteral("c_count"), n);
    for (int i = 1; i <= n; ++i) {
        const TFRX_C &c = cc[std::size_t(i - 1)];
        const QString k = QLatin1Char('k') + QString::number(i);
        frx->set(k + QLatin1String("_F"), c.field);
        frx->set(k + QLatin1String("_L"), c.fname);
        frx->set(k + QLatin1String("_W"), c.width);
        frx->set(k + QLatin1String("_S"), int(c.styl));
    }
    frx->set(QStringLiteral("v_header"), header);
    frx->set(QStringLiteral("v_header2"), header2);
    frx->set(QStringLiteral("v_stopka"), stopka);
}

void TFRXCC::TableWidth(int w)
{
    const int n = std::clamp(ccount, 0, MaxColumns);
    if (n == 0)
        return;
    int others = 0;
    for (int i = 0; i < n - 1; ++i)
        others += cc[std::size_t(i)].width;
    // Columns of 100 and 150 before the last leave it 350 of 600; of 260 they leave 10, which is
    // raised to 20.
    cc[std::size_t(n - 1)].width = std::max(MinLastWidth, w - others);
}

TARVO_REPORT_END
