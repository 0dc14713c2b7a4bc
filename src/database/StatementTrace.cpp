#include "StatementTrace.h"

#include "Connection.h"
#include "Statement.h"

#include <sqlite3.h>

namespace ovra::db {

namespace {
int collect(unsigned, void *context, void *statement, void *)
{
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
    // null when the engine is out of memory: the text without its values then
    static_cast<QStringList *>(context)->append(
        QString::fromUtf8(sql ? sql : sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
    sqlite3_free(sql);
    return 0;
}
} // namespace

StatementTrace::StatementTrace(Connection &connection) : m_connection(connection) { resume(); }

StatementTrace::~StatementTrace() { pause(); }

void StatementTrace::resume()
{
    sqlite3_trace_v2(m_connection.handle(), SQLITE_TRACE_STMT, collect, &m_statements);
}

void StatementTrace::pause() { sqlite3_trace_v2(m_connection.handle(), 0, nullptr, nullptr); }

QStringList StatementTrace::plans()
{
    // the plans' own statements are not part of the trace
    pause();
    struct Resume {
        StatementTrace &trace;
        ~Resume() { trace.resume(); }
    } resume{*this};
    QStringList steps;
    for (const QString &sql : std::as_const(m_statements)) {
        if (sql.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
            continue;
        Statement q(m_connection, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (q.step())
            steps << q.value(3).toString();
    }
    return steps;
}

} // namespace ovra::db
