#pragma once
#include <QStringList>

namespace ovra::db {

class Connection;

// Every statement a connection runs while this lives, with its bound values
// written in as the engine shows them: what a test reads to learn which
// statements some work took and how the engine plans them. One trace per
// connection at a time.
class StatementTrace {
public:
    explicit StatementTrace(Connection &connection);
    ~StatementTrace();
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    const QStringList &statements() const { return m_statements; }
    // The engine's plan of each statement traced so far, one line per step
    // ("SEARCH 名单 USING INDEX ix_姓名 (姓名=?)"); PRAGMAs have none.
    QStringList plans();

private:
    void resume();
    void pause();
    Connection &m_connection;
    QStringList m_statements;
};

} // namespace ovra::db
