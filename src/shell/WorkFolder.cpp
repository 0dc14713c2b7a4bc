#include "WorkFolder.h"

#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra::shell {

namespace {

const QString kLockName = QStringLiteral(".lock");

// "ovra-<uid>-<pid>-XXXXXX": the user, to sweep only our own; the process,
// for a folder whose lock was never written
QString prefix() { return QStringLiteral("ovra-%1-").arg(::getuid()); }

class Folder {
public:
    explicit Folder(const QString &root) : m_root(root)
    {
        WorkFolder::sweep(root);
        QByteArray pattern = QFile::encodeName(root + QLatin1Char('/') + prefix() +
                                               QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(pattern.data())) // mode 0700
            throw AppError(QStringLiteral("无法在“%1”中建立临时文件夹：%2")
                               .arg(QDir::toNativeSeparators(root), QString::fromLocal8Bit(std::strerror(errno))));
        m_path = QFile::decodeName(pattern);
        // held as long as this process lives, and let go by the system however it ends
        m_lock = ::open(QFile::encodeName(m_path + QLatin1Char('/') + kLockName).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_lock >= 0)
            ::flock(m_lock, LOCK_EX | LOCK_NB);
        m_owner = ::getpid();
    }
    ~Folder()
    {
        // a child that leaves by returning from main does not take our folder with it
        if (::getpid() != m_owner)
            return;
        QDir(m_path).removeRecursively();
        if (m_lock >= 0)
            ::close(m_lock);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const QString &path() const { return m_path; }
    // still there, where the temporary folder is now
    bool serves(const QString &root) const { return root == m_root && QFileInfo(m_path).isDir(); }

private:
    QString m_root;
    QString m_path;
    int m_lock = -1;
    pid_t m_owner = -1;
};

bool running(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

} // namespace

QString WorkFolder::path()
{
    // removed at exit; made again when a cleaner of the temporary folder took it
    static std::mutex guard;
    static std::unique_ptr<Folder> folder;
    const std::lock_guard lock(guard);
    const QString root = QDir::tempPath();
    if (!folder || !folder->serves(root)) {
        folder.reset();
        folder = std::make_unique<Folder>(root);
    }
    return folder->path();
}

int WorkFolder::sweep(const QString &temporaryRoot)
{
    int removed = 0;
    const QDir root(temporaryRoot);
    const QString mine = prefix();
    for (const QFileInfo &info : root.entryInfoList({mine + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        const QString lockPath = info.absoluteFilePath() + QLatin1Char('/') + kLockName;
        bool ended = false;
        const int lock = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (lock >= 0) {
            // a run that goes on holds its lock; one that ended holds nothing
            ended = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
            ::close(lock);
        } else {
            // made but never locked: its run's process number is in the name
            const qint64 pid = info.fileName().mid(mine.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
            ended = !running(pid);
        }
        if (ended && QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace ovra::shell
