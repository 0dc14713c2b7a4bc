/*
 * Notes the connection's running change total at construction and later reports whether it has
 * moved.
 */
#include "ChangeWatch.h"

#include "Connection.h"

namespace ovra::db {

ChangeWatch::ChangeWatch(Connection &connection)
    : m_connection(connection), m_start(connection.totalChanges())
{
}

bool ChangeWatch::changed() const { return m_connection.totalChanges() != m_start; }

} // namespace ovra::db
