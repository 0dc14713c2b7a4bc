// The editing of the achievements document without widgets: the working copy
// under the candidate's name, the template for a first editing, the rules on
// closing, and nothing left behind, against the real office.
#include "AchievementsEditing.h"
#include "AppError.h"
#include "Connection.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <gtest/gtest.h>

using namespace ovra;
using printing::AchievementsEditing;

namespace {

// Runs AchievementsEditing against a live office and a delivered test database, with no widget in
// play. The fixture opens the database, holds the record set passed to start(), and hands out
// callbacks that all raise one counter, so a test can show that nothing was reported. One test
// follows an editing from start() through saveAndCount(), closeNow() and readWorkingCopy() to
// discard(); the other stops at a start() that throws and checks that discard() still clears up.
class AchievementsEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = files.delivered();
        query = std::make_unique<db::RecordSet>(*db);
    }
    AchievementsEditing::Events events()
    {
        return {[this](const office::TextStatistics &) { ++told; }, [this](const office::TextStatistics &) { ++told; },
                [this](const QString &) { ++told; }, [this] { ++told; }, [this] { ++told; }};
    }
    test::TestDatabase files;
    std::unique_ptr<db::Connection> db;
    std::unique_ptr<db::RecordSet> query;
    QObject context;
    int told = 0;
};

TEST_F(AchievementsEditingTest, AFirstEditingStartsFromTheTemplateAndEndsPaddedToFourPages)
{
    AchievementsEditing editing(&context, events());
    editing.start(QStringLiteral("林/清远"), QByteArray(), *query);
    ASSERT_TRUE(editing.documentOpen());
    // the name cannot reach another folder
    const QFileInfo copy(editing.workingCopy());
    // The slash in 林/清远 becomes an underscore, so the result stays a single file name.
    EXPECT_EQ(copy.fileName(), QStringLiteral("林_清远的主要成就和贡献.doc"));
    EXPECT_TRUE(copy.exists());
    const auto counted = editing.saveAndCount();
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(counted->pages, 1);

    // One page is counted before closing and four after, so closeNow() pads the text itself and
    // its statistics already include the padding.
    const auto decision = editing.closeNow();
    EXPECT_FALSE(decision.keepOpen);
    EXPECT_EQ(decision.stats.pages, 4);
    EXPECT_FALSE(editing.documentOpen());
    EXPECT_FALSE(editing.saveAndCount().has_value()) << "nothing to count once closed";
    // Closing leaves the working copy on disk. The bytes must be fetched before discard(), which
    // removes the folder.
    const auto bytes = editing.readWorkingCopy();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) << "a Word 97 file";

    editing.discard();
    EXPECT_FALSE(editing.editing());
    EXPECT_FALSE(copy.absoluteDir().exists());
    EXPECT_EQ(told, 0) << "closed by the owner: the office reported nothing";
}

TEST_F(AchievementsEditingTest, BytesThatAreNoDocumentAreRefusedAndLeaveNothing)
{
    AchievementsEditing editing(&context, events());
    QString folder;
    try {
        editing.start(QStringLiteral("林清远"), QByteArrayLiteral("主要成就正文"), *query);
        ADD_FAILURE() << "started on bytes that are no document";
    } catch (const shell::AppError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法打开主要成就文档："))) << e.message().toStdString();
    }
    // A failed start() still leaves the path set. It has to be taken before discard(), which
    // empties workingCopy().
    folder = QFileInfo(editing.workingCopy()).absolutePath();
    EXPECT_EQ(editing.session(), nullptr) << "no office was started for it";
    editing.discard();
    EXPECT_TRUE(editing.workingCopy().isEmpty());
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace
