/*
 * Reads passwords a line at a time from the descriptor the caller set or, without one, from
 * /dev/tty, with echo off whenever the source is a terminal. The descriptor is held in one
 * variable for the whole process, so it has to be set before the first read. Both kinds of reading
 * end in the same byte-wise line reader, and a new password is built from one or two ordinary
 * reads. Byte buffers are zeroed after conversion; the returned QString is left to the caller.
 */
#include "PasswordInput.h"

#include "AppError.h"
#include "LocalDatabaseKey.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace ovra::cli {

namespace {
int g_fd = -1;

// one line, byte by byte, so the next password stays in the descriptor
bool readLine(int fd, QByteArray *line)
{
    line->clear();
    char c = 0;
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input or a read error: a last line without a newline still counts, while false
        // means that not one byte came. An empty line is therefore true with an empty result.
        if (n <= 0)
            return any;
        any = true;
        if (c == '\n')
            break;
        line->append(c);
    }
    // A line ended by CR LF gives the same password as one ended by LF: "abc\r\n" becomes "abc".
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

// A terminal shows nothing of what is typed while the line is read; the
// prompt goes to it too. Anything else is read as it is.
bool readQuietly(int fd, const QString &prompt, int when, QByteArray *line)
{
    termios saved{};
    if (!::isatty(fd) || ::tcgetattr(fd, &saved) != 0)
        return readLine(fd, line);
    const QByteArray p = prompt.toUtf8();
    (void)!::write(fd, p.constData(), size_t(p.size()));
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // With ECHO off, ECHONL still echoes the newline, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, when, &quiet);
    const bool got = readLine(fd, line);
    ::tcsetattr(fd, when, &saved);
    return got;
}

QString fromTerminal(const QString &prompt)
{
    // Opens the controlling terminal itself, so redirected standard input or output does not
    // matter.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        throw shell::AppError(QStringLiteral("没有可以输入密码的终端：请用 --password-fd N 从文件描述符读入密码。"));
    QByteArray line;
    // TCSAFLUSH discards input typed before the prompt, so stray keys don't become part of the
    // password.
    const bool got = readQuietly(tty, prompt, TCSAFLUSH, &line);
    ::close(tty);
    if (!got)
        throw shell::AppError(QStringLiteral("没有输入密码。"));
    const QString text = QString::fromUtf8(line);
    line.fill('\0');
    return text;
}
} // namespace

void PasswordInput::setDescriptor(int fd) { g_fd = fd; }

// Descriptor 0 is valid, so -1 rather than 0 stands for "none".
bool PasswordInput::fromDescriptor() { return g_fd >= 0; }

QString PasswordInput::read(const QString &prompt)
{
    shell::LocalDatabaseKey::keepOutOfCoreDumps();
    if (g_fd < 0)
        return fromTerminal(prompt);
    QByteArray line;
    // a descriptor may be the terminal itself (--password-fd 0 typed at one);
    // what was typed ahead stays
    if (!readQuietly(g_fd, prompt, TCSANOW, &line))
        throw shell::AppError(QStringLiteral("从文件描述符 %1 读不到密码（已读完或无法读取）。请每行给出一个密码，"
                                             "依次为需要的各个密码。")
                                  .arg(g_fd));
    const QString text = QString::fromUtf8(line);
    line.fill('\0');
    return text;
}

QString PasswordInput::readNew(const QString &prompt, const QString &repeatPrompt)
{
    QString first = read(prompt);
    // No repeat here: a second read would take the line meant for the next password.
    if (fromDescriptor())
        return first;
    QString second = read(repeatPrompt);
    const bool same = first == second;
    second.fill(QLatin1Char('\0'));
    if (!same) {
        first.fill(QLatin1Char('\0'));
        throw shell::AppError(QStringLiteral("两次输入的密码不一致，没有做任何修改。"));
    }
    return first;
}

QString PasswordInput::optionText()
{
    return QStringLiteral("从文件描述符 N 读入密码，每行一个（不给时在终端提示输入，不回显）。");
}

QString PasswordInput::argumentRefusedText()
{
    return QStringLiteral("密码不能写在命令行上（本机的其他用户能看到命令行）：请在提示时输入，或用 --password-fd N 从文件描述符读入。");
}

bool PasswordInput::looksLikePasswordArgument(const QString &argument)
{
    // The "=" keeps --password-fd from matching, while "--pwd" also matches "--pwd=x" and
    // "--pwdx".
    for (const char *form : {"--password=", "--pwd", "--passwd", "--key"})
        if (argument.startsWith(QLatin1String(form)))
            return true;
    return false;
}

} // namespace ovra::cli
