/*
 * Restores a database from a backup in two ways, both starting from a checked working copy that
 * opens with the current password. run() compares, asks, backs up the live database and then
 * replaces its content through the open connection. replaceDamaged() opens no connection to the
 * damaged database and swaps files by name instead. Failures throw; a false or empty result means
 * that the user backed out.
 */
#include "BackupRestore.h"

#include "BackupComparison.h"
#include "BackupStore.h"
#include "CandidateCount.h"
#include "Connection.h"
#include "DbError.h"
#include "IntegrityCheck.h"
#include "OnlineBackup.h"
#include "PartFile.h"
#include "RestoreQuestions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ovra::nomination {

namespace {
// The code by which prepare() tells a password worth asking for again from failures it passes on.
constexpr int kNotADatabase = 26;
constexpr int kTries = 3;

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// removes the working copy however the restore ends
class WorkCopy {
public:
    // Only chooses the name: prepare() creates the file with QFile::copy, which refuses an
    // existing target.
    explicit WorkCopy(const QString &beside) : m_path(db::PartFile::temporaryFor(beside)) {}
    ~WorkCopy()
    {
        if (!m_path.isEmpty()) {
            QFile::remove(m_path);
            QFile::remove(m_path + QStringLiteral("-journal"));
        }
    }
    WorkCopy(const WorkCopy &) = delete;
    WorkCopy &operator=(const WorkCopy &) = delete;
    const QString &path() const { return m_path; }
    // The destructor takes an empty path as nothing left to remove.
    void release() { m_path.clear(); }

private:
    QString m_path;
};

// `work`, the copy of `backup`, open and checked; messages name the backup
std::unique_ptr<db::Connection> openWith(const QString &work, const QString &backup, const QString &password)
{
    auto c = db::Connection::open(work, password);
    if (!db::IntegrityCheck::sound(*c))
        throw db::DbError(QStringLiteral("备份“%1”已损坏（未通过完整性检查），不能用来恢复。").arg(native(backup)),
                          db::DbError::kCorrupt);
    // an empty file opens as an empty database: put in place it would leave no candidate table at all
    if (CandidateCount::of(*c) < 0)
        throw db::DbError(
            QStringLiteral("备份“%1”不是本系统的数据库（空文件或其他文件），不能用来恢复。").arg(native(backup)),
            db::DbError::kCorrupt);
    return c;
}

// The backup copied to `work`, checked, and encrypted with `password`:
// open on the copy, or null when the user gave no password for it.
std::unique_ptr<db::Connection> prepare(const QString &backup, const QString &work, const QString &password,
                                        RestoreQuestions &questions)
{
    if (!QFileInfo(backup).isFile())
        throw db::DbError(QStringLiteral("备份文件“%1”不存在。").arg(native(backup)), 14);
    if (!QFile::copy(backup, work))
        throw db::DbError(QStringLiteral("无法复制备份“%1”：%2").arg(native(backup), QFile(work).errorString()));
    // QFile::copy carries the permissions over, so a read-only backup would give a copy that
    // cannot be re-keyed; other users get no access to it.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    try {
        return openWith(work, backup, password);
    } catch (const db::DbError &e) {
        if (e.code() != kNotADatabase)
            throw;
    }
    QString prompt = QStringLiteral("备份“%1”不能用当前的数据库密码打开。请输入制作该备份时的数据库密码：")
                         .arg(QFileInfo(backup).fileName());
    // Three prompts at most: the first and two repeats. Declining ends the loop at once with null,
    // whereas a third wrong password leads to the throw below.
    for (int i = 0; i < kTries; ++i) {
        const auto given = questions.password(prompt);
        if (!given)
            return nullptr;
        std::unique_ptr<db::Connection> c;
        try {
            c = openWith(work, backup, *given);
        } catch (const db::DbError &e) {
            if (e.code() != kNotADatabase)
                throw;
            prompt = QStringLiteral("密码不对。请再次输入备份“%1”的数据库密码：").arg(QFileInfo(backup).fileName());
            continue;
        }
        db::OnlineBackup::rekey(*c, password);
        // Closed before the file is opened afresh, so the last check shows that the copy on disk
        // really opens with the current password.
        c.reset();
        return openWith(work, backup, password);
    }
    throw db::DbError(QStringLiteral("三次输入的密码都不能打开备份“%1”，没有恢复。").arg(native(backup)),
                      kNotADatabase);
}

} // namespace

// The connection and the store are held by reference and must outlive this object; the password is
// a copy.
BackupRestore::BackupRestore(db::Connection &live, const QString &password, BackupStore &store)
    : m_live(live), m_password(password), m_store(store)
{
}

bool BackupRestore::run(const QString &backup, RestoreQuestions &questions)
{
    // Declared before `copy` and so destroyed after it: the connection is closed by the time its
    // file is removed, on each way out.
    WorkCopy work(m_live.path());
    auto copy = prepare(backup, work.path(), m_password, questions);
    if (!copy)
        return false;
    const BackupComparison comparison = BackupComparison::of(m_live, *copy);
    const QString question = QStringLiteral("用备份“%1”恢复数据库？\n\n%2\n\n恢复之前会先备份今天的数据。")
                                 .arg(QFileInfo(backup).fileName(), comparison.text());
    if (!questions.confirm(question))
        return false;
    // Made only after the user agrees, and before the content is replaced: if it throws, the
    // restore has not begun.
    m_backupOfToday = m_store.make(m_live, m_password, QStringLiteral("恢复之前")).path;
    db::OnlineBackup::replaceContent(m_live, *copy);
    if (!db::IntegrityCheck::sound(m_live))
        throw db::DbError(
            QStringLiteral("恢复后的数据库未通过完整性检查。恢复前的数据在备份“%1”中。").arg(native(m_backupOfToday)),
            db::DbError::kCorrupt);
    return true;
}

QString BackupRestore::replaceDamaged(const QString &databasePath, const QString &backup, const QString &password,
                                      RestoreQuestions &questions)
{
    WorkCopy work(databasePath);
    {
        // The inner scope closes the connection, so the copy is no longer open when it is renamed
        // over the database.
        auto copy = prepare(backup, work.path(), password, questions);
        if (!copy)
            return {};
    }
    const QString aside = databasePath + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // the damaged file stays under its own name until the copy replaces it
    // in one rename: a second name first, never a moment without a database
    if (::link(QFile::encodeName(databasePath).constData(), QFile::encodeName(aside).constData()) != 0 &&
        !QFile::copy(databasePath, aside))
        throw db::DbError(QStringLiteral("无法把损坏的数据库保留为“%1”，没有恢复。").arg(native(aside)));
    // a journal of the damaged file must never be played into the restored one
    for (const char *companion : {"-journal", "-wal", "-shm"}) {
        // Each companion takes the aside name plus its own suffix, which keeps it paired with the
        // damaged file; absent ones are skipped.
        const QString from = databasePath + QLatin1String(companion);
        if (QFileInfo::exists(from) && !QFile::rename(from, aside + QLatin1String(companion)))
            throw db::DbError(QStringLiteral("无法移开损坏的数据库的日志“%1”，没有恢复。").arg(native(from)));
    }
    QString why;
    if (!db::PartFile::commit(work.path(), databasePath, &why))
        throw db::DbError(QStringLiteral("无法用备份替换数据库：%1").arg(why));
    // Comes after the commit, so that a failure up to there leaves the copy to the destructor.
    work.release();
    return aside;
}

} // namespace ovra::nomination
