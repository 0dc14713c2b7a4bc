/*
 * Keeps the label and total from start, so advance needs only the count; start shows 0 at once.
 */
#include "TerminalProgress.h"

#include "Terminal.h"

namespace ovra::cli {

void TerminalProgress::start(const QString &what, int total)
{
    m_what = what;
    m_total = total;
    advance(0);
}

void TerminalProgress::advance(int done)
{
    Terminal::progress(QStringLiteral("%1：%2/%3").arg(m_what).arg(done).arg(m_total));
}

void TerminalProgress::finish() { Terminal::endProgress(); }

} // namespace ovra::cli
