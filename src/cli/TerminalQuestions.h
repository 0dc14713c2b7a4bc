#pragma once
#include "RestoreQuestions.h"

namespace ovra::cli {

// A restore's questions on the terminal: yes/no on standard input (or yes
// at once with --yes), a password read without echo.
class TerminalQuestions : public nomination::RestoreQuestions {
public:
    explicit TerminalQuestions(bool yes) : m_yes(yes) {}
    bool confirm(const QString &text) override;
    std::optional<QString> password(const QString &prompt) override;

private:
    bool m_yes;
};

} // namespace ovra::cli
