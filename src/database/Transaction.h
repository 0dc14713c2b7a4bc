#pragma once

#include <QString>

namespace ovra::db {

class Connection;

// All or nothing for a group of statements. Nests through savepoints, so a
// record set applying its changes inside a larger save joins that save.
// Rolls back unless commit() was called.
//
// The outermost level begins IMMEDIATE by default: it takes the write lock
// at once (waiting the connection's busy timeout), so a transaction that
// reads before it writes never finds another program's write in its way
// half-way through.
//
// The engine may undo a whole transaction by itself (disk full, I/O error).
// The failing statement has reported that already; rollback() then does
// nothing more and commit() refuses, so the first error stays the one told.
class Transaction {
public:
    enum class Mode { Immediate, Deferred };
    explicit Transaction(Connection &connection, Mode mode = Mode::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    // true once the engine has undone the transaction this level belongs to
    bool rolledBackByEngine() const;
    static QString rolledBackText();

private:
    Connection &m_connection;
    QString m_name; // empty for the outermost level
    bool m_open = true;
};

} // namespace ovra::db
