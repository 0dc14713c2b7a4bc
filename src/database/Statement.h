#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace ovra::db {

class Connection;

// One prepared statement of the engine. Values are always bound, never
// spliced into the text.
class Statement {
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds every parameter of the statement from `params` (keys without the
    // leading colon). A parameter without a value is an error, so a typing
    // mistake in a name cannot silently become NULL.
    void bindAll(const QVariantMap &params);
    void bind(int index, const QVariant &value);
    // the current value of another statement's column, as the engine holds it
    // (no round trip through Qt types: a row copied between two files)
    void bindColumn(int index, const Statement &source, int column);
    int parameterCount() const;

    bool step(); // true while a row is available
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    QString columnTable(int i) const;  // table the column comes from, empty for expressions
    QString columnOrigin(int i) const; // column name in that table
    QVariant value(int i) const;
    bool isNull(int i) const;

    // The current row's value as the engine holds it, without a copy into Qt
    // types (checks and copies of many rows). bytes() is the text in UTF-8 or
    // the blob, valid until the next step or reset.
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type(int i) const;
    qint64 int64(int i) const;
    double real(int i) const;
    QByteArrayView bytes(int i) const;
    // the text in UTF-16, the same way (empty for NULL)
    QStringView text16(int i) const;

private:
    friend class Connection;
    Statement(sqlite3 *db, const QString &sql);
    [[noreturn]] void fail() const;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace ovra::db
