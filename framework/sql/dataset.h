// A read-only, fully fetched result set: the grids' and reports' view of a select. All rows are
// fetched when it opens, so the read transaction ends at once; sorting, locating, calculated
// columns and display texts then work on the rows in memory. Values reach the server as bound
// parameters (":name" in the text), never as part of the statement.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSqlQuery;

class DataSet
{
public:
    struct Field
    {
        QString name;
        QMetaType type;
        bool calculated = false;
        // FormatFloat / FormatDateTime pattern of this column; empty: the data set's per kind.
        QString displayFormat;
    };
    // Display patterns per kind of column (FormatDateTime / FormatFloat patterns).
    struct DisplayFormats
    {
        QString dateTime;
        QString date;
        QString time;
        QString number;
    };
    using CalculatedValue = std::function<QVariant(const DataSet &ds, int row)>;
    using TextComparison = std::function<int(const QString &a, const QString &b)>;
    // Parameter values by name (without the colon, any case).
    using Params = QHash<QString, QVariant>;

    explicit DataSet(const QString &connectionName = QString());

    void setConnectionName(const QString &connectionName) { m_connection = connectionName; }
    QString connectionName() const { return m_connection; }
    QString selectSql() const { return m_selectSql; }
    void setSelectSql(const QString &sql) { m_selectSql = sql; }

    // Values of the select's ":name" parameters; they stay for every later open() and count.
    // A name may be given with or without its colon, in any case.
    void setParam(const QString &name, const QVariant &value);
    void setParam(const QString &name, TDateTime value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }

    // Runs the select and fetches every row; the current row becomes the first. On failure
    // (the statement fails, or a parameter it names has no value) the data set stays closed
    // and lastError() says why.
    bool open();
    void close();
    bool isOpen() const { return m_open; }
    QString lastError() const { return m_lastError; }

    // The number of rows the select gives, counted by the server ("select count(*) from
    // (<select>)" with the same parameters); nothing is fetched and the data set is untouched
    // but for lastError(). -1 on failure.
    qint64 serverCount();

    // One statement with bound ":name" parameters in a transaction of its own: committed when
    // it ran, rolled back when not. error (when given) gets the reason of a failure. The
    // connection must have no transaction of its own open.
    static bool execSql(const QString &connectionName, const QString &sql, const Params &params = {},
                        QString *error = nullptr);

    // The text with every ":name" outside quotes and comments replaced by "?", and the names in
    // order of appearance (lower case; a name used twice is listed twice). An "execute block"
    // is left as it is: its ":name"s are its own variables.
    static QString positionalSql(const QString &sql, QStringList *names);

    // A column computed from the row, added after the fetched ones; declare before open(). A
    // second declaration of a name replaces the first, so a window may declare its columns
    // again before every open().
    void addCalculatedField(const QString &name, QMetaType type, CalculatedValue value);

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const QList<Field> &fields() const { return m_fields; }
    QStringList fieldNames() const;
    // Case-insensitive, as Firebird names are; -1 when absent.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Current row, 0-based; -1 when there is none.
    int recNo() const { return m_current; }
    bool setRecNo(int row);
    bool isEmpty() const { return m_rows.isEmpty(); }
    void first();
    void last();
    bool next();
    bool prior();

    QVariant value(int row, int column) const;
    QVariant value(int column) const { return value(m_current, column); }
    QVariant value(const QString &field) const { return value(m_current, fieldIndex(field)); }

    // Makes the first row whose field equals value current; keeps the current row when none does.
    bool locate(const QString &field, const QVariant &value);

    // Stable sort of the rows in memory; the current row follows its data.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder);
    void setTextComparison(TextComparison compare) { m_compare = std::move(compare); }

    void setDisplayFormats(const DisplayFormats &formats) { m_formats = formats; }
    const DisplayFormats &displayFormats() const { return m_formats; }
    // The pattern of one open column, over its kind's; false when there is no such column.
    // Opening again forgets it.
    bool setFieldDisplayFormat(const QString &field, const QString &pattern);
    QString displayText(int row, int column) const;

private:
    int compareValues(const QVariant &a, const QVariant &b) const;
    // Prepares sql on q with the data set's parameters bound; false with m_lastError set.
    bool prepareBound(QSqlQuery &q, const QString &sql);
    static bool bindParams(QSqlQuery &q, const QString &sql, const Params &params, QString *error);

    QString m_connection;
    QString m_selectSql;
    QString m_lastError;
    Params m_params;
    bool m_open = false;
    QList<Field> m_fields;
    QList<QVariantList> m_rows;
    QList<std::pair<Field, CalculatedValue>> m_calculated;
    int m_current = -1;
    DisplayFormats m_formats;
    TextComparison m_compare;
};
