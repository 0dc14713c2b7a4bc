/*
 * Writes UTF-8 text to the two standard streams and keeps it apart from the progress line. The
 * shared state is g_progressShown: progress sets it, and endProgress, which out, outRaw and error
 * call first, ends the line and clears it.
 */
#include "Terminal.h"

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

namespace ovra::cli {

namespace {
bool g_progressShown = false;

void write(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

void Terminal::endProgress()
{
    if (g_progressShown) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    g_progressShown = false;
}

void Terminal::out(const QString &line)
{
    endProgress();
    write(stdout, (line + QLatin1Char('\n')).toUtf8());
}

void Terminal::outRaw(const QByteArray &bytes)
{
    endProgress();
    write(stdout, bytes);
}

void Terminal::error(const QString &line)
{
    endProgress();
    std::fflush(stdout); // what was said before the error comes before it
    write(stderr, (line + QLatin1Char('\n')).toUtf8());
}

bool Terminal::showsProgress()
{
    // Asked once per process; the static keeps the first answer even if standard error is
    // redirected later.
    static const bool terminal = isatty(fileno(stderr)) == 1;
    return terminal;
}

void Terminal::progress(const QString &line)
{
    if (!showsProgress())
        return;
    std::fflush(stdout);
    write(stderr, (QLatin1Char('\r') + line).toUtf8());
    std::fflush(stderr);
    g_progressShown = true;
}

} // namespace ovra::cli
