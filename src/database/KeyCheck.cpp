#include "KeyCheck.h"

#include "Connection.h"
#include "DbError.h"

#include <QFile>
#include <QFileInfo>

namespace ovra::db {

namespace {
constexpr int kNotADatabase = 26; // what the engine says for a wrong key
constexpr qint64 kSmallestPage = 512;
} // namespace

bool KeyCheck::opensWith(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile() || key.isEmpty())
        return false;
    try {
        Connection::openReadOnly(path, key);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

bool KeyCheck::wrongKey(int code, const QString &path)
{
    if ((code & 0xff) != kNotADatabase)
        return false;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // an encrypted file is whole pages (512 bytes at the least) starting with
    // random salt; a clear one starts with the engine's own header. Anything
    // else is no database under any password, and asking for one would mislead.
    const qint64 size = file.size();
    if (size < kSmallestPage || size % kSmallestPage != 0)
        return false;
    return file.read(16) != QByteArray("SQLite format 3", 16);
}

bool KeyCheck::locked(const QString &path, const QString &installationKey)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        Connection::openReadOnly(path, installationKey);
        return false;
    } catch (const DbError &e) {
        return wrongKey(e.code(), path);
    }
}

} // namespace ovra::db
