// The batch's own rules, without the office: candidates that cannot be
// made are told and the others tried, the summary for a box, and what a
// killed batch left behind.
#include "Connection.h"
#include "NominationPdfBatch.h"
#include "OfficeSession.h"
#include "PaperFixture.h"
#include "RecordSet.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using printing::NominationPdfBatch;

// Checks the batch's observable rules with a scratch database, hand-built results and scratch
// folders. The first test runs a batch whose candidates all fail and looks at the results, the
// progress reports and the output folder. The second feeds finished items straight to the static
// summary, so no batch runs there. The last plants look-alike entries in a folder and lets the
// stale-folder sweep choose among them, with the help of a process number that is known to have
// ended.
TEST(NominationPdfBatch, MissingAndDeletedCandidatesAreToldWithoutStartingTheOffice)
{
    test::TestDatabase files;
    auto db = files.delivered();
    test::PaperFixture fixture(*db);
    const qint64 deleted = fixture.add(QStringLiteral("林清远"), 2);
    // The row stays in the table with only its flag set, so a lookup by ID alone would still find
    // it.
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
    // Progress counts failed candidates as done too: two candidates give 0 at the start, then 1
    // and 2.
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
    // Nine were asked for and seven have an item, so 9 - 5 - 2 leaves 2 cancelled. The limit of 3
    // shows three of the five paths and folds the other 2 into one line. A line break inside an
    // error becomes "；", and an item without a name is listed by its ID alone.
    EXPECT_EQ(NominationPdfBatch::summary(items, 9, 3),
              QStringLiteral("共 9 名候选人：已生成 5 份提名书 PDF，2 名未能生成，2 名因取消而未生成。\n"
                             "  /out/候选人1的提名书.pdf\n  /out/候选人2的提名书.pdf\n  /out/候选人3的提名书.pdf\n"
                             "  ……另有 2 行\n"
                             "未能生成：\n"
                             "  周明（ID 6）：打印院士意见过程中发生错误：已完成：封面；找不到书签\n"
                             "  ID 7：生成提名书PDF过程中发生错误：没有 ID 为 7 的候选人。"));
    // Parts with a count of zero are left out, and the text ends without a line break.
    EXPECT_EQ(NominationPdfBatch::summary(items.mid(0, 2), 2),
              QStringLiteral("共 2 名候选人：已生成 2 份提名书 PDF。\n  /out/候选人1的提名书.pdf\n  /out/候选人2的提名书.pdf"));
}

namespace {

// The number of a process that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    // QProcess knows the number only while the process runs, so it is read after the start and
    // before the wait for the end, which also reaps the child.
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

} // namespace

TEST(NominationPdfBatch, RemovesOnlyTheHiddenFoldersOfItsKilledBatches)
{
    QTemporaryDir target;
    QTemporaryDir elsewhere;
    const QString dead = QString::number(endedProcess());
    const QString alive = QString::number(QCoreApplication::applicationPid());
    const QDir dir(target.path());
    struct Case {
        QString name;
        enum { Folder, File, Link } what;
        bool removed;
    };
    // The file and link names have the same shape as the removable one, six characters after a
    // dead process number, so only their kind can spare them.
    const Case cases[] = {
        {QStringLiteral(".ovra-pdf-%1-aB3xZ9").arg(dead), Case::Folder, true},
        {QStringLiteral(".ovra-pdf-%1-aB3xZ9").arg(alive), Case::Folder, false},   // a batch still running
        {QStringLiteral(".ovra-pdf-aB3xZ9"), Case::Folder, false},                 // no process to ask
        {QStringLiteral(".ovra-pdf-%1-aB3xZ9x").arg(dead), Case::Folder, false},   // not a name we give
        {QStringLiteral("ovra-pdf-%1-aB3xZ9").arg(dead), Case::Folder, false},
        {QStringLiteral(".ovra-pdf-%1-fileAA").arg(dead), Case::File, false},
        {QStringLiteral(".ovra-pdf-%1-linkAA").arg(dead), Case::Link, false},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.what == Case::Folder) {
            ASSERT_TRUE(dir.mkdir(c.name));
            // A file inside makes the folder non-empty, so a plain rmdir would not remove it.
            QFile staged(path + QStringLiteral("/林清远的提名书.pdf"));
            ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
        } else if (c.what == Case::File) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            ASSERT_TRUE(QFile::link(elsewhere.path(), path));
        }
    }
    QFile kept(elsewhere.filePath(QStringLiteral("a.pdf")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    EXPECT_EQ(NominationPdfBatch::removeStaleStaging(target.path()), 1);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well.
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)) || QFileInfo(dir.filePath(c.name)).isSymLink(), !c.removed)
            << c.name.toStdString();
    // Had the sweep followed the link, this file in the linked folder would be gone.
    EXPECT_TRUE(kept.exists());
}
