// Sums of the hourly rows over a period, for the working-time and month reports.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QString>
#include <QtGlobal>

// What TTMHD::GetData returns, in the stored order of its fields.
struct TTM_HDOUT
{
    qint32 rcount = 0; // not filled
    qint32 c = 0;      // cycles
    float cg = 0.0f;   // pieces
    qint32 cgi = 0;    // pieces rounded to the nearest integer, halves to even
    qint32 time = 0;   // work seconds
    qint32 time_mp = 0;
    qint32 time_none = 0;
    TDateTime time_first; // not filled
    TDateTime time_last;  // not filled
};

class TTMHD
{
public:
    // connectionName: the station's database connection (TTMDM's).
    explicit TTMHD(const QString &connectionName);

    // The period, both ends included (the stop with every tenth of its millisecond the database
    // keeps).
    TDateTime time_start;
    TDateTime time_stop;
    quint8 zmiana = 0; // shift filter, 0 = all shifts
    qint32 nrsv = 0;   // supervisor filter, 0 = all supervisors
    TTM_HDOUT DOUT;

    // Fills DOUT with the sums of raporth over the period and filters; NULL sums read as 0 and
    // sums beyond 32 bits are held at the 32-bit limit. False when the read failed: DOUT is then
    // all zero, which must not be shown as an idle period.
    bool GetData();
    // Clears c, cg, rcount, time, time_mp and time_none of DOUT.
    void reset_out();

private:
    QString m_connection;
};
