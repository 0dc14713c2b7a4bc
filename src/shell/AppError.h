#pragma once
#include <QString>
#include <stdexcept>

namespace ovra::shell {

// A failure of the program itself (files, folders, settings), shown in the
// standard error box like the engine's errors.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ovra::shell
