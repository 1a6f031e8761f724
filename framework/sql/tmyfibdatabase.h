// One-statement database shortcuts over a caller's query, each in its own transaction.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/sql/dataset.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// An error that the unguarded shortcuts pass on to their caller.
class EDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The caller's query: a connection and the statement last run on it. After SelectSQL the
// first row is current and further rows come with next().
class DbQuery
{
public:
    explicit DbQuery(const QString &connectionName = QString());
    QSqlDatabase database() const;
    // The statement object, bound to the connection as it is now (it may open after this object).
    QSqlQuery &query();
    bool isActive() const { return m_query.isActive(); }
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString &field) const { return m_query.value(field); }
    // Ends the statement and whatever read transaction it held.
    void close() { m_query.finish(); }

private:
    QString m_connection;
    QSqlQuery m_query;
};

class TmyFibDataBase
{
public:
    // When set, SelectSQL neither shows nor remembers its errors.
    bool Hide_error = false;

    // Shows a failing SelectSQL's message (a plain message box in the program); unset, it is logged.
    using ErrorPresenter = std::function<void(const QString &message)>;
    static void setErrorPresenter(ErrorPresenter presenter);

    // Texts kept for crash reports.
    static QString LastErrorSQL();
    static QString LastErrorText();
    static QString ContextComment();
    static void setContextComment(const QString &note);
    static void clearUnitTexts();

    // Runs any statement the caller wrote (the caller's own constant text); the first row is
    // fetched. Errors are shown and remembered unless Hide_error is set; none reaches the caller.
    void SelectSQL(DbQuery &IBQ, const QString &txt);
    // Opens the data set on txt; on failure it stays closed.
    void SelectSQL(DataSet &IBds, const QString &txt);

    // Table and column names must be plain identifiers: anything else is refused as a failure
    // (or an EDatabaseError for the unguarded ones) before any statement runs.
    static bool isPlainIdentifier(const QString &name);

    int AllRecordInTable(DbQuery &IBQ, const QString &tabela);
    qint64 GetGenerator(DbQuery &IBQ, const QString &generator, int ic);
    // The blob's bytes; empty when the row is missing or on failure (ok says which).
    QByteArray GetBlob(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, bool *ok = nullptr);
    bool UpdateBlob(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, const QByteArray &s);
    bool UpdateBlobRTF(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldblob, const QStringList &aLines);
    bool UpdateInt(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, int x);
    bool UpdateTime(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr, TDateTime x);
    bool UpdateFloat(DbQuery &IBQ, int idd, float x, const QString &tabela, const QString &fieldnum);
    bool UpdateNumWithData(DbQuery &IBQ, int idd, int x, const QString &tabela, const QString &fieldnum,
                           const QString &fielddata);
    bool UpdateString(DbQuery &IBQ, int idd, const QString &txt, const QString &tabela, const QString &pole);
    bool UpdateStringOnId(DbQuery &IBQ, int idd, const QString &txt, const QString &tabela, const QString &pole,
                          const QString &poleid);
    bool InverseValue(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr);
    bool InsertStringAndInteger(DbQuery &IBQ, int idd, const QString &txt, const QString &tabela,
                                const QString &fieldstr, const QString &fieldid);
    bool InsertIntegerAndInteger(DbQuery &IBQ, int id1, int id2, const QString &tabela, const QString &fieldid1,
                                 const QString &fieldid2);
    bool DeleteRecords(DbQuery &IBQ, int idd, const QString &tabela);
    bool DeleteRecordsEx(DbQuery &IBQ, int idd, const QString &tabela, const QString &id_field);
    bool DeleteRecordsIdId(DbQuery &IBQ, int id1, int id2, const QString &tabela, const QString &id_field1,
                           const QString &id_field2);
    // The caller's own constant statement; true after the commit.
    bool CommandSQL(DbQuery &IBQ, const QString &txt);
    bool CommandSQL_ID(DbQuery &IBQ, const QString &txt, int idd);
    bool IsIDinTable(DbQuery &IBQ, int id, const QString &tabela);
    bool IsIntInTable(DbQuery &IBQ, int id, const QString &tabela, const QString &idfield);
    bool IsIdAndIdInTable(DbQuery &IBQ, int id1, int id2, const QString &tabela, const QString &fieldid1,
                          const QString &fieldid2);
    bool IsTxtInTable(DbQuery &IBQ, const QString &tabela, const QString &sx, const QString &fieldsx);
    int FindID(DbQuery &IBQ, const QString &find_str, const QString &tabela, const QString &fieldstr);
    int GetInteger(DbQuery &IBQ, int idd, const QString &tabela, const QString &fieldstr);
    float GetFloat(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldFloat);
    TDateTime GetDateTime(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldDT);
    QString GetString(DbQuery &IBQ, int id, const QString &tabela, const QString &fieldstr);
    // Unguarded: a database error reaches the caller as EDatabaseError.
    QString GetStrOnID(DbQuery &IBQ, int id, const QString &field, const QString &tabela);
    QString GetStrOnIDEx(DbQuery &IBQ, int id, const QString &tabela, const QString &field, const QString &fieldid);
    int GetMaxId(DbQuery &IBQ, const QString &tabela);

    static bool LocateTable(DataSet &IBds, int idd);
    // The house display formats: date-time "yyyy-mm-dd  hh:mm:ss", date "yyyy-mm-dd",
    // time "hh:mm:ss", numbers "#,##0.00"; text compared as the locale compares it.
    static void DefaultsDataSet(DataSet &IBds);
    static bool fieldExists(const DataSet &ds, const QString &fname);
    // Background colour (00BBGGRR) of an edit box holding a filter that found rcount rows.
    static quint32 FiltrEditColor(int rcount, const QString &editText);
    static bool SQLBool(int B) { return B != 0; }
    static int SQLBool(bool B) { return B ? 1 : 0; }
    static QString SQL_SR(const QString &s, int v, const QString &pr);
};
