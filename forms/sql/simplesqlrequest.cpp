/*
 * Turns a caller's parameter block into the editing of one database row: the request is decoded,
 * its names are checked against the catalogue, and the row is then loaded or written. Table and
 * column names are joined into the SQL text, so checkNames must have passed before load or write
 * runs; neither repeats the check. Written values are bound by name through prepareBound. Each
 * database step opens and ends its own transaction and reports failure as a text for the user.
 */
#include "forms/sql/simplesqlrequest.h"

#include "forms/shell/zr_dll_tools.h"
#include "framework/helpers/cp1250.h"
#include "framework/sql/dataset.h"
#include "framework/sql/tmyfibdatabase.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

QString errorText(const QSqlError &e)
{
    // A blank driver text must still give words, because checkNames and its callers read an empty
    // string as success.
    const QString text = e.text().trimmed();
    return text.isEmpty() ? u"Nieznany błąd bazy danych"_s : text;
}

// Prepares sql with its ":name"s bound from params (keys in lower case); false with the reason.
bool prepareBound(QSqlQuery &q, const QString &sql, const DataSet::Params &params, QString *error)
{
    QStringList names;
    const QString text = DataSet::positionalSql(sql, &names);
    if (!q.prepare(text)) {
        *error = errorText(q.lastError());
        return false;
    }
    // addBindValue binds by position, so the values go in the order of names. A name missing from
    // params binds an empty variant and raises no error here.
    for (const QString &name : names)
        q.addBindValue(params.value(name));
    return true;
}

QVariant nullDateTime()
{
    // In Qt 6 a variant that holds a null QDateTime is not itself null. This one is, and it still
    // carries the type, so the isNull() tests in load and write work and NULL is stored.
    return QVariant(QMetaType::fromType<QDateTime>());
}

} // namespace

SimpleSQLRequest SimpleSQLRequest::fromParams(const TDLL_ParamsEx &p)
{
    SimpleSQLRequest r;
    r.id = p.i[0];
    r.mode = p.i[1];
    r.masterId = p.i[2];
    r.table = PCharToStr(p.s[1]);
    r.masterColumn = PCharToStr(p.s[2]);
    r.longTextLabel = PCharToStr(p.s[3]);
    r.longTextColumn = PCharToStr(p.s[4]);
    r.caption = PCharToStr(p.s[5]);
    // Field n owns the slots from 10 * n. Field 2 has its label in s[20], column in s[21], yes and
    // no texts in s[22] and s[23], kind in i[20], length in i[21] and its flags in b[20] and
    // b[21].
    for (int n = 1; n <= FieldCount; ++n) {
        const QString label = PCharToStr(p.s[10 * n]);
        // A skipped field leaves its place empty and the later ones do not move up: without field
        // 1, field 2 is still fields[1].
        if (label.isEmpty())
            continue;
        SimpleSQLField f;
        f.label = label;
        f.column = PCharToStr(p.s[10 * n + 1]);
        f.yesText = PCharToStr(p.s[10 * n + 2]);
        f.noText = PCharToStr(p.s[10 * n + 3]);
        f.kind = p.i[10 * n];
        f.maxLength = p.i[10 * n + 1];
        f.notNull = p.b[10 * n];
        f.startEmpty = p.b[10 * n + 1];
        r.fields[n - 1] = f;
    }
    return r;
}

int SimpleSQLRequest::firstField() const
{
    for (int k = 0; k < FieldCount; ++k)
        if (fields[k])
            return k;
    return -1;
}

SimpleSQLStatements SimpleSQLStatements::build(const SimpleSQLRequest &request)
{
    QStringList selected;
    QStringList insertColumns;
    QStringList insertValues;
    QStringList updates;
    // One column feeds all four lists, so they stay in step. NAME gives "NAME" for the select and
    // the insert columns, ":NAME" for the insert values and "NAME=:NAME" for the update.
    const auto add = [&](const QString &column) {
        selected << column;
        insertColumns << column;
        insertValues << u":"_s + column;
        updates << column + u"=:"_s + column;
    };
    for (const auto &f : request.fields)
        if (f)
            add(f->column);
    // The long text comes after the fields, and load relies on that order when it reads the result
    // by position.
    if (request.hasLongText())
        add(request.longTextColumn);
    // The master column goes into the insert only, so an update leaves the row with the master it
    // has.
    if (request.hasMaster()) {
        insertColumns << request.masterColumn;
        insertValues << u":"_s + request.masterColumn;
    }
    const QString comma = u","_s;
    SimpleSQLStatements s;
    s.select = u"Select "_s + selected.join(comma) + u" from "_s + request.table + u" where id="_s
               + QString::number(request.id);
    s.insert = u"Insert into "_s + request.table + u"("_s + insertColumns.join(comma) + u") values("_s
               + insertValues.join(comma) + u")"_s;
    s.update = u"Update "_s + request.table + u" set "_s + updates.join(comma) + u" where id=:id"_s;
    return s;
}

QString SimpleSQLData::checkNames(const QString &connectionName, const SimpleSQLRequest &request)
{
    // Names cannot be bound as parameters, so their form is checked before anything reaches the
    // database.
    if (!TmyFibDataBase::isPlainIdentifier(request.table))
        return u"Nieprawidłowa nazwa tabeli: „%1”"_s.arg(request.table);
    // ID is always checked too: the select and the update filter on it and the insert returns it.
    QStringList columns{u"ID"_s};
    for (const auto &f : request.fields)
        if (f)
            columns << f->column;
    if (request.hasLongText())
        columns << request.longTextColumn;
    if (request.hasMaster())
        columns << request.masterColumn;
    // A master column alone is not enough. It makes two columns with ID, yet there would be
    // nothing to edit and the update's set list would be empty.
    if (columns.size() == 1 || (request.firstField() < 0 && !request.hasLongText()))
        return u"Brak pól do edycji w tabeli %1"_s.arg(request.table);
    for (const QString &c : columns)
        if (!TmyFibDataBase::isPlainIdentifier(c))
            return u"Nieprawidłowa nazwa kolumny: „%1”"_s.arg(c);

    // The false stops database() from opening a closed connection by itself, so isOpen() reports
    // the state the caller left.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen())
        return u"Brak połączenia z bazą danych"_s;
    if (!db.transaction())
        return errorText(db.lastError());
    QSet<QString> known;
    QString error;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The catalogue keeps unquoted names in upper case and pads them with blanks. Hence
        // toUpper on the table name and trim on the columns; without trim the lookups in known
        // would miss.
        if (prepareBound(q, u"select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :t"_s,
                         {{u"t"_s, request.table.toUpper()}}, &error)) {
            if (q.exec()) {
                while (q.next())
                    known.insert(q.value(0).toString().toUpper());
            } else {
                error = errorText(q.lastError());
            }
        }
        // The query is finished and destroyed before the commit, so no cursor is open when the
        // transaction ends.
        q.finish();
    }
    db.commit();
    if (!error.isEmpty())
        return error;
    // A table has at least one column, so an empty set means the table itself is unknown.
    if (known.isEmpty())
        return u"Brak tabeli %1 w bazie danych"_s.arg(request.table);
    for (const QString &c : columns)
        if (!known.contains(c.toUpper()))
            return u"Tabela %1 nie ma kolumny %2"_s.arg(request.table, c);
    return QString();
}

QString SimpleSQLData::storedText(const QString &text, int limit)
{
    // Cutting comes last, so the limit holds whatever length the conversion gives.
    return Cp1250::storable(text).left(limit);
}

SimpleSQLData::Loaded SimpleSQLData::load(const QString &connectionName, const SimpleSQLRequest &request)
{
    Loaded r;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        r.error = u"Brak połączenia z bazą danych"_s;
        return r;
    }
    if (!db.transaction()) {
        r.error = errorText(db.lastError());
        return r;
    }
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(SimpleSQLStatements::build(request).select)) {
            r.error = errorText(q.lastError());
        } else if (!q.next()) {
            r.error = u"Brak wiersza %1 w tabeli %2"_s.arg(request.id).arg(request.table);
        } else {
            // Counts result columns, while k counts field places. With field 1 absent, field 2 is
            // read from result column 0 but stored in values[1].
            int column = 0;
            for (int k = 0; k < SimpleSQLRequest::FieldCount; ++k) {
                const auto &f = request.fields[k];
                if (!f)
                    continue;
                const QVariant v = q.value(column++);
                // A NULL yes/no column converts to 0 and so loads as no.
                if (f->kind == SimpleSQLField::YesNo)
                    r.values[k] = v.toInt() != 0;
                else if (f->kind == SimpleSQLField::DateTime || f->kind == SimpleSQLField::Date)
                    r.values[k] = v.isNull() ? nullDateTime() : QVariant(v.toDateTime());
                else
                    r.values[k] = v.toString();
            }
            // After the loop, column has passed the fields present and points at the long text,
            // which build put last.
            if (request.hasLongText())
                r.longText = q.value(column).toString();
            r.ok = true;
        }
        q.finish();
    }
    // Failed reads come through here as well. Nothing was changed, so a commit is enough to end
    // the transaction.
    db.commit();
    return r;
}

SimpleSQLData::Written SimpleSQLData::write(const QString &connectionName, const SimpleSQLRequest &request,
                                            const SimpleSQLValues &values, const QString &longText)
{
    Written r;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        r.error = u"Brak połączenia z bazą danych"_s;
        return r;
    }
    DataSet::Params params;
    for (int k = 0; k < SimpleSQLRequest::FieldCount; ++k) {
        const auto &f = request.fields[k];
        if (!f)
            continue;
        QVariant v;
        if (f->kind == SimpleSQLField::YesNo)
            v = TmyFibDataBase::SQLBool(values[k].toBool());
        else if (f->kind == SimpleSQLField::DateTime || f->kind == SimpleSQLField::Date)
            v = values[k].isNull() ? nullDateTime() : QVariant(values[k].toDateTime());
        else
            v = storedText(values[k].toString(), SimpleSQLRequest::TextLimit);
        // The keys are in lower case because prepareBound looks them up that way.
        params.insert(f->column.toLower(), v);
    }
    if (request.hasLongText())
        params.insert(request.longTextColumn.toLower(), storedText(longText, SimpleSQLRequest::LongTextLimit));
    const bool updating = request.mode != 0;
    // Only the names the chosen statement contains are needed: id for the update, the master
    // column for the insert.
    if (updating)
        params.insert(u"id"_s, request.id);
    else if (request.hasMaster())
        params.insert(request.masterColumn.toLower(), request.masterId);
    const SimpleSQLStatements s = SimpleSQLStatements::build(request);
    // Returning ID hands back the new row's key from the insert itself, with no second query that
    // could pick up another station's row.
    const QString sql = updating ? s.update : s.insert + u" returning ID"_s;

    if (!db.transaction()) {
        r.error = errorText(db.lastError());
        return r;
    }
    bool ok = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ok = prepareBound(q, sql, params, &r.error);
        if (ok && !q.exec()) {
            ok = false;
            r.error = errorText(q.lastError());
        }
        if (ok && updating) {
            // An update that matches no row is no SQL error, so a row deleted in the meantime
            // shows only in this count. A driver that reports -1 is treated the same way.
            if (q.numRowsAffected() < 1) {
                ok = false;
                r.error = u"Nie zapisano: brak wiersza %1 w tabeli %2"_s.arg(request.id).arg(request.table);
            }
            r.id = request.id;
        } else if (ok) {
            // The insert's returned ID arrives as a result row. A missing row or a number below 1
            // counts as failure, since 0 means no row to the caller.
            if (q.next() && q.value(0).toInt() > 0) {
                r.id = q.value(0).toInt();
            } else {
                ok = false;
                r.error = u"Baza danych nie podała numeru nowego wiersza"_s;
            }
        }
        q.finish();
    }
    // A commit can fail after the statement succeeded. Clearing ok sends that case through the
    // rollback below.
    if (ok && !db.commit()) {
        ok = false;
        r.error = errorText(db.lastError());
    }
    if (!ok) {
        db.rollback();
        // The id may already be set when the commit fails, and it must not name a row that was
        // rolled back.
        r.id = 0;
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace qbn
