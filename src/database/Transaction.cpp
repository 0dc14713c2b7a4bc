/*
 * Runs a group of statements as one unit, as a real transaction at the outermost level and as a
 * savepoint inside one. The constructor picks the form by asking the connection, and an empty
 * m_name marks the outermost level from then on. m_open makes commit and rollback take effect
 * once, and the connection is told how each level ended.
 */
#include "Transaction.h"

#include "Connection.h"
#include "DbError.h"

#include <sqlite3.h>

#include <atomic>

namespace ovra::db {

static QString nextSavepointName()
{
    // Shared by all connections and threads, hence atomic; nested levels never get the same name.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("sp%1").arg(++counter);
}

Transaction::Transaction(Connection &connection, Mode mode) : m_connection(connection)
{
    if (m_connection.inTransaction()) {
        m_name = nextSavepointName();
        m_connection.execScript(QStringLiteral("SAVEPOINT ") + m_name);
    } else {
        m_connection.execScript(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    // Reached only if the statement above succeeded, so a failed begin is not announced.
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

QString Transaction::rolledBackText()
{
    return QStringLiteral("数据库引擎已撤销整个事务，其中的修改均未保存。");
}

bool Transaction::rolledBackByEngine() const { return m_open && !m_connection.inTransaction(); }

void Transaction::commit()
{
    if (!m_open)
        return;
    if (rolledBackByEngine()) {
        m_open = false;
        m_connection.transactionEnded(false);
        throw DbError(rolledBackText(), SQLITE_ABORT);
    }
    m_connection.execScript(m_name.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_name);
    // Cleared only after success: if COMMIT throws, the level stays open and the destructor rolls
    // it back.
    m_open = false;
    m_connection.transactionEnded(true);
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    const bool undone = rolledBackByEngine();
    // Cleared before the statement runs, so the destructor does not try a failed rollback again.
    m_open = false;
    if (undone) {
        m_connection.transactionEnded(false);
        return;
    }
    try {
        // ROLLBACK TO undoes the work but leaves the savepoint in place; RELEASE removes it.
        m_connection.execScript(m_name.isEmpty() ? QStringLiteral("ROLLBACK")
                                                 : QStringLiteral("ROLLBACK TO ") + m_name + QStringLiteral("; RELEASE ") + m_name);
    } catch (...) {
        // the work of this level is lost either way: the sets must know
        m_connection.transactionEnded(false);
        throw;
    }
    m_connection.transactionEnded(false);
}

} // namespace ovra::db
