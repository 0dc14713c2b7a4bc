#pragma once
#include <QString>

namespace ovra::cli {

// Where ovra-cli takes passwords from, never from its arguments (which any
// user of the machine can read): lines of a file descriptor the caller
// opened (--password-fd N), one password a line in the order they are asked
// for; otherwise the terminal, without echo.
class PasswordInput {
public:
    // -1: the terminal
    static void setDescriptor(int fd);
    static bool fromDescriptor();
    // One password; the prompt goes to the terminal only. Throws AppError
    // when there is neither a descriptor nor a terminal, or the descriptor
    // has no line left.
    static QString read(const QString &prompt);
    // A new password: typed twice on a terminal, one line from a descriptor.
    // Throws AppError when the two entries differ.
    static QString readNew(const QString &prompt, const QString &repeatPrompt);
    // the descriptor option as the commands and --help show it
    static QString optionText();
    // why a password is never taken from the command line
    static QString argumentRefusedText();
    // `argument` names a password on the command line (--password=…, --pwd…, --key…)
    static bool looksLikePasswordArgument(const QString &argument);
};

} // namespace ovra::cli
