/*
 * Asks a restore's questions on standard input. Both questions read through the same line reader,
 * which tells end of input from an empty line; the password also switches echo off for the length
 * of the read. Without a usable answer, confirm says no and password returns nothing.
 */
#include "TerminalQuestions.h"

#include "Terminal.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace ovra::cli {

namespace {

std::optional<std::string> readLine()
{
    std::string line;
    // An int, so that EOF stays distinct from every byte value.
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (c == EOF && line.empty())
        return std::nullopt;
    return line;
}

// echo off while the line is typed, on again however it ends
class NoEcho {
public:
    // Without a terminal, or when its settings can't be read, m_on is false and the destructor
    // changes nothing.
    NoEcho() : m_on(isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &m_saved) == 0)
    {
        if (m_on) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~NoEcho()
    {
        if (m_on) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
            // The typed newline was not echoed, so one is written here.
            std::fputs("\n", stderr);
        }
    }
    NoEcho(const NoEcho &) = delete;
    NoEcho &operator=(const NoEcho &) = delete;

private:
    // Must stay declared before m_on: members are initialised in this order, and m_on's
    // initialiser fills m_saved.
    termios m_saved{};
    bool m_on;
};

} // namespace

bool TerminalQuestions::confirm(const QString &text)
{
    Terminal::out(text);
    // The text is shown even when --yes answers it.
    if (m_yes)
        return true;
    std::fputs("确定吗？[y/N] ", stdout);
    std::fflush(stdout);
    const auto answer = readLine();
    if (!answer)
        return false;
    const QString a = QString::fromStdString(*answer).trimmed().toLower();
    // Anything else, an empty line included, means no.
    return a == QLatin1String("y") || a == QLatin1String("yes") || a == QStringLiteral("是");
}

std::optional<QString> TerminalQuestions::password(const QString &prompt)
{
    std::fputs((prompt + QLatin1Char(' ')).toUtf8().constData(), stderr);
    std::fflush(stderr);
    std::optional<std::string> line;
    {
        // The inner block ends right after the read, so echo is back before the result is looked
        // at.
        NoEcho quiet;
        line = readLine();
    }
    if (!line || line->empty())
        return std::nullopt;
    return QString::fromStdString(*line);
}

} // namespace ovra::cli
