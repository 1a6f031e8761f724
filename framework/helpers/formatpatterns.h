// The number and date-time format patterns the stored settings and reports use (FormatFloat, FormatDateTime) and the station-wide format settings.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QChar>
#include <QString>

struct FormatSettings
{
    QString shortDateFormat = QStringLiteral("yyyy-mm-dd");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QChar decimalSeparator = QLatin1Char('.');
    // No-break space: the Polish locale's digit grouping, which start-up leaves alone.
    QChar thousandSeparator = QChar(0x00A0);
    QChar dateSeparator = QLatin1Char('-');
    QChar timeSeparator = QLatin1Char(':');
    // The 't' token; start-up sets it to the same form as the long time.
    QString shortTimeFormat = QStringLiteral("hh:nn:ss");
};

// A copy of the current settings; safe to call from any thread.
FormatSettings formatSettings();
void setFormatSettings(const FormatSettings &settings);

// Digit placeholders 0 and #, '.', ',' (grouping), E+/E-/e+/e-, up to three ';' sections
// (positive;negative;zero), quoted literals. An empty pattern gives the general format.
QString FormatFloat(const QString &pattern, double value);

// Date-time tokens (c d..dddddd m..mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / :),
// with Polish month and day names.
QString FormatDateTime(const QString &pattern, TDateTime dt);
