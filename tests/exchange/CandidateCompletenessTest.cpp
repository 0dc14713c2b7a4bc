// The completeness rules read for many candidates at once (the list's 材料
// column) and the hints on values that look wrong, on real databases.
#include "CandidateFactory.h"
#include "CompletenessCheck.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "ExchangeTestSupport.h"
#include "PlausibilityHints.h"
#include "Statement.h"
#include "StatementTrace.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

const QString kPassword = QString::fromLatin1(test::kPassword);

} // namespace

namespace {

QStringList ruleIndexes(db::Connection &c)
{
    QStringList names;
    db::Statement q(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'ix_材料_%'"));
    while (q.step())
        names << q.value(0).toString();
    return names;
}

} // namespace

// The list reads every candidate's 材料 from indexes alone: a rule whose
// expression no longer matches its index would read every row with its
// photograph and documents again, which only shows as a slow list.
TEST(CandidateCompleteness, TheListReadsFromTheRulesIndexesAndOldOnesAreReplaced)
{
    test::TestDatabase t;
    auto c = t.empty();
    test::CandidateFactory(*c, {16, 2, 1}).add(1);
    // a new database has them; one of earlier rules goes on opening
    EXPECT_EQ(ruleIndexes(*c).size(), 5);
    c->execScript(QStringLiteral("CREATE INDEX ix_材料_候选人_00000000 ON 候选人(姓名)"));
    nomination::CompletenessRules::ensureIndexes(*c);
    nomination::CompletenessRules::ensureIndexes(*c); // a second open changes nothing
    const QStringList indexes = ruleIndexes(*c);
    EXPECT_EQ(indexes.size(), 5);
    EXPECT_FALSE(indexes.contains(QStringLiteral("ix_材料_候选人_00000000")));

    {
        db::StatementTrace trace(*c);
        nomination::CompletenessRules::evaluate(*c, nomination::CandidateSelection::notDeleted());
        ASSERT_EQ(trace.statements().size(), 5);
    }
    // the list's counts: each table's rules index read once in one pass, for
    // every candidate as for a large choice of them (never sought candidate by candidate)
    QList<qint64> many{1};
    for (qint64 id = 1000; many.size() <= 200; ++id)
        many << id;
    for (const nomination::CandidateSelection &selection :
         {nomination::CandidateSelection::notDeleted(), nomination::CandidateSelection::of(many)}) {
        QStringList counted;
        {
            db::StatementTrace trace(*c);
            nomination::CompletenessRules::failingCounts(*c, selection);
            ASSERT_EQ(trace.statements().size(), 5);
            counted = trace.plans();
        }
        for (const char *table : {"候选人", "候选人联系信息", "候选人工作单位", "候选人补充信息", "候选人提名院士"}) {
            const QString name = QString::fromUtf8(table);
            const auto read = std::find_if(counted.begin(), counted.end(), [&](const QString &step) {
                return step.startsWith(QStringLiteral("SCAN ") + name + QLatin1Char(' ')) ||
                       step.startsWith(QStringLiteral("SEARCH ") + name + QLatin1Char(' '));
            });
            ASSERT_NE(read, counted.end()) << table << ": " << counted.join(QLatin1Char(';')).toStdString();
            EXPECT_TRUE(read->contains(QStringLiteral("COVERING INDEX ix_材料_"))) << counted.join(QLatin1Char(';')).toStdString();
            // the candidates' own rows are found by 是否删除 at most, the children's read in order
            EXPECT_TRUE(read->startsWith(QStringLiteral("SCAN ")) || read->contains(QStringLiteral("(是否删除=?)")))
                << read->toStdString();
        }
        EXPECT_FALSE(counted.join(QLatin1Char(';')).contains(QStringLiteral("TEMP B-TREE"))) << counted.join(QLatin1Char(';')).toStdString();
    }
    // and the five of evaluate(), each through its index
    db::StatementTrace trace(*c);
    nomination::CompletenessRules::evaluate(*c, nomination::CandidateSelection::notDeleted());
    const QStringList statements = trace.statements();
    for (const QString &sql : statements) {
        db::Statement q(*c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList steps;
        while (q.step())
            steps << q.value(3).toString();
        EXPECT_TRUE(steps.join(QLatin1Char(';')).contains(QStringLiteral("COVERING INDEX ix_材料_")))
            << sql.left(80).toStdString() << " -> " << steps.join(QLatin1Char(';')).toStdString();
    }
}

TEST(CandidateCompleteness, EveryCandidateAtOnceAgreesWithTheCheckOfEachAlone)
{
    test::TestDatabase t;
    auto c = t.empty();
    struct Case {
        const char *name;
        int channel;
        QStringList statements; // :ID bound to the candidate
        int failing;            // items that leave the record incomplete
    };
    const QString master = QStringLiteral("UPDATE 候选人 SET %1 WHERE ID = :ID");
    const std::vector<Case> cases{
        {"完整", 2, {}, 0},
        {"只缺二级学科", 2, {master.arg(QStringLiteral("二级学科ID = NULL"))}, 0},
        {"缺民族和照片", 2,
         {master.arg(QStringLiteral("民族ID = NULL")), QStringLiteral("UPDATE 候选人补充信息 SET 照片 = x'' WHERE 候选人ID = :ID")},
         2},
        {"没有联系信息", 5, {QStringLiteral("DELETE FROM 候选人联系信息 WHERE 候选人ID = :ID")}, 5},
        {"没有提名院士", 1, {QStringLiteral("DELETE FROM 候选人提名院士 WHERE 候选人ID = :ID")}, 1},
        {"两位院士没有意见", 1, {QStringLiteral("UPDATE 候选人提名院士 SET 提名院士意见 = ' \t　' WHERE 候选人ID = :ID AND 序号 <= 2")}, 2},
        {"没有补充信息", 2, {QStringLiteral("DELETE FROM 候选人补充信息 WHERE 候选人ID = :ID")}, 5},
    };
    QList<qint64> ids;
    int seed = 0;
    for (const Case &k : cases) {
        const qint64 id = test::CandidateFactory(*c, {16, 2, k.channel}).add(++seed, {{QStringLiteral("姓名"), QString::fromUtf8(k.name)}});
        for (const QString &sql : k.statements)
            c->exec(sql, {{QStringLiteral("ID"), id}});
        ids << id;
    }
    const qint64 deleted = test::CandidateFactory(*c, {16, 2, 2}).add(++seed, {{QStringLiteral("是否删除"), QStringLiteral("是")}});

    const auto all = nomination::CompletenessRules::evaluate(*c, nomination::CandidateSelection::notDeleted());
    EXPECT_EQ(all.size(), qsizetype(cases.size()));
    EXPECT_FALSE(all.contains(deleted));
    // what the list shows: only the counts
    const QHash<qint64, int> counts =
        nomination::CompletenessRules::failingCounts(*c, nomination::CandidateSelection::notDeleted());
    EXPECT_EQ(counts.size(), qsizetype(cases.size()));
    const auto checked = exchange::CompletenessCheck(*c, kPassword).evaluate(ids);
    ASSERT_EQ(checked.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const nomination::CandidateCompleteness &listed = all.value(ids[qsizetype(i)]);
        EXPECT_EQ(listed.name, QString::fromUtf8(cases[i].name));
        EXPECT_EQ(listed.failingCount(), cases[i].failing);
        EXPECT_EQ(counts.value(ids[qsizetype(i)], -1), cases[i].failing);
        EXPECT_EQ(listed.complete(), cases[i].failing == 0);
        // the same items, in the same order, whether read for all or for the chosen
        ASSERT_EQ(listed.missing.size(), checked[i].missing.size());
        for (qsizetype m = 0; m < listed.missing.size(); ++m)
            EXPECT_EQ(listed.missing[m].column, checked[i].missing[m].column);
        // and the check's log tells as many failing lines as the list counts
        QStringList lines;
        exchange::CompletenessCheck(*c, kPassword).run({ids[qsizetype(i)]}, [&](const QString &l) { lines << l; });
        int failingLines = 0;
        for (const nomination::MissingItem &item : listed.missing)
            failingLines +=
                item.makesFail && lines.contains(nomination::CompletenessRules::logLine(listed.name, item)) ? 1 : 0;
        EXPECT_EQ(failingLines, cases[i].failing);
    }
    // a database without the rules' indexes (of an earlier version) gives the same answers
    c->execScript(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(ruleIndexes(*c).join(QStringLiteral("\"; DROP INDEX \""))));
    ASSERT_TRUE(ruleIndexes(*c).isEmpty());
    const auto unindexed = nomination::CompletenessRules::evaluate(*c, nomination::CandidateSelection::notDeleted());
    for (qint64 id : ids) {
        ASSERT_EQ(unindexed.value(id).missing.size(), all.value(id).missing.size());
        for (qsizetype m = 0; m < all.value(id).missing.size(); ++m)
            EXPECT_EQ(unindexed.value(id).missing[m].column, all.value(id).missing[m].column);
    }
    // an academician's row is named, so the editor can go to it
    const auto noOpinion = all.value(ids[5]).missing;
    ASSERT_FALSE(noOpinion.isEmpty());
    EXPECT_EQ(noOpinion.front().table, QStringLiteral("候选人提名院士"));
    EXPECT_GT(noOpinion.front().row, 0);
}

TEST(PlausibilityHints, IdentityNumbersMonthsAndDatesAfterToday)
{
    const QDate today(2026, 12, 15);
    struct Case {
        const char *what;
        QVariantMap candidate;  // columns of the candidate row
        QStringList statements; // :ID bound to the candidate
        QStringList hints;
    };
    const auto row = [](const char *type, const char *number, const char *born) {
        return QVariantMap{{QStringLiteral("证件类型"), QString::fromUtf8(type)}, {QStringLiteral("证件号码"), QString::fromUtf8(number)},
                           {QStringLiteral("出生日期"), QString::fromUtf8(born)}};
    };
    const QString school = QStringLiteral("UPDATE 候选人主要学历 SET 开始年月 = '%1', 结束年月 = '%2' WHERE 候选人ID = :ID AND 序号 = 1");
    const QString clean = QStringLiteral("UPDATE %1 SET 开始年月 = NULL, 结束年月 = NULL WHERE 候选人ID = :ID");
    const QStringList noMonths{clean.arg(QStringLiteral("候选人主要学历")), clean.arg(QStringLiteral("候选人主要经历")),
                               clean.arg(QStringLiteral("候选人主要兼职")), clean.arg(QStringLiteral("候选人社会职务")),
                               QStringLiteral("UPDATE 候选人所属党派 SET 起始日期 = NULL, 截止日期 = NULL, 参加日期 = NULL WHERE 候选人ID = :ID")};
    const std::vector<Case> cases{
        {"a right number and its birth date", row("身份证", "11010519491231002X", "1949-12-31 00:00:00"), {}, {}},
        {"lower-case x is the same", row("身份证", "11010519491231002x", "1949-12-31 00:00:00"), {}, {}},
        {"a wrong check character", row("身份证", "110105194912310021", "1949-12-31 00:00:00"), {},
         {QStringLiteral("身份证号码 110105194912310021 的校验码不正确（应为 X）")}},
        {"another birth date", row("身份证", "11010519491231002X", "1950-01-01 00:00:00"), {},
         {QStringLiteral("身份证号码中的出生日期 1949-12-31 与出生日期 1950-01-01 不一致")}},
        {"not an identity number", row("身份证", "E12345678", "1950-01-01 00:00:00"), {},
         {QStringLiteral("证件号码 E12345678 不是有效的身份证号码（18 位，含出生日期）")}},
        {"a passport is not looked at", row("护照", "E12345678", "1950-01-01 00:00:00"), {}, {}},
        {"born after today", row("护照", "E1", "2027-01-01 00:00:00"), {}, {QStringLiteral("出生日期 2027-01-01 晚于今天")}},
        {"an end month before the start", row("护照", "E1", "1950-01-01 00:00:00"), {school.arg(QStringLiteral("2001.9"), QStringLiteral("2001.3"))},
         {QStringLiteral("主要学历第 1 行：结束年月 2001.3 早于开始年月 2001.9")}},
        {"至今 and a same-month end are fine", row("护照", "E1", "1950-01-01 00:00:00"),
         {school.arg(QStringLiteral("2001.9"), QStringLiteral("至今")),
          QStringLiteral("UPDATE 候选人主要经历 SET 开始年月 = '2001.10', 结束年月 = '2001.10' WHERE 候选人ID = :ID AND 序号 = 1")},
         {}},
        {"months after this month", row("护照", "E1", "1950-01-01 00:00:00"),
         {school.arg(QStringLiteral("2026.12"), QStringLiteral("2027.1")),
          QStringLiteral("UPDATE 候选人所属党派 SET 参加日期 = '2026-12-16 00:00:00' WHERE 候选人ID = :ID AND 序号 = 1")},
         {QStringLiteral("主要学历第 1 行：结束年月 2027.1 晚于本月"), QStringLiteral("所属党派第 1 行：参加日期 2026-12-16 晚于今天")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        test::TestDatabase t;
        auto c = t.empty();
        // two list rows each, their month texts cleared: only what the case writes is there
        const qint64 id = test::CandidateFactory(*c, {16, 2, 2}).add(1, k.candidate);
        for (const QString &sql : noMonths + k.statements)
            c->exec(sql, {{QStringLiteral("ID"), id}});
        QStringList got;
        for (const nomination::PlausibilityHint &h :
             nomination::PlausibilityHints::evaluate(*c, nomination::CandidateSelection::of({id}), today)) {
            EXPECT_EQ(h.candidate, id);
            got << h.text;
        }
        EXPECT_EQ(got, k.hints);
    }
}

TEST(PlausibilityHints, TheTemplatesInstructionLeftInTheAchievementsDocument)
{
    const auto read = [](const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    };
    // the office's Word 97 file made from the template, and the template itself (flat ODF)
    const QByteArray word = read(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/documents/提名书主要成就.doc")));
    const QByteArray flat = read(QStringLiteral(OVRA_TEMPLATES_DIR "/提名书主要成就.fodt"));
    QByteArray deleted = word; // the paragraph's words replaced, as after the user wrote over them
    const QString words = QStringLiteral("填写时请删除本段说明");
    const QByteArray utf16(reinterpret_cast<const char *>(words.utf16()), words.size() * 2);
    ASSERT_GE(deleted.indexOf(utf16), 0);
    deleted.replace(utf16, QByteArray(utf16.size(), 'a'));
    const QString hint = QStringLiteral("主要成就文档中仍有模板的填写说明（……填写时请删除本段说明。），请删除该段");
    struct Case {
        const char *what;
        QVariant document;
        QStringList hints;
    };
    const std::vector<Case> cases{
        {"Word 97 file still holding it", word, {hint}},
        {"flat ODF file still holding it", flat, {hint}},
        {"the paragraph written over", deleted, {}},
        {"no document", QVariant(), {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        test::TestDatabase t;
        auto c = t.empty();
        const qint64 id = test::CandidateFactory(*c, {16, 1, 1}).add(1, {{QStringLiteral("证件类型"), QStringLiteral("护照")}});
        c->exec(QStringLiteral("UPDATE 候选人补充信息 SET 主要成就文档 = :D WHERE 候选人ID = :ID"),
                {{QStringLiteral("D"), k.document}, {QStringLiteral("ID"), id}});
        QStringList got;
        for (const nomination::PlausibilityHint &h :
             nomination::PlausibilityHints::evaluate(*c, nomination::CandidateSelection::of({id}))) {
            got << h.text;
            // the editor goes to the document's tab
            EXPECT_EQ(h.table + h.column, QStringLiteral("候选人补充信息主要成就文档"));
        }
        EXPECT_EQ(got, k.hints);
    }
}

// The hints read the months and dates of the list tables from their indexes,
// never the rows with their long texts.
TEST(PlausibilityHints, MonthsAndDatesComeFromIndexes)
{
    test::TestDatabase t;
    auto c = t.empty();
    const qint64 id = test::CandidateFactory(*c, {16, 2, 1}).add(1);
    for (const nomination::CandidateSelection &selection :
         {nomination::CandidateSelection::notDeleted(), nomination::CandidateSelection::of({id})}) {
        const QStringList steps =
            test::plannedSteps(*c, [&] { nomination::PlausibilityHints::evaluate(*c, selection); });
        for (const char *table : {"候选人主要学历", "候选人主要经历", "候选人主要兼职", "候选人社会职务", "候选人所属党派"}) {
            const QString name = QString::fromUtf8(table);
            const bool covered = std::any_of(steps.begin(), steps.end(), [&](const QString &step) {
                return step.contains(name + QStringLiteral(" USING COVERING INDEX"));
            });
            EXPECT_TRUE(covered) << table << ": " << steps.join(QLatin1Char(';')).toStdString();
        }
    }
}
