/*
 * Runs CompletenessCheck over candidates in a fresh test database and compares the lines it
 * reports and its verdict with expected ones. CandidateFactory writes a filled candidate, SQL
 * statements or column overrides take values away, and check() gathers what the run reports. The
 * last test instead overwrites bytes of the database file and expects the check to throw. The
 * table-driven test builds a database per case, so no case sees another's changes.
 */
#include "CandidateFactory.h"
#include "CompletenessCheck.h"
#include "Connection.h"
#include "TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ovra;
using exchange::CompletenessCheck;

namespace {

const QString kPassword = QString::fromLatin1(test::kPassword);

struct Checked {
    QStringList lines;
    bool passed;
};

// Gathers the reported lines through the callback in the order they arrive, the closing line for
// the whole run included; the verdict is what run() returns.
Checked check(db::Connection &c, const QList<qint64> &ids)
{
    Checked out;
    out.passed = CompletenessCheck(c, kPassword).run(ids, [&](const QString &line) { out.lines << line; });
    return out;
}

} // namespace

TEST(CompletenessCheck, ChannelRulesAndTheLinesTheyGive)
{
    // Each case starts from a complete record of its channel (one
    // nominating academician with an opinion) and changes it.
    struct Case {
        const char *what;
        int channel;
        QStringList statements; // run with :ID bound to the candidate
        QStringList missing;    // the lines between the start and the candidate's result, "%1" for the name
        // Kept apart from `missing` because a reported line does not always mean failure: the
        // second-level subject case has one line and still passes.
        bool passes;
    };
    const QString extra = QStringLiteral("UPDATE 候选人补充信息 SET %1 WHERE 候选人ID = :ID");
    const QString master = QStringLiteral("UPDATE 候选人 SET %1 WHERE ID = :ID");
    // Several cases contrast the channels: a missing vote count is accepted for channel 1 but
    // reported for 2 and 5, and a missing selection opinion is reported for 2 alone. A value of
    // blanks counts as missing, 0 votes do not.
    const std::vector<Case> cases{
        {"channel 1 needs no recommendation, selection opinion or votes", 1,
         {extra.arg(QStringLiteral("推荐单位意见 = NULL, 遴选部门意见 = '', 单位附件密级 = NULL")), master.arg(QStringLiteral("遴选得票数 = NULL"))},
         {},
         true},
        {"channel 1 without any nominating academician", 1,
         {QStringLiteral("DELETE FROM 候选人提名院士 WHERE 候选人ID = :ID")},
         {QStringLiteral("信息:%1 未填写信息 提名院士意见")},
         false},
        {"channel 1: every academician needs an opinion", 1,
         {QStringLiteral("UPDATE 候选人提名院士 SET 提名院士意见 = '  ' WHERE 候选人ID = :ID AND 序号 > 1")},
         {QStringLiteral("信息:%1 未填写信息 提名院士意见")},
         false},
        {"channel 5 without secrecy needs no period", 5,
         {extra.arg(QStringLiteral("单位附件密级 = '不涉密', 单位密级时限 = NULL"))},
         {},
         true},
        {"channel 5 needs no selection opinion, but the votes", 5,
         {extra.arg(QStringLiteral("遴选部门意见 = NULL")), master.arg(QStringLiteral("遴选得票数 = NULL"))},
         {QStringLiteral("信息:%1 未填写信息 遴选得票数")},
         false},
        {"channel 5 with secrecy needs the period", 5,
         {extra.arg(QStringLiteral("单位附件密级 = '秘密', 单位密级时限 = ' '"))},
         {QStringLiteral("信息:%1 未填写信息 单位密级时限")},
         false},
        {"channel 2 needs the selection opinion and votes, not the secrecy", 2,
         {extra.arg(QStringLiteral("遴选部门意见 = NULL, 单位附件密级 = NULL, 单位密级时限 = NULL")), master.arg(QStringLiteral("遴选得票数 = NULL"))},
         {QStringLiteral("信息:%1 未填写信息 遴选部门意见"), QStringLiteral("信息:%1 未填写信息 遴选得票数")},
         false},
        {"only the second-level subject: reported, still passes", 2,
         {master.arg(QStringLiteral("二级学科ID = NULL"))},
         {QStringLiteral("信息:%1 未填写基本信息 二级学科")},
         true},
        {"zero votes are filled, blanks are not; display names", 2,
         {master.arg(QStringLiteral("遴选得票数 = 0, 学风道德 = '   ', 机关干部 = NULL, 军队干部 = '', 民族ID = NULL"))},
         {QStringLiteral("信息:%1 未填写基本信息 民族"), QStringLiteral("信息:%1 未填写基本信息 学风道德声明"),
          QStringLiteral("信息:%1 未填写基本信息 党政机关任职情况"), QStringLiteral("信息:%1 未填写基本信息 军队任职情况")},
         false},
        {"an empty photograph is missing", 2,
         {extra.arg(QStringLiteral("照片 = x'', 主要成就文档 = NULL"))},
         {QStringLiteral("信息:%1 未填写信息 照片"), QStringLiteral("信息:%1 未填写信息 主要成就文档")},
         false},
        {"no contact row: every contact item", 2,
         {QStringLiteral("DELETE FROM 候选人联系信息 WHERE 候选人ID = :ID")},
         {QStringLiteral("信息:%1 未填写联系信息 移动电话"), QStringLiteral("信息:%1 未填写联系信息 固定电话"),
          QStringLiteral("信息:%1 未填写联系信息 电子邮箱"), QStringLiteral("信息:%1 未填写联系信息 通讯地址"),
          QStringLiteral("信息:%1 未填写联系信息 邮政编码")},
         false},
        {"no work-unit row: every unit item, in order", 2,
         {QStringLiteral("DELETE FROM 候选人工作单位 WHERE 候选人ID = :ID")},
         {QStringLiteral("信息:%1 未填写单位信息 全称"), QStringLiteral("信息:%1 未填写单位信息 国家"),
          QStringLiteral("信息:%1 未填写单位信息 省市"), QStringLiteral("信息:%1 未填写单位信息 地区"),
          QStringLiteral("信息:%1 未填写单位信息 通讯地址"), QStringLiteral("信息:%1 未填写单位信息 邮编"),
          QStringLiteral("信息:%1 未填写单位信息 电话"), QStringLiteral("信息:%1 未填写单位信息 单位性质"),
          QStringLiteral("信息:%1 未填写单位信息 产业性质"), QStringLiteral("信息:%1 未填写单位信息 部门类别"),
          QStringLiteral("信息:%1 未填写单位信息 所属部门"), QStringLiteral("信息:%1 未填写单位信息 是否中管干部")},
         false},
    };
    for (const Case &k : cases) {
        // One test body runs the whole table, so the trace names the case a failed expectation
        // belongs to.
        SCOPED_TRACE(k.what);
        test::TestDatabase t;
        auto c = t.empty();
        // The options are 16-byte blobs, two rows per list table and the case's channel. The
        // second row gives the case on 序号 > 1 an academician to blank, and the quote in the name
        // has to reach the log lines unchanged.
        const qint64 id = test::CandidateFactory(*c, {16, 2, k.channel}).add(1, {{QStringLiteral("姓名"), QStringLiteral("林'清远")}});
        for (const QString &sql : k.statements)
            c->exec(sql, {{QStringLiteral("ID"), id}});
        QStringList expected;
        for (const QString &line : k.missing)
            expected << line.arg(QStringLiteral("林'清远"));
        // A candidate's missing items come first, then its result, then one closing line for the
        // run. The second-level subject case thus gives three lines: 二级学科, 数据校验成功！ and
        // passedLine().
        expected << (k.passes ? QStringLiteral("信息:林'清远 数据校验成功！") : QStringLiteral("信息:林'清远 数据校验不成功，请仔细核对！"));
        expected << (k.passes ? CompletenessCheck::passedLine() : CompletenessCheck::failedLine());
        const Checked got = check(*c, {id});
        EXPECT_EQ(got.lines, expected);
        EXPECT_EQ(got.passed, k.passes);
    }
}

TEST(CompletenessCheck, OneFailingCandidateFailsTheWholeCheck)
{
    test::TestDatabase t;
    auto c = t.empty();
    test::CandidateFactory factory(*c, {16, 1, 2});
    const qint64 good = factory.add(1, {{QStringLiteral("姓名"), QStringLiteral("甲")}});
    // The invalid QVariant stores NULL, which leaves the second candidate without a value that the
    // check requires.
    const qint64 bad = factory.add(2, {{QStringLiteral("姓名"), QStringLiteral("乙")}, {QStringLiteral("技术职称ID"), QVariant()}});
    const Checked got = check(*c, {good, bad});
    // 甲 still gets its success line although the run fails: results are per candidate, and the
    // failed verdict comes once, at the end.
    EXPECT_EQ(got.lines, (QStringList{QStringLiteral("信息:甲 数据校验成功！"), QStringLiteral("信息:乙 未填写基本信息 技术职称"),
                                      QStringLiteral("信息:乙 数据校验不成功，请仔细核对！"), CompletenessCheck::failedLine()}));
    EXPECT_FALSE(got.passed);
}

TEST(CompletenessCheck, ADamagedPageIsToldAsDamageNotAsAMissingCandidate)
{
    test::TestDatabase t;
    auto c = t.empty();
    test::CandidateFactory factory(*c, {16, 1, 2});
    const qint64 id = factory.add(1);
    // rootpage is the number of the page where the table's tree starts; SQLite counts pages from
    // 1.
    const qint64 page = c->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '候选人'")).toLongLong();
    const qint64 size = c->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    {
        // The block closes the file, and so flushes the bytes, before the check reads it.
        QFile f(c->path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Page 5 of 4096 bytes would start at 4 * 4096 = 16384, and the write would land halfway
        // into it, at 18432.
        ASSERT_TRUE(f.seek((page - 1) * size + size / 2));
        f.write(QByteArray(64, 'x'));
    }
    for (bool run : {true, false}) {
        try {
            if (run)
                check(*c, {id});
            else
                CompletenessCheck(*c, kPassword).evaluate({id});
            ADD_FAILURE() << "a damaged database passed";
        } catch (const std::exception &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(QStringLiteral("已损坏"))) << text.toStdString();
            // A failed read must not be taken for an empty result, which would tell the user that
            // the candidate does not exist.
            EXPECT_FALSE(text.contains(CompletenessCheck::notFound(id))) << text.toStdString();
        }
    }
}
