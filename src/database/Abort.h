#pragma once
#include <exception>

namespace ovra::db {

// Stops an operation silently: whoever stopped it has already told the user.
class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace ovra::db
