// ovra-cli backup, backups and restore as a user runs them, and what a kill
// in the middle of a backup or a restore leaves.
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "IntegrityCheck.h"
#include "LocalDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ovra;
using test::CliRun;

namespace {

QString password() { return test::cliInstallationPassword(); }
CliRun cli(const QStringList &arguments) { return test::runCli(arguments, 120000); }

QString build(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, password());
    return path;
}

int candidatesIn(const QString &path)
{
    auto c = db::Connection::openReadOnly(path, password());
    return c->scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除 = '否'")).toInt();
}

QJsonArray backups(const QString &database)
{
    const CliRun r = cli({QStringLiteral("--database"), database, QStringLiteral("backups"), QStringLiteral("--format"),
                          QStringLiteral("json")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
}

// file -> state of every listed backup
QMap<QString, QString> states(const QString &database)
{
    QMap<QString, QString> m;
    for (const QJsonValue &v : backups(database))
        m.insert(v[QStringLiteral("file")].toString(), v[QStringLiteral("state")].toString());
    return m;
}

CliRun answered(const QStringList &arguments, const QByteArray &input)
{
    QProcess p;
    p.start(QStringLiteral(OVRA_CLI), arguments);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(CliBackup, BackupListAndRestoreRoundTrip)
{
    QTemporaryDir dir;
    const QString database = build(dir, QStringLiteral("ovra2019.mdb"));
    const QString db = QStringLiteral("--database");
    {
        auto c = db::Connection::open(database, password());
        test::CandidateFactory factory(*c);
        factory.add(1);
        factory.add(2);
    }
    const CliRun made = cli({db, database, QStringLiteral("backup")});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains(QStringLiteral("2 名候选人"))) << made.out.toStdString();
    {
        auto c = db::Connection::open(database, password());
        test::CandidateFactory(*c).add(3);
    }
    QJsonArray list = backups(database);
    ASSERT_EQ(list.size(), 1);
    const QString file = list[0][QStringLiteral("file")].toString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), dir.filePath(QStringLiteral("备份")));
    EXPECT_EQ(list[0][QStringLiteral("candidates")].toInt(), 2);
    EXPECT_EQ(list[0][QStringLiteral("reason")].toString(), QStringLiteral("手动备份"));
    EXPECT_EQ(list[0][QStringLiteral("state")].toString(), QStringLiteral("sound"));
    EXPECT_TRUE(list[0][QStringLiteral("newestSound")].toBool());

    // asked, and declined
    const CliRun declined = answered({db, database, QStringLiteral("restore"), QFileInfo(file).fileName()}, "n\n");
    EXPECT_EQ(declined.status, 1) << declined.err.toStdString();
    EXPECT_TRUE(declined.out.contains(QStringLiteral("恢复后将没有的"))) << declined.out.toStdString();
    EXPECT_EQ(candidatesIn(database), 3);

    const CliRun restored = cli({db, database, QStringLiteral("restore"), file, QStringLiteral("--yes")});
    ASSERT_EQ(restored.status, 0) << restored.err.toStdString();
    EXPECT_EQ(candidatesIn(database), 2);
    list = backups(database);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0][QStringLiteral("reason")].toString(), QStringLiteral("恢复之前"));
    EXPECT_EQ(list[0][QStringLiteral("candidates")].toInt(), 3);

    const CliRun missing = cli({db, database, QStringLiteral("restore"), dir.filePath(QStringLiteral("无此文件.mdb")), QStringLiteral("--yes")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("不存在"))) << missing.err.toStdString();

    // a database too damaged to open is replaced, and kept aside
    {
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, 'x'));
    }
    ASSERT_NE(cli({db, database, QStringLiteral("list")}).status, 0);
    const CliRun listed = cli({db, database, QStringLiteral("backups")});
    EXPECT_EQ(listed.status, 1);
    EXPECT_TRUE(listed.err.contains(QStringLiteral("已损坏"))) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(QFileInfo(file).fileName())) << listed.out.toStdString();
    const CliRun mended = cli({db, database, QStringLiteral("restore"), file, QStringLiteral("--yes")});
    ASSERT_EQ(mended.status, 0) << mended.err.toStdString();
    EXPECT_EQ(candidatesIn(database), 2);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("ovra2019.mdb.damaged-*")}, QDir::Files).size(), 1);
}

TEST(CliBackup, AKilledBackupOrRestoreLeavesASoundDatabaseAndTheListIntact)
{
    QTemporaryDir dir;
    const QString database = build(dir, QStringLiteral("ovra2019.mdb"));
    const QString db = QStringLiteral("--database");
    {
        auto c = db::Connection::open(database, password());
        test::CandidateFactory factory(*c, {50000, 0, 2});
        for (int i = 1; i <= 40; ++i)
            factory.add(i);
        // enough pages that a copy takes a while
        c->execScript(QStringLiteral("CREATE TABLE 填充(x BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 30) "
                                     "INSERT INTO 填充 SELECT randomblob(200000) FROM n;"));
    }
    ASSERT_EQ(cli({db, database, QStringLiteral("backup")}).status, 0);
    const QString older = backups(database)[0][QStringLiteral("file")].toString();
    {
        auto c = db::Connection::open(database, password());
        test::CandidateFactory(*c, {50000, 0, 2}).add(99);
    }
    // how long each takes undisturbed, so the kills land inside
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(cli({db, database, QStringLiteral("backup")}).status, 0);
    const qint64 backupMs = clock.restart();
    const QStringList restore{db, database, QStringLiteral("restore"), older, QStringLiteral("--yes")};
    const QString spare = dir.filePath(QStringLiteral("spare.mdb"));
    ASSERT_TRUE(QFile::copy(database, spare));
    clock.restart();
    ASSERT_EQ(cli(restore).status, 0);
    const qint64 restoreMs = clock.elapsed();
    ASSERT_EQ(candidatesIn(database), 40);
    QFile::remove(database);
    ASSERT_TRUE(QFile::rename(spare, database));

    struct Case {
        QStringList arguments;
        qint64 duration;
    };
    for (const Case &k : {Case{{db, database, QStringLiteral("backup")}, backupMs}, Case{restore, restoreMs}}) {
        for (const double at : {0.15, 0.5, 0.85}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(k.arguments[2]).arg(at).toStdString());
            const QMap<QString, QString> before = states(database);
            const int count = candidatesIn(database);
            QProcess run;
            run.start(QStringLiteral(OVRA_CLI), k.arguments);
            ASSERT_TRUE(run.waitForStarted());
            QThread::msleep(static_cast<unsigned long>(k.duration * at));
            run.kill();
            run.waitForFinished();

            {
                auto c = nomination::LocalDatabase::open(database, password());
                EXPECT_TRUE(db::IntegrityCheck::sound(*c));
            }
            const int now = candidatesIn(database);
            EXPECT_TRUE(now == count || now == 40) << now;
            const QMap<QString, QString> after = states(database);
            for (auto i = before.cbegin(); i != before.cend(); ++i)
                EXPECT_EQ(after.value(i.key()), i.value()) << i.key().toStdString();
            for (const QString &state : after)
                EXPECT_EQ(state, QStringLiteral("sound"));
            EXPECT_LE(after.size(), before.size() + 1);
        }
    }
}
