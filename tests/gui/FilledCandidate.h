#pragma once

namespace ovra::db {
class Connection;
}

namespace ovra::test {

// Fills the personal, contact and work-unit rows of a fixture candidate the
// way a user would have, so that every editor of those tabs shows a value.
struct FilledCandidate {
    static void fill(db::Connection &connection, int id);
};

} // namespace ovra::test
