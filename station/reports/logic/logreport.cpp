/*
 * Builds the two report selects line by line, binds the filter's values to them and computes the
 * extra columns of the rows they return. The open functions first declare the calculated columns,
 * then hand the lines and the same filter to one helper that closes the data set, sets the select,
 * binds and opens. Line building and binding test the filter separately, so their conditions must
 * stay in step. The column functions keep state between rows: a column position, the names'
 * snapshot and the moment ages are counted to.
 */
#include "station/reports/logic/logreport.h"

#include "framework/helpers/tmytime.h"
#include "framework/sql/dataset.h"
#include "station/engine/supervisorconfig.h"

#include <QDateTime>
#include <QMetaType>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The kinds are constants of the statement; only the filter's values are bound.
const QString EventsFrom = u"select * from log_ev L "_s;
// This condition gives the select its "where", so each optional line after it can start with "and"
// whichever of them are present.
const QString EventsWhere = u"where L.id >0"_s;
const QString EventsRange = u"and L.czas>= :day  and L.czas < :day2 "_s;
const QString EventsMachine = u"and L.sv= :sv"_s;
// No row has kind 500: it only opens the list of kinds, so that every ticked kind is one "or".
const QString KindsOpen = u" and( L.mode=500"_s;
const QString KindOnOff = u"or L.mode = 1 or L.mode = 2 "_s;
const QString KindResumption = u"or L.mode = 3 "_s;
const QString KindReset = u"or L.mode = 10 "_s;
const QString KindSystem = u"or L.mode = 20 "_s;
// The bracket confines the "or" terms; without it, "and L.sv= :sv or L.mode = 10" would let in
// resets of other machines and times.
const QString KindsClose = u")"_s;

const QString CommentsFrom = u"select * from sv_comment C"_s;
const QString CommentsWhere = u"where C.id >0"_s;
const QString CommentsRange = u"and C.czas>= :day  and C.czas < :day2 "_s;
const QString CommentsMachine = u"and C.sv= :sv"_s;

// Accepts a timestamp, a bare date, which counts from the start of that day, or a plain number
// handed to TDateTime as it is.
TDateTime toDateTime(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return TDateTime::fromQDateTime(v.toDateTime());
    if (v.metaType().id() == QMetaType::QDate)
        return TDateTime::fromQDateTime(v.toDate().startOfDay());
    return TDateTime(v.toDouble());
}

// A fetched column of the row, found by name once per opening rather than once per row: the
// data set computes its calculated columns row by row from the first as it opens, so row 0
// starts a new read whose columns may stand elsewhere.
class FetchedColumn
{
public:
    explicit FetchedColumn(const QString &field) : m_field(field) {}

    QVariant operator()(const DataSet &ds, int row)
    {
        // The second test finds the column when the first call is for a row other than 0, and
        // looks again as long as the field was not found.
        if (row == 0 || m_column < 0)
            m_column = ds.fieldIndex(m_field);
        return ds.value(row, m_column);
    }

private:
    QString m_field;
    int m_column = -1;
};

// One snapshot per opening: every row of one read names its machine from the same list.
DataSet::CalculatedValue machineColumn(const SupervisorConfig &config)
{
    // Taken when the column is declared; the function's shared pointer keeps this list alive, so
    // later configuration changes don't reach a column already declared.
    std::shared_ptr<const KonfigNadzorcow> konfig = config.snapshot();
    return [konfig, sv = FetchedColumn(u"sv"_s)](const DataSet &ds, int row) mutable -> QVariant {
        const QVariant value = sv(ds, row);
        if (value.isNull() || !konfig)
            return QString();
        return LogReport::machineName(*konfig, value.toLongLong());
    };
}

// The select is set before its parameters are bound, and both before opening. The message is
// optional: success empties it, failure fills it.
bool openWith(DataSet &ds, const QStringList &lines, const LogReport::Filter &filter, QString *message)
{
    ds.close();
    ds.setSelectSql(LogReport::statement(lines));
    LogReport::bindFilter(ds, filter);
    if (ds.open()) {
        if (message)
            message->clear();
        return true;
    }
    if (message)
        *message = LogReport::ReadFailedText + ds.lastError();
    return false;
}

} // namespace

// For machine 5 with no time range and only resets ticked, the condition reads "L.id >0 and L.sv=
// :sv and( L.mode=500 or L.mode = 10 )". With nothing ticked, only kind 500 is left and no event
// matches.
QStringList LogReport::eventLines(const Filter &filter, const EventKinds &kinds)
{
    QStringList lines{EventsFrom, EventsWhere};
    if (filter.timeActive)
        lines << EventsRange;
    if (filter.sv != 0)
        lines << EventsMachine;
    lines << KindsOpen;
    if (kinds.onOff)
        lines << KindOnOff;
    if (kinds.resumptions)
        lines << KindResumption;
    if (kinds.resets)
        lines << KindReset;
    if (kinds.system)
        lines << KindSystem;
    lines << KindsClose;
    return lines;
}

QStringList LogReport::commentLines(const Filter &filter)
{
    QStringList lines{CommentsFrom, CommentsWhere};
    if (filter.timeActive)
        lines << CommentsRange;
    if (filter.sv != 0)
        lines << CommentsMachine;
    return lines;
}

QString LogReport::statement(const QStringList &lines)
{
    // The line break also separates the words: several lines have no blank at either end and would
    // run together if joined directly.
    return lines.join(u'\n');
}

// Sets a parameter under the same conditions that add its line to the select; a new filter line
// needs its value here too.
void LogReport::bindFilter(DataSet &ds, const Filter &filter)
{
    ds.clearParams();
    if (filter.timeActive) {
        ds.setParam(u"day"_s, filter.start);
        ds.setParam(u"day2"_s, QVariant(filter.stop.stopBound()));
    }
    if (filter.sv != 0)
        ds.setParam(u"sv"_s, filter.sv);
}

QString LogReport::machineName(const KonfigNadzorcow &konfig, qint64 sv)
{
    if (sv == 0)
        return ProgramName;
    // The log is anyone's to write: a number outside the list names nothing.
    if (sv < 1 || sv > SupervisorCount)
        return {};
    return konfig[size_t(sv)].nazwa;
}

// An unknown kind gives a null value and not 0, because 0 is already the picture of kind 1.
QVariant LogReport::eventPicture(const QVariant &mode)
{
    if (mode.isNull() || !mode.isValid())
        return {};
    switch (mode.toInt()) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 10:
        return 3;
    case 20:
        return 4;
    default:
        return {};
    }
}

QString LogReport::timeSince(TDateTime czas, TDateTime now)
{
    return Tmytime::SecTcDGM(Tmytime::SekundOdDo(czas, now));
}

// Kind 20 has a picture but no look of its own, so it falls to the default like unknown kinds.
std::optional<LogReport::CellLook> LogReport::eventLook(int mode)
{
    switch (mode) {
    case 1:
        return CellLook{StoredColor::clBlack, 0xECFFEC, false};
    case 2:
        return CellLook{StoredColor::clBlack, 0xEAEAFF, false};
    case 3:
        return CellLook{StoredColor::clBlack, 0xFFFFF2, false};
    case 10:
        return CellLook{StoredColor::clRed, StoredColor::clWhite, true};
    default:
        return std::nullopt;
    }
}

QString LogReport::noteText(const QString &note)
{
    QString text = note;
    // Pairs go first: replacing single returns first would turn one "\r\n" into two breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// The time column keeps a reference to the clock, so the clock must outlive every opening of ds
// that computes this column.
void LogReport::addEventFields(DataSet &ds, const SupervisorConfig &config, const Clock &clock)
{
    ds.addCalculatedField(u"CICO"_s, QMetaType::fromType<int>(),
                          [mode = FetchedColumn(u"mode"_s)](const DataSet &d, int row) mutable {
                              return eventPicture(mode(d, row));
                          });
    // Every row of one opening counts to the same moment, taken as the first row is computed.
    ds.addCalculatedField(u"cTime"_s, QMetaType::fromType<QString>(),
                          [&clock, czasColumn = FetchedColumn(u"czas"_s), now = TDateTime()](const DataSet &d,
                                                                                            int row) mutable -> QVariant {
                              // The zero test takes the moment when no row has set it yet, even if
                              // the first row computed is not row 0.
                              if (row == 0 || now.days() == 0.0)
                                  now = clock.now();
                              const QVariant czas = czasColumn(d, row);
                              if (czas.isNull())
                                  return QString();
                              return timeSince(toDateTime(czas), now);
                          });
    ds.addCalculatedField(u"CSV"_s, QMetaType::fromType<QString>(), machineColumn(config));
}

void LogReport::addCommentFields(DataSet &ds, const SupervisorConfig &config)
{
    ds.addCalculatedField(u"CSV"_s, QMetaType::fromType<QString>(), machineColumn(config));
}

bool LogReport::openEvents(DataSet &ds, const Filter &filter, const EventKinds &kinds, const SupervisorConfig &config,
                           const Clock &clock, QString *message)
{
    // Declared before opening, since the data set computes these columns while it opens.
    addEventFields(ds, config, clock);
    return openWith(ds, eventLines(filter, kinds), filter, message);
}

bool LogReport::openComments(DataSet &ds, const Filter &filter, const SupervisorConfig &config, QString *message)
{
    addCommentFields(ds, config);
    return openWith(ds, commentLines(filter), filter, message);
}
