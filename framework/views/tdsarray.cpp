/*
 * Runs a set of numbered slots, each with a data set, a query for statements and perhaps a grid,
 * and keeps the current row, the grid and the scroll handlers in step. CreateDS comes first for a
 * slot; lookups go through used(), which gives null for a number out of range or not created.
 * Moves from code, the grid or the data set's observer lead to scrollHandling, which records the
 * ids, calls the slot's handler and arms the shared timer. Deletes and link changes run in their
 * own transactions and leave the loaded rows alone, so the caller reloads and returns to its place
 * through LockId.
 */
#include "framework/views/tdsarray.h"

#include "framework/core/txzerdanplus.h"
#include "framework/core/tzr_dialog.h"
#include "framework/helpers/formatpatterns.h"
#include "framework/helpers/tinifile.h"
#include "framework/helpers/tmytime.h"

#include <QApplication>
#include <QDebug>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPalette>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Shown in place of a date that is zero, and by some getters for an unused slot.
const QString kNoDate = u"------"_s;

// One statement in a transaction of its own, values bound. Unlike the shortcuts it hands back
// the database's message, so the user learns why a delete was refused.
QString runOwnTransaction(DbQuery &IBQ, const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = IBQ.database();
    if (!db.isOpen())
        return u"Brak połączenia z bazą danych"_s;
    if (!db.transaction())
        return db.lastError().text();
    QSqlQuery &q = IBQ.query();
    // The query object is shared by the slot's statements, so a result still held from earlier is
    // let go before the next prepare.
    q.finish();
    bool ok = q.prepare(sql);
    // Values are bound by position, so their order must follow the placeholders in the text,
    // whatever those are called.
    for (int i = 0; ok && i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ok = ok && q.exec();
    // Read before finish and rollback, either of which could replace the error.
    QString error = ok ? QString() : q.lastError().text();
    q.finish();
    // The statement may succeed and the commit still fail; that counts as a failure and takes the
    // rollback path below.
    if (ok && !db.commit()) {
        ok = false;
        error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        // Callers take an empty text for success, so a failure without a message of its own gets a
        // general one.
        if (error.trimmed().isEmpty())
            error = u"Nieznany błąd bazy danych"_s;
    }
    return error;
}

// Null gives 0 days, the value FBNDate treats as no date. Types other than the date and time ones
// are read as a number of days.
TDateTime toDateTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return TDateTime(0.0);
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return TDateTime::fromQDateTime(v.toDateTime());
    case QMetaType::QDate:
        return TDateTime::fromQDateTime(v.toDate().startOfDay());
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return TDateTime::encodeTime(t.hour(), t.minute(), t.second(), t.msec());
    }
    default:
        return TDateTime(v.toDouble());
    }
}

// A column's value as text the way a data-set field gives it, without display formats.
QString asText(const QVariant &v)
{
    // Null reads as empty text, not as 0 or a zero date.
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FormatFloat(QString(), v.toDouble());
    case QMetaType::QDateTime:
        return FormatDateTime(u"c"_s, toDateTime(v));
    case QMetaType::QDate:
        return FormatDateTime(u"ddddd"_s, toDateTime(v));
    case QMetaType::QTime:
        return FormatDateTime(u"tt"_s, toDateTime(v));
    default:
        return v.toString();
    }
}

struct SortItem
{
    QString field;
    bool descending = false;
};

// "f1,f2 DESC": a trailing ASC or DESC word gives the direction, the rest is the field name.
// Only a separate word counts, so a field named like "opis_desc" keeps its name.
QList<SortItem> sortItems(const QString &orderText)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    QList<SortItem> items;
    // Blank parts yield no item: "a,,b" gives two items out of three parts. sortStringFits relies
    // on that difference to refuse such a text.
    for (const QString &part : orderText.split(u',')) {
        QStringList words = part.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortItem item;
        // A lone word is a field even when it reads DESC; a direction counts only after something
        // else.
        if (words.size() > 1) {
            const QString last = words.last();
            if (last.compare(u"DESC"_s, Qt::CaseInsensitive) == 0) {
                item.descending = true;
                words.removeLast();
            } else if (last.compare(u"ASC"_s, Qt::CaseInsensitive) == 0) {
                words.removeLast();
            }
        }
        item.field = words.join(QString());
        items.append(item);
    }
    return items;
}

// Both tests are needed before a name goes into a statement: it has the form of an identifier, and
// the open data set really has such a column, letter case aside.
bool namesColumn(const QString &name, const QStringList &columns)
{
    return TmyFibDataBase::isPlainIdentifier(name) && columns.contains(name, Qt::CaseInsensitive);
}

void refused(const QString &what)
{
    qWarning().noquote() << u"Odrzucona nazwa w poleceniu SQL: \"%1\""_s.arg(what);
}

// Stops at the first bad name and logs it. Names cannot be bound as values, so they are checked
// here before they are joined into SQL text.
bool identifiersOk(std::initializer_list<QString> names)
{
    for (const QString &n : names) {
        if (!TmyFibDataBase::isPlainIdentifier(n)) {
            refused(n);
            return false;
        }
    }
    return true;
}

} // namespace

// A slot's own format applies to dates and numbers; nulls, other kinds of field and fields without
// a format fall back to the plain source.
QString TDSARRAYSource::displayText(int row, int column) const
{
    const QString format = m_formats.value(fieldName(column).toUpper());
    const QVariant v = value(row, column);
    if (format.isEmpty() || v.isNull())
        return m_plain.displayText(row, column);
    switch (fieldKind(column)) {
    case Kind::DateTime:
        return FormatDateTime(format, toDateTime(v));
    case Kind::Integer:
    case Kind::Float:
        return FormatFloat(format, v.toDouble());
    default:
        return m_plain.displayText(row, column);
    }
}

// Keys are stored in upper case and looked up the same way, so the letter case of a field name
// does not matter. An empty format takes the entry away.
void TDSARRAYSource::setFieldFormat(const QString &field, const QString &format)
{
    if (format.isEmpty())
        m_formats.remove(field.toUpper());
    else
        m_formats.insert(field.toUpper(), format);
}

// The timer is only prepared here; it starts ticking with the first ScrollTimerSet.
TDSARRAY::TDSARRAY(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(TimerIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TDSARRAY::Timer1Timer);
}

// Releasing the slots detaches the grids, which live outside this object and would otherwise point
// at freed sources.
TDSARRAY::~TDSARRAY()
{
    CloseAll();
}

TZR_Dialog &TDSARRAY::dialog() const
{
    return m_dialog ? *m_dialog : TXZerdanPlus::instance().D();
}

// May be null when neither an own file nor the framework's exists, so callers check before using
// it.
TIniFile *TDSARRAY::localIni() const
{
    return m_ini ? m_ini : TXZerdanPlus::instance().CFG.A.AppLIniFile.get();
}

// The one test of a slot number. Valid numbers run from 1 to SlotCount, so 0 is refused too, and a
// slot counts only between CreateDS and its release.
TDSARRAYI *TDSARRAY::used(int nr)
{
    if (nr < 1 || nr > SlotCount || !A[nr].use)
        return nullptr;
    return &A[nr];
}

const TDSARRAYI *TDSARRAY::used(int nr) const
{
    if (nr < 1 || nr > SlotCount || !A[nr].use)
        return nullptr;
    return &A[nr];
}

DataSet *TDSARRAY::DS(int nr) const
{
    const TDSARRAYI *s = used(nr);
    return s ? s->DS.get() : nullptr;
}

// Both the scroll handler and the grid are optional. The grid is not owned by the slot, while the
// data set, its source and the query are.
void TDSARRAY::CreateDS(int nr, DataSetEvent AScroll, fw::TVQDBGrid *xdbgrid, const QString &table)
{
    if (nr < 1 || nr > SlotCount)
        return;
    // A slot made again starts over.
    releaseSlot(nr);
    TDSARRAYI &s = A[nr];
    s.DS = std::make_unique<DataSet>(DB);
    TmyFibDataBase::DefaultsDataSet(*s.DS);
    s.DSR = std::make_unique<TDSARRAYSource>(*s.DS);
    // The find and filter boxes move the row or change the rows that pass without the slot;
    // the grid and the scroll handling follow as after the slot's own moves.
    s.DS->addObserver([this, nr, ds = s.DS.get()](DataSet::Change change) {
        // The captured pointer is compared, not used: a notification from a data set that no
        // longer belongs to the slot is dropped.
        TDSARRAYI *slot = used(nr);
        if (!slot || slot->DS.get() != ds)
            return;
        if (change == DataSet::Change::Rows)
            refreshGrid(*slot);
        afterMove(nr);
    });
    sa[nr] = std::move(AScroll);
    if (xdbgrid) {
        s.grid = xdbgrid;
        xdbgrid->setSource(s.DSR.get());
        connect(xdbgrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, nr, xdbgrid](const QModelIndex &current) {
                    // Skips a signal from a grid the slot has since let go of.
                    if (A[nr].grid == xdbgrid)
                        gridRowChanged(nr, current.row());
                });
    }
    // Set after the wiring: until now used(nr) gives null, so notifications raised while the grid
    // is being connected are ignored.
    s.use = true;
    s.Q = std::make_unique<DbQuery>(DB);
    s.table = table;
}

void TDSARRAY::CloseAll()
{
    for (int nr = 1; nr <= SlotCount; ++nr)
        releaseSlot(nr);
}

// Does nothing for a slot that is not in use, which makes it fit for CreateDS and CloseAll to call
// on any valid number.
void TDSARRAY::releaseSlot(int nr)
{
    TDSARRAYI &s = A[nr];
    if (!s.use)
        return;
    // The grid lets go of the rows before they are freed.
    if (s.grid) {
        // Disconnected before the source is taken away, so that the row change this causes in the
        // grid does not come back as a move by the user.
        s.grid->selectionModel()->disconnect(this);
        s.grid->setSource(nullptr);
    }
    if (s.DS)
        s.DS->close();
    if (s.Q)
        s.Q->close();
    // Frees the slot's objects and resets its fields, the scroll timer among them. ScrollTimerSet
    // has to be called again after a used slot is remade.
    s = TDSARRAYI();
    sa[nr] = nullptr;
}

// The delay counts ticks of the shared timer, not milliseconds. Starting the timer serves all
// slots at once, and the slot need not have been created yet.
void TDSARRAY::ScrollTimerSet(int nr, NotifyEvent AScroll, int aDelay)
{
    if (nr < 1 || nr > SlotCount)
        return;
    A[nr].OnScrollTimer = std::move(AScroll);
    A[nr].ScrollTimerSet = aDelay;
    m_timer->start();
}

void TDSARRAY::ScrollTimersStop()
{
    m_timer->stop();
}

// Calls a slot's handler once the row has rested. With a delay of 3, three ticks raise the count
// from 0 to 3 and the fourth fires; a scroll in between sets the count back to 0, so quick moves
// through the rows cause one call at the end.
void TDSARRAY::Timer1Timer()
{
    for (int nr = 1; nr <= SlotCount; ++nr) {
        TDSARRAYI &s = A[nr];
        if (!s.OnScrollTimer || !s.ScrollTimerFlag)
            continue;
        if (s.ScrollTimerCount < s.ScrollTimerSet) {
            ++s.ScrollTimerCount;
            continue;
        }
        // Cleared before the call, so the handler runs once per rest and a scroll it causes can
        // arm the timer again.
        s.ScrollTimerFlag = false;
        // A copy: the handler may set a new one or close the slot.
        const NotifyEvent handler = s.OnScrollTimer;
        handler();
    }
}

// The two switches are plain flags and do not count calls: a single ESE undoes any number of DSE
// calls. Meanwhile the current row may move without the grid or the handler following.
void TDSARRAY::DSE(int nr)
{
    if (TDSARRAYI *s = used(nr)) {
        s->scrollEvents = false;
        s->controls = false;
    }
}

// The grid is brought up to date here, since moves made while the switch was off never reached it.
// The scroll handler is not called.
void TDSARRAY::ESE(int nr)
{
    if (TDSARRAYI *s = used(nr)) {
        s->scrollEvents = true;
        s->controls = true;
        refreshGrid(*s);
    }
}

void TDSARRAY::D_SEvent(int nr)
{
    DSE(nr);
}

// With scroll_after the moves made while events were off are reported as one scroll, for the row
// that is current now.
void TDSARRAY::E_SEvent(int nr, bool scroll_after)
{
    TDSARRAYI *s = used(nr);
    if (!s)
        return;
    ESE(nr);
    if (scroll_after) {
        s->fl_beof = true;
        scrollHandling(nr);
    }
}

void TDSARRAY::ScrollEvent(int nr)
{
    if (used(nr))
        scrollHandling(nr);
}

// Expects a slot in use. The ids are recorded before the handler runs, so it already sees the new
// IDx and the previous OldID.
void TDSARRAY::scrollHandling(int nr)
{
    TDSARRAYI &s = A[nr];
    const QString slot = QString::number(nr);
    if (onScrollName)
        onScrollName(u"master scroll:"_s + slot);
    if (Beep_BeforeScroll)
        QApplication::beep();
    ++s.Scroll_Count;
    // Going from record 5 to record 8 leaves OldID 5 and IDx 8. The delete methods use OldID as
    // the place to return to.
    s.OldID = s.IDx;
    s.IDx = ID(nr);
    if (sa[nr] && onScrollName)
        onScrollName(u"scroll A:"_s + slot + u" lp:"_s + QString::number(s.Scroll_Count) + u" ID"_s +
                     QString::number(s.IDx));
    if (sa[nr]) {
        // Copied because the handler may close or remake the slot, which would clear the stored
        // function while it is running.
        const DataSetEvent handler = sa[nr];
        handler(*s.DS);
    }
    // The handler may have closed the slot.
    A[nr].ScrollTimerCount = 0;
    A[nr].ScrollTimerFlag = true;
}

// The grid is moved first, so the handler finds it on the new row.
void TDSARRAY::afterMove(int nr)
{
    TDSARRAYI &s = A[nr];
    showCurrent(s);
    if (s.scrollEvents)
        scrollHandling(nr);
}

// Carries the data set's row over to the grid. The guard is needed because setCurrentIndex raises
// the same signal as a click, which gridRowChanged would otherwise take for a move by the user.
void TDSARRAY::showCurrent(TDSARRAYI &s)
{
    if (!s.grid || !s.controls)
        return;
    QScopedValueRollback guard(m_syncing, true);
    const int row = s.DS->recNo();
    QItemSelectionModel *selection = s.grid->selectionModel();
    // With no current row or no columns there is no cell to select, so the selection model just
    // drops its current index.
    if (row < 0 || s.grid->model()->columnCount() == 0) {
        selection->clearCurrentIndex();
        return;
    }
    selection->setCurrentIndex(s.grid->model()->index(row, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A reload can lose the grid's current row, so it is set again afterwards. The guard keeps signals
// from the reload away from the data set.
void TDSARRAY::refreshGrid(TDSARRAYI &s)
{
    if (!s.grid || !s.controls)
        return;
    {
        QScopedValueRollback guard(m_syncing, true);
        s.grid->reload();
    }
    showCurrent(s);
}

// Handles moves that start in the grid. The grid already stands on the row, so only the data set
// is moved and the scroll handling run. The test against recNo ends the exchange when both sides
// agree.
void TDSARRAY::gridRowChanged(int nr, int row)
{
    TDSARRAYI *s = used(nr);
    if (m_syncing || !s || !s->controls || !s->DS->isOpen() || row < 0 || row == s->DS->recNo())
        return;
    if (s->DS->setRecNo(row) && s->scrollEvents)
        scrollHandling(nr);
}

// First and last run the scroll handling even if the row stays the same; prior and next run it
// only when the move succeeded, so stepping past an end is silent.
void TDSARRAY::DSNawigate(int nr, int nrc)
{
    TDSARRAYI *s = used(nr);
    if (!s || !s->DS->isOpen())
        return;
    DataSet &ds = *s->DS;
    switch (nrc) {
    case 1:
        ds.first();
        s->fl_beof = true;
        afterMove(nr);
        break;
    case 2:
        if (ds.prior())
            afterMove(nr);
        break;
    case 3:
        if (ds.next())
            afterMove(nr);
        break;
    case 4:
        ds.last();
        s->fl_beof = true;
        afterMove(nr);
        break;
    default:
        break;
    }
}

// A closed data set gives an invalid value, which the getters turn into 0 or empty text. A name
// missing from an open one throws, so a mistyped column shows up at once.
QVariant TDSARRAY::currentValue(const TDSARRAYI &s, const QString &aName) const
{
    const DataSet &ds = *s.DS;
    if (!ds.isOpen())
        return {};
    const int column = ds.fieldIndex(aName);
    if (column < 0)
        throw EDatabaseError(u"Field '%1' not found"_s.arg(aName).toStdString());
    return ds.value(column);
}

qint32 TDSARRAY::ID(int nr) const
{
    // Read on every scroll, from the grid's signals too: a data set without the column gives 0
    // rather than an error thrown through the event loop.
    const TDSARRAYI *s = used(nr);
    if (!s)
        return 0;
    const DataSet &ds = *s->DS;
    return ds.value(ds.fieldIndex(u"ID"_s)).toInt();
}

qint32 TDSARRAY::GetID(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    return s ? currentValue(*s, aName).toInt() : 0;
}

// Remembers the current record, so that LocateLockId can find it again after the rows are
// reloaded.
void TDSARRAY::LockId(int nr)
{
    if (TDSARRAYI *s = used(nr))
        s->LockId = ID(nr);
}

// When the id is missing, neither the grid nor the scroll handler is touched.
bool TDSARRAY::LocateId(int nr, qint32 idd)
{
    TDSARRAYI *s = used(nr);
    if (!s)
        return false;
    const bool found = TmyFibDataBase::LocateTable(*s->DS, idd);
    if (found)
        afterMove(nr);
    return found;
}

bool TDSARRAY::LocateLockId(int nr)
{
    const TDSARRAYI *s = used(nr);
    return s && LocateId(nr, s->LockId);
}

// True also for an unused slot and a closed data set, so callers need no separate tests for those.
bool TDSARRAY::NoRecord(int nr) const
{
    const TDSARRAYI *s = used(nr);
    return !s || !s->DS->isOpen() || s->DS->isEmpty();
}

// Without a current row the result is empty before the column is looked up, so an empty data set
// does not throw here even for an unknown name.
QString TDSARRAY::FBN(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    if (!s || s->DS->recNo() < 0)
        return {};
    return asText(currentValue(*s, aName));
}

qint32 TDSARRAY::FBNI(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    return s ? currentValue(*s, aName).toInt() : 0;
}

QString TDSARRAY::FBNIasS(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    return s ? QString::number(currentValue(*s, aName).toInt()) : QString();
}

// A null field reads as 0 and so as false; any other number than 0 is true.
bool TDSARRAY::FBNL(int nr, const QString &aName) const
{
    return FBNI(nr, aName) != 0;
}

QString TDSARRAY::FBNDate(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    if (!s)
        return kNoDate;
    const TDateTime d = toDateTime(currentValue(*s, aName));
    // Null and a stored zero date look the same after conversion, and both show the dashes.
    return d.days() == 0.0 ? kNoDate : FormatDateTime(u"ddddd"_s, d);
}

TDateTime TDSARRAY::FBNDateD(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    return s ? toDateTime(currentValue(*s, aName)) : TDateTime(0.0);
}

QString TDSARRAY::FBNDateTime(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    return s ? Tmytime::CzasToStr(toDateTime(currentValue(*s, aName)), 11) : kNoDate;
}

// The dashes appear only for an unused slot; a null value is formatted as 0.
QString TDSARRAY::FBNFloat(int nr, const QString &aName, const QString &aformat) const
{
    const TDSARRAYI *s = used(nr);
    return s ? FormatFloat(aformat, currentValue(*s, aName).toDouble()) : kNoDate;
}

float TDSARRAY::FBNFloatS(int nr, const QString &aName) const
{
    const TDSARRAYI *s = used(nr);
    return s ? currentValue(*s, aName).toFloat() : 0.0f;
}

// Formats live in the source made by CreateDS, so they must be set after it and again whenever the
// slot is remade.
void TDSARRAY::NumericFormat(int nr, const QString &field, const QString &format)
{
    if (TDSARRAYI *s = used(nr)) {
        s->DSR->setFieldFormat(field, format);
        refreshGrid(*s);
    }
}

// Modes 0, 1 and 2 show date with time, the date alone and the time alone; another mode changes
// nothing.
void TDSARRAY::TimeFormat(int nr, int mode, const QString &field)
{
    static const std::array<QString, 3> formats{u"yyyy-mm-dd  hh:mm:ss"_s, u"yyyy-mm-dd"_s, u"hh:mm:ss"_s};
    TDSARRAYI *s = used(nr);
    if (!s || mode < 0 || mode > 2)
        return;
    s->DSR->setFieldFormat(field, formats[mode]);
    refreshGrid(*s);
}

// The labels decide how many lines there are; a label without a matching field gets an empty
// value. Mode 0 puts the value on the label's line after an indent, mode 1 on an indented line
// below, other modes right behind the label. Values are escaped, labels go in as markup.
QString TDSARRAY::HTML_FIELD_LIST(int nr, int mode, int indent, const QStringList &fields,
                                  const QStringList &labels) const
{
    const QString ind = u"<ind=\""_s + QString::number(indent) + u"\">"_s;
    const QString separator = mode == 0 ? ind : (mode == 1 ? u"<br>"_s + ind : QString());
    QStringList items;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString value = i < fields.size() ? FBN(nr, fields[i]) : QString();
        items << u"<font color=\"clBlue\">"_s + labels[i] + u"</font>"_s + separator + value.toHtmlEscaped();
    }
    return items.join(u"<br>"_s);
}

// The table name becomes part of the text and must be checked by the caller; the id is bound.
QString TDSARRAY::deleteSql(const QString &table)
{
    return u"delete from "_s + table + u" where id = :id"_s;
}

QString TDSARRAY::procedureSql(const QString &procedure)
{
    return u"Execute Procedure "_s + procedure + u"(:p)"_s;
}

// There is no where clause: the field is set to 0 in every row of the table.
QString TDSARRAY::markerResetSql(const QString &table, const QString &field)
{
    return u" UPDATE "_s + table + u"  SET "_s + field + u"=0"_s;
}

// The placeholders carry the column names, f_s first. indeksSet binds the phrase id and then the
// record id by position, so this order and the one in linkDeleteSql must stay the same.
QString TDSARRAY::linkInsertSql(const QString &L_Table, const QString &f_s, const QString &f_m)
{
    return u"Insert into "_s + L_Table + u" ("_s + f_s + u","_s + f_m + u") values(:"_s + f_s + u",:"_s + f_m + u")"_s;
}

QString TDSARRAY::linkDeleteSql(const QString &L_Table, const QString &f_s, const QString &f_m)
{
    return u"delete from "_s + L_Table + u" where "_s + f_s + u" = :"_s + f_s + u" and "_s + f_m + u"=:"_s + f_m;
}

QString TDSARRAY::dictionarySql(DictionaryKind kind)
{
    switch (kind) {
    case DictionaryKind::Slownik:
        return u"select * from slownik where typ = :typ order by upper(fraza)"_s;
    case DictionaryKind::Dict:
        return u"select * from zr_dict where typ = :typ order by upper(fraza)"_s;
    case DictionaryKind::DictCategory:
        // The category is the row of the same table that id_o points to. The left join keeps
        // phrases that have none.
        return u"select s2.fraza as kategoria, S1.id,  s1.fraza as fraza from zr_dict S1 "_s
               u" left join zr_dict S2 on s2.id = s1.id_o "_s
               u" where s1.typ = :typ order  by upper (s2.fraza), upper( s1.fraza)"_s;
    }
    return {};
}

// Expects a slot in use and a statement with one placeholder, which gets the current record's id.
// On success the loaded rows still hold the deleted record until the caller reloads them.
bool TDSARRAY::deleteWith(int nr, const QString &question, const QString &sql)
{
    TDSARRAYI &s = A[nr];
    if (!dialog().YesNo(question, true))
        return false;
    const QString error = runOwnTransaction(*s.Q, sql, {ID(nr)});
    if (!error.isEmpty()) {
        dialog().OK_Stop(error.toHtmlEscaped());
        return false;
    }
    return true;
}

bool TDSARRAY::RecordDelete(int nr, const QString &question_field)
{
    TDSARRAYI *s = used(nr);
    if (!s) {
        dialog().OK_Stop(u"DS nieaktywny"_s);
        return false;
    }
    // A name that is no plain identifier could carry a statement of its own: no table at all.
    if (s->table.isEmpty() || !TmyFibDataBase::isPlainIdentifier(s->table)) {
        dialog().OK_Stop(u"nie zdefiniowana tabela"_s);
        return false;
    }
    // The current record is about to go, so the place to return to is the one visited before it:
    // after moving from 5 to 8 and deleting 8, LocateLockId looks for 5.
    s->LockId = s->OldID;
    if (NoRecord(nr))
        return false;
    const QString question = u"Usunąć rekord<br><b>"_s + FBN(nr, question_field).toHtmlEscaped() + u"</b>"_s;
    return deleteWith(nr, question, deleteSql(s->table));
}

// Like RecordDelete, but the deletion is left to a stored procedure that gets the id. The slot
// must still have a valid table, though the statement does not name it. The second question text
// is added as markup, while the field value is escaped.
bool TDSARRAY::RecordDeleteProcedure(int nr, const QString &procedure_name, const QString &question_field,
                                     const QString &guestion2)
{
    TDSARRAYI *s = used(nr);
    if (!s) {
        dialog().OK_Stop(u"DS nieaktywny"_s);
        return false;
    }
    if (s->table.isEmpty() || !TmyFibDataBase::isPlainIdentifier(s->table)) {
        dialog().OK_Stop(u"nie zdefiniowana tabela"_s);
        return false;
    }
    s->LockId = s->OldID;
    if (NoRecord(nr) || !identifiersOk({procedure_name}))
        return false;
    const QString question =
        u"Usunąć rekord<br><b>"_s + FBN(nr, question_field).toHtmlEscaped() + u"</b><br>"_s + guestion2;
    return deleteWith(nr, question, procedureSql(procedure_name));
}

// Flips the marker of the current record, 0 to 1 and anything else to 0, and locks its id. Events
// stay off afterwards even if the update failed, so MarkerChange_end has to follow once the rows
// are reloaded.
bool TDSARRAY::MarkerChange_before(int nr, const QString &afield)
{
    TDSARRAYI *s = used(nr);
    if (!s)
        return false;
    s->LockId = ID(nr);
    const int value = FBNI(nr, afield) == 0 ? 1 : 0;
    TmyFibDataBase fib;
    const bool ok = fib.UpdateInt(*s->Q, s->LockId, s->table, afield, value);
    D_SEvent(nr);
    return ok;
}

void TDSARRAY::MarkerChange_end(int nr)
{
    // Located while events are still off, so the move itself stays quiet; E_SEvent then refreshes
    // the grid and reports a single scroll.
    LocateLockId(nr);
    E_SEvent(nr, true);
}

// The counterpart of MarkerChange_before for clearing the marker in the whole table. It also
// leaves events off until MarkerChange_end.
bool TDSARRAY::MarkerReset_before(int nr, const QString &afield)
{
    TDSARRAYI *s = used(nr);
    if (!s)
        return false;
    s->LockId = ID(nr);
    bool ok = false;
    if (identifiersOk({s->table, afield}))
        ok = runOwnTransaction(*s->Q, markerResetSql(s->table, afield), {}).isEmpty();
    D_SEvent(nr);
    return ok;
}

// A negative count stands for "unknown" and shows a dash; it shares its colours with a count of 0.
TDSARRAY::LabelLook TDSARRAY::labelCountLook(int idx, int count)
{
    LabelLook look;
    const QString shown = count < 0 ? u"-"_s : FormatFloat(u"### ##0"_s, double(count));
    look.html = u"&nbsp;<IMG isrc=\"idx:"_s + QString::number(idx) + u"\"> <b>"_s + shown + u"</b> rec."_s;
    if (count > 0) {
        look.color = 0xB3FFB3;
        look.colorTo = 0x00F200;
    } else {
        look.color = 0x8A8AFF;
        look.colorTo = 0x3535FF;
    }
    return look;
}

void TDSARRAY::LabelCount(int nr, fw::HtmlLabel &hl, int idx)
{
    TDSARRAYI *s = used(nr);
    if (!s)
        return;
    D_SEvent(nr);
    // Every row is in memory, so the rows held are the rows the server counted; a data set that
    // failed to open has no count to show.
    const LabelLook look = labelCountLook(idx, s->DS->isOpen() ? s->DS->recordCount() : -1);
    hl.setHTMLText(look.html);
    QLinearGradient gradient(0, 0, 0, 1);
    // Object mode stretches the 0 to 1 range over the painted area, so the gradient fits a label
    // of any height.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, StoredColor::toQColor(look.color));
    gradient.setColorAt(1, StoredColor::toQColor(look.colorTo));
    QPalette palette = hl.palette();
    palette.setBrush(QPalette::Window, QBrush(gradient));
    hl.setPalette(palette);
    hl.setAutoFillBackground(true);
    hl.setToolTip(TXZerdanPlus::instance().Tools.pomiar_stop_txt());
    // Events are on after this call even if the caller had switched them off before it.
    E_SEvent(nr, false);
}

// With no records both entries are written empty, which clears an order saved earlier.
void TDSARRAY::OrderStringsSave(int nr, const QString &inikey)
{
    const TDSARRAYI *s = used(nr);
    TIniFile *ini = localIni();
    if (!s || !ini)
        return;
    const bool none = NoRecord(nr);
    ini->WriteString(inikey, u"order1A"_s, none ? QString() : s->SortString);
    ini->WriteString(inikey, u"order1B"_s, none ? QString() : s->OrderString);
}

// The data set must be open first: a closed one has no column names, so any saved order that is
// not blank would be dropped. Each text is judged by itself, and one may be kept while the other
// is emptied.
void TDSARRAY::OrderStringsLoad(int nr, const QString &inikey)
{
    TDSARRAYI *s = used(nr);
    TIniFile *ini = localIni();
    if (!s || !ini)
        return;
    // The file is anyone's to edit, and these texts end up in statements and sorts.
    const QStringList columns = s->DS->isOpen() ? s->DS->fieldNames() : QStringList();
    const QString sortText = ini->ReadString(inikey, u"order1A"_s, QString());
    const QString orderText = ini->ReadString(inikey, u"order1B"_s, QString());
    s->SortString = sortStringFits(sortText, columns) ? sortText : QString();
    s->OrderString = orderStringFits(orderText, columns) ? orderText : QString();
    if (s->SortString != sortText || s->OrderString != orderText)
        qWarning().noquote() << u"Pominięty porządek z [%1]: \"%2\" / \"%3\""_s.arg(inikey, sortText, orderText);
}

// Turns "order by upper(name), id" into "order by name, id" when the field is "name". The field
// only decides whether to act: every "upper(" and every closing bracket in the text is removed.
QString TDSARRAY::OrderStringRemoveUpper(const QString &OldS, const QString &aField)
{
    if (!OldS.contains(aField))
        return OldS;
    QString s = OldS;
    s.remove(u"upper("_s, Qt::CaseInsensitive);
    s.remove(u')');
    return s;
}

// Blank text fits, as it asks for no sorting. Otherwise each part between commas must name a
// column.
bool TDSARRAY::sortStringFits(const QString &text, const QStringList &columns)
{
    if (text.trimmed().isEmpty())
        return true;
    const QList<SortItem> items = sortItems(text);
    if (items.isEmpty() || items.size() != text.split(u',').size())
        return false;
    for (const SortItem &item : items)
        if (!namesColumn(item.field, columns))
            return false;
    return true;
}

// Accepts blank text or one "order by" clause whose terms are a column or upper(column), each with
// an optional direction. "order by upper(name) desc, id" fits if both columns exist; any other
// function, number or extra word is refused.
bool TDSARRAY::orderStringFits(const QString &text, const QStringList &columns)
{
    if (text.trimmed().isEmpty())
        return true;
    static const QRegularExpression clause(u"^\\s*order\\s+by\\s+(.+)$"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression term(
        u"^\\s*(?:upper\\s*\\(\\s*(\\w+)\\s*\\)|(\\w+))(?:\\s+(?:asc|desc))?\\s*$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = clause.match(text);
    if (!m.hasMatch())
        return false;
    for (const QString &part : m.captured(1).split(u',')) {
        const QRegularExpressionMatch t = term.match(part);
        if (!t.hasMatch())
            return false;
        // The first group holds a name found inside upper(), the second a bare one; only one of
        // them is filled.
        const QString name = t.captured(1).isEmpty() ? t.captured(2) : t.captured(1);
        if (!namesColumn(name, columns))
            return false;
    }
    return true;
}

void TDSARRAY::LocalSort(int nr, const fw::TVQDBGrid &Grid)
{
    LocalSort(nr, Grid.OrderFields());
}

// Blank text applies the keys of the last call again, which restores the order after a reload.
// Unknown fields are logged and skipped, and the remaining keys still sort.
void TDSARRAY::LocalSort(int nr, const QString &orderText)
{
    TDSARRAYI *s = used(nr);
    if (!s)
        return;
    DataSet &ds = *s->DS;
    const QList<SortItem> items = sortItems(orderText);
    if (!items.isEmpty()) {
        s->LocalOrdrFields.clear();
        s->LocalOrderDirect.clear();
        for (const SortItem &item : items) {
            const int column = ds.fieldIndex(item.field);
            if (column < 0) {
                qWarning().noquote() << u"Sortowanie: brak pola \"%1\""_s.arg(item.field);
                continue;
            }
            // The two lists are parallel: the same position holds a key's column and its
            // direction.
            s->LocalOrdrFields.append(column);
            s->LocalOrderDirect.append(item.descending);
        }
    }
    // Stable sorts from the last key to the first leave the rows ordered by all keys.
    for (qsizetype i = s->LocalOrdrFields.size() - 1; i >= 0; --i)
        ds.sort(s->LocalOrdrFields[i], s->LocalOrderDirect[i] ? Qt::DescendingOrder : Qt::AscendingOrder);
    refreshGrid(*s);
}

// This method and the two after it differ only in the dictionary query and in how a phrase is
// written in the list.
bool TDSARRAY::Indeks_Set(int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                          const QString &f_m, const QString &htmlname)
{
    return indeksSet(DictionaryKind::Slownik, nr, idd, nr_sl, L_Table, f_s, f_m, htmlname);
}

bool TDSARRAY::Indeks_SetD(int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                           const QString &f_m, const QString &htmlname)
{
    return indeksSet(DictionaryKind::Dict, nr, idd, nr_sl, L_Table, f_s, f_m, htmlname);
}

bool TDSARRAY::Indeks_SetDK(int nr, qint32 idd, qint32 nr_sl, const QString &L_Table, const QString &f_s,
                            const QString &f_m, const QString &htmlname)
{
    return indeksSet(DictionaryKind::DictCategory, nr, idd, nr_sl, L_Table, f_s, f_m, htmlname);
}

// Lets the user tick dictionary phrases for record idd and stores the differences as rows of the
// link table. f_s is the column of the phrase id, f_m that of the record id. The result tells
// whether any tick was changed in an accepted dialog.
bool TDSARRAY::indeksSet(DictionaryKind kind, int nr, qint32 idd, qint32 nr_sl, const QString &L_Table,
                         const QString &f_s, const QString &f_m, const QString &htmlname)
{
    TDSARRAYI *s = used(nr);
    if (!s || !identifiersOk({L_Table, f_s, f_m}))
        return false;
    TZR_Dialog &d = dialog();
    Tcheck_list_set &cl = d.check_list_set;
    cl.windowname = u"Indeks"_s;
    cl.htmltxt = htmlname;

    // The phrases are read completely before the links are looked up, because both steps use the
    // slot's one query object and the second would end the first one's result.
    QList<qint32> ids;
    QStringList names;
    {
        QSqlQuery &q = s->Q->query();
        q.finish();
        q.setForwardOnly(true);
        bool ok = s->Q->database().isOpen() && q.prepare(dictionarySql(kind));
        q.bindValue(0, nr_sl);
        ok = ok && q.exec();
        int dropped = 0;
        while (ok && q.next()) {
            // The dialog's arrays have a fixed size. Reading goes on past it only to count the
            // phrases left out for the log.
            if (ids.size() == CheckListCapacity) {
                ++dropped;
                continue;
            }
            const QString fraza = q.value(u"fraza"_s).toString().toHtmlEscaped();
            QString text;
            switch (kind) {
            case DictionaryKind::Slownik:
                text = fraza;
                break;
            case DictionaryKind::Dict: {
                const QString uwagi = q.value(u"uwagi"_s).toString();
                text = u"<b>"_s + fraza + u"</b> "_s;
                if (!uwagi.isEmpty())
                    text += u"<i>"_s + uwagi.toHtmlEscaped() + u"</i>"_s;
                break;
            }
            case DictionaryKind::DictCategory:
                text = u"<b>"_s + q.value(u"kategoria"_s).toString().toHtmlEscaped() + u"</b><ind=\"120\">"_s + fraza;
                break;
            }
            ids.append(q.value(u"id"_s).toInt());
            names.append(text);
        }
        if (q.lastError().isValid())
            qWarning().noquote() << u"Lista \"Indeks\": błąd odczytu: %1"_s.arg(q.lastError().text());
        q.finish();
        if (dropped > 0)
            qWarning().noquote() << u"Lista \"Indeks\": pominięto %1 fraz ponad %2"_s.arg(dropped).arg(CheckListCapacity);
    }

    TmyFibDataBase fib;
    std::array<bool, CheckListCapacity> before{};
    // Holds the highest index, not the number of entries: three phrases give 2, an empty list
    // gives -1.
    cl.count = static_cast<qint32>(ids.size()) - 1;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        cl.names[i] = names[i];
        // One lookup per phrase. The state is kept apart from cl.ch, which the dialog changes, so
        // the two can be compared afterwards.
        before[i] = fib.IsIdAndIdInTable(*s->Q, ids[i], idd, L_Table, f_s, f_m);
        cl.ch[i] = before[i];
    }
    // A cancelled dialog writes nothing, whatever was ticked.
    if (!d.CheckList(400, 500))
        return false;

    bool changed = false;
    // Only phrases whose tick differs from the stored state cause a statement, each committed
    // separately: a new tick inserts the link, a removed one deletes it.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (cl.ch[i] == before[i])
            continue;
        changed = true;
        const QString sql = cl.ch[i] ? linkInsertSql(L_Table, f_s, f_m) : linkDeleteSql(L_Table, f_s, f_m);
        // A failed link is left as it was; the others still go in.
        runOwnTransaction(*s->Q, sql, {ids[i], idd});
    }
    return changed;
}
