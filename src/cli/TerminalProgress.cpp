#include "TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace ovra::cli {

TerminalProgress::TerminalProgress() : m_terminal(isatty(fileno(stderr)) == 1) {}

void TerminalProgress::start(const QString &what, int total)
{
    m_what = what;
    m_total = total;
    advance(0);
}

void TerminalProgress::advance(int done)
{
    if (!m_terminal)
        return;
    const QString line = QStringLiteral("\r%1：%2/%3").arg(m_what).arg(done).arg(m_total);
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
    m_shown = true;
}

void TerminalProgress::finish()
{
    if (m_terminal && m_shown)
        std::fputs("\n", stderr);
    m_shown = false;
}

} // namespace ovra::cli
