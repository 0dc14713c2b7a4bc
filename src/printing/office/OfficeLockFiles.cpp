/*
 * Keeps a process-wide set of document folders and deletes from them the lock files that name a
 * given profile. Only folders noted beforehand are searched, and the profile's office must have
 * ended first, since nothing here checks whether a lock is still in use.
 */
#include "OfficeLockFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <mutex>

namespace ovra::office {

namespace {

// Guards g_folders.
std::mutex g_mutex;
QSet<QString> g_folders;

QString canonical(const QString &folder)
{
    // Resolves links so that two spellings of one folder compare equal; the result is empty for a
    // missing path, hence the fallback.
    const QString c = QFileInfo(folder).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : c;
}

} // namespace

void OfficeLockFiles::noteDocument(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    std::lock_guard lock(g_mutex);
    g_folders.insert(folder);
}

QString OfficeLockFiles::ownerProfile(const QByteArray &lockText)
{
    // "<name>,<login>,<host>,<time>,<profile URL>;"
    QByteArray text = lockText.trimmed();
    // Left in place, the semicolon would become part of the profile path.
    if (text.endsWith(';'))
        text.chop(1);
    const QList<QByteArray> fields = text.split(',');
    if (fields.size() < 5)
        return {};
    const QUrl url = QUrl::fromEncoded(fields.last());
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void OfficeLockFiles::removeLeftBy(const QString &profileFolder)
{
    if (profileFolder.isEmpty())
        return;
    const QString ours = canonical(profileFolder);
    QSet<QString> folders;
    {
        // Copied so that the disk work below runs without holding the mutex.
        std::lock_guard lock(g_mutex);
        folders = g_folders;
    }
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // The names start with a dot, so they are listed only with QDir::Hidden.
        const QStringList locks = dir.entryList({QStringLiteral(".~lock.*#")}, QDir::Files | QDir::Hidden);
        for (const QString &name : locks) {
            QFile file(dir.filePath(name));
            // a lock is a line; anything larger is not one
            if (file.size() > 4096 || !file.open(QIODevice::ReadOnly))
                continue;
            const QString owner = ownerProfile(file.readAll());
            file.close();
            if (!owner.isEmpty() && canonical(owner) == ours)
                file.remove();
        }
    }
}

} // namespace ovra::office
