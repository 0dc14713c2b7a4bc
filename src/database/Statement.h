#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace ovra::db {

// One prepared statement of the engine. Values are always bound, never
// spliced into the text.
class Statement {
public:
    Statement(sqlite3 *db, const QString &sql);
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

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    [[noreturn]] void fail() const;
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace ovra::db
