/*
 * Duplicates the database file beside itself in a fixed sequence: refuse a source that cannot be
 * copied faithfully, stream its bytes into a temporary file, compare that file with the source,
 * and only then commit it under the final name. make() turns each refusal or failure into a
 * DbError and returns the path of the finished copy.
 */
#include "SafetyCopy.h"

#include "Connection.h"
#include "DbError.h"
#include "IntegrityCheck.h"
#include "PartFile.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ovra::db {

namespace {
constexpr int kReadOnly = 8; // the engine's result codes

// a full disk in the user's words; Qt's own text for it is often "Unknown error"
QString writeFailure(const QFile &file, int error)
{
    // EDQUOT, a used-up quota, shares the disk-full text. Other values, including 0 when no system
    // call set errno, fall back to Qt's own message.
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("磁盘已满，请腾出磁盘空间后再试。（%1）").arg(QString::fromLocal8Bit(std::strerror(error)));
    return file.errorString();
}

// Compares in blocks of 1 MiB so that memory use does not grow with the database. A file that
// cannot be opened counts as different, and so does an empty read before the end, which also keeps
// a read error from looping for ever.
bool sameBytes(const QString &a, const QString &b)
{
    QFile x(a);
    QFile y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size())
        return false;
    while (!x.atEnd()) {
        const QByteArray left = x.read(1 << 20);
        if (left.isEmpty() || y.read(left.size()) != left)
            return false;
    }
    return y.atEnd();
}
} // namespace

QString SafetyCopy::readOnlyText(const QString &databasePath)
{
    return QStringLiteral("数据库文件“%1”是只读的，不能写入，所以无法导入或删除数据。"
                          "请检查该文件及其所在文件夹的写入权限（或将文件复制到可以写入的文件夹中再打开），然后再试。")
        .arg(QDir::toNativeSeparators(QFileInfo(databasePath).absoluteFilePath()));
}

QString SafetyCopy::pathFor(const QString &databasePath) { return databasePath + QStringLiteral(".bak"); }

QString SafetyCopy::make(Connection &connection)
{
    const QString source = connection.path();
    const QString target = pathFor(source);
    if (connection.isReadOnly())
        throw DbError(readOnlyText(source), kReadOnly);
    if (!connection.holdsUnusedWriteLock())
        throw DbError(QStringLiteral("安全副本只能在取得写锁之后、写入任何数据之前制作。"));
    if (connection.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("无法写入安全副本 %1：数据库使用 WAL 日志，其文件不是完整的数据库。").arg(target));
    // a copy of a damaged file must never replace a sound copy
    if (!IntegrityCheck::sound(connection))
        throw DbError(QStringLiteral("本地数据库“%1”已损坏（未通过完整性检查），没有制作安全副本，原有的安全副本“%2”保持原样。")
                          .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)),
                      DbError::kCorrupt);

    const QString part = PartFile::temporaryFor(target);
    const auto fail = [&](const QString &why) {
        QFile::remove(part);
        throw DbError(QStringLiteral("无法写入安全副本 %1：%2").arg(target, why));
    };
    {
        // The block closes both files before sameBytes() opens them again by path.
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            fail(in.errorString());
        QFile out(part);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            fail(out.errorString());
        QByteArray buffer;
        while (!in.atEnd()) {
            buffer = in.read(1 << 20);
            if (buffer.isEmpty() && in.error() != QFile::NoError)
                fail(in.errorString());
            // Cleared first, so that a value left by an earlier call is not reported as the cause
            // of this write's failure.
            errno = 0;
            if (out.write(buffer) != buffer.size())
                fail(writeFailure(out, errno));
        }
        // QFile buffers what it is given, so a full disk may show only at this flush, after
        // write() has accepted the bytes.
        errno = 0;
        if (!out.flush())
            fail(writeFailure(out, errno));
    }
    // the copy read back must be the checked file; only then it replaces the previous one
    if (!sameBytes(source, part))
        fail(QStringLiteral("写入的副本与数据库不一致（磁盘可能已满或有故障），原有的安全副本保持原样。"));
    QString why;
    if (!PartFile::commit(part, target, &why))
        fail(why);
    return target;
}

} // namespace ovra::db
