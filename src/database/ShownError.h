#pragma once
#include <QString>
#include <stdexcept>

namespace ovra::db {

// A failure whose message is the text the user is shown, unchanged: the base
// of the engine's, the program's and the office's errors. It must never carry
// a password or a statement with values spliced in.
class ShownError : public std::runtime_error {
public:
    explicit ShownError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ovra::db
