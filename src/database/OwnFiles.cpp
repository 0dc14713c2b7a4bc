#include "OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ovra::db {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;
};

// stat() follows links, so a link is known by what it points to
Identity identityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, true};
}

// A path that does not exist yet, spelt through its folder's real location,
// so "a/../b" and a linked folder compare equal to the real place.
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

} // namespace

QString OwnFiles::conflict(const QString &databasePath, const QString &target)
{
    if (databasePath.isEmpty() || target.isEmpty())
        return {};
    const QString database = placeOf(QFileInfo(databasePath).canonicalFilePath().isEmpty()
                                         ? databasePath
                                         : QFileInfo(databasePath).canonicalFilePath());
    // "<db>.bak": the safety copy older versions kept beside the database, still there in older installations
    const QStringList own{database, database + QStringLiteral(".bak"), database + QStringLiteral("-journal"),
                          database + QStringLiteral("-wal"), database + QStringLiteral("-shm")};
    const Identity written = identityOf(target);
    // a target that does not exist yet may still be named like a companion
    // that does not exist now either (the journal of the next write)
    const QString writtenPlace = placeOf(QFileInfo(target).isSymLink() ? QFileInfo(target).symLinkTarget() : target);
    for (const QString &file : own) {
        const Identity protectedFile = identityOf(file);
        const bool same = written.exists && protectedFile.exists
                              ? written.device == protectedFile.device && written.inode == protectedFile.inode
                              : writtenPlace == placeOf(file);
        if (same)
            return QStringLiteral("不能写入文件 %1：它就是正在使用的数据库 %2 或其安全副本、日志文件，写入会毁掉数据库。请另选文件。")
                .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(databasePath));
    }
    return {};
}

namespace {
QStringList &guarded()
{
    static QStringList paths;
    return paths;
}
} // namespace

void OwnFiles::guard(const QString &databasePath)
{
    if (!guarded().contains(databasePath))
        guarded() << databasePath;
}

QString OwnFiles::conflict(const QString &target)
{
    for (const QString &database : guarded()) {
        const QString text = conflict(database, target);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace ovra::db
