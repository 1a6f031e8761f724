// One run of an operator's statement in the SQL window, kept apart from the window so it is
// tested without a screen. The statement runs on the caller's connection in a transaction that
// begins and ends inside run(): rows are fetched (at most MaxRows of them), then it commits; an
// error rolls it back. No transaction is left open for the station's own writes to queue behind.
#pragma once

#include "framework/helpers/tdatetime.h"
#include "framework/sql/dataset.h"
#include "framework/widgets/gridsource.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qbn {

struct SqlWindowResult
{
    bool ok = false;
    // The database's message when not ok.
    QString error;
    // The statement gave a result set (a select, or a procedure's output).
    bool hasRows = false;
    QList<DataSet::Field> columns;
    QList<QVariantList> rows;
    // More rows were there than were fetched.
    bool truncated = false;
    // Rows a statement without a result set changed; -1 when the driver cannot tell.
    int affected = -1;

    // What the error memo says after the run.
    QString memoText() const;
};

class SqlWindowRun
{
public:
    static constexpr int MaxRows = 10000;

    // Whether the statement uses the parameter `name` (without its colon) as a whole name, outside
    // literals and comments: ":pdt10" does not use pdt1.
    static bool usesParam(const QString &sql, const QString &name);

    // Runs sql, binding :pdt1 and :pdt2 when it uses them; any other parameter is an error.
    static SqlWindowResult run(const QString &connectionName, const QString &sql, TDateTime pdt1, TDateTime pdt2);
};

// The fetched rows as the grid reads them.
class SqlWindowRows final : public GridSource
{
public:
    void setResult(const SqlWindowResult *result) { m_result = result; }

    int rowCount() const override { return m_result ? int(m_result->rows.size()) : 0; }
    int columnCount() const override { return m_result ? int(m_result->columns.size()) : 0; }
    QString fieldName(int column) const override { return m_result->columns.at(column).name; }
    Kind fieldKind(int column) const override;
    QVariant value(int row, int column) const override { return m_result->rows.at(row).at(column); }
    QString displayText(int row, int column) const override;

private:
    const SqlWindowResult *m_result = nullptr;
};

} // namespace qbn
