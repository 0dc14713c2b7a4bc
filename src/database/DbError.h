#pragma once
#include <QString>
#include <stdexcept>

namespace ovra::db {

// An error of the database engine or of the record-set layer. The message is
// the engine's own text: pages show it unchanged, so it must never carry a
// password or a statement with values spliced in.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int code = 1)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    const QString &message() const { return m_message; }
    int code() const { return m_code; }

private:
    QString m_message;
    int m_code;
};

} // namespace ovra::db
