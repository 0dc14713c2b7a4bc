/*
 * Keeps a backup's facts as a JSON object beside it, and computes file checksums. A record is
 * written to a temporary file and then committed to its final name. Reading is lenient: a file
 * that is missing or holds no JSON object gives no record, while absent fields fall back to
 * defaults.
 */
#include "BackupRecord.h"

#include "DbError.h"
#include "PartFile.h"
#include "Sha256.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace ovra::nomination {

QString BackupRecord::pathFor(const QString &backup) { return backup + QStringLiteral(".json"); }

std::optional<BackupRecord> BackupRecord::read(const QString &backup)
{
    QFile file(pathFor(backup));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 64 KiB is read; JSON cut off there fails to parse and counts as no record.
    const QJsonObject o = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    if (o.isEmpty())
        return std::nullopt;
    BackupRecord r;
    r.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    r.reason = o.value(QStringLiteral("reason")).toString();
    r.candidates = o.value(QStringLiteral("candidates")).toInt(-1);
    // JSON carries the size as a double, exact up to 2^53 bytes.
    r.size = qint64(o.value(QStringLiteral("size")).toDouble());
    r.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
    return r;
}

void BackupRecord::write(const QString &backup) const
{
    const QJsonObject o{{QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
                        {QStringLiteral("reason"), reason},
                        {QStringLiteral("candidates"), candidates},
                        {QStringLiteral("size"), double(size)},
                        {QStringLiteral("sha256"), QString::fromLatin1(sha256)}};
    const QString target = pathFor(backup);
    const QString part = db::PartFile::temporaryFor(target);
    QFile file(part);
    const QByteArray bytes = QJsonDocument(o).toJson();
    QString why;
    // The flush brings out write errors, such as a full disk, before the part can take the final
    // name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        // Fetched before close(), which may reset the error text.
        why = file.errorString();
        file.close();
        QFile::remove(part);
        throw db::DbError(QStringLiteral("无法写入备份记录 %1：%2").arg(target, why));
    }
    file.close();
    if (!db::PartFile::commit(part, target, &why))
        throw db::DbError(QStringLiteral("无法写入备份记录 %1：%2").arg(target, why));
}

QByteArray BackupRecord::checksumOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    db::Sha256 hash;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // A file of 2.5 MiB takes three reads, then a read of 0 ends the loop. An empty file still
    // gets a digest; an empty result means the file could not be opened or read.
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (n == 0)
            return hash.hex();
        hash.add(QByteArrayView(buffer.constData(), n));
    }
}

} // namespace ovra::nomination
