#include "Transaction.h"

#include "Connection.h"

#include <atomic>

namespace ovra::db {

static QString nextSavepointName()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("sp%1").arg(++counter);
}

Transaction::Transaction(Connection &connection) : m_connection(connection), m_name(nextSavepointName())
{
    m_connection.execScript(QStringLiteral("SAVEPOINT ") + m_name);
    m_connection.transactionBegun();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
            // the connection reports the failure of the statement itself
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    m_connection.execScript(QStringLiteral("RELEASE ") + m_name);
    m_open = false;
    m_connection.transactionEnded(true);
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        m_connection.execScript(QStringLiteral("ROLLBACK TO ") + m_name + QStringLiteral("; RELEASE ") + m_name);
    } catch (...) {
        // the work of this level is lost either way: the sets must know
        m_connection.transactionEnded(false);
        throw;
    }
    m_connection.transactionEnded(false);
}

} // namespace ovra::db
