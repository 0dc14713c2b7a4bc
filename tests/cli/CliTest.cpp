/*
 * Runs the built command-line program as a separate process against throwaway databases and judges
 * it by exit status, standard output, standard error and what is in the files afterwards. Exit
 * status 0 means done, 1 a check that found incomplete candidates, 2 a refusal or failure. Most
 * tests fill a database through a connection in a block of its own, which closes it before the
 * program opens the file, and then go through a table of argument lists with expected texts. In
 * the first test the steps depend on each other, as an export makes the package that later imports
 * read. Databases start without a chosen channel, so a test that imports has to set it first.
 */
#include "BackupStore.h"
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "CompletenessCheck.h"
#include "Connection.h"
#include "DatabaseBuilder.h"
#include "ExchangeTestSupport.h"
#include "JpegWriter.h"
#include "PackageExport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

using test::CliRun;

namespace {

CliRun cli(const QStringList &arguments) { return test::runCli(arguments, 60000); }
QString installationPassword() { return test::cliInstallationPassword(); }

// The new database has no candidates and no nomination settings; the program refuses an import
// into it until the settings are made.
QString build(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, installationPassword());
    return path;
}

// False also when fewer bytes were written than given, so a test does not go on with half a file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(Cli, CommandsDoThePagesWorkAndAnswerWithTheirExitStatus)
{
    QTemporaryDir dir;
    const QString sender = build(dir, QStringLiteral("sender.mdb"));
    const QString receiver = build(dir, QStringLiteral("receiver.mdb"));
    // Only the receiver gets the settings. The sender stays without them on purpose, for the step
    // that expects its import to be refused. The connection is a temporary and closed again at the
    // end of the statement.
    test::setSettings(*db::Connection::open(receiver, installationPassword()), QStringLiteral("5"), QStringLiteral("82"),
                      QStringLiteral("0"));
    qint64 complete = 0;
    qint64 incomplete = 0;
    {
        auto c = db::Connection::open(sender, installationPassword());
        test::CandidateFactory factory(*c, {32, 1, 2});
        complete = factory.add(1, {{QStringLiteral("姓名"), QStringLiteral("林清远")}});
        // The null subject is what makes this candidate incomplete, and the check must name
        // exactly that item.
        incomplete = factory.add(2, {{QStringLiteral("姓名"), QStringLiteral("苏雨桐")}, {QStringLiteral("学科ID"), QVariant()}});
    }
    const QString package = dir.filePath(QStringLiteral("package.mdb"));
    const QString db = QStringLiteral("--database");
    const QString id = QString::number(complete);

    // An empty inOut or inErr accepts any text, as every string contains the empty one.
    struct Step {
        QStringList arguments;
        int status;
        QString inOut; // part of standard output
        QString inErr; // part of standard error
    };
    // The order is part of the test. The export of both candidates writes the package that the
    // imports need. Into the empty receiver the first import adds 2, the second finds them there
    // and keeps 2, and the two with --replace yes replace 2 each. The faulty calls in between must
    // not disturb this: an import with "maybe" is refused before it changes anything, so the first
    // good one still finds an empty receiver.
    const std::vector<Step> steps{
        {{QStringLiteral("--help")}, 0, QStringLiteral("退出状态"), {}},
        {{QStringLiteral("import"), QStringLiteral("--help")}, 0, QStringLiteral("--replace"), {}},
        {{}, 2, {}, QStringLiteral("缺少命令")},
        {{db, sender, QStringLiteral("nonsense")}, 2, {}, QStringLiteral("未知的命令")},
        {{db, dir.filePath(QStringLiteral("none.mdb")), QStringLiteral("list")}, 2, {}, QStringLiteral("无法打开数据库")},
        {{db, sender, QStringLiteral("list")}, 0, QStringLiteral("%1\t林清远\t").arg(complete), {}},
        {{db, sender, QStringLiteral("check"), QStringLiteral("--id"), id}, 0, QStringLiteral("信息:林清远 数据校验成功！\n数据校验成功!\n"), {}},
        {{db, sender, QStringLiteral("check"), QStringLiteral("--all")}, 1, QStringLiteral("信息:苏雨桐 未填写基本信息 学科\n"), {}},
        {{db, sender, QStringLiteral("check")}, 2, {}, QStringLiteral("--all")},
        {{db, sender, QStringLiteral("check"), QStringLiteral("--all"), QStringLiteral("--id"), id}, 2, {}, QStringLiteral("--all")},
        {{db, sender, QStringLiteral("check"), QStringLiteral("--id"), QStringLiteral("999")}, 2, {}, QStringLiteral("找不到候选人")},
        {{db, sender, QStringLiteral("export"), QStringLiteral("--all")}, 2, {}, QStringLiteral("--out")},
        {{db, sender, QStringLiteral("export"), QStringLiteral("--out"), package, QStringLiteral("--id"), id,
          QString::number(incomplete)},
         0, QStringLiteral("数据导出成功"), {}},
        // the folder from --out, the file's name from --name
        {{db, sender, QStringLiteral("export"), QStringLiteral("--out"), dir.path(), QStringLiteral("--name"),
          QStringLiteral("第二批.mdb"), QStringLiteral("--all")},
         0, dir.filePath(QStringLiteral("第二批.mdb")), {}},
        {{db, sender, QStringLiteral("export"), QStringLiteral("--out"), dir.path(), QStringLiteral("--all")}, 2, {},
         QStringLiteral("--name")},
        {{db, sender, QStringLiteral("export"), QStringLiteral("--out"), dir.path(), QStringLiteral("--name"),
          QStringLiteral("x/第三批.mdb"), QStringLiteral("--all")},
         2, {}, QStringLiteral("--name 只给文件名")},
        {{db, receiver, QStringLiteral("import"), QStringLiteral("--replace"), QStringLiteral("maybe"), package}, 2, {}, QStringLiteral("yes 或 no")},
        {{db, receiver, QStringLiteral("import"), dir.filePath(QStringLiteral("none.mdb"))}, 2, {}, QStringLiteral("找不到要导入的数据文件")},
        {{db, receiver, QStringLiteral("import"), package}, 0, QStringLiteral("新增 2 名候选人"), {}},
        {{db, receiver, QStringLiteral("import"), package}, 0, QStringLiteral("保留本地 2 名"), {}},
        {{db, receiver, QStringLiteral("import"), QStringLiteral("--replace"), QStringLiteral("yes"), package}, 0,
         QStringLiteral("替换 2 名"), {}},
        // the dated backup before replacing, in the folder beside the database
        {{db, receiver, QStringLiteral("import"), QStringLiteral("--replace"), QStringLiteral("yes"), package}, 0,
         QStringLiteral("导入前的数据已备份到 %1").arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("备份/receiver-")))), {}},
        {{db, receiver, QStringLiteral("import"), sender}, 2, {}, QStringLiteral("sender.mdb")},
        // the sender never chose its channel
        {{db, sender, QStringLiteral("import"), package}, 2, {}, QStringLiteral("请先完成提名设置")},
        // never over the open database or its companions
        {{db, sender, QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"), sender}, 2, {},
         QStringLiteral("正在使用的数据库")},
        {{db, sender, QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"), sender + QStringLiteral(".bak")}, 2,
         {}, QStringLiteral("正在使用的数据库")},
        {{db, sender, QStringLiteral("export"), QStringLiteral("--all"), QStringLiteral("--out"), dir.filePath(QStringLiteral("no/p.mdb"))},
         2, {}, QStringLiteral("不存在")},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun r = cli(s.arguments);
        EXPECT_EQ(r.status, s.status) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(s.inOut)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(s.inErr)) << r.err.toStdString();
        // Status 1 and 2 have something to say; a success has not. Progress belongs on a terminal,
        // and scripts that take any error output for a failure must not see it.
        if (s.status == 0) {
            EXPECT_TRUE(r.err.isEmpty()) << "no progress noise off a terminal: " << r.err.toStdString();
        }
    }
    // one backup per replacing import, each of the state before it (two candidates), and it opens
    const QList<nomination::BackupEntry> backups =
        nomination::BackupStore(receiver, {}, nomination::BackupRetention(10, 30)).list(installationPassword());
    // Only the two imports with --replace yes make a backup. The one that added and the one that
    // kept the local data make none, so 2 is the exact number.
    ASSERT_EQ(backups.size(), 2);
    for (const nomination::BackupEntry &b : backups) {
        EXPECT_EQ(b.state, nomination::BackupEntry::State::Sound) << b.path.toStdString();
        EXPECT_EQ(b.reason, QStringLiteral("导入替换数据之前"));
        // The state before each replacing import was 2 candidates, so a backup with 0 would have
        // been taken at the wrong time or be incomplete.
        EXPECT_EQ(db::Connection::open(b.path, installationPassword())->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 2);
    }
    auto c = db::Connection::open(receiver, installationPassword());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 2);
    // The sender was exported from, named as an export target and named as an import target, and
    // has kept its 2 candidates through all of it.
    auto s = db::Connection::open(sender, installationPassword());
    EXPECT_EQ(s->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 2) << "the sender is intact";
}

TEST(Cli, AKilledImportLeavesEveryCandidateWholeOrAbsentAndItsPartsAreClearedNextTime)
{
    QTemporaryDir dir;
    const QString sender = build(dir, QStringLiteral("sender.mdb"));
    const QString base = build(dir, QStringLiteral("base.mdb"));
    const QString package = dir.filePath(QStringLiteral("package.mdb"));
    {
        auto c = db::Connection::open(sender, installationPassword());
        // 80 candidates make the import last long enough for a kill to fall into the middle of it.
        test::CandidateFactory factory(*c, {40000, 0, 2});
        QList<qint64> ids;
        for (int i = 1; i <= 80; ++i)
            ids << factory.add(i);
        exchange::PackageExport(*c, installationPassword()).write(ids, package);
        // The base holds one candidate that the package has too, so the import has something to
        // replace and goes through the backup step before it writes.
        auto r = db::Connection::open(base, installationPassword());
        test::setSettings(*r, QStringLiteral("5"), QStringLiteral("82"), QStringLiteral("0"));
        test::CandidateFactory(*r).add(1); // replaced: a dated backup is made first
    }
    // The kill falls at different stages, from the very start to late in the run. On a fast
    // machine the import may be done before the later ones; the test then sees all 80 and still
    // holds.
    for (int delay : {0, 100, 250, 500, 900, 1500}) {
        SCOPED_TRACE(delay);
        const QString receiver = dir.filePath(QStringLiteral("receiver.mdb"));
        // A journal left by the last killed run has to go as well. SQLite would take it for the
        // journal of the new copy and roll old pages back into it.
        for (const QString &f : {receiver, receiver + QStringLiteral("-journal")})
            QFile::remove(f);
        ASSERT_TRUE(QFile::copy(base, receiver));
        // cli() waits until the program ends, so the process is started directly to be killed on
        // the way.
        QProcess run;
        run.setProgram(QStringLiteral(OVRA_CLI));
        run.setArguments({QStringLiteral("--database"), receiver, QStringLiteral("import"), QStringLiteral("--replace"),
                          QStringLiteral("yes"), package});
        run.start();
        ASSERT_TRUE(run.waitForStarted());
        QThread::msleep(delay);
        // On Unix this is SIGKILL, which the program cannot catch, so it gets no chance to roll
        // back or to remove its temporary files.
        run.kill();
        run.waitForFinished();

        // a part of a copy whose writer is gone, as a kill at another moment leaves it
        QProcess ended;
        ended.start(QStringLiteral("true"));
        ended.waitForFinished();
        writeFile(dir.filePath(QStringLiteral(".receiver.mdb.%1.0123abcd.part").arg(ended.processId() ? ended.processId() : 999999)), "x");
        // An ordinary command has to be enough for recovery: it must open the database the kill
        // left behind and clear the leftover parts without being asked to.
        const CliRun next = cli({QStringLiteral("--database"), receiver, QStringLiteral("list")});
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        // The parts begin with a dot. Without QDir::Hidden they would not be listed, and the check
        // would pass even with all of them still there.
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());

        auto r = db::Connection::open(receiver, installationPassword());
        QStringList faults;
        // Compares the receiver with the package candidate by candidate. It returns those that are
        // present and puts what it finds to be only partly there into faults.
        const QStringList present = test::wholeOrAbsent(*r, package, installationPassword(), faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        // Anything between, such as 37, would mean that part of the file had been committed before
        // the kill.
        EXPECT_TRUE(present.isEmpty() || present.size() == 80) << "one transaction per file: " << present.size();
    }
}

// Usage faults and empty work are told in Chinese, without the parser's English.
TEST(Cli, UsageFaultsAndNothingToDoAreToldInChinese)
{
    QTemporaryDir dir;
    // With no candidates in it, the check of all candidates has nothing to work on, which is one
    // of the cases below.
    const QString empty = build(dir, QStringLiteral("empty.mdb"));
    const QString db = QStringLiteral("--database");
    // Every case fails with a text of its own, and the arguments name the database first so that
    // nothing but the intended fault is met.
    const struct {
        QStringList arguments;
        int status;
        QString inErr;
    } cases[] = {
        {{db, empty, QStringLiteral("list"), QStringLiteral("--json")}, 2, QStringLiteral("没有选项“--json”。")},
        {{db, empty, QStringLiteral("check"), QStringLiteral("--id")}, 2, QStringLiteral("选项“--id”之后缺少值。")},
        {{db, empty, QStringLiteral("list"), QStringLiteral("extra")}, 2, QStringLiteral("多余的参数：extra。")},
        {{db, empty, QStringLiteral("print")}, 2, QStringLiteral("请用 --id 给出一名候选人。")},
        {{db, empty, QStringLiteral("check"), QStringLiteral("--all")}, 2, QStringLiteral("没有可校验的数据")},
        {{db, empty, QStringLiteral("list"), QStringLiteral("--format"), QStringLiteral("xml")}, 2, QStringLiteral("没有输出格式“xml”")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun r = cli(k.arguments);
        EXPECT_EQ(r.status, k.status);
        EXPECT_TRUE(r.err.contains(k.inErr)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown")) || r.err.contains(QStringLiteral("Missing")))
            << r.err.toStdString();
        // A check over no candidates must not pass for a successful one: it finds no fault, but it
        // has not looked at anything either.
        EXPECT_FALSE(r.out.contains(QStringLiteral("成功"))) << r.out.toStdString();
    }
}

// For scripts: check and list as JSON, the same verdict and exit status as
// the text; hints on values that look wrong follow the check's lines.
TEST(Cli, CheckAndListAnswerInJsonAndTellHintsApart)
{
    QTemporaryDir dir;
    const QString database = build(dir, QStringLiteral("local.mdb"));
    qint64 complete = 0;
    qint64 incomplete = 0;
    {
        auto c = db::Connection::open(database, installationPassword());
        test::CandidateFactory factory(*c, {32, 1, 2});
        complete = factory.add(1, {{QStringLiteral("姓名"), QStringLiteral("林清远")}});
        // a wrong check character: a hint, not a missing item
        incomplete = factory.add(2, {{QStringLiteral("姓名"), QStringLiteral("苏雨桐")}, {QStringLiteral("学科ID"), QVariant()},
                                     {QStringLiteral("二级学科ID"), QVariant()}, {QStringLiteral("证件类型"), QStringLiteral("身份证")},
                                     {QStringLiteral("证件号码"), QStringLiteral("110105194912310021")},
                                     {QStringLiteral("出生日期"), QStringLiteral("1949-12-31 00:00:00")}});
    }
    const QString db = QStringLiteral("--database");
    // The first 17 digits, each multiplied by its weight, add up to 167, and 167 mod 11 = 2 stands
    // for X, while the number ends in 1. The birth date stored for the candidate agrees with the
    // digits 19491231, so the check character is the only thing to hint at.
    const QString hint = QStringLiteral("提示:苏雨桐 身份证号码 110105194912310021 的校验码不正确（应为 X）");

    const CliRun text = cli({db, database, QStringLiteral("check"), QStringLiteral("--all")});
    EXPECT_EQ(text.status, 1);
    // The hint comes after the closing verdict, so it cannot be read as one of the reasons for it.
    // Status 1 comes from the missing items alone.
    EXPECT_TRUE(text.out.endsWith(exchange::CompletenessCheck::failedLine() + QLatin1Char('\n') + hint + QLatin1Char('\n'))) << text.out.toStdString();

    const CliRun json = cli({db, database, QStringLiteral("check"), QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(json.status, 1) << json.err.toStdString();
    const QJsonArray checked = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // An ASSERT, as the elements are accessed by position below. Output that is not JSON gives an
    // empty array and stops here too.
    ASSERT_EQ(checked.size(), 2) << json.out.toStdString();
    const QJsonObject good = checked[0].toObject();
    EXPECT_EQ(good[QStringLiteral("ID")].toInteger(), complete);
    EXPECT_EQ(good[QStringLiteral("姓名")].toString(), QStringLiteral("林清远"));
    EXPECT_TRUE(good[QStringLiteral("complete")].toBool());
    EXPECT_TRUE(good[QStringLiteral("missing")].toArray().isEmpty());
    // The complete candidate still has both keys, with empty arrays, so a script can read them
    // without asking whether they exist.
    EXPECT_TRUE(good[QStringLiteral("hints")].toArray().isEmpty());
    const QJsonObject bad = checked[1].toObject();
    EXPECT_EQ(bad[QStringLiteral("ID")].toInteger(), incomplete);
    EXPECT_FALSE(bad[QStringLiteral("complete")].toBool());
    // Both empty fields are reported, but only the subject is marked as required. The order and
    // the full set of keys are compared as well.
    EXPECT_EQ(bad[QStringLiteral("missing")].toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("group"), QStringLiteral("基本信息")}, {QStringLiteral("item"), QStringLiteral("学科")},
                                      {QStringLiteral("required"), true}},
                          QJsonObject{{QStringLiteral("group"), QStringLiteral("基本信息")}, {QStringLiteral("item"), QStringLiteral("二级学科")},
                                      {QStringLiteral("required"), false}}}));
    // The text line starts with the label and the candidate's name, which in JSON stand elsewhere.
    // Cutting after the first space leaves the hint from "身份证号码" onwards, and that is what the
    // array must hold.
    EXPECT_EQ(bad[QStringLiteral("hints")].toArray(), QJsonArray{hint.mid(hint.indexOf(QLatin1Char(' ')) + 1)});

    const CliRun one = cli({db, database, QStringLiteral("check"), QStringLiteral("--id"), QString::number(complete), QStringLiteral("--format"),
                            QStringLiteral("json")});
    EXPECT_EQ(one.status, 0);
    // A single candidate still comes as an array, so a script needs only one way of reading the
    // answer.
    EXPECT_EQ(QJsonDocument::fromJson(one.out.toUtf8()).array().size(), 1);
    const CliRun unknown = cli({db, database, QStringLiteral("check"), QStringLiteral("--id"), QStringLiteral("999"), QStringLiteral("--format"),
                                QStringLiteral("json")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("找不到候选人"))) << unknown.err.toStdString();
    // A script must not find the beginning of an array on standard output when the run has failed.
    EXPECT_TRUE(unknown.out.isEmpty()) << "no half answer: " << unknown.out.toStdString();

    const CliRun list = cli({db, database, QStringLiteral("list"), QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(list.status, 0);
    const QJsonArray listed = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(listed.size(), 2) << list.out.toStdString();
    // Comparing whole objects also fails on an additional key, so the set of fields scripts rely
    // on stays fixed.
    EXPECT_EQ(listed[1].toObject(), (QJsonObject{{QStringLiteral("ID"), incomplete}, {QStringLiteral("姓名"), QStringLiteral("苏雨桐")},
                                                 {QStringLiteral("证件号码"), QStringLiteral("110105194912310021")}}));
}

TEST(Cli, PhotoStoresOnlyAWideEnoughJpeg)
{
    QTemporaryDir dir;
    const QString database = build(dir, QStringLiteral("local.mdb"));
    qint64 id = 0;
    QByteArray before;
    {
        auto c = db::Connection::open(database, installationPassword());
        id = test::CandidateFactory(*c).add(1);
        // The photo the factory stored, kept as the mark by which a refused photo is seen to have
        // changed nothing.
        before = c->scalar(QStringLiteral("SELECT 照片 FROM 候选人补充信息 WHERE 候选人ID = :ID"), {{QStringLiteral("ID"), id}}).toByteArray();
    }
    // Paints each pixel the same grey, since only the size of the picture matters here.
    const auto grey = [](int, int, std::uint8_t *bgr) { bgr[0] = bgr[1] = bgr[2] = 128; };
    // 320 pixels are too few and 640 are enough. The height is 480 in both, so the width alone
    // decides.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("narrow.jpg")), test::JpegWriter::encode(320, 480, grey)));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("text.jpg")), QByteArray("not a picture")));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("wide.jpg")), test::JpegWriter::encode(640, 480, grey)));
    // The candidate is passed as text, so a number that belongs to nobody can be tried the same
    // way.
    const auto photo = [&](const QString &file, const QString &candidate) {
        return cli({QStringLiteral("--database"), database, QStringLiteral("photo"), QStringLiteral("--id"), candidate,
                    dir.filePath(file)});
    };
    // Opens a new connection for each look, so it reads what the program has committed and holds
    // nothing open while the program runs.
    const auto stored = [&] {
        auto c = db::Connection::open(database, installationPassword());
        return c->scalar(QStringLiteral("SELECT 照片 FROM 候选人补充信息 WHERE 候选人ID = :ID"), {{QStringLiteral("ID"), id}}).toByteArray();
    };

    const std::pair<QString, QString> refusals[] = {
        {QStringLiteral("narrow.jpg"), QStringLiteral("宽度不足")},
        {QStringLiteral("text.jpg"), QStringLiteral("不是完整的 JPEG 图片")},
        {QStringLiteral("missing.jpg"), QStringLiteral("不存在")},
    };
    // Each refusal must give its own reason, say that the photo was not saved, and leave the
    // stored bytes as they were.
    for (const auto &[refused, reason] : refusals) {
        const CliRun r = photo(refused, QString::number(id));
        EXPECT_EQ(r.status, 2) << refused.toStdString();
        EXPECT_TRUE(r.err.contains(reason) && r.err.contains(QStringLiteral("照片未保存"))) << r.err.toStdString();
        EXPECT_EQ(stored(), before) << refused.toStdString();
    }
    // A good picture for an unknown candidate is refused as well. It comes before the successful
    // call, so the photo stored below can only be the work of that one.
    EXPECT_EQ(photo(QStringLiteral("wide.jpg"), QStringLiteral("999")).status, 2);
    EXPECT_EQ(photo(QStringLiteral("wide.jpg"), QString::number(id)).status, 0);
    const QByteArray bitmap = stored();
    // The height occupies bytes 22 to 25, so 26 bytes are the least that the reads below need.
    ASSERT_GE(bitmap.size(), 26);
    // The signature of a BMP file: the JPEG has been converted and not stored as it came.
    EXPECT_EQ(bitmap.left(2), QByteArray("BM"));
    // BMP numbers have their lowest byte first. The bytes 40 01 00 00 in hex give 64 + 1 * 256 =
    // 320. The casts to quint8 matter because a char of 0x80 or more may be negative and would set
    // all the higher bits.
    const auto le32 = [&](int at) {
        return int(quint8(bitmap[at]) | quint8(bitmap[at + 1]) << 8 | quint8(bitmap[at + 2]) << 16 | quint8(bitmap[at + 3]) << 24);
    };
    // Offsets 18 and 22 hold the width and height in a BMP header. The picture of 640 by 480 is
    // stored at half its size, 320 by 240, with its proportions kept.
    EXPECT_EQ(le32(18), 320);
    EXPECT_EQ(le32(22), 240);
}
