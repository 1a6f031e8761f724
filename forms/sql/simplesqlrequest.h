// The one-record editor's request, its statements and its write, without a screen. The caller's
// block names a table and its columns; they reach the statements only after they proved to be
// plain identifiers and columns of that table, and every value travels as a bound parameter.
#pragma once

#include "forms/shell/qbnforms.h"
#include "framework/helpers/tdatetime.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace qbn {

struct SimpleSQLField
{
    enum Kind { Text = 0, YesNo = 1, DateTime = 2, Date = 3 };

    QString label;
    QString column;
    QString yesText;
    QString noText;
    // As the block gives it; kinds outside 0..3 are edited and stored as text.
    int kind = Text;
    int maxLength = 0;
    // The editor refuses an empty value: required at "OK".
    bool notNull = false;
    // A new row's date starts empty instead of at the current time.
    bool startEmpty = false;

    bool isText() const { return kind < YesNo || kind > Date; }
};

struct SimpleSQLRequest
{
    static constexpr int FieldCount = 4;
    static constexpr int TextLimit = 200;
    static constexpr int LongTextLimit = 1200;

    int id = 0;
    // 0 adds a row, 1 edits row id after loading it, anything else updates row id unloaded.
    int mode = 0;
    int masterId = 0;
    QString table;
    QString masterColumn;
    QString longTextLabel;
    QString longTextColumn;
    QString caption;
    // Fields 1..4 at 0..3; a field without a label is absent.
    std::array<std::optional<SimpleSQLField>, FieldCount> fields;

    static SimpleSQLRequest fromParams(const TDLL_ParamsEx &p);

    bool hasLongText() const { return !longTextLabel.isEmpty(); }
    bool hasMaster() const { return !masterColumn.isEmpty(); }
    // Index of the first field shown (the required one); -1 when none is.
    int firstField() const;
};

struct SimpleSQLStatements
{
    QString select;
    QString insert;
    QString update;

    // The lists start at the first field shown, so an absent field 1 leaves no leading separator.
    static SimpleSQLStatements build(const SimpleSQLRequest &request);
};

// A value as the editor holds it: text, yes/no, or a date-time (null for an empty date).
using SimpleSQLValues = std::array<QVariant, SimpleSQLRequest::FieldCount>;

class SimpleSQLData
{
public:
    // The table and every column the request names (and ID) must be plain identifiers and
    // columns of that table, asked from the catalogue with the table's name bound. Empty when
    // they are; else the message to show.
    static QString checkNames(const QString &connectionName, const SimpleSQLRequest &request);

    // A text as stored: made storable in code page 1250, then cut to limit characters.
    static QString storedText(const QString &text, int limit);

    struct Loaded
    {
        bool ok = false;
        QString error;
        SimpleSQLValues values;
        QString longText;
    };
    // Reads row request.id through the select, in a transaction that ends before this returns.
    static Loaded load(const QString &connectionName, const SimpleSQLRequest &request);

    struct Written
    {
        bool ok = false;
        QString error;
        // The row written: request.id after an update, the inserted row's own id after an insert.
        int id = 0;
    };
    // Updates (mode other than 0) or inserts the row in one transaction, committed when the
    // statement ran and, for an update, touched a row; otherwise rolled back with the reason.
    static Written write(const QString &connectionName, const SimpleSQLRequest &request,
                         const SimpleSQLValues &values, const QString &longText);
};

} // namespace qbn
