/*
 * Builds the SQL of the dictionary and snippet dialogs as text plus named parameters, and runs the
 * writes. The builders touch no database: the lists go to a data set, the changes to runDictWrite.
 * There prepareBound turns the names into positional values, and the statement runs between its
 * own transaction start and a commit or rollback. Texts to be stored pass through stored() first,
 * while filter texts are bound as typed.
 */
#include "forms/dict/dictstatements.h"

#include "framework/helpers/cp1250.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

// The clauses begin with "and", so the statement before them must already have a WHERE condition.
// Their trailing blank lets them be strung together inside a template.
const QString CodeClause = u"and upper(kod) containing upper(:ss) "_s;
const QString PhraseClause = u"and upper(fraza) containing upper(:ss2) "_s;
const QString OrderByPhrase = u"order by upper(FRAZA) "_s;
// A statement is kept as the lines it was written in.
const QString LineBreak = u"\n"_s;

QString lines(const QStringList &parts)
{
    return parts.join(LineBreak);
}

// Texts go in as the code page of the tables keeps them: a character it lacks would fail the
// whole write.
QString stored(const QString &text)
{
    return Cp1250::storable(text);
}

// Adds only the clauses whose field is filled, and binds a value only with its clause. With no
// code and the phrase "ab" the result is the head, the phrase clause and the order line, with nr
// and ss2 bound.
DictStatement filtered(const QString &head, int nr, const DictFilter &filter)
{
    DictStatement st;
    QStringList parts{head};
    st.params.insert(u"nr"_s, nr);
    if (!filter.code.isEmpty()) {
        parts << CodeClause;
        st.params.insert(u"ss"_s, filter.code);
    }
    if (!filter.phrase.isEmpty()) {
        parts << PhraseClause;
        st.params.insert(u"ss2"_s, filter.phrase);
    }
    parts << OrderByPhrase;
    st.sql = lines(parts);
    return st;
}

QSqlDatabase connectionOf(const QString &name)
{
    // The false keeps a named connection from being opened here; if the caller's connection is
    // closed, runDictWrite reports that instead.
    return name.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(name, false);
}

// Binds by position: positionalSql lists the names in the order of their places, so a name used
// twice is looked up and bound twice. Names are compared without case, so :ID finds a value kept
// under id.
bool prepareBound(QSqlQuery &q, const DictStatement &st, QString *error)
{
    QStringList names;
    const QString text = DataSet::positionalSql(st.sql, &names);
    if (!q.prepare(text)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QString &name : names) {
        QVariant value;
        bool found = false;
        for (auto p = st.params.cbegin(); p != st.params.cend(); ++p) {
            if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                value = p.value();
                found = true;
                break;
            }
        }
        // A name without a value stops the write here, rather than letting the later values slip
        // into the wrong places.
        if (!found) {
            *error = u"Brak wartości parametru :%1"_s.arg(name);
            return false;
        }
        q.addBindValue(value);
    }
    return true;
}

} // namespace

namespace DictStatements {

DictStatement list(DictMode mode, int nr, const QString &templ, const DictFilter &filter)
{
    switch (mode) {
    case DictMode::Table:
        return filtered(u"Select * from zr_dict where  typ = :nr"_s, nr, filter);
    case DictMode::Template: {
        DictStatement st;
        QString clauses;
        // Without a "#" there is no place for a clause, so the filter is neither added nor bound
        // and the template runs as it stands.
        const bool hasMark = templ.contains(u'#');
        if (hasMark && !filter.code.isEmpty()) {
            // This clause brings its own leading blank; the phrase clause after it relies on the
            // blank that ends this one.
            clauses += u" "_s + CodeClause;
            st.params.insert(u"ss"_s, filter.code);
        }
        if (hasMark && !filter.phrase.isEmpty()) {
            clauses += PhraseClause;
            st.params.insert(u"ss2"_s, filter.phrase);
        }
        // Each "#" gets the same clauses. With the phrase "ab", "where typ = :nr # order by id"
        // becomes "where typ = :nr and upper(fraza) containing upper(:ss2)  order by id"; with
        // empty filters the mark just vanishes.
        st.sql = QString(templ).replace(u'#', clauses);
        // A template may use the dictionary number as well.
        st.params.insert(u"nr"_s, nr);
        return st;
    }
    case DictMode::OldTable:
        break;
    }
    // The old table's list takes no filter and no order; the filter argument has no effect in this
    // mode.
    DictStatement st;
    st.sql = u"Select * from slownik where  typ = :nr"_s;
    st.params.insert(u"nr"_s, nr);
    return st;
}

DictStatement groups(int nr, const DictFilter &filter)
{
    return filtered(u"Select * from zr_dict where  typ = :nr"_s, nr, filter);
}

DictStatement items(int nr2, qint64 owner)
{
    DictStatement st;
    // id_o holds the ID of the group row an item belongs to; groups and items share the table and
    // differ in typ.
    st.sql = lines({u"Select * from zr_dict where  typ = :nr and id_o =:owner"_s, OrderByPhrase});
    st.params.insert(u"nr"_s, nr2);
    st.params.insert(u"owner"_s, owner);
    return st;
}

DictStatement insertEntry(DictMode mode, int nr, const QString &code, const QString &phrase, const QString &remarks)
{
    DictStatement st;
    st.params.insert(u"typ"_s, nr);
    st.params.insert(u"fraza"_s, stored(phrase));
    // The old table is written with type and phrase only, so code and remarks are dropped in this
    // mode.
    if (mode == DictMode::OldTable) {
        st.sql = lines({u"insert into slownik ( typ,fraza ) "_s, u"VALUES ( :typ,:fraza  ) "_s, u"returning ID"_s});
        return st;
    }
    // "returning ID" makes the insert yield a row, from which runDictWrite takes the new ID.
    st.sql = lines({u"insert into zr_dict ( typ,kod,fraza,uwagi,kolor ) "_s,
                    u"VALUES ( :typ,:kod,:fraza,:uwagi,0  ) "_s, u"returning ID"_s});
    st.params.insert(u"kod"_s, stored(code));
    st.params.insert(u"uwagi"_s, stored(remarks));
    return st;
}

DictStatement updateEntry(DictMode mode, qint64 id, const QString &code, const QString &phrase,
                          const QString &remarks)
{
    DictStatement st;
    st.params.insert(u"id"_s, id);
    st.params.insert(u"fraza"_s, stored(phrase));
    if (mode == DictMode::OldTable) {
        st.sql = lines({u"update slownik set fraza=:fraza "_s, u"WHERE id = :id"_s});
        return st;
    }
    // Writes the entry's fields whether or not they changed, and sets kolor back to 0.
    st.sql = lines({u"update zr_dict set fraza=:fraza,kod=:kod,uwagi=:uwagi,kolor=0 "_s, u"WHERE id = :id"_s});
    st.params.insert(u"kod"_s, stored(code));
    st.params.insert(u"uwagi"_s, stored(remarks));
    return st;
}

DictStatement deleteEntry(DictMode mode, qint64 id)
{
    DictStatement st;
    st.sql = mode == DictMode::OldTable ? u"delete from slownik where id = :id"_s : u"delete from zr_dict where id = :id"_s;
    st.params.insert(u"id"_s, id);
    return st;
}

DictStatement insertItem(int nr2, qint64 owner, const QString &phrase)
{
    DictStatement st;
    st.sql = lines({u"INSERT INTO ZR_DICT (kod,fraza,uwagi,typ, id_o )"_s, u"VALUES (:kod,:fraza,:uwagi,:typ, :id_o )"_s,
                    u"returning ID"_s});
    // An empty but non-null text, so kod is stored as '' and not as NULL; a null QString would be
    // bound as NULL.
    st.params.insert(u"kod"_s, QString(u""_s));
    st.params.insert(u"fraza"_s, stored(phrase));
    // A typed null: uwagi is stored as NULL, and the driver still learns that the column is text.
    st.params.insert(u"uwagi"_s, QVariant(QMetaType(QMetaType::QString)));
    st.params.insert(u"typ"_s, nr2);
    st.params.insert(u"id_o"_s, owner);
    return st;
}

DictStatement updateItemPhrase(qint64 id, const QString &phrase)
{
    DictStatement st;
    st.sql = lines({u"UPDATE ZR_DICT set fraza= :ss "_s, u"WHERE id = :id"_s});
    st.params.insert(u"ss"_s, stored(phrase));
    st.params.insert(u"id"_s, id);
    return st;
}

DictStatement hasItems(qint64 groupId)
{
    DictStatement st;
    // One row is enough to answer the question, so the search stops at the first.
    st.sql = u"select first 1 id from zr_dict where id_o = :id"_s;
    st.params.insert(u"id"_s, groupId);
    return st;
}

DictStatement snippets(int listNo)
{
    DictStatement st;
    st.sql = u"Select * from sspec where  typ = :nr  order by upper(name) "_s;
    st.params.insert(u"nr"_s, listNo);
    return st;
}

DictStatement insertSnippet(int listNo, const QString &name, const QString &text)
{
    DictStatement st;
    st.sql = lines({u"insert into sspec ( typ,useto,name,sx ) "_s, u"VALUES ( :typ,1,:name,:sx ) "_s,
                    u"returning ID"_s});
    st.params.insert(u"typ"_s, listNo);
    // Cut to the stored length first, then converted; updateSnippet must keep the same cuts, or an
    // edit could fail where the insert passed.
    st.params.insert(u"name"_s, stored(name.left(SnippetNameLength)));
    st.params.insert(u"sx"_s, stored(text.left(SnippetTextLength)));
    return st;
}

DictStatement updateSnippet(qint64 id, const QString &name, const QString &text)
{
    DictStatement st;
    st.sql = lines({u"update sspec set name=:name,sx=:sx"_s, u"WHERE id = :id"_s});
    st.params.insert(u"name"_s, stored(name.left(SnippetNameLength)));
    st.params.insert(u"sx"_s, stored(text.left(SnippetTextLength)));
    st.params.insert(u"id"_s, id);
    return st;
}

DictStatement deleteSnippet(qint64 id)
{
    DictStatement st;
    st.sql = u"delete from sspec where id = :id"_s;
    st.params.insert(u"id"_s, id);
    return st;
}

} // namespace DictStatements

// Each early return leaves nothing open: up to the start of the transaction no statement has run,
// and after it the path ends in commit or rollback. The result's ok turns true only once the
// commit has succeeded.
DictWriteResult runDictWrite(const QString &connectionName, const DictStatement &st)
{
    DictWriteResult r;
    QSqlDatabase db = connectionOf(connectionName);
    if (!db.isOpen()) {
        r.error = db.lastError().text();
        if (r.error.isEmpty())
            r.error = u"Brak połączenia z bazą danych"_s;
        return r;
    }
    if (!db.transaction()) {
        r.error = db.lastError().text();
        return r;
    }
    bool ok = false;
    {
        // The query lives in its own block and is finished there, so no open cursor is left on the
        // connection when the transaction ends.
        QSqlQuery q(db);
        ok = prepareBound(q, st, &r.error);
        if (ok && !q.exec()) {
            ok = false;
            r.error = q.lastError().text();
        }
        if (ok) {
            r.rowsAffected = q.numRowsAffected();
            // Only a statement that returns rows is stepped; a plain update or delete leaves the
            // ID at 0.
            if (q.isSelect() && q.next())
                r.id = q.value(0).toLongLong();
        }
        q.finish();
    }
    if (ok && db.commit()) {
        r.ok = true;
        return r;
    }
    // ok still true here means the commit failed, so the reason comes from the connection;
    // otherwise r.error already holds the statement's. It is read before the rollback, which may
    // replace the connection's last error.
    if (ok)
        r.error = db.lastError().text();
    db.rollback();
    // An insert may have returned an ID before the commit failed; that row is gone, so the ID must
    // not reach the caller.
    r.id = 0;
    return r;
}

bool dictAnyRow(const QString &connectionName, const DictStatement &st)
{
    DataSet ds(connectionName);
    ds.setSelectSql(st.sql);
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    // open() has to come first: a failed read must not be judged by its row count.
    return ds.open() && !ds.isEmpty();
}

} // namespace qbn
