/*
 * Ties the columns of one table row to editors and moves the values both ways. The As_* calls fill
 * entries of C, and all later steps walk that array: GetData reads the row with id idd into the
 * editors, while Params collects their values for the text built by InsertSQL or UpdateSQL.
 * Placeholders carry the column names, so the SQL builders and Params must stay in step. Names are
 * pasted into the SQL, which is why GetData, Insert and Update call namesOk first. OK does not run
 * ME_NotNullTest, so a caller wanting that check makes it beforehand.
 */
#include "framework/views/tiuc.h"

#include "framework/dialogs/advmemo.h"
#include "framework/helpers/tdatetime.h"
#include "framework/sql/dataset.h"
#include "framework/sql/tmyfibdatabase.h"
#include "framework/views/tzr_dictionary.h"
#include "framework/widgets/tmultiedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;
using fw::TMultiEditTyp;
using enum fw::TMultiEditTyp;

namespace {

// A join entry shows one column but stores another: with field NAME and fieldj NAME_ID, both are
// read and only NAME_ID is written.
QString columnWritten(const TCg &c)
{
    return c.join ? c.fieldj : c.field;
}

TDateTime toTDateTime(const QVariant &v)
{
    if (v.isNull())
        return TDateTime();
    // A bare time has no date for toDateTime to work with, so it becomes a fraction of a day from
    // its milliseconds since midnight.
    if (v.metaType().id() == QMetaType::QTime) {
        const QTime t = v.toTime();
        return TDateTime(t.msecsSinceStartOfDay() / TDateTime::MSecsPerDay);
    }
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? TDateTime::fromQDateTime(dt) : TDateTime();
}

// Values are bound by position, in the order positionalSql lists the names. The map lookup is
// case-sensitive and Params stores lower-case keys, so the names have to come back in lower case,
// ":ID" as "id".
bool bindByName(QSqlQuery &q, const QString &sql, const QVariantMap &params, QString *error)
{
    QStringList names;
    const QString text = DataSet::positionalSql(sql, &names);
    if (!q.prepare(text)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QString &name : names) {
        // A name without a value stops the statement here, so a mismatch between SQL and map is
        // not written as null.
        if (!params.contains(name)) {
            *error = u"Brak wartości parametru :%1"_s.arg(name);
            return false;
        }
        q.addBindValue(params.value(name));
    }
    return true;
}

// The server describes a text column's length in bytes of the connection's character set; a
// limit in characters needs the bytes one character may take (4 over UTF8).
int bytesPerCharacter(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Stays 1 when the query fails or gives null or 0, so the caller can divide by it; the limit
    // is then the plain byte length.
    int n = 1;
    if (q.exec(u"select cs.rdb$bytes_per_character from mon$attachments a join rdb$character_sets cs "
               u"on cs.rdb$character_set_id = a.mon$character_set_id "
               u"where a.mon$attachment_id = current_connection"_s)
        && q.next())
        n = std::max(1, q.value(0).toInt());
    q.finish();
    return n;
}

} // namespace

TIUC::TIUC(const QString &connectionName) : m_connection(connectionName) {}

// Gives null from BindingCount on. The As_* methods then bind nothing but still advance the
// caller's index.
TCg *TIUC::entry(quint8 idx)
{
    return idx < BindingCount ? &C[idx] : nullptr;
}

void TIUC::As_me(quint8 &idx, const QString &field, fw::TMultiEdit *ME, bool no_inc)
{
    if (TCg *c = entry(idx)) {
        c->use = true;
        // The mode selects the branch in Params and GetData: 0 a TMultiEdit, 1 a plain memo, 2 a
        // combo box, 3 the entry's own vint, 4 an AdvMemo.
        c->mode = 0;
        c->field = field;
        c->me = ME;
    }
    // With no_inc the index stays, so the next call with it rebinds the same entry.
    if (!no_inc)
        ++idx;
}

void TIUC::As_me_join(quint8 &idx, const QString &field, const QString &fieldj, fw::TMultiEdit *ME, bool no_inc)
{
    // As_me may advance idx, so the position is kept to reach the entry just filled.
    const quint8 at = idx;
    As_me(idx, field, ME, no_inc);
    if (TCg *c = entry(at)) {
        c->fieldj = fieldj;
        c->join = true;
    }
}

void TIUC::As_me_slid(quint8 &idx, const QString &field, fw::TMultiEdit *ME)
{
    const quint8 at = idx;
    As_me(idx, field, ME, false);
    if (TCg *c = entry(at))
        c->slistid = true;
}

void TIUC::As_advmemo(quint8 &idx, const QString &field, AdvMemo *MEMO)
{
    if (TCg *c = entry(idx)) {
        c->use = true;
        c->mode = 4;
        c->field = field;
        c->advmemo = MEMO;
    }
    ++idx;
}

void TIUC::As_memo(quint8 &idx, const QString &field, QPlainTextEdit *MEMO)
{
    if (TCg *c = entry(idx)) {
        c->use = true;
        c->mode = 1;
        c->field = field;
        c->memo = MEMO;
    }
    ++idx;
}

// Binds a column with no editor: GetData leaves the value in vint and Params writes whatever vint
// holds at that time.
void TIUC::As_vInt(quint8 &idx, const QString &field)
{
    if (TCg *c = entry(idx)) {
        c->use = true;
        c->mode = 3;
        c->field = field;
    }
    ++idx;
}

// Returns true when a required editor is empty, so true means do not save. The loop runs to the
// end so that each empty one is coloured, not just the first. Numbers, flags and lists are not
// tested, and a join is judged by its text, not its Tag.
bool TIUC::ME_NotNullTest()
{
    bool empty = false;
    for (const TCg &c : C) {
        if (!c.use || c.mode != 0 || !c.me || !c.me->dbi_notnull())
            continue;
        bool missing = false;
        switch (c.me->MeMode()) {
        case meString:
            missing = c.me->vString().isEmpty();
            break;
        case meDate:
            missing = c.me->vDate().days() == 0.0;
            break;
        case meDateTime:
            missing = c.me->vDateTime().days() == 0.0;
            break;
        default:
            break;
        }
        if (missing) {
            c.me->setEditColor(NotNullColor);
            empty = true;
        }
    }
    return empty;
}

QStringList TIUC::writtenColumns() const
{
    QStringList out;
    for (const TCg &c : C)
        if (c.use)
            out << columnWritten(c);
    return out;
}

QStringList TIUC::readColumns() const
{
    QStringList out;
    for (const TCg &c : C) {
        if (!c.use)
            continue;
        out << c.field;
        if (c.join)
            out << c.fieldj;
    }
    return out;
}

// Gathers the bad names before failing, so one message lists them all, each once.
bool TIUC::namesOk()
{
    QStringList bad;
    QStringList names = readColumns();
    names << tabela;
    if (!id_key_field.isEmpty())
        names << id_key_field;
    for (const QString &n : names)
        if (!TmyFibDataBase::isPlainIdentifier(n) && !bad.contains(n))
            bad << n;
    if (bad.isEmpty())
        return true;
    m_lastError = u"Niedozwolona nazwa tabeli lub kolumny: %1"_s.arg(bad.join(u", "_s));
    return false;
}

QString TIUC::SelectSQL() const
{
    return u"select "_s + readColumns().join(u","_s) + u" from "_s + tabela + u" where id=:id"_s;
}

// Columns and placeholders are appended in the same order. With use_g, table T, columns A and B
// and id_key_field K the text is "insert into T ( ID,A, B, K)" and "VALUES (:ID, :A, :B, :K)".
// Without use_g the ID is left out and the database has to supply it.
QString TIUC::InsertSQL() const
{
    const QStringList cols = writtenColumns();
    if (cols.isEmpty())
        return {};
    QString line1 = use_g ? u"insert into "_s + tabela + u" ( ID,"_s + cols.first()
                          : u"insert into "_s + tabela + u" ( "_s + cols.first();
    QString line2 = use_g ? u"VALUES (:ID, :"_s + cols.first() : u"VALUES ( :"_s + cols.first();
    for (qsizetype i = 1; i < cols.size(); ++i) {
        line1 += u", "_s + cols.at(i);
        line2 += u", :"_s + cols.at(i);
    }
    // The key column is set on insert only; UpdateSQL leaves it as stored.
    if (!id_key_field.isEmpty()) {
        line1 += u", "_s + id_key_field;
        line2 += u", :"_s + id_key_field;
    }
    return line1 + u")\n"_s + line2 + u")"_s;
}

QString TIUC::UpdateSQL() const
{
    const QStringList cols = writtenColumns();
    if (cols.isEmpty())
        return {};
    QString line1 = u"update "_s + tabela + u" set "_s + cols.first() + u" = :"_s + cols.first();
    for (qsizetype i = 1; i < cols.size(); ++i)
        line1 += u","_s + cols.at(i) + u" = :"_s + cols.at(i);
    return line1 + u"\nWHERE id = :id"_s;
}

QVariantMap TIUC::Params(bool insertMode) const
{
    QVariantMap p;
    for (const TCg &c : C) {
        if (!c.use)
            continue;
        QVariant v;
        switch (c.mode) {
        case 0:
            if (!c.me)
                break;
            switch (c.me->MeMode()) {
            case meString:
                // An unpicked join (Tag 0) names no row.
                if (c.join)
                    v = c.me->Tag() != 0 ? QVariant(c.me->Tag()) : QVariant(QMetaType::fromType<int>());
                else
                    v = c.me->vString();
                break;
            case meInteger:
                v = c.me->vInt();
                break;
            case meFloat:
                v = double(c.me->vFloat());
                break;
            case meBool:
                v = TmyFibDataBase::SQLBool(c.me->vBool());
                break;
            case meDate:
                v = c.me->vDate().toQDateTime();
                break;
            case meDateTime:
                v = c.me->vDateTime().toQDateTime();
                break;
            case meStringList:
                // With slistid the column holds the id of the chosen item, otherwise its text.
                v = c.slistid ? QVariant(c.me->idd()) : QVariant(c.me->vString());
                break;
            }
            break;
        case 1:
            v = c.memo ? c.memo->toPlainText() : QString();
            break;
        case 4:
            v = c.advmemo ? c.advmemo->toPlainText() : QString();
            break;
        case 2:
            v = c.cb ? c.cb->currentIndex() : -1;
            break;
        case 3:
            v = c.vint;
            break;
        default:
            break;
        }
        // Inserted even when the editor pointer is null, because bindByName fails on an absent
        // key. Such an entry writes null in mode 0, an empty text for memos and -1 for a combo
        // box.
        p.insert(columnWritten(c).toLower(), v);
    }
    if (insertMode && !id_key_field.isEmpty())
        p.insert(id_key_field.toLower(), id_key);
    if (insertMode && use_g)
        p.insert(u"id"_s, idd);
    // Added after the loop, so idd replaces the value of a bound column that is itself called id.
    if (!insertMode)
        p.insert(u"id"_s, idd);
    return p;
}

// Mode 0 is a new row, so there is nothing to read and the editors keep their content. ExtSQL may
// use :id as its only parameter and must return each column of readColumns, join columns included.
bool TIUC::GetData(bool external_select)
{
    m_lastError.clear();
    if (mode == 0)
        return true;
    if (!namesOk())
        return false;
    const QString sql = external_select ? ExtSQL : SelectSQL();
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!bindByName(q, sql, {{u"id"_s, idd}}, &m_lastError))
        return false;
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    if (!q.next()) {
        // next() is false both for a failed fetch and for no row; a valid lastError tells them
        // apart.
        m_lastError = q.lastError().isValid() ? q.lastError().text()
                                             : u"Brak rekordu o id %1 w tabeli %2"_s.arg(idd).arg(tabela);
        q.finish();
        return false;
    }
    const QSqlRecord rec = q.record();
    int charBytes = 0;
    // Checked before any editor is touched, so a result lacking a column leaves the form as it
    // was.
    for (const QString &col : readColumns()) {
        if (rec.indexOf(col) < 0) {
            m_lastError = u"Brak kolumny %1 w wyniku zapytania"_s.arg(col);
            q.finish();
            return false;
        }
    }
    for (TCg &c : C) {
        if (!c.use)
            continue;
        const QVariant v = q.value(c.field);
        switch (c.mode) {
        case 0:
            if (!c.me)
                break;
            switch (c.me->MeMode()) {
            case meString: {
                // The column's declared length in characters.
                const int len = rec.field(c.field).length();
                if (len > 0) {
                    // Zero means not asked yet; the server is queried at most once per call, and
                    // only if a text column needs it.
                    if (charBytes == 0)
                        charBytes = bytesPerCharacter(db);
                    // A 50-character UTF8 column is described as 200 bytes, and 200 / 4 gives 50.
                    // The minimum of 1 keeps the editor usable, as a limit of 0 would accept no
                    // text. Set before the text, since QLineEdit cuts text to the limit in force.
                    c.me->Fedit()->setMaxLength(std::max(1, len / charBytes));
                }
                c.me->setvString(v.toString());
                // A null key reads as 0, and Params turns Tag 0 back into null, so an unpicked
                // join survives loading and saving.
                if (c.join)
                    c.me->setTag(q.value(c.fieldj).toInt());
                break;
            }
            case meStringList:
                if (c.slistid)
                    c.me->SetIDSList(v.toInt());
                else
                    c.me->setvString(v.toString());
                break;
            case meInteger:
                c.me->setvInt(v.toInt());
                break;
            case meFloat:
                c.me->setvFloat(v.toFloat());
                break;
            case meDate:
                c.me->setvDate(toTDateTime(v));
                break;
            case meDateTime:
                c.me->setvDateTime(toTDateTime(v));
                break;
            case meBool:
                c.me->setvBool(TmyFibDataBase::SQLBool(v.toInt()));
                break;
            }
            break;
        case 1:
            if (c.memo)
                c.memo->setPlainText(v.toString());
            break;
        case 2:
            if (c.cb)
                c.cb->setCurrentIndex(v.toInt());
            break;
        case 3:
            c.vint = v.toInt();
            break;
        case 4:
            if (c.advmemo)
                c.advmemo->setPlainText(v.toString());
            break;
        default:
            break;
        }
    }
    q.finish();
    return true;
}

// Runs one statement in its own transaction and commits only if every step succeeded. Pass
// returned only for a statement that yields a row, such as one with a returning clause.
bool TIUC::run(const QString &sql, const QVariantMap &params, QVariant *returned)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The lookup above is told not to open the connection, so a closed one has to be caught here.
    if (!db.isOpen()) {
        m_lastError = db.lastError().isValid() ? db.lastError().text() : u"Brak połączenia z bazą danych"_s;
        return false;
    }
    if (!db.transaction()) {
        m_lastError = db.lastError().text();
        return false;
    }
    bool ok = false;
    {
        // The query lives in an inner block so that it is finished and destroyed before the commit
        // or rollback.
        QSqlQuery q(db);
        ok = bindByName(q, sql, params, &m_lastError);
        if (ok && !q.exec()) {
            ok = false;
            m_lastError = q.lastError().text();
        }
        if (ok && returned) {
            if (q.next()) {
                *returned = q.value(0);
            } else {
                // Without the new id the caller could not refer to the row, so the insert is
                // rolled back.
                ok = false;
                m_lastError = u"Baza danych nie podała id nowego rekordu"_s;
            }
        }
        q.finish();
    }
    if (ok && db.commit())
        return true;
    // Here ok still true means the commit itself failed; otherwise the statement's own message is
    // kept. The text is taken before rollback, which may replace the connection's last error.
    if (ok)
        m_lastError = db.lastError().text();
    db.rollback();
    return false;
}

// Returns the id of the new row, or 0 on failure. With use_g the caller must have put the
// generated id in idd; otherwise the database returns the id, and idd is not changed.
qint32 TIUC::Insert()
{
    m_lastError.clear();
    if (!namesOk())
        return 0;
    if (writtenColumns().isEmpty()) {
        m_lastError = u"Brak pól do zapisania"_s;
        return 0;
    }
    if (use_g) {
        // A generator that could not be read gives -1; no row may take it.
        if (idd <= 0) {
            m_lastError = u"Nie odczytano nowego id z generatora"_s;
            return 0;
        }
        return run(InsertSQL(), Params(true), nullptr) ? idd : 0;
    }
    QVariant id;
    if (!run(InsertSQL() + u" returning ID"_s, Params(true), &id))
        return 0;
    return id.toInt();
}

// True means the statement ran and was committed; the number of rows changed is not looked at.
bool TIUC::Update()
{
    m_lastError.clear();
    if (!namesOk())
        return false;
    if (writtenColumns().isEmpty()) {
        m_lastError = u"Brak pól do zapisania"_s;
        return false;
    }
    return run(UpdateSQL(), Params(false), nullptr);
}

// Mode 1 updates and any other mode inserts. Either way the result is the row's id, with 0 for
// failure and the reason in m_lastError.
qint32 TIUC::OK()
{
    if (mode == 1)
        return Update() ? idd : 0;
    return Insert();
}

// The binding is found by the editor's object name, not its address, so names must be unique:
// among equal names the last entry with a nonzero sl wins. Without a match the picker gets 0. The
// picked id goes into Tag, where Params finds it for a join.
qint32 TIUC::slownik(fw::TMultiEdit &me)
{
    int nr = 0;
    for (const TCg &c : C)
        if (c.use && c.sl != 0 && c.me && c.me->objectName() == me.objectName())
            nr = c.sl;
    const qint32 id = m_pick ? m_pick(nr, me) : TZR_DICTIONARY::instance().ToMultiEdit(nr, me);
    me.setTag(id);
    return id;
}
