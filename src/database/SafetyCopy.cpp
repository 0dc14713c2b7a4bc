#include "SafetyCopy.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ovra::db {

QString SafetyCopy::pathFor(const QString &databasePath) { return databasePath + QStringLiteral(".bak"); }

QString SafetyCopy::make(Connection &connection)
{
    if (connection.inTransaction())
        throw DbError(QStringLiteral("安全副本只能在事务之外制作。"));
    const QString source = connection.path();
    const QString target = pathFor(source);
    const auto fail = [&target](const QString &why) {
        throw DbError(QStringLiteral("无法写入安全副本 %1：%2").arg(target, why));
    };

    // rollback-journal mode: with no write open, the file holds the whole
    // database; the shared lock keeps other writers out while it is read
    Transaction readLock(connection);
    connection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(in.errorString());
    QSaveFile out(target); // temporary name beside the target, renamed on commit
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFile::NoError)
            fail(in.errorString());
        if (out.write(buffer) != buffer.size())
            fail(out.errorString());
    }
    if (!out.commit())
        fail(out.errorString());
    readLock.commit();
    return target;
}

} // namespace ovra::db
