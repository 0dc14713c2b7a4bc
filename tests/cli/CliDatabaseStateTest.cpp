// What the commands do to the database file itself: those that only read
// leave its bytes as they are; a damaged file is named as such at open.
#include "BackupStore.h"
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "ExchangeTestSupport.h"
#include "PackageExport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

QString password() { return test::cliInstallationPassword(); }

// Every database here starts from the schema and row files of the source tree, under the
// installation's password, which is also what the program itself opens it with. The path comes
// back so that a test can hand it on as an argument.
QString build(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, password());
    return path;
}

// A file that cannot be opened gives an empty array. That cannot be taken for a real digest, since
// SHA-256 yields 32 bytes even for an empty file.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Overwrites the middle of the page that holds the candidates' rows.
void damageCandidatePage(const QString &path)
{
    qint64 page = 0;
    qint64 size = 0;
    {
        // The connection lives in its own block so that it is closed before the file is written to
        // behind SQLite's back.
        auto c = db::Connection::open(path, password());
        // The root page of a table this small is also the page its rows lie on, so hitting it hits
        // the candidates.
        page = c->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '候选人'")).toLongLong();
        size = c->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(path);
    // ReadWrite keeps the existing content, where WriteOnly alone would cut the file to nothing. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite counts its pages from 1. With page 5 and a size of 4096 the write starts at 4 * 4096
    // + 2048 = 18432, halfway into the page and past its header.
    ASSERT_TRUE(f.seek((page - 1) * size + size / 2));
    f.write(QByteArray(64, 'x'));
}

} // namespace

TEST(CliDatabaseState, CommandsThatOnlyReadLeaveTheFileAsItIs)
{
    QTemporaryDir dir;
    const QString database = build(dir, QStringLiteral("ovra2019.mdb"));
    const QString package = dir.filePath(QStringLiteral("学会60.mdb"));
    {
        // This connection has to be gone before the first hash is taken, so that nothing but the
        // command can change the file between the two hashes.
        auto c = db::Connection::open(database, password());
        test::setSettings(*c, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        test::CandidateFactory factory(*c, {32, 1, 2});
        const QList<qint64> ids{factory.add(1), factory.add(2)};
        // The package is written while the index is still there; only the local database loses it
        // afterwards.
        exchange::PackageExport(*c, password()).write(ids, package);
        // as an older version left it: an index missing, which opening for work adds
        c->execScript(QStringLiteral("DROP INDEX IF EXISTS \"ix_候选人_证件号码\""));
    }
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    const QString db = QStringLiteral("--database");
    // None of these has a reason to write to the opened file: the export writes elsewhere, and the
    // import is a dry run.
    const QList<QStringList> commands{
        {QStringLiteral("list")},
        {QStringLiteral("check"), QStringLiteral("--all")},
        {QStringLiteral("export"), QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), QStringLiteral("--name"),
         QStringLiteral("送出"), QStringLiteral("--all")},
        {QStringLiteral("import"), QStringLiteral("--dry-run"), package},
    };
    // the local database, and a package opened as one
    for (const QString &file : {database, package}) {
        for (const QStringList &command : commands) {
            // A package is not imported into itself, so the import runs against the local database
            // only.
            if (file == package && command.first() == QLatin1String("import"))
                continue;
            SCOPED_TRACE((QFileInfo(file).fileName() + QLatin1Char(' ') + command.join(QLatin1Char(' '))).toStdString());
            // The export runs once for each opened file and under the same name, so the result of
            // the earlier round is removed first.
            QFile::remove(dir.filePath(QStringLiteral("out/送出.mdb")));
            const QByteArray before = hashOf(file);
            const test::CliRun r = test::runCli(QStringList{db, file} + command, 60000);
            // -1 stands for a crash. It is checked separately because the upper bound below would
            // let it pass.
            EXPECT_NE(r.status, -1) << r.err.toStdString();
            EXPECT_LE(r.status, 1) << r.err.toStdString(); // 1: a check with incomplete candidates
            EXPECT_EQ(hashOf(file), before);
            // A rollback journal left beside the file would mean that a write transaction had been
            // started and not finished.
            EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
        }
    }
    // a command that writes still adds what an older version lacks
    ASSERT_EQ(test::runCli({db, database, QStringLiteral("import"), package, QStringLiteral("--replace"), QStringLiteral("no")}, 60000).status, 0);
    EXPECT_NE(hashOf(database), QByteArray());
    EXPECT_FALSE(db::Connection::open(database, password())
                     ->scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'ix_候选人_证件号码'"))
                     .isNull());
}

TEST(CliDatabaseState, ADamagedDatabaseIsNamedAtOpenWithTheWayBackToASoundBackup)
{
    QTemporaryDir dir;
    const QString database = build(dir, QStringLiteral("ovra2019.mdb"));
    const QString package = dir.filePath(QStringLiteral("package.mdb"));
    // The store works from the database's path alone, so it can be set up before the damage and
    // still list the backups after it.
    const nomination::BackupStore store(database, {}, nomination::BackupRetention(10, 30));
    QString backup;
    {
        auto c = db::Connection::open(database, password());
        test::setSettings(*c, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        test::CandidateFactory factory(*c, {32, 1, 2});
        const QList<qint64> ids{factory.add(1)};
        exchange::PackageExport(*c, password()).write(ids, package);
        backup = nomination::BackupStore(store).make(*c, password(), QStringLiteral("手动备份")).path;
    }
    // The order matters: the backup is made and the connection closed first, so the damage reaches
    // the database and not its copy.
    damageCandidatePage(database);
    const QByteArray soundBackup = hashOf(backup);
    const QString db = QStringLiteral("--database");
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    // Reading and writing commands are mixed on purpose. The replacing import is the one that
    // would otherwise make a backup before it starts.
    for (const QStringList &command :
         QList<QStringList>{{QStringLiteral("check"), QStringLiteral("--id"), QStringLiteral("1")},
                            {QStringLiteral("export"), QStringLiteral("--out"), dir.filePath(QStringLiteral("out")), QStringLiteral("--name"),
                             QStringLiteral("送出"), QStringLiteral("--id"), QStringLiteral("1")},
                            {QStringLiteral("list")},
                            {QStringLiteral("import"), QStringLiteral("--replace"), QStringLiteral("yes"), package}}) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const test::CliRun r = test::runCli(QStringList{db, database} + command, 60000);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("已损坏"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("“ovra-cli restore 备份文件”"))) << r.err.toStdString();
        // With the row unreadable, a lookup of ID 1 could end in "candidate not found", which
        // would hide the real cause.
        EXPECT_FALSE(r.err.contains(QStringLiteral("找不到候选人"))) << r.err.toStdString();
        EXPECT_EQ(hashOf(backup), soundBackup) << "the sound backup survives";
        // A copy of the damaged file would count as a second entry and could in time push out the
        // sound one.
        EXPECT_EQ(store.list(password()).size(), 1) << "no backup of the damaged file";
    }
    // the way back the text names: the sound backup is listed for the damaged database
    const test::CliRun r = test::runCli({db, database, QStringLiteral("backups")}, 60000);
    // The damage is reported on standard error while the list still arrives on standard output, so
    // a damaged database does not block the way to its backups.
    EXPECT_TRUE(r.err.contains(QStringLiteral("已损坏"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QFileInfo(backup).fileName())) << r.out.toStdString();
}
