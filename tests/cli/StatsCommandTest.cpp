// ovra-cli stats as a program: the tables for people, the JSON for scripts,
// the filters and the usage faults.
#include "CandidateFactory.h"
#include "CliRunner.h"
#include "Connection.h"
#include "DatabaseBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

test::CliRun cli(const QStringList &arguments) { return test::runCli(arguments, 60000); }

// Three live candidates in 2027: two men of division 1 (channel 2, one complete),
// a woman of division 2 (channel 5, complete), and a deleted one.
QString collection(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("stats.mdb"));
    tools::DatabaseBuilder(QStringLiteral(OVRA_SCHEMA_DIR), {QStringLiteral(OVRA_ROWS_DIR)}).build(path, test::cliInstallationPassword());
    // c is local to this function, so the handle is gone before a test starts the program on the
    // same file.
    auto c = db::Connection::open(path, test::cliInstallationPassword());
    // Unit and degree are the same for everyone; name, sex, birth date and division are what a
    // test can tell people apart by.
    const auto person = [](const char *name, const char *sex, const char *birth, int division) {
        return QVariantMap{{QStringLiteral("姓名"), QString::fromUtf8(name)},
                           {QStringLiteral("性别"), QString::fromUtf8(sex)},
                           {QStringLiteral("出生日期"), QString::fromUtf8(birth)},
                           {QStringLiteral("拟提名学部ID"), division},
                           {QStringLiteral("推荐单位名称"), QStringLiteral("澄川物理学会")},
                           {QStringLiteral("最高学位ID"), 1}};
    };
    // The last number in the braces is the channel: 2 for the two men, 5 for the two women.
    test::CandidateFactory(*c, {16, 1, 2}).add(1, person("林清远", "男", "1968-03-01 00:00:00", 1));
    const qint64 incomplete = test::CandidateFactory(*c, {16, 1, 2}).add(2, person("周子墨", "男", "1975-03-01 00:00:00", 1));
    // Clearing this one field is what makes the second man incomplete, so the live candidates
    // count 3 in total and 2 complete.
    c->exec(QStringLiteral("UPDATE 候选人 SET 学科ID = NULL WHERE ID = :ID"), {{QStringLiteral("ID"), incomplete}});
    test::CandidateFactory(*c, {16, 1, 5}).add(3, person("苏雨桐", "女", "1970-03-01 00:00:00", 2));
    // The deleted woman shares division 2 and channel 5 with the live one. If she were counted,
    // the total would be 4 and --channel 5 would give 2 instead of 1.
    QVariantMap gone = person("沈已删", "女", "1970-03-01 00:00:00", 2);
    gone.insert(QStringLiteral("是否删除"), QStringLiteral("是"));
    test::CandidateFactory(*c, {16, 1, 5}).add(4, gone);
    return path;
}

// columns the text takes on a terminal (Han two)
int width(const QString &text)
{
    // Alignment is measured in columns, not characters: "合计 3" has four characters but takes 2 + 2
    // + 1 + 1 = 6 columns.
    int w = 0;
    for (const QChar ch : text)
        w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

} // namespace

TEST(CliStats, TextTablesAreAlignedAndCarryTheirTotals)
{
    // The directory is removed with its contents when dir goes out of scope, so dir has to outlive
    // every run on the database in it.
    QTemporaryDir dir;
    const QString db = collection(dir);
    const test::CliRun run = cli({QStringLiteral("--database"), db, QStringLiteral("stats")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // indexOf compares whole lines, so the title must stand alone on its line; -1 means it is
    // absent.
    const qsizetype at = lines.indexOf(QStringLiteral("按拟提名学部"));
    ASSERT_GE(at, 0) << run.out.toStdString();
    // title, header, rule, two divisions, the total
    const QStringList table = lines.mid(at + 1, 5);
    // mid returns fewer lines when the output ends early; this stops the test before table[4] is
    // read out of range.
    ASSERT_EQ(table.size(), 5);
    EXPECT_TRUE(table[0].startsWith(QStringLiteral("拟提名学部")));
    EXPECT_TRUE(table[2].startsWith(QStringLiteral("机械与运载工程学部")));
    // Division 1 holds both men, one of them complete. The leading space keeps a count such as 12
    // from passing as 2, and the run of spaces pins the column width.
    EXPECT_TRUE(table[2].endsWith(QStringLiteral(" 2         1"))) << table[2].toStdString();
    EXPECT_TRUE(table[3].startsWith(QStringLiteral("信息与电子工程学部")));
    EXPECT_TRUE(table[4].startsWith(QStringLiteral("合计")));
    // The sums of the two divisions: 2 + 1 candidates and 1 + 1 complete.
    EXPECT_TRUE(table[4].endsWith(QStringLiteral(" 3         2"))) << table[4].toStdString();
    // table[1] is the rule under the header, and every other line must be exactly as wide.
    for (const QString &l : {table[0], table[1], table[2], table[3], table[4]})
        EXPECT_EQ(width(l), width(table[1])) << l.toStdString();
    for (const char *title : {"按提名（推荐）单位", "按提名渠道", "按性别", "按2027年年龄", "按最高学位", "按材料是否齐全"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(title))) << title;
}

TEST(CliStats, JsonHasAStableShapeAndTheFiltersNarrowIt)
{
    QTemporaryDir dir;
    const QString db = collection(dir);
    struct Case {
        QStringList options;
        int total;
        int complete;
        QStringList sexes;
    };
    // Worked from the collection: channel 5 leaves the one live woman, division 1 the two men with
    // one complete, and incomplete only the man without a discipline. The sexes are compared in
    // order, so 男 must come before 女.
    const std::vector<Case> cases{
        {{}, 3, 2, {QStringLiteral("男"), QStringLiteral("女")}},
        {{QStringLiteral("--channel"), QStringLiteral("5")}, 1, 1, {QStringLiteral("女")}},
        {{QStringLiteral("--division"), QStringLiteral("1")}, 2, 1, {QStringLiteral("男")}},
        {{QStringLiteral("--only"), QStringLiteral("incomplete")}, 1, 0, {QStringLiteral("男")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.options.join(QLatin1Char(' ')).toStdString());
        const test::CliRun run = cli(QStringList{QStringLiteral("--database"), db, QStringLiteral("stats"), QStringLiteral("--format"),
                                                 QStringLiteral("json")} +
                                     k.options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // Output that is not JSON yields an empty object here, so the year reads as 0 and the next
        // check fails without a crash.
        const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(doc.value(QStringLiteral("year")).toInt(), 2027);
        const QJsonArray tables = doc.value(QStringLiteral("tables")).toArray();
        QStringList keys;
        for (const auto &t : tables) {
            const QJsonObject o = t.toObject();
            keys << o.value(QStringLiteral("key")).toString();
            // Every table splits the same filtered candidates in its own way, so total and
            // complete must agree in all of them.
            EXPECT_EQ(o.value(QStringLiteral("total")).toInt(), k.total);
            EXPECT_EQ(o.value(QStringLiteral("complete")).toInt(), k.complete);
            if (o.value(QStringLiteral("key")).toString() == QLatin1String("sex")) {
                QStringList sexes;
                for (const auto &r : o.value(QStringLiteral("rows")).toArray())
                    sexes << r.toObject().value(QStringLiteral("label")).toString();
                EXPECT_EQ(sexes, k.sexes);
            }
        }
        // Fixes the order of the tables as well as their names. It also catches an empty array,
        // for which the loop above would check nothing.
        EXPECT_EQ(keys, (QStringList{QStringLiteral("division"), QStringLiteral("unit"), QStringLiteral("channel"), QStringLiteral("sex"),
                                     QStringLiteral("age"), QStringLiteral("degree"), QStringLiteral("complete")}));
    }
}

TEST(CliStats, BadFiltersAreUsageFaults)
{
    QTemporaryDir dir;
    const QString db = collection(dir);
    // One value that is not a number, one unknown word and one unknown format. Each must end with
    // status 2, a message on the error stream and no output.
    for (const QStringList &bad : {QStringList{QStringLiteral("--channel"), QStringLiteral("x")},
                                   QStringList{QStringLiteral("--only"), QStringLiteral("half")},
                                   QStringList{QStringLiteral("--format"), QStringLiteral("xml")}}) {
        const test::CliRun run = cli(QStringList{QStringLiteral("--database"), db, QStringLiteral("stats")} + bad);
        EXPECT_EQ(run.status, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.out.isEmpty());
    }
}
