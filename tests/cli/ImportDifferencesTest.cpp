/*
 * Runs the program's import with --dry-run and checks the differences it reports between a package
 * and the receiver's own rows, once as text and once as JSON. Both tests start from the same
 * fixture, which exports two candidates, imports them for real into a receiver, alters the first
 * candidate in the sender and exports both again. The tests pass that second package to the
 * program and compare its output with IDs and old values the fixture kept. The order inside the
 * fixture matters: the first package has to be written before the sender's rows change, or both
 * packages would hold the same data.
 */
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "ExchangeTestSupport.h"
#include "PackageExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

// Builds a new database from the schema and row directories given as compile-time macros and
// returns its full path, so that a call can serve as a member initialiser below.
QString build(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, test::cliInstallationPassword());
    return path;
}

QString u(const char *s) { return QString::fromUtf8(s); }

// A package sent again after the sender changed one of its two candidates,
// against a receiver that imported the first package: what the dry run
// says changes, and that it says nothing changes for the other one.
struct Resubmitted {
    // Stays the first member: the initialisers of receiver and second use it, and members are
    // initialised in the order of declaration. It is also destroyed last, which removes the folder
    // with the databases.
    QTemporaryDir dir;
    QString receiver = build(dir, u("receiver.mdb"));
    QString second = dir.filePath(u("second.mdb"));
    qint64 changedLocal = 0;
    qint64 sameLocal = 0;
    QString oldSpeciality;
    QString removedPrize;

    Resubmitted()
    {
        const QString password = test::cliInstallationPassword();
        const QString sender = build(dir, u("sender.mdb"));
        const QString first = dir.filePath(u("first.mdb"));
        // Stays open to the end of the constructor, because the second export reads the changes
        // made through it.
        auto s = db::Connection::open(sender, password);
        test::setSettings(*s, u("5"), u("82"), u("0"));
        test::CandidateFactory factory(*s, {2048, 2, 5});
        const qint64 a = factory.add(1, {{u("姓名"), u("林清远")}});
        const qint64 b = factory.add(2, {{u("姓名"), u("苏雨桐")}});
        exchange::PackageExport(*s, password).write({a, b}, first);
        {
            // This connection ends with the block, before the program opens the same file.
            auto r = db::Connection::open(receiver, password);
            // another department: the import writes its own 遴选部门ID, which is no difference
            test::setSettings(*r, u("5"), u("83"), u("0"));
        }
        const test::CliRun imported = test::runCli({u("--database"), receiver, u("import"), u("--replace"), u("yes"), first}, 60000);
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and gtest does
        // not allow that in a constructor.
        EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
        auto r = db::Connection::open(receiver, password);
        // The IDs are looked up by name because a and b are IDs of the sender's database, and the
        // receiver numbers its own rows.
        changedLocal = r->scalar(u("SELECT ID FROM 候选人 WHERE 姓名 = '林清远'")).toLongLong();
        sameLocal = r->scalar(u("SELECT ID FROM 候选人 WHERE 姓名 = '苏雨桐'")).toLongLong();

        // Read before the update below, since the old value is what the report shows on the local
        // side.
        oldSpeciality = s->scalar(u("SELECT 专业专长 FROM 候选人 WHERE ID = :A"), {{u("A"), a}}).toString();
        const QVariantMap byA{{u("A"), a}};
        s->exec(u("UPDATE 候选人 SET 专业专长 = '量子计算' WHERE ID = :A"), byA);
        s->exec(u("UPDATE 候选人工作单位 SET 全称 = '澄川大学' WHERE 候选人ID = :A"), byA);
        // Uses the same condition and order as the subquery of the DELETE below, so the name kept
        // is that of the row that goes.
        removedPrize = s->scalar(u("SELECT 奖项名称 FROM 候选人科技奖项 WHERE 候选人ID = :A ORDER BY 序号 LIMIT 1"), byA).toString();
        s->exec(u("DELETE FROM 候选人科技奖项 WHERE ID = (SELECT ID FROM 候选人科技奖项 WHERE 候选人ID = :A ORDER BY 序号 LIMIT 1)"), byA);
        s->exec(u("INSERT INTO 候选人论文专著 (候选人ID, 候选人UUID, 增选年度, 序号, 发表年份, 著作名称) "
                  "SELECT ID, 候选人UUID, 增选年度, 3, '2024', '新的论文' FROM 候选人 WHERE ID = :A"),
                byA);
        // only the order of the rows: no difference
        s->exec(u("UPDATE 候选人主要经历 SET 序号 = 3 - 序号 WHERE 候选人ID = :A"), byA);
        // a photograph of the same size with other pixels
        s->exec(u("UPDATE 候选人补充信息 SET 照片 = zeroblob(length(照片)) WHERE 候选人ID = :A"), byA);
        // Candidate b goes out again untouched, which gives the tests their unchanged case.
        exchange::PackageExport(*s, password).write({a, b}, second);
    }
};

} // namespace

TEST(CliImportDifferences, TextNamesEachChangeAndSaysSameForAnUnchangedCandidate)
{
    Resubmitted f;
    const test::CliRun r =
        test::runCli({u("--database"), f.receiver, u("import"), u("--dry-run"), u("--replace"), u("yes"), f.second}, 60000);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Parts are matched one by one, so their order is not checked here. The line for 候选人工作单位.全称
    // ends at its colon because the fixture does not keep the old name. The photograph shows 2048
    // bytes on both sides: zeroblob(length(照片)) kept the size, so the change has to be found in
    // the bytes.
    const QStringList expected{
        u("    与本地 ID %1 的差异（本地 → 数据文件）：").arg(f.changedLocal),
        u("      候选人.专业专长：%1 → 量子计算").arg(f.oldSpeciality),
        u("      候选人工作单位.全称："),
        u("      候选人论文专著：新增一行："), u("；发表年份：2024；著作名称：新的论文\n"),
        u("      候选人科技奖项：删除一行："),
        u("      候选人补充信息.照片：已改变（本地 2048 字节 → 数据文件 2048 字节）"),
        u("    与本地 ID %1：与本地数据相同").arg(f.sameLocal),
    };
    for (const QString &part : expected)
        EXPECT_TRUE(r.out.contains(part)) << "missing: " << part.toStdString() << "\nin:\n" << r.out.toStdString();
    // The text leaves out a document that did not change, while the JSON below lists it as the
    // same.
    EXPECT_FALSE(r.out.contains(u("主要成就文档"))) << r.out.toStdString();
    // The fixture set 序号 to 3 - 序号, which turns 1 into 2 and 2 into 1, so a pair of rows swaps
    // places with its contents intact.
    EXPECT_FALSE(r.out.contains(u("候选人主要经历"))) << "a new order is no difference\n" << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(u("遴选部门ID"))) << "the import keeps the local department\n" << r.out.toStdString();
}

TEST(CliImportDifferences, JsonCarriesEveryDifference)
{
    Resubmitted f;
    const test::CliRun r = test::runCli(
        {u("--database"), f.receiver, u("import"), u("--dry-run"), u("--format"), u("json"), f.second}, 60000);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonArray files = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // The size checks are fatal because the indexing after them relies on these elements.
    ASSERT_EQ(files.size(), 1);
    const QJsonArray candidates = files[0].toObject()[u("candidates")].toArray();
    ASSERT_EQ(candidates.size(), 2);

    // --replace no: the differences are shown all the same, for deciding
    const QJsonObject changed = candidates[0].toObject();
    EXPECT_EQ(changed[u("action")].toString(), u("refused"));
    const QJsonArray diffs = changed[u("differences")].toArray();
    // One entry, for the one local candidate this one is compared with.
    ASSERT_EQ(diffs.size(), 1);
    const QJsonObject d = diffs[0].toObject();
    EXPECT_EQ(d[u("localID")].toInteger(), f.changedLocal);
    EXPECT_FALSE(d[u("same")].toBool());
    QStringList fields;
    for (const QJsonValue &v : d[u("fields")].toArray())
        fields << v[u("table")].toString() + u(".") + v[u("column")].toString() + u("=") + v[u("package")].toString();
    // The whole list is compared, so an extra field, such as the department, would fail here as
    // well as a missing one.
    EXPECT_EQ(fields, (QStringList{u("候选人.专业专长=量子计算"), u("候选人工作单位.全称=澄川大学")}));
    EXPECT_EQ(d[u("fields")].toArray()[0][u("local")].toString(), f.oldSpeciality);
    QStringList rows;
    for (const QJsonValue &v : d[u("rows")].toArray())
        rows << v[u("table")].toString() + u(" ") + v[u("change")].toString();
    // Reordered rows would appear here as additional entries if the position counted as a
    // difference.
    EXPECT_EQ(rows, (QStringList{u("候选人科技奖项 removed"), u("候选人论文专著 added")}));
    EXPECT_TRUE(d[u("rows")].toArray()[0][u("text")].toString().contains(f.removedPrize));
    QStringList documents;
    for (const QJsonValue &v : d[u("documents")].toArray())
        documents << v[u("column")].toString() + (v[u("changed")].toBool() ? u(" changed") : u(" same"));
    EXPECT_EQ(documents, (QStringList{u("照片 changed"), u("主要成就文档 same")}));

    const QJsonArray unchanged = candidates[1].toObject()[u("differences")].toArray();
    ASSERT_EQ(unchanged.size(), 1);
    EXPECT_TRUE(unchanged[0][u("same")].toBool());
    EXPECT_TRUE(unchanged[0][u("fields")].toArray().isEmpty());
    EXPECT_TRUE(unchanged[0][u("rows")].toArray().isEmpty());
    // Both documents are listed even for an unchanged candidate, so a non-empty list here does not
    // mean that something differs.
    EXPECT_EQ(unchanged[0][u("documents")].toArray().size(), 2);
}
