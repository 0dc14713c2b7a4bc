// The batch's own rules, without the office: candidates that cannot be
// made are told and the others tried, and the summary for a box.
#include "Connection.h"
#include "NominationPdfBatch.h"
#include "OfficeSession.h"
#include "PaperFixture.h"
#include "RecordSet.h"
#include "TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using printing::NominationPdfBatch;

TEST(NominationPdfBatch, MissingAndDeletedCandidatesAreToldWithoutStartingTheOffice)
{
    test::TestDatabase files;
    auto db = files.delivered();
    test::PaperFixture fixture(*db);
    const qint64 deleted = fixture.add(QStringLiteral("林清远"), 2);
    db->exec(QStringLiteral("UPDATE 候选人 SET 是否删除 = '是' WHERE ID = :id"), {{QStringLiteral("id"), deleted}});
    db::RecordSet query(*db);
    office::OfficeSession session(QStringLiteral("batch-unit"));
    NominationPdfBatch batch(session, query, [] { return 0; });
    QList<int> told;
    batch.setProgress([&told](int done, int, const QString &) {
        told << done;
        return true;
    });
    QTemporaryDir out;
    const QList<NominationPdfBatch::Item> items = batch.run({999, deleted}, out.path());
    ASSERT_EQ(items.size(), 2);
    for (const auto &item : items) {
        EXPECT_FALSE(item.ok);
        EXPECT_EQ(item.errorText, QStringLiteral("没有 ID 为 %1 的候选人。").arg(item.id));
    }
    EXPECT_EQ(told, (QList<int>{0, 1, 2}));
    EXPECT_FALSE(session.isRunning());
    // the folder the PDFs are made in goes with the batch
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(NominationPdfBatch, TheSummaryCountsEverythingAndCutsLongLists)
{
    QList<NominationPdfBatch::Item> items;
    for (int i = 1; i <= 5; ++i)
        items.append({i, QStringLiteral("候选人%1").arg(i), true, QStringLiteral("/out/候选人%1的提名书.pdf").arg(i), {}, {}, {}});
    items.append({6, QStringLiteral("周明"), false, {}, QStringLiteral("打印院士意见过程中发生错误"),
                  QStringLiteral("已完成：封面\n找不到书签"), {}});
    items.append({7, QString(), false, {}, QStringLiteral("生成提名书PDF过程中发生错误"), QStringLiteral("没有 ID 为 7 的候选人。"), {}});
    EXPECT_EQ(NominationPdfBatch::summary(items, 9, 3),
              QStringLiteral("共 9 名候选人：已生成 5 份提名书 PDF，2 名未能生成，2 名因取消而未生成。\n"
                             "  /out/候选人1的提名书.pdf\n  /out/候选人2的提名书.pdf\n  /out/候选人3的提名书.pdf\n"
                             "  ……另有 2 行\n"
                             "未能生成：\n"
                             "  周明（ID 6）：打印院士意见过程中发生错误：已完成：封面；找不到书签\n"
                             "  ID 7：生成提名书PDF过程中发生错误：没有 ID 为 7 的候选人。"));
    EXPECT_EQ(NominationPdfBatch::summary(items.mid(0, 2), 2),
              QStringLiteral("共 2 名候选人：已生成 2 份提名书 PDF。\n  /out/候选人1的提名书.pdf\n  /out/候选人2的提名书.pdf"));
}
