/*
 * Carries one SQL statement through its life on an SQLite connection: the constructor compiles it,
 * bindAll() or bind() supplies the values, step() moves to each row, and the column readers look
 * at the current row. reset() makes it ready for another round of binding and stepping. Failures
 * reported by SQLite when preparing, binding or stepping become DbError. bytes() and text16() lend
 * SQLite's own memory, while value() returns a copy.
 */
#include "Statement.h"

#include "Connection.h"
#include "DbError.h"
#include "NullRule.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>

#include <cstdio>

namespace ovra::db {

Statement::Statement(Connection &connection, const QString &sql) : Statement(connection.handle(), sql) {}

// SQLite compiles only the first statement in `sql` and reports success without a statement for
// blank text, hence the separate test for a null m_stmt. A constructor that throws gets no
// destructor call, so the error path finalises by itself.
Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        // statement texts carry no values (those are bound), so they may be shown to developers
        if (qEnvironmentVariableIsSet("OVRA_TRACE_SQL"))
            std::fprintf(stderr, "ovra: cannot prepare: %s\n", text.constData());
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    }
    if (!m_stmt) // only blanks or a comment
        throw DbError(QStringLiteral("Command text was not set for the command object."), SQLITE_MISUSE);
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

// Reads the connection's most recent error, so it must be called before anything else uses that
// connection.
void Statement::fail() const
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_errcode(m_db));
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

// Matches values to parameters by name; SQLite numbers parameters from 1. Each parameter needs an
// entry in `params`, while surplus entries are ignored. The exact lookup comes first, and the scan
// that ignores case runs only when it finds nothing.
void Statement::bindAll(const QVariantMap &params)
{
    const int n = parameterCount();
    for (int i = 1; i <= n; ++i) {
        const char *raw = sqlite3_bind_parameter_name(m_stmt, i);
        if (!raw)
            throw DbError(QStringLiteral("Positional parameters are not supported; use :NAME."), SQLITE_MISUSE);
        // SQLite's name includes the leading colon, which the map's keys do not have.
        const QString name = QString::fromUtf8(raw + 1);
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            // parameter names compare like column names: ignoring ASCII case
            for (auto j = params.constBegin(); j != params.constEnd(); ++j)
                if (j.key().compare(name, Qt::CaseInsensitive) == 0) { it = j; break; }
        }
        if (it == params.constEnd())
            throw DbError(QStringLiteral("No value given for parameter :%1.").arg(name), SQLITE_MISUSE);
        bind(i, it.value());
    }
}

// The type held by the QVariant picks the storage class: Bool becomes 0 or 1, integers a 64-bit
// integer, a QByteArray a blob, and types without a case of their own are stored as text.
// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local buffers end with
// their case.
void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (NullRule::isNull(value)) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            // Fixed-width fields from year to second make text order equal time order. Fractions
            // of a second are dropped.
            const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            // A plain date is written as midnight so that it compares correctly with the full
            // date-times above.
            const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

// Copies a value from the current row of `source` with its storage class intact and no detour
// through QVariant. `index` counts from 1 but `column` from 0.
void Statement::bindColumn(int index, const Statement &source, int column)
{
    if (sqlite3_bind_value(m_stmt, index, sqlite3_column_value(source.m_stmt, column)) != SQLITE_OK)
        fail();
}

// True means a row is ready to read and false that the statement has finished; anything else
// throws.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // sqlite3_errmsg is only precise after reset with the v2 interface
    fail();
}

// sqlite3_reset() alone would keep the old bindings. They are cleared as well, so a parameter not
// bound again is NULL instead of a value from the previous round. The result code is not checked
// because it only repeats a failure of the last step.
void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

// SQLite returns no declared type, table or origin for an expression such as count(*); that
// becomes a null QString.
static QString fromUtf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

QString Statement::columnName(int i) const { return fromUtf8(sqlite3_column_name(m_stmt, i)); }
QString Statement::columnDeclType(int i) const { return fromUtf8(sqlite3_column_decltype(m_stmt, i)); }
QString Statement::columnTable(int i) const { return fromUtf8(sqlite3_column_table_name(m_stmt, i)); }
QString Statement::columnOrigin(int i) const { return fromUtf8(sqlite3_column_origin_name(m_stmt, i)); }

bool Statement::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

Statement::Type Statement::type(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_BLOB:
        return Type::Blob;
    case SQLITE_NULL:
        return Type::Null;
    default:
        return Type::Text;
    }
}

// SQLite converts here instead of failing: NULL reads as 0, so callers that must tell the two
// apart ask isNull() first.
qint64 Statement::int64(int i) const { return sqlite3_column_int64(m_stmt, i); }
double Statement::real(int i) const { return sqlite3_column_double(m_stmt, i); }

// The view is valid only until the next step(), reset() or destruction, or until the same column
// is read in another form, as text16() does. A NULL column gives an empty view.
QByteArrayView Statement::bytes(int i) const
{
    // the pointer first, then the size: asking for the size first may convert the value again
    const void *p = sqlite3_column_type(m_stmt, i) == SQLITE_BLOB ? sqlite3_column_blob(m_stmt, i)
                                                                  : static_cast<const void *>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(m_stmt, i));
}

QStringView Statement::text16(int i) const
{
    // the pointer first, then the size, as above
    const void *chars = sqlite3_column_text16(m_stmt, i);
    if (!chars)
        return {};
    // The size comes in bytes and a UTF-16 unit takes two: "ab" is 4 bytes, so the view has length
    // 2.
    return QStringView(static_cast<const char16_t *>(chars), sqlite3_column_bytes16(m_stmt, i) / 2);
}

// Returns owned data, so the result outlives the row. NULL becomes an invalid QVariant, while
// empty text and empty blobs become empty but valid values, which keeps the two cases apart.
QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(m_stmt, i);
        const int n = sqlite3_column_bytes(m_stmt, i);
        // the engine gives no pointer for a zero-length blob; it is still a value
        return n == 0 ? QVariant(QByteArray("")) : QVariant(QByteArray(static_cast<const char *>(p), n));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        const int n = sqlite3_column_bytes(m_stmt, i);
        return n == 0 ? QVariant(QStringLiteral("")) : QVariant(QString::fromUtf8(p, n));
    }
    }
}

} // namespace ovra::db
