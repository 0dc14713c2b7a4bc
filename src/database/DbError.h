#pragma once
#include "ShownError.h"

namespace ovra::db {

// An error of the database engine or of the record-set layer. The message is
// the engine's own text: pages show it unchanged.
class DbError : public ShownError {
public:
    static constexpr int kCorrupt = 11; // the engine's result code for a damaged file

    explicit DbError(const QString &message, int code = 1) : ShownError(message), m_code(code) {}
    int code() const { return m_code; }
    // the file is damaged (any of the engine's extended codes for it)
    bool isDamage() const { return (m_code & 0xff) == kCorrupt; }

private:
    int m_code;
};

} // namespace ovra::db
