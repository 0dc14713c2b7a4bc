/*
 * Walks the descriptor links of each numbered process directory and compares the file behind them
 * with the target, so a second name for the same file matches too.
 */
#include "FileUsers.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace ovra::db {

QList<qint64> FileUsers::otherProcesses(const QString &path)
{
    struct stat target {};
    // An empty list also comes back when the path cannot be examined, not just when nobody holds
    // the file.
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return {};
    const qint64 self = ::getpid();
    QList<qint64> users;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == self)
            continue;
        // descriptors of other users' processes cannot be read: theirs is not our file's problem
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open {};
            if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &open) == 0 && open.st_dev == target.st_dev &&
                open.st_ino == target.st_ino) {
                users << pid;
                // One match is enough: a process with three descriptors on the file is listed
                // once.
                break;
            }
        }
    }
    return users;
}

} // namespace ovra::db
