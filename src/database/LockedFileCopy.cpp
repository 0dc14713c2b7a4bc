/*
 * Copies the main database file through plain system calls, with the engine consulted just for its
 * lock, journal mode and file name. The size of the rollback journal tells whether a change has
 * begun, and both public tests rest on it. The copy starts when the lock is unused and that
 * journal is absent or empty; it then reads, hashes and writes block by block and compares the
 * byte count with the size taken at the start.
 */
#include "LockedFileCopy.h"

#include "Connection.h"
#include "DbError.h"
#include "Sha256.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ovra::db {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// a file descriptor closed on every way out
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Gives up ownership, so the destructor will not close a number that may by then belong to
    // another file.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// A write may take part of the data: if 600 of 1000 bytes go out, the loop goes on with the
// remaining 400. A signal before any byte is written just repeats the call.
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

std::optional<qint64> LockedFileCopy::journalSize(Connection &connection)
{
    const QString mode = connection.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().toLower();
    // In these two modes a finished change leaves the journal deleted or cut to zero bytes, so a
    // size above zero means a change in progress. Other modes give no such sign.
    if (mode != QLatin1String("delete") && mode != QLatin1String("truncate"))
        return std::nullopt;
    // the engine opens the journal with the first page it changes
    const char *file = sqlite3_db_filename(connection.handle(), "main");
    // A database without a file on disk has no name here.
    if (!file || !*file)
        return std::nullopt;
    struct stat journal {};
    const QByteArray journalName = QByteArray(file) + "-journal";
    if (::stat(journalName.constData(), &journal) == 0)
        return qint64(journal.st_size);
    if (errno == ENOENT)
        return 0;
    // Any other failure leaves the state unknown, which makes both possible() and changeUnderWay()
    // answer false.
    return std::nullopt;
}

bool LockedFileCopy::possible(Connection &connection)
{
    if (!connection.holdsUnusedWriteLock())
        return false;
    const auto size = journalSize(connection);
    return size && *size == 0;
}

// Not the opposite of possible(): in WAL mode, for example, both are false.
bool LockedFileCopy::changeUnderWay(Connection &connection)
{
    const auto size = journalSize(connection);
    return size && *size > 0;
}

QByteArray LockedFileCopy::copy(Connection &connection, const QString &target)
{
    if (!possible(connection))
        throw DbError(QStringLiteral("只能在取得写锁之后、写入任何数据之前逐字节复制数据库文件。"), SQLITE_MISUSE);
    // the file the engine has open, whatever path() says
    const QByteArray source = sqlite3_db_filename(connection.handle(), "main");
    const QByteArray targetName = QFile::encodeName(target);
    // The error number comes by value, so unlink() cannot overwrite it before the text is made.
    const auto fail = [&](const QString &what, int error) {
        ::unlink(targetName.constData());
        throw DbError(QStringLiteral("%1：%2").arg(what, systemError(error)));
    };
    Fd from(::open(source.constData(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        fail(QStringLiteral("无法读取数据库文件 %1").arg(QFile::decodeName(source)), errno);
    // O_EXCL makes an existing target an error instead of overwriting it.
    Fd to(::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (to.get() < 0) {
        const int error = errno;
        // not ours to remove: it was there before
        throw DbError(QStringLiteral("无法创建文件 %1：%2").arg(target, systemError(error)));
    }
    struct stat info {};
    if (::fstat(from.get(), &info) != 0)
        fail(QStringLiteral("无法读取数据库文件 %1").arg(QFile::decodeName(source)), errno);
    ::posix_fadvise(from.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    Sha256 hash;
    std::vector<char> buffer(1 << 20);
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(from.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        // fail() throws, so the lines below run with n at zero or more.
        if (n < 0)
            fail(QStringLiteral("无法读取数据库文件 %1").arg(QFile::decodeName(source)), errno);
        if (n == 0)
            break;
        hash.add(QByteArrayView(buffer.data(), n));
        // A write that returns 0 need not set errno, hence EIO when it holds nothing.
        if (!writeAll(to.get(), buffer.data(), size_t(n)))
            fail(QStringLiteral("无法写入文件 %1").arg(target), errno == 0 ? EIO : errno);
        copied += n;
    }
    // nobody writes the file under our lock: a size that moved is a file in trouble
    if (copied != qint64(info.st_size))
        fail(QStringLiteral("数据库文件 %1 在复制时改变了大小").arg(QFile::decodeName(source)), EIO);
    // Closed by hand because a delayed write error can surface here, which the destructor would
    // ignore; release() comes first, so a failed close is not repeated.
    if (::close(to.release()) != 0)
        fail(QStringLiteral("无法写入文件 %1").arg(target), errno);
    return hash.hex();
}

} // namespace ovra::db
