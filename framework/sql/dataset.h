// A read-only, fully fetched result set: the grids' and reports' view of a select. All rows are
// fetched when it opens, so the read transaction ends at once; sorting, locating, calculated
// columns and display texts then work on the rows in memory. Values reach the server as bound
// parameters (":name" in the text), never as part of the statement. A local row filter hides
// rows from every reader at once: row numbers, counts, values and moves all count the rows
// that pass, so a grid, an export and a print of the same data set show the same rows.
#pragma once

#include "framework/helpers/tdatetime.h"

#include <QFlags>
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
    // Whether a row (all its values, calculated ones included, in column order) passes the
    // local filter. It runs while the rows that pass are being rebuilt: it may look up columns
    // but must read the row from values, not through the data set's row numbers.
    using RowFilter = std::function<bool(const DataSet &ds, const QVariantList &values)>;

    // How locateNext/locatePrior compare the sought text with a cell's displayed text. None of
    // them: the whole text, case kept. PartialKey: the text begins with it. Wildcards: "%" in
    // the sought text stands for any run of characters.
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2, Wildcards = 0x4 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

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

    int recordCount() const { return m_viewActive ? static_cast<int>(m_view.size()) : unfilteredCount(); }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const QList<Field> &fields() const { return m_fields; }
    QStringList fieldNames() const;
    // Case-insensitive, as Firebird names are; -1 when absent.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Current row, 0-based; -1 when there is none.
    int recNo() const { return m_current; }
    bool setRecNo(int row);
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void last();
    bool next();
    bool prior();

    QVariant value(int row, int column) const;
    QVariant value(int column) const { return value(m_current, column); }
    QVariant value(const QString &field) const { return value(m_current, fieldIndex(field)); }

    // Makes the first row whose field equals value current; keeps the current row when none does.
    bool locate(const QString &field, const QVariant &value);
    // The nearest row after (before) the current one, the current row itself never, whose
    // field's displayed text matches text becomes current; no wrap at either end. Keeps the
    // current row and answers false when none matches or the field is unknown. Without a
    // current row the search starts at the first (last) row.
    bool locateNext(const QString &field, const QString &text, LocateOptions options);
    bool locatePrior(const QString &field, const QString &text, LocateOptions options);

    // The local filter. The predicate stays for later opens and sorts; while filtering is on,
    // only the rows it passes are rows of the data set. Switching on keeps the current row
    // when it passes, else the first row that does becomes current; switching off keeps it.
    void setFilter(RowFilter filter);
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // Rows fetched, whether they pass the filter or not.
    int unfilteredCount() const { return static_cast<int>(m_rows.size()); }

    // What a window showing the data set follows when a tool window moved its current row or
    // changed the rows that pass. The data set's own calls notify nobody, so an owner that
    // moves it does not hear its own moves back; a tool that works on a data set shown
    // elsewhere (the find and filter boxes) announces what it did.
    enum class Change { CurrentRow, Rows };
    using Observer = std::function<void(Change)>;
    // The id removeObserver takes.
    int addObserver(Observer observer);
    void removeObserver(int id);
    void announce(Change change);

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
    // The fetched row behind a row number; -1 when out of range.
    int storedRow(int row) const;
    // Rebuilds the rows that pass; currentStored (a fetched row number, -1 for none) stays
    // current when it passes.
    void applyFilter(int currentStored);
    bool locateFrom(const QString &field, const QString &text, LocateOptions options, int step);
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
    RowFilter m_filter;
    bool m_filtered = false;
    // While set, row numbers count the entries of m_view (fetched row numbers, in order).
    bool m_viewActive = false;
    QList<int> m_view;
    QList<std::pair<int, Observer>> m_observers;
    int m_lastObserverId = 0;
    DisplayFormats m_formats;
    TextComparison m_compare;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)
