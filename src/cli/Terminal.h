#pragma once
#include <QString>

namespace ovra::cli {

// The one writer of ovra-cli's output: people's lines on standard output,
// errors on standard error, and a progress line on standard error that is
// rewritten in place (only on a terminal) and ended before anything else
// is written, so no line is ever glued to a progress count.
class Terminal {
public:
    static void out(const QString &line);
    static void error(const QString &line);
    static void outRaw(const QByteArray &bytes); // a whole document, as it stands
    static bool showsProgress(); // standard error is a terminal
    static void progress(const QString &line);
    static void endProgress();
};

} // namespace ovra::cli
