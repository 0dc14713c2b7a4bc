#pragma once
#include <QString>
#include <stdexcept>

namespace ovra::office {

// Any failure of the office suite (start, connection, a call into a document).
// message() is the text the caller shows unchanged in its error box.
class OfficeError : public std::runtime_error {
public:
    explicit OfficeError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ovra::office
