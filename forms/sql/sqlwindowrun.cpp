/*
 * Runs one statement typed in the SQL window and keeps its outcome for the grid and the memo. The
 * parameters are resolved first; then the statement runs in its own transaction, rows or a change
 * count are copied into the result, and the transaction is committed or rolled back. SqlWindowRows
 * reads that copy through a pointer it does not own, so the result must outlive its use by the
 * grid.
 */
#include "forms/sql/sqlwindowrun.h"

#include "framework/widgets/datasetgridsource.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace qbn {

namespace {

// The order must match values[] in run, where a name's index here picks the date to bind.
const QString DateParams[] = {u"pdt1"_s, u"pdt2"_s};

QString errorText(const QSqlError &e)
{
    const QString text = e.text().trimmed();
    return text.isEmpty() ? u"Nieznany błąd bazy danych"_s : text;
}

} // namespace

QString SqlWindowResult::memoText() const
{
    if (!ok)
        return error;
    if (!hasRows)
        return affected >= 0 ? u"Zmienione wiersze: %1"_s.arg(affected) : QString();
    if (truncated)
        return u"Pokazano tylko pierwsze %1 wierszy wyniku"_s.arg(SqlWindowRun::MaxRows);
    return QString();
}

bool SqlWindowRun::usesParam(const QString &sql, const QString &name)
{
    // Uses the same parser as run, so both agree on which names are parameters.
    QStringList names;
    DataSet::positionalSql(sql, &names);
    return names.contains(name.toLower());
}

SqlWindowResult SqlWindowRun::run(const QString &connectionName, const QString &sql, TDateTime pdt1, TDateTime pdt2)
{
    SqlWindowResult r;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        r.error = u"Brak połączenia z bazą danych"_s;
        return r;
    }
    // Names are resolved before the transaction begins, so an unknown one can return with nothing
    // to undo.
    QStringList names;
    const QString text = DataSet::positionalSql(sql, &names);
    const TDateTime values[] = {pdt1, pdt2};
    QVariantList bound;
    for (const QString &name : names) {
        // "pdt2" gives 1 and picks values[1]; an unknown name gives 2, the size of the list, and
        // is refused.
        const qsizetype k = std::find(std::begin(DateParams), std::end(DateParams), name) - std::begin(DateParams);
        if (k >= qsizetype(std::size(DateParams))) {
            r.error = u"Nieznany parametr :%1 (okno zna tylko :pdt1 i :pdt2)"_s.arg(name);
            return r;
        }
        bound << QVariant(values[k].toQDateTime());
    }
    if (!db.transaction()) {
        r.error = errorText(db.lastError());
        return r;
    }
    bool ran = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ran = q.prepare(text);
        if (ran) {
            for (const QVariant &v : bound)
                q.addBindValue(v);
            ran = q.exec();
        }
        if (ran && q.isSelect()) {
            r.hasRows = true;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                r.columns.append(DataSet::Field{rec.fieldName(i), rec.field(i).metaType(), false, {}});
            while (q.next()) {
                // Tested only after next() has found a further row: exactly 10000 rows are
                // complete, and a 10001st sets truncated.
                if (r.rows.size() == MaxRows) {
                    r.truncated = true;
                    break;
                }
                QVariantList row;
                row.reserve(rec.count());
                for (int i = 0; i < rec.count(); ++i)
                    row.append(q.value(i));
                r.rows.append(std::move(row));
            }
            // next() returns false both at the end and on a failed fetch; only lastError tells
            // them apart.
            if (q.lastError().isValid())
                ran = false;
        } else if (ran) {
            r.affected = q.numRowsAffected();
        }
        if (!ran)
            r.error = errorText(q.lastError());
        // The error text is taken before this point, and the query is gone before the transaction
        // ends.
        q.finish();
    }
    if (ran && !db.commit()) {
        ran = false;
        r.error = errorText(db.lastError());
    }
    // Rows fetched before a failure are dropped, so a failed result carries its message and no
    // partial data.
    if (!ran) {
        db.rollback();
        r.hasRows = false;
        r.columns.clear();
        r.rows.clear();
        r.truncated = false;
        r.affected = -1;
        return r;
    }
    r.ok = true;
    return r;
}

GridSource::Kind SqlWindowRows::fieldKind(int column) const
{
    // Needs a column below columnCount(), which is 0 while no result is set.
    return DataSetGridSource::kindOf(m_result->columns.at(column).type);
}

QString SqlWindowRows::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    // A database NULL shows as an empty cell, whatever the column's type.
    if (v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        // A fixed pattern keeps the text independent of the station's locale, for example
        // 2024-03-05 07:08:09.
        return v.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd"_s);
    default:
        return v.toString();
    }
}

} // namespace qbn
