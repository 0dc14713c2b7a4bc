/*
 * Copies the database file in blocks to a temporary file and then puts that in place of the
 * previous copy. The write lock and the journal mode are checked first, since either could make
 * the bytes on disk incomplete. Every later failure goes through one lambda that removes the
 * temporary file and throws.
 */
#include "SafetyCopy.h"

#include "Connection.h"
#include "DbError.h"
#include "PartFile.h"

#include <QFile>

namespace ovra::db {

QString SafetyCopy::pathFor(const QString &databasePath) { return databasePath + QStringLiteral(".bak"); }

QString SafetyCopy::make(Connection &connection)
{
    const QString source = connection.path();
    const QString target = pathFor(source);
    if (!connection.holdsUnusedWriteLock())
        throw DbError(QStringLiteral("安全副本只能在取得写锁之后、写入任何数据之前制作。"));
    if (connection.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("无法写入安全副本 %1：数据库使用 WAL 日志，其文件不是完整的数据库。").arg(target));

    const QString part = PartFile::temporaryFor(target);
    const auto fail = [&](const QString &why) {
        QFile::remove(part);
        throw DbError(QStringLiteral("无法写入安全副本 %1：%2").arg(target, why));
    };
    {
        // The block closes both files before the commit below handles the temporary one by name.
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            fail(in.errorString());
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            fail(out.errorString());
        QByteArray buffer;
        while (!in.atEnd()) {
            buffer = in.read(1 << 20);
            // An empty read is a failure only when the file reports an error.
            if (buffer.isEmpty() && in.error() != QFile::NoError)
                fail(in.errorString());
            if (out.write(buffer) != buffer.size())
                fail(out.errorString());
        }
        if (!out.flush())
            fail(out.errorString());
    }
    QString why;
    if (!PartFile::commit(part, target, &why))
        fail(why);
    return target;
}

} // namespace ovra::db
