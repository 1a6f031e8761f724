/*
 * Runs one statement for many rows through the Firebird C API, on the attachment of an open Qt
 * connection but in a transaction of its own. The server describes the placeholders into a
 * Parameters object, whose buffers are then refilled and executed once per row. After the
 * transaction has started, every way out goes through the commit or through a rollback that also
 * drops a statement still held.
 */
#include "framework/sql/firebirdbatch.h"

#include "framework/sql/firebirdcancel.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QSqlDatabase>
#include <QTime>

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Reads the status vector of the call that failed, so it has to run before another API call writes
// to that vector.
QSqlError failure(const ISC_STATUS *status, const char *what, QSqlError::ErrorType type)
{
    // As Qt's driver reports it: every message of the status vector, and the SQLCODE derived
    // from it as the native code.
    const ISC_LONG sqlcode = isc_sqlcode(status);
    QString text;
    char message[512];
    const ISC_STATUS *next = status;
    // Each call formats one message and moves next past it; it returns 0 when none is left.
    while (fb_interpret(message, sizeof message, &next)) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::fromUtf8(message);
    }
    return QSqlError(QString::fromLatin1(what), text, type,
                     sqlcode == -1 ? QString() : QString::number(sqlcode));
}

QSqlError plainFailure(const QString &text, QSqlError::ErrorType type)
{
    return QSqlError(text, QString(), type);
}

// The statement's parameters, each with storage for its value and its null indicator.
class Parameters
{
public:
    // XSQLDA ends in an array declared with one entry, so the block is sized by XSQLDA_LENGTH and
    // a count of 0 still gets one. sqln tells the API how many entries there is room for.
    explicit Parameters(short count)
        : m_storage(static_cast<char *>(std::calloc(1, XSQLDA_LENGTH(count < 1 ? 1 : count))))
    {
        da()->version = SQLDA_VERSION1;
        da()->sqln = count < 1 ? 1 : count;
    }
    ~Parameters() { std::free(m_storage); }
    // The object owns a raw block, and a copy would free it a second time.
    Parameters(const Parameters &) = delete;
    Parameters &operator=(const Parameters &) = delete;

    XSQLDA *da() { return reinterpret_cast<XSQLDA *>(m_storage); }

    // Storage for every described parameter; false for a type no statement of ours binds.
    bool allocate(QString *unsupported)
    {
        XSQLDA *d = da();
        // sqld is the number of parameters the describe call found. Both vectors get their final
        // size before pointers into them go into the descriptor; growing them later would leave
        // sqldata and sqlind dangling.
        m_data.assign(size_t(d->sqld), {});
        m_null.assign(size_t(d->sqld), 0);
        for (short i = 0; i < d->sqld; ++i) {
            XSQLVAR &v = d->sqlvar[i];
            size_t size = 0;
            // The lowest bit of sqltype only says whether NULL is allowed, so it is masked off to
            // get the type.
            switch (v.sqltype & ~1) {
            case SQL_TIMESTAMP:
                size = sizeof(ISC_TIMESTAMP);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_TEXT:
                size = size_t(v.sqllen);
                break;
            case SQL_VARYING:
                // A varying text carries its length as a short in front of the bytes: with sqllen
                // 20 the buffer takes 22 bytes.
                size = sizeof(short) + size_t(v.sqllen);
                break;
            default:
                *unsupported = QStringLiteral("parameter %1 is of type %2, which cannot be bound here")
                                   .arg(i + 1)
                                   .arg(v.sqltype & ~1);
                return false;
            }
            m_data[size_t(i)].assign(size, 0);
            v.sqldata = m_data[size_t(i)].data();
            // Every parameter takes NULL; a column that does not refuses the row, as it does
            // when Qt's driver binds a null value.
            v.sqltype |= 1;
            v.sqlind = &m_null[size_t(i)];
        }
        return true;
    }

    void set(short i, const QVariant &value)
    {
        XSQLVAR &v = da()->sqlvar[i];
        const bool isDateTime = value.metaType().id() == QMetaType::QDateTime;
        // A QVariant holding an invalid QDateTime is not itself null in Qt 6, hence the separate
        // test.
        if (value.isNull() || (isDateTime && !value.toDateTime().isValid())) {
            *v.sqlind = -1;
            return;
        }
        *v.sqlind = 0;
        // sqlscale is a negative power of ten, and the server expects the scaled integer: with
        // scale -2, 12.347 becomes 1234.7, and floor(1235.2) stores 1235.
        const auto scaled = [&v](const QVariant &x) { return std::floor(0.5 + x.toDouble() * std::pow(10.0, -v.sqlscale)); };
        switch (v.sqltype & ~1) {
        case SQL_TIMESTAMP: {
            const QDateTime dt = value.toDateTime();
            ISC_TIMESTAMP ts;
            // Firebird counts days from 17 November 1858 and time in ten-thousandths of a second
            // since midnight: 18 November 1858, 00:00:01.500 gives 1 and 15000.
            ts.timestamp_date = ISC_DATE(QDate(1858, 11, 17).daysTo(dt.date()));
            ts.timestamp_time = ISC_TIME(QTime(0, 0).msecsTo(dt.time()) * 10);
            std::memcpy(v.sqldata, &ts, sizeof ts);
            break;
        }
        case SQL_SHORT: {
            const ISC_SHORT x = v.sqlscale < 0 ? ISC_SHORT(scaled(value)) : ISC_SHORT(value.toInt());
            std::memcpy(v.sqldata, &x, sizeof x);
            break;
        }
        case SQL_LONG: {
            const ISC_LONG x = v.sqlscale < 0 ? ISC_LONG(scaled(value)) : ISC_LONG(value.toLongLong());
            std::memcpy(v.sqldata, &x, sizeof x);
            break;
        }
        case SQL_INT64: {
            // An unscaled value goes through toLongLong, not through double, and so keeps all its
            // 64 bits.
            const ISC_INT64 x = v.sqlscale < 0 ? ISC_INT64(scaled(value)) : ISC_INT64(value.toLongLong());
            std::memcpy(v.sqldata, &x, sizeof x);
            break;
        }
        case SQL_FLOAT: {
            const float x = float(value.toDouble());
            std::memcpy(v.sqldata, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = value.toDouble();
            std::memcpy(v.sqldata, &x, sizeof x);
            break;
        }
        case SQL_VARYING: {
            const QByteArray text = value.toString().toUtf8();
            // The limit counts UTF-8 bytes, not characters: 12 bytes for a sqllen of 10 store 10
            // and the length 10.
            const short length = short(std::min<qsizetype>(text.size(), v.sqllen));
            std::memcpy(v.sqldata, &length, sizeof length);
            std::memcpy(v.sqldata + sizeof length, text.constData(), size_t(length));
            break;
        }
        case SQL_TEXT: {
            const QByteArray text = value.toString().toUtf8();
            const qsizetype length = std::min<qsizetype>(text.size(), v.sqllen);
            std::memcpy(v.sqldata, text.constData(), size_t(length));
            // A fixed-length text is padded with spaces. This also wipes the previous row's tail,
            // as the buffer is reused: "ab" after "abcde" with sqllen 5 leaves "ab" and three
            // spaces.
            std::memset(v.sqldata + length, ' ', size_t(v.sqllen - length));
            break;
        }
        }
    }

private:
    char *m_storage;
    std::vector<std::vector<char>> m_data;
    // The indicators sqlind points at: -1 for NULL, 0 for a value.
    std::vector<ISC_SHORT> m_null;
};

} // namespace

// error is written without a null test, so the caller must pass one. With rows 0 the statement is
// still prepared, beforeCommit still runs and an empty transaction is committed.
bool FirebirdBatch::execute(QSqlDatabase &db, const QString &sql, qsizetype rows, const Binder &bind,
                            QSqlError *error, const std::function<bool(QSqlError *)> &beforeCommit, bool *committing)
{
    if (committing)
        *committing = false;
    isc_db_handle attachment = firebirdAttachment(db);
    if (attachment == 0) {
        *error = plainFailure(QStringLiteral("the database is not connected"), QSqlError::ConnectionError);
        return false;
    }
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    if (isc_start_transaction(status, &transaction, 1, &attachment, 0, nullptr)) {
        *error = failure(status, "Could not start transaction", QSqlError::TransactionError);
        return false;
    }
    isc_stmt_handle statement = 0;
    // Cleanup has its own status vector, so its outcome cannot replace the error already reported.
    // The statement is dropped before its transaction ends.
    const auto abandon = [&] {
        ISC_STATUS_ARRAY ignored{};
        if (statement)
            isc_dsql_free_statement(ignored, &statement, DSQL_drop);
        isc_rollback_transaction(ignored, &transaction);
    };
    const auto fail = [&](const char *what, QSqlError::ErrorType type) {
        *error = failure(status, what, type);
        abandon();
        return false;
    };
    const QByteArray text = sql.toUtf8();
    // The length 0 tells the API that the text is null-terminated. The second call is skipped when
    // the first fails, so status describes the failure that counts.
    if (isc_dsql_allocate_statement(status, &attachment, &statement)
        || isc_dsql_prepare(status, &transaction, &statement, 0, text.constData(), SQL_DIALECT_V6, nullptr))
        return fail("Unable to prepare statement", QSqlError::StatementError);

    // Sixteen entries are a first guess. When the statement has more, say 20, sqld reports 20 and
    // a larger descriptor is described again.
    auto parameters = std::make_unique<Parameters>(16);
    if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, parameters->da()))
        return fail("Could not describe input statement", QSqlError::StatementError);
    if (parameters->da()->sqld > parameters->da()->sqln) {
        parameters = std::make_unique<Parameters>(parameters->da()->sqld);
        if (isc_dsql_describe_bind(status, &statement, SQLDA_VERSION1, parameters->da()))
            return fail("Could not describe input statement", QSqlError::StatementError);
    }
    QString unsupported;
    if (!parameters->allocate(&unsupported)) {
        *error = plainFailure(unsupported, QSqlError::StatementError);
        abandon();
        return false;
    }
    const short count = parameters->da()->sqld;
    std::vector<QVariant> values(static_cast<size_t>(count));
    for (qsizetype row = 0; row < rows; ++row) {
        // Clearing the values makes a placeholder that bind leaves untouched NULL instead of the
        // previous row's value.
        std::fill(values.begin(), values.end(), QVariant());
        bind(row, values.data());
        for (short i = 0; i < count; ++i)
            parameters->set(i, values[size_t(i)]);
        if (isc_dsql_execute(status, &transaction, &statement, SQLDA_VERSION1, count ? parameters->da() : nullptr))
            return fail("Unable to execute query", QSqlError::StatementError);
    }
    if (isc_dsql_free_statement(status, &statement, DSQL_drop))
        return fail("Unable to free statement", QSqlError::StatementError);
    // A zero handle keeps abandon() from dropping the statement again if beforeCommit or the
    // commit fails.
    statement = 0;
    if (beforeCommit && !beforeCommit(error)) {
        abandon();
        return false;
    }
    // Set before the call, because a commit that reports failure may still have taken effect on
    // the server.
    if (committing)
        *committing = true;
    if (isc_commit_transaction(status, &transaction))
        return fail("Unable to commit transaction", QSqlError::TransactionError);
    return true;
}
