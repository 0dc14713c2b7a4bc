#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace ovra::nomination {

// The facts of one backup in a small file beside it ("<backup>.json"),
// written complete under a temporary name before the backup itself is
// renamed into place, so a killed run never leaves a backup with half a
// record. The checksum tells a damaged file even when it is encrypted with
// a key the program no longer holds.
struct BackupRecord {
    QDateTime time;
    QString reason;
    int candidates = -1;
    qint64 size = 0;
    QByteArray sha256; // hex

    static QString pathFor(const QString &backup);
    static std::optional<BackupRecord> read(const QString &backup);
    // throws DbError with the reason when the record cannot be written
    void write(const QString &backup) const;
    static QByteArray checksumOf(const QString &file);
};

} // namespace ovra::nomination
