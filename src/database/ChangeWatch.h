#pragma once

namespace ovra::db {

class Connection;

// Whether this program changed any row of its database since the watch was
// set (the engine's count of rows written on the connection).
class ChangeWatch {
public:
    explicit ChangeWatch(Connection &connection);
    bool changed() const;

private:
    Connection &m_connection;
    long long m_start;
};

} // namespace ovra::db
