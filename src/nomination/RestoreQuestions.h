#pragma once
#include <QString>

#include <optional>

namespace ovra::nomination {

// What a restore must ask its user: a page answers with dialogs, the command
// line with its prompt (or --yes), a test with set answers.
class RestoreQuestions {
public:
    virtual ~RestoreQuestions() = default;
    virtual bool confirm(const QString &text) = 0;
    // a password, never shown; nullopt when the user gives up
    virtual std::optional<QString> password(const QString &prompt) = 0;
};

} // namespace ovra::nomination
