#pragma once

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// How many candidates a database holds (those not marked deleted), as a
// backup records it; -1 for a file without the candidate table.
class CandidateCount {
public:
    static int of(db::Connection &connection);
};

} // namespace ovra::nomination
