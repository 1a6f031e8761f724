// What the events and comments reports read and compute, without widgets: the selects over
// log_ev and sv_comment put together from fixed lines with the filter's values bound, and the
// calculated columns of their rows (machine name, event picture, time since the event).
#pragma once

#include "framework/helpers/clock.h"
#include "framework/helpers/storedcolor.h"
#include "framework/helpers/tdatetime.h"
#include "station/engine/stationdata.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DataSet;
class SupervisorConfig;

class LogReport
{
public:
    static inline const QString ReadFailedText = QStringLiteral("Nie udało się odczytać danych raportu: ");
    static inline const QString ProgramName = QStringLiteral("PROGRAM");

    // The reports window's choice: an inclusive range when active, and the machine (0: all).
    struct Filter
    {
        bool timeActive = false;
        TDateTime start;
        TDateTime stop;
        qint32 sv = 0;
    };

    // The event kinds ticked in the events report.
    struct EventKinds
    {
        bool onOff = true;       // 1 and 2: switching on and off
        bool resumptions = true; // 3
        bool resets = true;      // 10: counter resets
        bool system = true;      // 20: program events
    };

    // A cell's look by the event's kind; nothing keeps the grid's own.
    struct CellLook
    {
        StoredColor::TColor text = StoredColor::clBlack;
        StoredColor::TColor background = StoredColor::clWhite;
        bool bold = false;
    };

    // The select's lines in order; values only as ":day", ":day2" and ":sv".
    static QStringList eventLines(const Filter &filter, const EventKinds &kinds);
    static QStringList commentLines(const Filter &filter);
    // The lines as one statement, as the data set is given it.
    static QString statement(const QStringList &lines);
    // Replaces ds's parameters by the ones the filter's lines name.
    static void bindFilter(DataSet &ds, const Filter &filter);

    // "PROGRAM" for 0; the configured name of 1..64; empty for any other number.
    static QString machineName(const KonfigNadzorcow &konfig, qint64 sv);
    // The picture of a kind: 1..3 give 0..2, 10 gives 3, 20 gives 4; null for other kinds.
    static QVariant eventPicture(const QVariant &mode);
    // The time from czas to now as SecTcDGM gives it ("1D 01:00:00").
    static QString timeSince(TDateTime czas, TDateTime now);
    static std::optional<CellLook> eventLook(int mode);
    // A note as the memo shows it: every line break one line.
    static QString noteText(const QString &note);

    // Declares the calculated columns of each kind of row on ds: CICO, cTime and CSV for the
    // events, CSV for the comments. The names are taken from one snapshot of the configuration
    // and the time from clock, both when ds opens.
    static void addEventFields(DataSet &ds, const SupervisorConfig &config, const Clock &clock);
    static void addCommentFields(DataSet &ds, const SupervisorConfig &config);

    // Closes ds, gives it the select and its values, declares the calculated columns and opens
    // it. false with the text to show ("Nie udało się ..." and the database's reason) in
    // *message; ds then stays closed.
    static bool openEvents(DataSet &ds, const Filter &filter, const EventKinds &kinds, const SupervisorConfig &config,
                           const Clock &clock, QString *message = nullptr);
    static bool openComments(DataSet &ds, const Filter &filter, const SupervisorConfig &config,
                             QString *message = nullptr);
};
