// What the efficiency chart shows of one machine: its 240 efficiency samples as whole numbers,
// the time label of each sample, the captions and the information text above the chart.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct TSVStan;

class EfficiencyTrend
{
public:
    static constexpr int PointCount = 240;
    // The bottom axis shows every tenth label, counted back from the newest sample, so the
    // newest one always has its label.
    static constexpr int LabelStride = 10;
    // The name goes into an 8-bit caption of limited room.
    static constexpr int MaxNameLength = 122;

    static inline const QString CaptionPrefix = QStringLiteral("Trend wydajności  dla ");
    static inline const QString ChartTitle = QStringLiteral("Trend wydajności z ostatnich 24 godzin");
    // Shown instead of a time while the machine has no efficiency sample yet.
    static inline const QString NoTime = QStringLiteral("-");

    // Reads the samples and the newest sample's time of one machine; base is its efficiency
    // base (tryb_wydajnosc: 0 three minutes, 1 six, 2 thirty, 3 none).
    void load(const TSVStan &stan, int base, const QString &name);

    // "Trend wydajności  dla " + the name.
    const QString &caption() const { return m_caption; }
    // The caption, eight blanks and the program's name.
    QString windowTitle(const QString &appName) const;
    // Sample 1 (the oldest) first; each rounded to a whole number, halves to the even one.
    const QList<int> &points() const { return m_points; }
    // The bottom axis label of point j (0-based): "hh:mm" and two blanks.
    QString label(int j) const;
    QStringList labels() const;
    // The points whose label the bottom axis shows, oldest first.
    static QList<int> shownLabelPoints();
    // The information line (markup): the base and the newest sample's time.
    const QString &info() const { return m_info; }
    // The information line as plain text, for the printout's data exports.
    QString infoPlain() const;

    // The left axis: from 0 to a multiple of ten above every point, in steps of ten or a
    // round multiple of ten, so the axis keeps a readable number of ticks.
    double axisTop() const;
    double axisStep() const;

    // The time between two samples in days; 0 for a base that takes no samples.
    static double baseInterval(int base);
    // "3 minuty", "6 minut", "30 minut"; empty for any other base.
    static QString baseText(int base);

private:
    QString m_caption;
    QString m_info;
    QList<int> m_points;
    std::array<TDateTime, PointCount> m_times{};
    bool m_hasSample = false;
};
