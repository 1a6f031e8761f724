// The shift clock: which shift a time belongs to, and the shift and month changes it has seen, kept in zmr.dat.
#pragma once

#include "framework/helpers/clock.h"
#include "framework/helpers/tdatetime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class TSVBase;

// The record kept in zmr.dat: 40 bytes, little-endian, aligned (2 padding bytes at 6, written zero).
struct TTZMR_R
{
    quint16 zmiana = 0; // reserved, kept as read
    quint16 oldzmiana = 0;
    quint16 oldmc = 0;
    qint32 x1 = 0; // reserved, kept as read
    qint32 x2 = 0; // reserved, kept as read
    TDateTime changez;
    TDateTime changem;
    TDateTime tx2; // reserved, kept as read

    static constexpr int Size = 40;
    bool operator==(const TTZMR_R &) const = default;

    void encodeTo(char *dest) const;            // writes exactly Size bytes
    static TTZMR_R decodeFrom(const char *src); // reads exactly Size bytes
    QByteArray encode() const;
    // nullopt when fewer than Size bytes are given; bytes beyond Size are ignored.
    static std::optional<TTZMR_R> decode(QByteArrayView bytes);
};

class TTZMR
{
public:
    // What a detected change does to the counters, called once for each supervisor 1..64.
    struct Resets
    {
        std::function<void(int sv)> shift; // reset the shift counters
        std::function<void(int sv)> month; // reset the month counters
    };
    // The counters store's reset_all_zm and reset_all_mc.
    static Resets resetsOf(TSVBase &store);

    TTZMR(const Clock &clock, const QString &programFolder);

    // Shift scheme as in the station settings: 0, 1 or 2; any other number puts every time in shift 3.
    void setSchemat(quint8 schemat) { m_schemat = schemat; }
    quint8 schemat() const { return m_schemat; }

    // Loads zmr.dat (an unreadable one is deleted) and enables test().
    void start();

    // One step of the main tick: detects a change of shift or month at the clock's current time,
    // records it in zmr.dat and runs the matching resets for supervisors 1..64. Does nothing
    // before start(). Returns false when zmr.dat could not be written; the resets run all the
    // same, and the write is retried at the next step.
    bool test(const Resets &resets);

    // Shift 1..3 of the clock's current time, or of the given time, under the scheme.
    int jakaZmiana() const;
    int jakaZmiana(TDateTime time) const;
    // The shift before the current one.
    int bylaZmiana() const;
    int bylaZmiana(TDateTime time) const;
    // When the given shift starts on the given date; the night shift starts in the evening of
    // that date. A shift the scheme does not have starts at midnight of the date.
    TDateTime PoczatekZmiany(int year, int month, int day, int shift) const;

    // Replaces zmr.dat with RD atomically; false when that failed (the old file is then intact).
    bool nadysk();

    const TTZMR_R &RD() const { return m_rd; }
    QString fileName() const { return m_fileName; }

private:
    int startHour(int shift) const;
    TDateTime shiftStartOf(TDateTime time) const;

    const Clock &m_clock;
    QString m_fileName;
    TTZMR_R m_rd;
    quint8 m_schemat = 0;
    bool m_cantest = false;
    bool m_unsaved = false;
};
