/*
 * Writes files through a hidden part beside the target and clears parts that dead processes left.
 * write picks a name with temporaryFor, lets the caller fill the part and hands it to commit,
 * which syncs before it renames. placeNew finishes a part the caller has already synced, for a
 * target that must not be replaced. removeStale reads the process number back out of the name and
 * asks writerGone before it deletes, so the name built in temporaryFor and the pattern in writerOf
 * must change together.
 */
#include "PartFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace ovra::db {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool syncPath(const QString &path, int flags, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        *why = systemError(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // close may overwrite errno, so the fsync error is kept first.
    const int error = errno;
    ::close(fd);
    if (!ok)
        *why = systemError(error);
    return ok;
}

// the writer's process number in ".<name>.<pid>.<random>.part", or 0 for
// a name of another form (never ours to remove)
qint64 writerOf(const QString &fileName, const QString &target)
{
    // The first group takes dots too: ".data.db.4321.0a1b2c3d.part" gives "data.db" and 4321. The
    // eight hex digits match the zero-padded width in temporaryFor.
    static const QRegularExpression form(QStringLiteral("^\\.(.+)\\.(\\d+)\\.[0-9a-f]{8}\\.part$"));
    const auto m = form.match(fileName);
    if (!m.hasMatch() || (!target.isEmpty() && m.captured(1) != target))
        return 0;
    return m.captured(2).toLongLong();
}

// Signal 0 sends nothing and only tests for the process; EPERM means it exists but belongs to
// another user.
bool running(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// When a process started, in seconds since the epoch; 0 when unknown.
qint64 startOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // after "pid (name) ": field 22 is the start in clock ticks after boot
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    qint64 boot = 0;
    for (const QByteArray &l : system.readAll().split('\n'))
        if (l.startsWith("btime "))
            boot = l.mid(6).trimmed().toLongLong();
    // The split begins at field 3, so field 22 is fields[19] and at least 20 entries are needed.
    if (fields.size() < 20 || boot == 0)
        return 0;
    // With boot at 1000, 5000 ticks at 100 a second give 1050.
    return boot + fields.at(19).toLongLong() / ::sysconf(_SC_CLK_TCK);
}

} // namespace

// A process cannot write before it starts.
bool PartFile::writerGone(qint64 pid, const QString &path)
{
    if (!running(pid))
        return true;
    const qint64 started = startOf(pid);
    const qint64 written = QFileInfo(path).lastModified().toSecsSinceEpoch();
    // An unknown start (0) counts as still running, so the part is kept. The extra second allows
    // for times cut to whole seconds: for a part written at 1049, a start at 1050 is still the
    // writer, one at 1051 is not.
    return started > 0 && started > written + 1;
}

QString PartFile::temporaryFor(const QString &target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name = QStringLiteral(".%1.%2.%3.part")
                                 .arg(info.fileName())
                                 .arg(qint64(::getpid()))
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = info.absoluteDir().filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool PartFile::sync(const QString &file, QString *why) { return syncPath(file, O_RDONLY, why); }

bool PartFile::commit(const QString &part, const QString &target, QString *why)
{
    const QString folder = QFileInfo(target).absolutePath();
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    bool ok = sync(part, why);
    if (ok && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        *why = systemError(errno);
        ok = false;
    }
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    // the rename itself lasts only once the folder is on disk; a failure here
    // leaves a complete file, so it is not reported
    QString ignored;
    syncPath(folder, O_RDONLY | O_DIRECTORY, &ignored);
    return true;
}

bool PartFile::write(const QString &target, const std::function<bool(QIODevice &file, QString *why)> &fill,
                     QString *why, Access access)
{
    const QString part = temporaryFor(target);
    QFile file(part);
    const auto fail = [&](const QString &reason) {
        file.close();
        QFile::remove(part);
        *why = QStringLiteral("无法写入文件“%1”：%2").arg(target, reason);
        return false;
    };
    // NewOnly refuses a name that has come into use since temporaryFor looked. The private
    // permissions are given at creation, so the file is not open to others even while it is
    // filled.
    const bool opened = access == Access::Private
                            ? file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
                            : file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!opened)
        return fail(file.errorString());
    QString reason;
    if (!fill(file, &reason))
        return fail(reason.isEmpty() ? file.errorString() : reason);
    // Buffered bytes reach the system only here, so a full disk may show up now rather than in
    // fill.
    if (!file.flush())
        return fail(file.errorString());
    file.close();
    // commit has already removed the part, so fail is not needed.
    if (!commit(part, target, &reason)) {
        *why = QStringLiteral("无法写入文件“%1”：%2").arg(target, reason);
        return false;
    }
    return true;
}

bool PartFile::write(const QString &target, const QByteArray &bytes, QString *why, Access access)
{
    return write(
        target, [&bytes](QIODevice &file, QString *) { return file.write(bytes) == bytes.size(); }, why, access);
}

PartFile::Placed PartFile::placeNew(const QString &part, const QString &target, QString *why)
{
    // a hard link never replaces an existing file
    bool placed = ::link(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
    int error = placed ? 0 : errno;
    if (!placed && (error == EPERM || error == EOPNOTSUPP)) {
        // a file system without hard links: rename, which does not replace an existing file
        placed = QFile::rename(part, target);
        error = placed ? 0 : (QFileInfo::exists(target) ? EEXIST : EACCES);
    }
    // After a link, part and target are two names of one file, so removing the part leaves the
    // target whole. After a rename there is nothing left to remove.
    QFile::remove(part);
    if (error == EEXIST)
        return Placed::TargetExists;
    if (!placed) {
        *why = systemError(error);
        return Placed::Failed;
    }
    // the new name lasts once the folder is on disk
    QString ignored;
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY, &ignored);
    return Placed::Done;
}

int PartFile::removeStale(const QString &folder, const QString &target)
{
    int removed = 0;
    const QDir dir(folder);
    // The parts begin with a dot, so they are listed only with QDir::Hidden.
    const QStringList names = dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const qint64 pid = writerOf(name, target);
        if (pid > 0 && writerGone(pid, dir.filePath(name)) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace ovra::db
