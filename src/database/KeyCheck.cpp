#include "KeyCheck.h"

#include "Connection.h"
#include "DbError.h"

#include <QFile>
#include <QFileInfo>

namespace ovra::db {

namespace {
constexpr int kNotADatabase = 26; // what the engine says for a wrong key
}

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
    // a clear file starts with the engine's own header; an encrypted one with random salt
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
