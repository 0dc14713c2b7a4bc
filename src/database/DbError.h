#pragma once
#include "ShownError.h"

namespace ovra::db {

// An error of the database engine or of the record-set layer. The message is
// the engine's own text: pages show it unchanged.
class DbError : public ShownError {
public:
    explicit DbError(const QString &message, int code = 1) : ShownError(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace ovra::db
