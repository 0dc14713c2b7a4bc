#include "BackupStore.h"

#include "BackupRecord.h"
#include "CandidateCount.h"
#include "Connection.h"
#include "DbError.h"
#include "DerivedKey.h"
#include "LockedFileCopy.h"
#include "IntegrityCheck.h"
#include "OnlineBackup.h"
#include "PartFile.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace ovra::nomination {

namespace {

QString stemOf(const QString &databasePath) { return QFileInfo(databasePath).completeBaseName(); }

// what a check found, while the file stays as it was (size and time of
// the last write): a list shown again does not read every backup again
struct Checked {
    qint64 size;
    QDateTime modified;
    QByteArray key; // a digest of the password it was checked with, not the password
    BackupEntry::State state;
    int candidates;
};
QByteArray keyDigest(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

QHash<QString, Checked> &checkedFiles()
{
    static QHash<QString, Checked> checked;
    return checked;
}

QRegularExpression nameForm(const QString &stem)
{
    return QRegularExpression(QStringLiteral("^%1-(\\d{8}-\\d{6})(-\\d+)?\\.mdb$").arg(QRegularExpression::escape(stem)));
}
} // namespace

BackupStore::BackupStore(const QString &databasePath, const QString &folder, BackupRetention retention)
    : m_databasePath(QFileInfo(databasePath).absoluteFilePath()),
      m_folder(folder.isEmpty() ? defaultFolder(databasePath) : QDir(QFileInfo(databasePath).absolutePath()).absoluteFilePath(folder)),
      m_retention(retention)
{
}

QString BackupStore::defaultFolder(const QString &databasePath)
{
    return QFileInfo(databasePath).absoluteDir().filePath(QStringLiteral("备份"));
}

QStringList BackupStore::files() const
{
    const QRegularExpression form = nameForm(stemOf(m_databasePath));
    QStringList result;
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        if (form.match(name).hasMatch())
            result << dir.filePath(name);
    return result;
}

QString BackupStore::freeName(const QDateTime &time) const
{
    const QString base = QStringLiteral("%1-%2").arg(stemOf(m_databasePath), time.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QDir dir(m_folder);
    QString name = base + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(dir.filePath(name)) || QFileInfo::exists(BackupRecord::pathFor(dir.filePath(name))); ++n)
        name = QStringLiteral("%1-%2.mdb").arg(base).arg(n);
    return dir.filePath(name);
}

BackupEntry BackupStore::make(db::Connection &connection, const QString &password, const QString &reason)
{
    // a change that touched no row may still have written pages into the file
    if (connection.inTransaction() &&
        (!connection.holdsUnusedWriteLock() || db::LockedFileCopy::changeUnderWay(connection)))
        throw db::DbError(QStringLiteral("备份只能在取得写锁之后、写入任何数据之前制作。"));
    if (!QDir().mkpath(m_folder))
        throw db::DbError(QStringLiteral("无法创建备份文件夹 %1。").arg(QDir::toNativeSeparators(m_folder)));
    db::PartFile::removeStale(m_folder);
    {
        // a folder one may not write to says so in its own words; the engine
        // would speak of a database file it cannot open, as if it were the user's
        QTemporaryFile probe(QDir(m_folder).filePath(QStringLiteral(".write-test-XXXXXX")));
        if (!probe.open())
            throw db::DbError(QStringLiteral("无法在备份文件夹 %1 中写入文件：%2。请检查该文件夹的写入权限和磁盘空间。")
                                  .arg(QDir::toNativeSeparators(m_folder), probe.errorString()));
    }

    const QDateTime now = QDateTime::currentDateTime();
    const QString target = freeName(now);
    const QString part = db::PartFile::temporaryFor(target);
    // Outside a step the lock is taken for the copy when it comes at once;
    // when another program is writing, the engine's copy of the committed
    // state does not wait for it.
    std::optional<db::Transaction> lock;
    if (!connection.inTransaction() && !connection.isReadOnly()) {
        connection.setBusyTimeout(0);
        try {
            lock.emplace(connection);
        } catch (const db::DbError &) {
        }
        connection.setBusyTimeout(db::Connection::kBusyTimeoutMs);
    }
    const bool byteCopy = db::LockedFileCopy::possible(connection);
    QByteArray sha256;
    try {
        if (byteCopy) {
            sha256 = db::LockedFileCopy::copy(connection, part);
        } else if (connection.inTransaction()) {
            // The engine copies no source that holds a write transaction; a
            // reader of its own sees the file as committed, and no other program
            // can write meanwhile while `connection` holds the write lock.
            auto reader = db::Connection::openReadOnly(connection.path(), password);
            db::OnlineBackup::toNewFile(*reader, part, password);
        } else {
            db::OnlineBackup::toNewFile(connection, part, password);
        }
    } catch (const db::DbError &e) {
        lock.reset();
        // a page the engine cannot read says little by itself
        if (!db::IntegrityCheck::sound(connection))
            throw db::DbError(QStringLiteral("备份 %1 没有完成：数据库已损坏（未通过完整性检查），原有的备份保持原样。")
                                  .arg(QDir::toNativeSeparators(target)),
                              db::DbError::kCorrupt);
        throw db::DbError(QStringLiteral("备份 %1 没有完成：%2").arg(QDir::toNativeSeparators(target), e.message()),
                          e.code());
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner); // the whole nomination record
    const auto fail = [&](const QString &why, int code) {
        QFile::remove(part);
        throw db::DbError(QStringLiteral("备份 %1 没有完成：%2").arg(QDir::toNativeSeparators(target), why), code);
    };
    BackupRecord record;
    record.time = now;
    record.reason = reason;
    {
        // The copy is checked on its own connection, read-only: a byte copy
        // opens with the key already derived for its source, whose salt it
        // shares; the engine's copy has a salt of its own.
        std::unique_ptr<db::Connection> copy;
        try {
            QByteArray key = byteCopy ? db::DerivedKey::of(connection) : QByteArray();
            copy = db::Connection::openReadOnly(part, key.isEmpty() ? password : QString::fromLatin1(key));
            key.fill('\0');
        } catch (const db::DbError &e) {
            fail(e.message(), e.code());
        }
        lock.reset(); // the copy is whole: another program may write again
        if (!db::IntegrityCheck::sound(*copy))
            fail(QStringLiteral("备份的文件未通过完整性检查（数据库可能已损坏）。"), db::DbError::kCorrupt);
        record.candidates = CandidateCount::of(*copy);
    }
    record.size = QFileInfo(part).size();
    record.sha256 = byteCopy ? sha256 : BackupRecord::checksumOf(part);
    try {
        record.write(target);
    } catch (const db::DbError &e) {
        fail(e.message(), e.code());
    }
    QString why;
    if (!db::PartFile::commit(part, target, &why)) {
        QFile::remove(BackupRecord::pathFor(target));
        fail(why, 1);
    }
    prune();

    BackupEntry entry;
    entry.path = target;
    entry.time = now;
    entry.reason = reason;
    entry.candidates = record.candidates;
    entry.size = record.size;
    entry.state = BackupEntry::State::Sound;
    return entry;
}

void BackupStore::prune()
{
    // the backup just made is the newest and sound; the others count as
    // sound by their record, which keeps pruning cheap
    const QStringList all = files();
    QList<BackupRetention::Item> items;
    for (const QString &file : all) {
        const auto record = BackupRecord::read(file);
        BackupRetention::Item item;
        item.time = record ? record->time : QFileInfo(file).lastModified();
        item.sound = record && record->size == QFileInfo(file).size();
        items << item;
    }
    for (const int i : m_retention.toRemove(items, QDateTime::currentDateTime())) {
        QFile::remove(all[i]);
        QFile::remove(BackupRecord::pathFor(all[i]));
    }
    // records whose backup never took its name (a run killed in between)
    const QDir dir(m_folder);
    const QRegularExpression form = nameForm(stemOf(m_databasePath));
    for (const QString &name : dir.entryList({QStringLiteral("*.mdb.json")}, QDir::Files)) {
        const QString backup = dir.filePath(name.chopped(5));
        if (form.match(name.chopped(5)).hasMatch() && !QFileInfo::exists(backup))
            QFile::remove(dir.filePath(name));
    }
}

QList<BackupEntry> BackupStore::list(const QString &password) const
{
    QList<BackupEntry> result;
    const QRegularExpression form = nameForm(stemOf(m_databasePath));
    for (const QString &file : files()) {
        const QFileInfo info(file);
        const auto record = BackupRecord::read(file);
        BackupEntry e;
        e.path = file;
        e.size = info.size();
        if (record) {
            e.time = record->time;
            e.reason = record->reason;
            e.candidates = record->candidates;
        } else {
            e.time = QDateTime::fromString(form.match(info.fileName()).captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        }
        const auto known = checkedFiles().constFind(file);
        if (known != checkedFiles().constEnd() && known->size == e.size && known->modified == info.lastModified() &&
            known->key == keyDigest(password)) {
            e.state = known->state;
            if (!record)
                e.candidates = known->candidates;
        } else if (record && record->size != e.size) {
            e.state = BackupEntry::State::Damaged;
        } else {
            try {
                const auto c = db::Connection::openReadOnly(file, password);
                // an empty file opens as an empty database: without our tables it is no backup to restore
                const int count = db::IntegrityCheck::sound(*c) ? CandidateCount::of(*c) : -1;
                e.state = count >= 0 ? BackupEntry::State::Sound : BackupEntry::State::Damaged;
                if (!record && e.state == BackupEntry::State::Sound)
                    e.candidates = count;
            } catch (const db::DbError &) {
                // another key or a damaged first page: only the record can tell
                if (!record)
                    e.state = BackupEntry::State::Unverified;
                else
                    e.state = BackupRecord::checksumOf(file) == record->sha256 ? BackupEntry::State::SoundOtherKey
                                                                                : BackupEntry::State::Damaged;
            }
        }
        checkedFiles().insert(file, Checked{e.size, info.lastModified(), keyDigest(password), e.state, e.candidates});
        result << e;
    }
    std::stable_sort(result.begin(), result.end(), [](const BackupEntry &a, const BackupEntry &b) { return a.time > b.time; });
    return result;
}

std::optional<BackupEntry> BackupStore::newestSound(const QList<BackupEntry> &list)
{
    std::optional<BackupEntry> best;
    for (const BackupEntry &e : list)
        if (e.restorable() && (!best || e.time > best->time))
            best = e;
    return best;
}

} // namespace ovra::nomination
