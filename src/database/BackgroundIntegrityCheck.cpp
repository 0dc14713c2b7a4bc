/*
 * Checks the database file on a second thread while an SQLite authorizer holds back writes on the
 * program's own connection. The constructor starts the check and installs gate(), which SQLite
 * calls while it compiles a statement. changesMain() sorts out the actions that leave the main
 * database alone; the others block in sound() until the shared verdict is there.
 */
#include "BackgroundIntegrityCheck.h"

#include "Connection.h"
#include "IntegrityCheck.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>

namespace ovra::db {

namespace {

bool oneOf(const char *name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (sqlite3_stricmp(name, n) == 0)
            return true;
    return false;
}

// pragmas that only set up this connection or read, whatever their argument
bool harmlessPragma(const char *name)
{
    return oneOf(name, {"cache_size", "busy_timeout", "foreign_keys", "temp_store", "query_only", "defer_foreign_keys",
                        "case_sensitive_like", "recursive_triggers", "cache_spill", "trusted_schema", "cell_size_check",
                        "table_info", "table_xinfo", "table_list", "index_list", "index_info", "index_xinfo",
                        "foreign_key_list", "foreign_key_check", "quick_check", "integrity_check", "database_list",
                        "collation_list", "function_list", "pragma_list", "compile_options", "data_version"});
}

// whether the statement being prepared may change the main database file
bool changesMain(int action, const char *first, const char *second, const char *database)
{
    switch (action) {
    case SQLITE_READ:
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
        return false;
    case SQLITE_PRAGMA:
        // one that reads or sets up the connection; others write when given a value
        if (!first || harmlessPragma(first))
            return false;
        return second || oneOf(first, {"optimize", "incremental_vacuum", "wal_checkpoint"});
    // An action code not listed above counts as a write, and so does one that comes without a
    // schema name.
    default:
        // a write names its schema: temporary tables and attached files are not the database
        return !database || std::strcmp(database, "main") == 0;
    }
}

} // namespace

// Path and password are copied into the task, which holds no reference to `connection`. The future
// is shared because get() runs for every held statement, and a plain future allows it only once.
BackgroundIntegrityCheck::BackgroundIntegrityCheck(Connection &connection, const QString &password)
    : m_connection(connection),
      m_verdict(std::async(std::launch::async, [path = connection.path(), password] { return IntegrityCheck::soundFile(path, password); })
                    .share())
{
    sqlite3_set_authorizer(m_connection.handle(), &BackgroundIntegrityCheck::gate, this);
}

BackgroundIntegrityCheck::~BackgroundIntegrityCheck()
{
    // The hook goes first because it holds `this`; the wait then blocks until the check has ended.
    sqlite3_set_authorizer(m_connection.handle(), nullptr, nullptr);
    m_verdict.wait();
}

bool BackgroundIntegrityCheck::finished() const
{
    return m_verdict.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool BackgroundIntegrityCheck::sound() const { return m_verdict.get(); }

int BackgroundIntegrityCheck::gate(void *self, int action, const char *first, const char *second, const char *database, const char *)
{
    if (!changesMain(action, first, second, database))
        return SQLITE_OK;
    // SQLITE_DENY makes the prepare call fail with an authorization error.
    return static_cast<BackgroundIntegrityCheck *>(self)->sound() ? SQLITE_OK : SQLITE_DENY;
}

} // namespace ovra::db
