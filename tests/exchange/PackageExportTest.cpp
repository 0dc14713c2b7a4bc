/*
 * Exports candidates from a sender database in a temporary place and reads the resulting package
 * back through a second connection. The tests compare the two table by table: what must be equal,
 * what must be new, and what must stay empty. Others look at the target folder, where part files
 * appear during an export, and at what remains there after a failure. The settings written with
 * setSettings come before the export, because they decide whether committee rows travel.
 */
#include "AppError.h"
#include "CandidateFactory.h"
#include "Connection.h"
#include "ExchangeTestSupport.h"
#include "PackageExport.h"
#include "PackageTables.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

using namespace ovra;
using exchange::PackageExport;
using exchange::PackageTables;

namespace {

const QString kPassword = QString::fromLatin1(test::kPassword);

QString uuidOf(db::Connection &c, qint64 id)
{
    return c.scalar(QStringLiteral("SELECT 候选人UUID FROM 候选人 WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).toString();
}

} // namespace

// Three candidates are made and two exported, so the middle one shows that unchosen rows stay
// behind. The rows are compared without the identifier, which is the one column meant to differ;
// how the child rows link to it is counted separately.
TEST(PackageExport, WritesTheChosenCandidatesWithFreshIdentifiersAndTheSettingsInFull)
{
    test::TestDatabase t;
    auto sender = t.delivered(QStringLiteral("sender.mdb"));
    test::setSettings(*sender, QStringLiteral("2"), QStringLiteral("82"), QStringLiteral("0"));
    test::CandidateFactory factory(*sender, {64, 2, 2});
    const qint64 a = factory.add(1);
    const qint64 b = factory.add(2);
    const qint64 c = factory.add(3);
    factory.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 2);
    // a row not linked to its candidate by UUID travels unlinked
    sender->exec(QStringLiteral("UPDATE 候选人主要成果 SET 候选人UUID = '{STRAY}' WHERE 候选人ID = :ID AND 序号 = 2"),
                 {{QStringLiteral("ID"), c}});

    const QString path = t.path(QStringLiteral("package.mdb"));
    // The ids are given out of order on purpose; the check below sorts by ID and so does not
    // depend on the order of the request.
    PackageExport(*sender, kPassword).write({c, a}, path);
    auto package = db::Connection::openPackage(path, kPassword);

    EXPECT_EQ(test::rowsOf(*package, QStringLiteral("下发系统设置")), test::rowsOf(*sender, QStringLiteral("下发系统设置")));
    for (const QString &table : PackageTables::committeeTables())
        EXPECT_EQ(test::rowsOf(*package, table), test::rowsOf(*sender, table)) << table.toStdString();
    // The inner SELECT orders the rows because group_concat promises no order of its own.
    EXPECT_EQ(package->scalar(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM 候选人 ORDER BY ID)")).toString(),
              QStringLiteral("%1,%2").arg(a).arg(c));
    EXPECT_EQ(package->scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE ID = :ID"), {{QStringLiteral("ID"), b}}).toInt(), 0);

    for (qint64 id : {a, c}) {
        const QString fresh = uuidOf(*package, id);
        // 38 characters are the 36 of a hyphenated UUID and its two braces.
        EXPECT_EQ(fresh.size(), 38);
        EXPECT_NE(fresh, uuidOf(*sender, id)) << "the package gets a new identifier";
        const QStringList without{QStringLiteral("候选人UUID")};
        const QVariantMap byId{{QStringLiteral("ID"), id}};
        EXPECT_EQ(test::rowsOf(*package, QStringLiteral("候选人"), QStringLiteral("ID = :ID"), byId, without),
                  test::rowsOf(*sender, QStringLiteral("候选人"), QStringLiteral("ID = :ID"), byId, without));
        for (const QString &table : PackageTables::children()) {
            EXPECT_EQ(test::rowsOf(*package, table, QStringLiteral("候选人ID = :ID"), byId, without),
                      test::rowsOf(*sender, table, QStringLiteral("候选人ID = :ID"), byId, without))
                << table.toStdString();
            // Rows carrying the fresh identifier are counted against all rows of the candidate.
            // They must be equal, except that for c one row of 候选人主要成果 was given {STRAY} above:
            // with two rows there, one would be linked.
            const int linked = package->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID = :ID AND 候选人UUID = :U").arg(table),
                                               {{QStringLiteral("ID"), id}, {QStringLiteral("U"), fresh}}).toInt();
            const int all = package->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID = :ID").arg(table), byId).toInt();
            EXPECT_EQ(linked, all - (id == c && table == QStringLiteral("候选人主要成果") ? 1 : 0)) << table.toStdString();
        }
    }
    // The unlinked row keeps its own identifier instead of being linked to the candidate or
    // dropped.
    EXPECT_EQ(package->scalar(QStringLiteral("SELECT count(*) FROM 候选人主要成果 WHERE 候选人UUID = '{STRAY}'")).toInt(), 1);

    // the sender keeps its identifiers; a second export makes new ones again
    const QString first = uuidOf(*package, a);
    package.reset();
    // Writes over the same path, so the first identifier was read and the package connection
    // closed beforehand.
    PackageExport(*sender, kPassword).write({a}, path);
    EXPECT_NE(uuidOf(*db::Connection::openPackage(path, kPassword), a), first);
    // The stray row is still in the sender, so the export changed identifiers in the package
    // alone.
    EXPECT_EQ(test::rowsOf(*sender, QStringLiteral("候选人主要成果"), QStringLiteral("候选人UUID = '{STRAY}'")).size(), 1);
}

TEST(PackageExport, CommitteeTablesTravelEmptyUnlessTheSenderKeepsACommittee)
{
    struct Case {
        const char *channel;
        const char *unit;
        bool filled;
    };
    // The pairs vary channel and unit around the one that is filled: 1/0 differs from 5/0 only in
    // the channel, 5/1 only in the unit. The first test covers 2/0, which is filled too.
    for (const Case &k : {Case{"1", "0", false}, Case{"2", "1", false}, Case{"5", "1", false}, Case{"5", "0", true}}) {
        test::TestDatabase t;
        auto sender = t.delivered();
        test::setSettings(*sender, QString::fromLatin1(k.channel), QStringLiteral("82"), QString::fromLatin1(k.unit));
        test::CandidateFactory factory(*sender);
        const qint64 id = factory.add(1);
        factory.addCommittee(QStringLiteral("{G1}"), QStringLiteral("第一组"), 3);
        // The filled case expects rows in each committee table, so this one needs a row in the
        // sender as well.
        sender->exec(QStringLiteral("INSERT INTO 遴选单位信息 (单位名称) VALUES ('某部')"));
        const QString path = t.path(QStringLiteral("p.mdb"));
        PackageExport(*sender, kPassword).write({id}, path);
        auto package = db::Connection::openPackage(path, kPassword);
        for (const QString &table : PackageTables::committeeTables()) {
            // Even an empty committee table must be there with the sender's columns.
            EXPECT_EQ(package->tableColumns(table), sender->tableColumns(table)) << table.toStdString();
            const int rows = package->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
            EXPECT_EQ(rows > 0, k.filled) << k.channel << "/" << k.unit << " " << table.toStdString();
        }
    }
}

// a killed export leaves its whole part file; the next export into the folder
// removes it, whatever file it was for, and leaves the parts still being written
TEST(PackageExport, RemovesThePartsOfKilledExportsInTheFolder)
{
    test::TestDatabase t;
    auto sender = t.delivered(QStringLiteral("sender.mdb"));
    const qint64 id = test::CandidateFactory(*sender).add(1);
    const QString folder = t.path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The number after the target's name is a process id. 999999999 is above the largest id Linux
    // gives out (4194304), so no running process owns this part; the next name carries the id of
    // the test itself, which is alive.
    const QString killed = QStringLiteral(".学会60.mdb.999999999.0123abcd.part");
    const QString writing = QStringLiteral(".学会61.mdb.%1.0123abcd.part").arg(qint64(QCoreApplication::applicationPid()));
    for (const QString &name : {killed, writing}) {
        QFile part(QDir(folder).filePath(name));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("a whole candidate's data");
    }
    PackageExport(*sender, kPassword).write({id}, QDir(folder).filePath(QStringLiteral("package.mdb")));
    // The part names begin with a dot, so they are listed only with QDir::Hidden. Sorting by name
    // puts the dot file first and makes the comparison stable.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{writing, QStringLiteral("package.mdb")}));
}

// The same sender serves all the failures in turn, so each must leave its connection usable for
// the next.
TEST(PackageExport, AFailedExportLeavesNoPackageAndKeepsTheFileThatWasThere)
{
    test::TestDatabase t;
    auto sender = t.delivered(QStringLiteral("sender.mdb"));
    const qint64 id = test::CandidateFactory(*sender).add(1);
    const QString folder = t.path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("package.mdb"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous package");
    }
    sender->exec(QStringLiteral("DROP TABLE 候选人论文专著")); // fails half way through the tables
    EXPECT_THROW(PackageExport(*sender, kPassword).write({id}, path), std::exception);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the previous package"));
    // Hidden files are listed too, so a part file left by the failed export would show here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("package.mdb")});
    // An open transaction left on the sender would hold up the exports and the UPDATE that follow.
    EXPECT_FALSE(sender->inTransaction());

    // a folder that is not there, a path that is a folder, a deleted candidate
    const auto message = [&](const QList<qint64> &ids, const QString &target) {
        try {
            PackageExport(*sender, kPassword).write(ids, target);
        } catch (const shell::AppError &e) {
            return e.message();
        }
        return QString();
    };
    const QString missing = t.path(QStringLiteral("nowhere/p.mdb"));
    EXPECT_EQ(message({id}, missing), QStringLiteral("无法向文件 %1 中写入数据：文件夹 %2 不存在。").arg(missing, t.path(QStringLiteral("nowhere"))));
    EXPECT_EQ(message({id}, folder), QStringLiteral("无法向文件 %1 中写入数据：这是一个文件夹。").arg(folder));
    // the open database itself, however it is named
    const QString own = message({id}, QFileInfo(sender->path()).absolutePath() + QStringLiteral("/./") + QFileInfo(sender->path()).fileName());
    // The "/./" makes the path differ as text from the sender's own while naming the same file, so
    // comparing the strings alone would not recognise it.
    EXPECT_TRUE(own.contains(QStringLiteral("正在使用的数据库"))) << own.toStdString();
    // The refused export must not have written into the open database.
    EXPECT_EQ(sender->scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    // Deletion here is a mark on the row: the candidate is still in the table, and the export must
    // refuse it by the mark.
    sender->exec(QStringLiteral("UPDATE 候选人 SET 是否删除 = '是' WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    EXPECT_TRUE(message({id}, path).contains(QStringLiteral("已删除")));
}
