// The engine built into the program: which one it is, that its files stay
// readable by the distribution's sqlcipher tool and the other way round, and
// that files from other parties are opened only with the engine's defences.
#include "Connection.h"
#include "DbError.h"
#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace ovra;
using ovra::db::Connection;
using ovra::db::DbError;

namespace {

const QString kPackagePassword = QStringLiteral("pkg-secret");

// Runs the distribution's sqlcipher tool with its commands on stdin (the key
// never on the command line). Empty when the tool is not installed.
QString sqlcipherTool()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
}

QString runTool(const QString &file, const QString &commands)
{
    QProcess tool;
    tool.start(sqlcipherTool(), {file});
    tool.write(commands.toUtf8());
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// A small package as export writes it, then changed by `spoil`.
QString package(test::TestDatabase &t, const QString &name, const std::function<void(Connection &)> &spoil)
{
    const QString path = t.path(name);
    auto c = Connection::create(path, kPackagePassword);
    c->execScript(QStringLiteral("CREATE TABLE 候选人 (ID INTEGER PRIMARY KEY, 姓名 TEXT, 简介 TEXT)"));
    for (int i = 1; i <= 200; ++i)
        c->exec(QStringLiteral("INSERT INTO 候选人 (ID, 姓名, 简介) VALUES (:I, :N, :T)"),
                {{QStringLiteral("I"), i}, {QStringLiteral("N"), QStringLiteral("候选%1").arg(i)},
                 {QStringLiteral("T"), QString(300, QChar(u'澄'))}});
    spoil(*c);
    return path;
}

QString packageError(const QString &path, const QString &password = kPackagePassword)
{
    try {
        Connection::openPackage(path, password);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(Engine, IsOurOwnCurrentSqlCipher)
{
    test::TestDatabase t;
    auto c = t.empty();
    // not the distribution's libsqlite3 (3.40) nor its SQLCipher 3.4.1 (SQLite 3.15.2)
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT sqlite_version()")).toString(), QStringLiteral("3.51.3"));
    EXPECT_TRUE(c->scalar(QStringLiteral("PRAGMA cipher_version")).toString().startsWith(QStringLiteral("4.14.0")));
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA cipher_provider")).toString(), QStringLiteral("openssl"));
    // the SQLCipher 3 format, so files stay readable where they are read today
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA cipher_page_size")).toInt(), 1024);
    EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA kdf_iter")).toInt(), 64000);
}

TEST(Engine, FilesGoBothWaysWithTheDistributionsTool)
{
    if (sqlcipherTool().isEmpty())
        GTEST_SKIP() << "the sqlcipher tool is not installed";
    test::TestDatabase t;

    const QString theirs = t.path(QStringLiteral("theirs.mdb"));
    runTool(theirs, QStringLiteral("PRAGMA key='%1';\nCREATE TABLE 院士 (ID INTEGER PRIMARY KEY, 姓名 TEXT);\n"
                                   "INSERT INTO 院士 VALUES (7, '甲乙');\n")
                        .arg(kPackagePassword));
    auto read = Connection::open(theirs, kPackagePassword);
    EXPECT_EQ(read->scalar(QStringLiteral("SELECT 姓名 FROM 院士 WHERE ID = 7")).toString(), QStringLiteral("甲乙"));
    read.reset();

    auto ours = t.empty(QStringLiteral("ours.mdb"));
    ours->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名) VALUES (3, '丙丁')"));
    // a package written through an attached file takes the same format
    ours->copyRowsToFile(QStringLiteral("SELECT * FROM 院士"), {}, t.path(QStringLiteral("pkg.mdb")),
                         kPackagePassword, QStringLiteral("院士"), QStringLiteral("院士"));
    ours.reset();
    EXPECT_EQ(runTool(t.path(QStringLiteral("ours.mdb")),
                      QStringLiteral("PRAGMA key='%1';\nSELECT 姓名 FROM 院士 WHERE ID = 3;\n")
                          .arg(QString::fromLatin1(test::kPassword))),
              QStringLiteral("丙丁"));
    EXPECT_EQ(runTool(t.path(QStringLiteral("pkg.mdb")),
                      QStringLiteral("PRAGMA key='%1';\nSELECT 姓名 FROM 院士;\n").arg(kPackagePassword)),
              QStringLiteral("丙丁"));
    // the delivered database, with the default password of every installation
    EXPECT_EQ(runTool(QStringLiteral(OVRA_DELIVERED_DB),
                      QStringLiteral("PRAGMA key='482915';\nSELECT 名称 FROM 字典国家 WHERE ID = 1;\n")),
              QStringLiteral("中国"));
}

TEST(Engine, PackagesFromOtherPartiesAreCheckedBeforeAnyRowIsRead)
{
    test::TestDatabase t;
    struct Case {
        const char *name;
        std::function<void(Connection &)> spoil;
        const char *refusal; // part of the message; null when the package is sound
    } cases[] = {
        {"sound", [](Connection &) {}, nullptr},
        {"trigger",
         [](Connection &c) {
             c.execScript(QStringLiteral("CREATE TABLE 日志 (x TEXT); CREATE TRIGGER t AFTER INSERT ON 候选人 "
                                         "BEGIN INSERT INTO 日志 VALUES (new.姓名); END"));
         },
         "视图、触发器或虚拟表"},
        {"view", [](Connection &c) { c.execScript(QStringLiteral("CREATE VIEW 候选人视图 AS SELECT * FROM 候选人")); },
         "视图、触发器或虚拟表"},
    };
    for (const auto &k : cases) {
        const QString path = package(t, QString::fromLatin1(k.name) + QStringLiteral(".mdb"), k.spoil);
        const QString error = packageError(path);
        if (!k.refusal) {
            EXPECT_EQ(error, QString()) << k.name;
            continue;
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(k.refusal))) << k.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(k.name) + QStringLiteral(".mdb"))) << "names the file";
    }

    // a damaged page deep in the file: the first page reads, the check does not pass
    const QString damaged = package(t, QStringLiteral("damaged.mdb"), [](Connection &) {});
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 20 * 1024);
        f.seek(12 * 1024 + 200);
        f.write(QByteArray(64, '\x5a'));
    }
    const QString error = packageError(damaged);
    EXPECT_TRUE(error.contains(QStringLiteral("完整性检查"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("damaged.mdb")));

    // a wrong password keeps the engine's own text
    EXPECT_EQ(packageError(t.path(QStringLiteral("sound.mdb")), QStringLiteral("wrong")),
              QStringLiteral("file is not a database"));
}

TEST(Engine, PackagesAreReadOnlyWithoutTriggersOrAttachments)
{
    test::TestDatabase t;
    const QString path = package(t, QStringLiteral("p.mdb"), [](Connection &) {});
    auto p = Connection::openPackage(path, kPackagePassword);
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 200);
    EXPECT_THROW(p->exec(QStringLiteral("DELETE FROM 候选人")), DbError);
    EXPECT_THROW(p->exec(QStringLiteral("ATTACH DATABASE :F AS other KEY :K"),
                         {{QStringLiteral("F"), t.path(QStringLiteral("other.mdb"))}, {QStringLiteral("K"), kPackagePassword}}),
                 DbError);
    EXPECT_FALSE(QFile::exists(t.path(QStringLiteral("other.mdb"))));
    EXPECT_EQ(p->scalar(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);
}
