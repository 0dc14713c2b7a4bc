/*
 * Checks that import with --dry-run describes what an import would do and leaves the database
 * files untouched. The test builds a sender, a receiver holding one of the sender's people, and a
 * database without settings, then writes a package of three candidates and a committee group. It
 * records the state of both target files, runs the program over a table of argument lists and once
 * more for JSON, and compares the states again. The real import comes last, because it changes the
 * receiver and has to reach the counts announced before.
 */
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "ExchangeTestSupport.h"
#include "PackageExport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

// Builds a new database from the schema and row directories given as compile-time macros and
// returns its path. Nothing is chosen in it yet, so a test that needs settings has to write them
// itself.
QString build(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, test::cliInstallationPassword());
    return path;
}

// what a dry run must leave as it was: the file's bytes and time, and no companion
struct FileState {
    // The hash finds changed contents, and the time finds a file written again with the same
    // bytes.
    QByteArray hash;
    QDateTime modified;
    QStringList companions;
    // Compares member by member, so a difference in one of the three is enough to make two states
    // unequal.
    bool operator==(const FileState &) const = default;
};

// Records a file for comparison before and after a run. The hash stays empty if the file cannot be
// opened. The backup folder is looked for beside the file, so databases in one folder share it,
// and a backup made for one of them would show in the state of the other.
FileState stateOf(const QString &path)
{
    QFile f(path);
    FileState s;
    if (f.open(QIODevice::ReadOnly))
        s.hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    s.modified = QFileInfo(path).lastModified();
    // SQLite keeps its rollback journal and its write-ahead log beside the database under these
    // suffixes.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFile::exists(path + QLatin1String(suffix)))
            s.companions << path + QLatin1String(suffix);
    // the folder of the dated backups
    if (const QString backups = QFileInfo(path).dir().filePath(QStringLiteral("备份")); QFileInfo::exists(backups))
        s.companions << backups;
    return s;
}

} // namespace

// The dry run tells what the import would do, per candidate and for the
// committee, and changes nothing; the real import then does what it said.
TEST(CliImportDryRun, TellsNewReplaceAndRefusedAndChangesNothing)
{
    QTemporaryDir dir;
    const QString password = test::cliInstallationPassword();
    const QString sender = build(dir, QStringLiteral("sender.mdb"));
    const QString receiver = build(dir, QStringLiteral("receiver.mdb"));
    const QString unset = build(dir, QStringLiteral("unset.mdb")); // no channel chosen
    const QString package = dir.filePath(QStringLiteral("package.mdb"));
    // Declared outside the block below because the expected texts need the ID after the
    // connections are gone.
    qint64 local = 0;
    {
        // Both connections end with this block, before the file states are recorded and before the
        // program opens the receiver.
        auto s = db::Connection::open(sender, password);
        test::setSettings(*s, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        test::CandidateFactory factory(*s, {32, 1, 5});
        // A braced list is evaluated from left to right, so the candidates are created in this
        // order, which the JSON checks rely on when they index the result.
        const QList<qint64> ids{factory.add(1, {{QStringLiteral("姓名"), QStringLiteral("林清远")}}),
                                factory.add(2, {{QStringLiteral("姓名"), QStringLiteral("苏雨桐")}}),
                                factory.add(3, {{QStringLiteral("姓名"), QStringLiteral("周明哲")}})};
        // One group with three members, the 1 and 3 that the committee checks expect below.
        factory.addCommittee(QStringLiteral("{C0000000-0000-0000-0000-000000000001}"), QStringLiteral("第一组"), 3);
        exchange::PackageExport(*s, password).write(ids, package);
        auto r = db::Connection::open(receiver, password);
        test::setSettings(*r, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        // the same person (same number) under the name the receiver knows,
        // changed here after the package was written
        local = test::CandidateFactory(*r, {32, 1, 5})
                    .add(1, {{QStringLiteral("姓名"), QStringLiteral("林晴远")}, {QStringLiteral("修改时间"), QStringLiteral("2030-01-02 03:04:05")}});
        // as an older version left it: an index missing, which opening for work would add
        const QString index = r->scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                       "AND tbl_name = '候选人' LIMIT 1"))
                                  .toString();
        // The query skips indexes whose sql is NULL. Those are the ones SQLite makes itself for
        // UNIQUE and PRIMARY KEY constraints, and they cannot be dropped.
        ASSERT_FALSE(index.isEmpty());
        // If the dry run opened the file in a way that restores the index, the hash recorded below
        // would no longer match.
        r->exec(QStringLiteral("DROP INDEX ") + db::Connection::quoteIdentifier(index));
    }
    // The number comes from the factory, so it is read back from the package. The connection is a
    // temporary and closes at the end of this statement.
    const QString number = db::Connection::open(package, password)
                               ->scalar(QStringLiteral("SELECT 证件号码 FROM 候选人 WHERE 姓名 = '林清远'"))
                               .toString();
    ASSERT_FALSE(number.isEmpty());
    // Recorded after the test's own last write and before the first run, so that a difference
    // found later can only come from the runs.
    const FileState before = stateOf(receiver);
    const FileState unsetBefore = stateOf(unset);
    const QString db = QStringLiteral("--database");
    const QString dry = QStringLiteral("--dry-run");
    const QString lin = QStringLiteral("林清远[证件号码：%1]").arg(number);

    struct Case {
        QStringList arguments;
        QStringList inOut; // lines or parts of lines of standard output
    };
    // The counts follow from three candidates, one of them known to the receiver. Without
    // --replace that one is refused: 2 new, 0 replaced, 1 refused. With --replace yes it is 2, 1,
    // 0. Given the package twice, the first pass counts 2 new and 1 replaced and the second finds
    // all three present, so 2 new and 1 + 3 = 4 replaced. Without settings all three are refused.
    // The last two cases name a file that does not exist and a database that is not a package.
    const std::vector<Case> cases{
        {{db, receiver, QStringLiteral("import"), dry, package},
         {QStringLiteral("  不导入\t%1").arg(lin), QStringLiteral("本地已有证件号码相同的候选人（ID %1 林晴远），不替换，保留本地数据。").arg(local),
          QStringLiteral("\n  新增\t苏雨桐["), QStringLiteral("\n  新增\t周明哲["), QStringLiteral("不导入（--committee no）"),
          QStringLiteral("新增 1 个组"),
          QStringLiteral("试运行：将新增 2 名候选人，替换 0 名，不导入 1 名。本地数据没有改变。")}},
        {{db, receiver, QStringLiteral("import"), dry, QStringLiteral("--replace"), QStringLiteral("yes"), package},
         {QStringLiteral("  替换本地 ID %1\t%2").arg(local).arg(lin), QStringLiteral("本地：林晴远，修改时间 2030-01-02 03:04:05\t注意：本地数据比数据文件中的新"),
          QStringLiteral("试运行：将新增 2 名候选人，替换 1 名，不导入 0 名。")}},
        // a second file sees what the first would have written
        {{db, receiver, QStringLiteral("import"), dry, QStringLiteral("--replace"), QStringLiteral("yes"), package, package},
         {QStringLiteral("  替换“package.mdb”中的同一人\t苏雨桐["), QStringLiteral("试运行：将新增 2 名候选人，替换 4 名，不导入 0 名。")}},
        {{db, unset, QStringLiteral("import"), dry, package},
         {QStringLiteral("  不导入\t%1\t").arg(lin), QStringLiteral("请先完成提名设置"),
          QStringLiteral("试运行：将新增 0 名候选人，替换 0 名，不导入 3 名。")}},
        {{db, receiver, QStringLiteral("import"), dry, dir.filePath(QStringLiteral("none.mdb"))},
         {QStringLiteral("  不能导入：找不到要导入的数据文件！")}},
        {{db, receiver, QStringLiteral("import"), dry, sender},
         {QStringLiteral("  不能导入："), QStringLiteral("sender.mdb")}},
    };
    // The cases share the same databases without a rebuild, so the later counts also depend on the
    // earlier runs having written nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const test::CliRun r = test::runCli(c.arguments, 60000);
        // A file that cannot be imported is part of the plan: the reason goes to standard output,
        // and the status stays 0 with standard error empty.
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        for (const QString &part : c.inOut)
            EXPECT_TRUE(r.out.contains(part)) << "missing: " << part.toStdString() << "\nin:\n" << r.out.toStdString();
    }

    // the same plan as objects, one per file
    const test::CliRun r = test::runCli({db, receiver, QStringLiteral("import"), dry, QStringLiteral("--replace"), QStringLiteral("yes"),
                                         QStringLiteral("--committee"), QStringLiteral("yes"), QStringLiteral("--format"),
                                         QStringLiteral("json"), package, dir.filePath(QStringLiteral("none.mdb"))},
                                        60000);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonArray files = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    // The file that cannot be read keeps its own entry, so the entries match the order of the
    // arguments.
    ASSERT_EQ(files.size(), 2);
    const QJsonObject first = files[0].toObject();
    EXPECT_EQ(first[QStringLiteral("file")].toString(), package);
    EXPECT_TRUE(first[QStringLiteral("refusal")].isNull());
    EXPECT_EQ(first[QStringLiteral("counts")].toObject(),
              (QJsonObject{{QStringLiteral("new"), 2}, {QStringLiteral("replace"), 1}, {QStringLiteral("refused"), 0}}));
    const QJsonObject committee = first[QStringLiteral("committee")].toObject();
    EXPECT_TRUE(committee[QStringLiteral("offered")].toBool());
    EXPECT_TRUE(committee[QStringLiteral("imported")].toBool());
    EXPECT_EQ(committee[QStringLiteral("groupsNew")].toInt(), 1);
    EXPECT_EQ(committee[QStringLiteral("members")].toInt(), 3);
    const QJsonArray candidates = first[QStringLiteral("candidates")].toArray();
    ASSERT_EQ(candidates.size(), 3);
    // The package's name stands on the candidate itself and the receiver's name under "local". The
    // two differ in one character, 清 against 晴, which shows a mix-up of the sides.
    const QJsonObject replaced = candidates[0].toObject();
    EXPECT_EQ(replaced[QStringLiteral("姓名")].toString(), QStringLiteral("林清远"));
    EXPECT_EQ(replaced[QStringLiteral("证件号码")].toString(), number);
    EXPECT_EQ(replaced[QStringLiteral("action")].toString(), QStringLiteral("replace"));
    const QJsonArray localRows = replaced[QStringLiteral("local")].toArray();
    ASSERT_EQ(localRows.size(), 1);
    EXPECT_EQ(localRows[0].toObject()[QStringLiteral("ID")].toInteger(), local);
    EXPECT_EQ(localRows[0].toObject()[QStringLiteral("姓名")].toString(), QStringLiteral("林晴远"));
    // True because the local row was given a change time in 2030, later than the one in the
    // package.
    EXPECT_TRUE(replaced[QStringLiteral("localNewer")].toBool());
    EXPECT_EQ(candidates[1].toObject()[QStringLiteral("action")].toString(), QStringLiteral("new"));
    EXPECT_TRUE(candidates[1].toObject()[QStringLiteral("local")].toArray().isEmpty());
    EXPECT_TRUE(files[1].toObject()[QStringLiteral("refusal")].toString().contains(QStringLiteral("找不到要导入的数据文件")));
    EXPECT_TRUE(files[1].toObject()[QStringLiteral("candidates")].toArray().isEmpty());
    EXPECT_TRUE(files[1].toObject()[QStringLiteral("committee")].isNull()) << "unknown for a file not read";

    EXPECT_EQ(stateOf(receiver), before) << "a dry run writes nothing, not even a backup";
    EXPECT_EQ(stateOf(unset), unsetBefore);

    // the import does what the dry run said
    const test::CliRun real = test::runCli({db, receiver, QStringLiteral("import"), QStringLiteral("--replace"), QStringLiteral("yes"), package}, 60000);
    EXPECT_EQ(real.status, 0) << real.err.toStdString();
    // The same 2, 1 and 0 as the dry run with --replace yes, though the last count is worded as
    // local data kept.
    EXPECT_TRUE(real.out.contains(QStringLiteral("新增 2 名候选人，替换 1 名，保留本地 0 名"))) << real.out.toStdString();
    // Also shows that the comparison does notice a write, which gives the two equal states above
    // their meaning.
    EXPECT_NE(stateOf(receiver), before);
}
