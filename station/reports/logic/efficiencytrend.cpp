#include "station/reports/logic/efficiencytrend.h"

#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tmytime.h"
#include "station/engine/tsvstan.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

static_assert(EfficiencyTrend::PointCount == TSVStan::WydProbkiCount);

void EfficiencyTrend::load(const TSVStan &stan, int base, const QString &name)
{
    m_caption = CaptionPrefix + name.left(MaxNameLength);

    m_points.clear();
    m_points.reserve(PointCount);
    for (float v : stan.wyd_probki) {
        // nearbyint in the default rounding mode takes halves to the even neighbour. A damaged
        // counters file can hold NaN or huge values; they must not reach the axis.
        const double r = std::isfinite(v) ? std::nearbyint(double(v)) : 0.0;
        m_points.append(int(std::clamp(r, -1e9, 1e9)));
    }

    // Each time is taken from the newest one directly rather than step by step, so no rounding
    // drift can move a label by a minute.
    m_hasSample = stan.t_wyd.days() != 0.0;
    const double step = baseInterval(base);
    m_times.fill(TDateTime());
    m_times[PointCount - 1] = stan.t_wyd;
    if (step > 0)
        for (int j = PointCount - 2; j >= 0; --j)
            m_times[size_t(j)] = stan.t_wyd - step * (PointCount - 1 - j);

    const QString newest = m_hasSample ? FormatDateTime(u"c"_s, stan.t_wyd) : NoTime;
    m_info = u"Podstawa czasu: <b>"_s + baseText(base) +
             u"</b>   Ostatni zarejestrowany (<i>pierwszy na wykresie</i>) pomiar: <b>"_s + newest + u"</b><br>"_s;
}

QString EfficiencyTrend::windowTitle(const QString &appName) const
{
    return m_caption + QString(8, u' ') + appName;
}

QString EfficiencyTrend::label(int j) const
{
    if (j < 0 || j >= PointCount)
        return {};
    return (m_hasSample ? Tmytime::TimeToGM(m_times[size_t(j)]) : NoTime) + u"  "_s;
}

QStringList EfficiencyTrend::labels() const
{
    QStringList all;
    all.reserve(PointCount);
    for (int j = 0; j < PointCount; ++j)
        all.append(label(j));
    return all;
}

QList<int> EfficiencyTrend::shownLabelPoints()
{
    QList<int> shown;
    for (int j = (PointCount - 1) % LabelStride; j < PointCount; j += LabelStride)
        shown.append(j);
    return shown;
}

QString EfficiencyTrend::infoPlain() const
{
    static const QRegularExpression tag(u"<[^>]*>"_s);
    QString text = m_info;
    return text.replace(tag, QString()).trimmed();
}

double EfficiencyTrend::axisTop() const
{
    const int most = m_points.isEmpty() ? 0 : *std::max_element(m_points.begin(), m_points.end());
    // At least one step, so a machine that made nothing still shows its flat line at 0.
    return std::max(10.0, std::ceil(most / 10.0) * 10.0);
}

double EfficiencyTrend::axisStep() const
{
    const double top = axisTop();
    static constexpr int MaxTicks = 10;
    for (double step = 10;; step *= 10)
        for (double m : {1.0, 2.0, 5.0})
            if (top / (step * m) <= MaxTicks)
                return step * m;
}

double EfficiencyTrend::baseInterval(int base)
{
    switch (base) {
    case 0: return 3.0 / 1440;
    case 1: return 6.0 / 1440;
    case 2: return 30.0 / 1440;
    default: return 0;
    }
}

QString EfficiencyTrend::baseText(int base)
{
    switch (base) {
    case 0: return u"3 minuty"_s;
    case 1: return u"6 minut"_s;
    case 2: return u"30 minut"_s;
    default: return {};
    }
}
