#pragma once

#include <QString>

namespace ovra::db {

class Connection;

// All or nothing for a group of statements. Nests through savepoints, so a
// record set applying its changes inside a larger save joins that save.
// Rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Connection &m_connection;
    QString m_name;
    bool m_open = true;
};

} // namespace ovra::db
