#pragma once
#include "Statement.h"

namespace ovra::db {

// A statement kept on the connection, reset for its next use however this
// one ends: a stepped read left open keeps its file's read lock.
struct ResetAfterUse {
    Statement &statement;
    ~ResetAfterUse() { statement.reset(); }
};

} // namespace ovra::db
