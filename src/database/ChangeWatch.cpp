#include "ChangeWatch.h"

#include "Connection.h"

#include <sqlite3.h>

namespace ovra::db {

ChangeWatch::ChangeWatch(Connection &connection)
    : m_connection(connection), m_start(sqlite3_total_changes64(connection.handle()))
{
}

bool ChangeWatch::changed() const { return sqlite3_total_changes64(m_connection.handle()) != m_start; }

} // namespace ovra::db
