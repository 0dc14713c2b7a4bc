/*
 * Checks that a record set with cached updates keeps its edits in memory until they are applied,
 * and that the table then takes either all of them or none. The fixture seeds three rows and opens
 * such a set over them; a second, plain set on the same connection reads back what the table
 * really holds. Most tests make the same batch of changes, then apply, cancel, fail, roll back or
 * close, and compare both views.
 */
#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <gtest/gtest.h>

using namespace ovra;
using db::DbError;
using db::RecordSet;

namespace {

class CachedUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = t.empty();
        for (int i = 1; i <= 3; ++i)
            c->exec("INSERT INTO 候选人主要学历 (候选人ID, 序号, 学校) VALUES (7, :N, :S)",
                    {{"N", i}, {"S", QStringLiteral("学校%1").arg(i)}});
        rs = std::make_unique<RecordSet>(*c);
        rs->setSql("SELECT * FROM 候选人主要学历 WHERE 候选人ID = :ID ORDER BY 序号");
        rs->setParam("ID", 7);
        rs->setUpdateTable("候选人主要学历");
        rs->setCachedUpdates(true);
        rs->open();
    }
    // Uses a fresh set without cached updates, so changes still pending in rs do not show here. It
    // reads the whole table, not only candidate 7.
    QStringList stored()
    {
        RecordSet q(*c);
        q.setSql("SELECT 学校 FROM 候选人主要学历 ORDER BY 序号, ID");
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field("学校").asString();
        return out;
    }
    // One edit, one deletion and one insertion, hence a change count of 3. Once applied, 学校1, 学校2,
    // 学校3 become 学校1改, 学校3, 学校4. The set must be open on the three seeded rows.
    void changeAll()
    {
        rs->first();
        rs->edit();
        rs->field("学校").setValue("学校1改");
        rs->post();
        rs->next();
        rs->remove(); // 学校2
        rs->append();
        rs->field("候选人ID").setValue(7);
        rs->field("序号").setValue(4);
        rs->field("学校").setValue("学校4");
        rs->post();
    }
    // Members are destroyed in reverse order: the record set goes before the connection it refers
    // to, and the connection before the test database.
    test::TestDatabase t;
    std::unique_ptr<db::Connection> c;
    std::unique_ptr<RecordSet> rs;
};

} // namespace

TEST_F(CachedUpdatesTest, ChangesStayInMemoryUntilApplied)
{
    changeAll();
    EXPECT_TRUE(rs->updatesPending());
    EXPECT_EQ(rs->changeCount(), 3);
    EXPECT_EQ(stored(), (QStringList{"学校1", "学校2", "学校3"}));
    rs->applyUpdates();
    EXPECT_FALSE(rs->updatesPending());
    EXPECT_EQ(stored(), (QStringList{"学校1改", "学校3", "学校4"}));
    // The last row is the appended one. Its ID was never set by the test, so the set must have
    // taken it from the database.
    rs->last();
    EXPECT_GT(rs->field("ID").asInteger(), 3) << "the new key is readable after applying";
}

TEST_F(CachedUpdatesTest, CancelRestoresEveryRow)
{
    changeAll();
    rs->cancelUpdates();
    EXPECT_FALSE(rs->updatesPending());
    QStringList shown;
    for (rs->first(); !rs->eof(); rs->next())
        shown << rs->field("学校").asString();
    EXPECT_EQ(shown, (QStringList{"学校1", "学校2", "学校3"}));
    EXPECT_EQ(stored(), shown);
}

TEST_F(CachedUpdatesTest, ApplyingAnEditedRowPostsItFirst)
{
    rs->first();
    rs->edit();
    rs->field("学校").setValue("未提交");
    // No post comes before this call; the edit still open on the row must be included.
    rs->applyUpdates();
    EXPECT_EQ(stored().first(), "未提交");
}

TEST_F(CachedUpdatesTest, AFailingRowLeavesTheDatabaseAsItWasAndEverythingPending)
{
    changeAll();
    rs->first();
    // 学校2 is already removed in the set, so the second row is now 学校3.
    rs->next();
    rs->edit();
    rs->field("专业").setValue(QString(31, QChar(0x5B66))); // longer than the column
    rs->post();
    const int pending = rs->changeCount();
    EXPECT_THROW(rs->applyUpdates(), DbError);
    EXPECT_EQ(stored(), (QStringList{"学校1", "学校2", "学校3"}));
    EXPECT_EQ(rs->changeCount(), pending);
    // The failed apply must also end the transaction it began, or later work on this connection
    // would run inside it.
    EXPECT_FALSE(c->inTransaction());

    // once mended, the same log applies in full
    rs->edit();
    rs->field("专业").setValue("化学");
    rs->post();
    rs->applyUpdates();
    EXPECT_EQ(stored(), (QStringList{"学校1改", "学校3", "学校4"}));
    rs->last();
    EXPECT_GT(rs->field("ID").asInteger(), 0);
}

TEST_F(CachedUpdatesTest, JoinsAnOuterTransaction)
{
    changeAll();
    {
        // Never committed, so leaving the block rolls it back, including what applyUpdates wrote
        // inside it.
        db::Transaction outer(*c);
        rs->applyUpdates();
        // the outer save fails later: its rollback takes this set's changes too
    }
    EXPECT_EQ(stored(), (QStringList{"学校1", "学校2", "学校3"}));
    EXPECT_EQ(rs->changeCount(), 3) << "what the database lost is still pending";
    rs->applyUpdates();
    EXPECT_EQ(stored(), (QStringList{"学校1改", "学校3", "学校4"}));
}

TEST_F(CachedUpdatesTest, InsertedThenDeletedRowNeverReachesTheTable)
{
    rs->append();
    rs->field("候选人ID").setValue(7);
    rs->field("学校").setValue("临时");
    rs->post();
    // After the post the new row is the current one, so this removes it and the two changes cancel
    // out to nothing pending.
    rs->remove();
    EXPECT_FALSE(rs->updatesPending());
    rs->applyUpdates();
    EXPECT_EQ(stored().size(), 3);
}

// Closing or pointing the set at a new statement forgets pending changes:
// nothing of them reaches the table, and the set opens on what it holds.
TEST_F(CachedUpdatesTest, ClosingWithChangesPendingForgetsThem)
{
    // The second pass reuses the set and table of the first, so it relies on that pass leaving the
    // three rows unchanged and the set open.
    for (const bool newStatement : {false, true}) {
        SCOPED_TRACE(newStatement ? "new statement" : "close");
        changeAll();
        ASSERT_EQ(rs->changeCount(), 3);
        if (newStatement) {
            rs->setSql("SELECT * FROM 候选人主要学历 WHERE 候选人ID = :ID ORDER BY 序号");
            rs->setParam("ID", 7);
        } else {
            rs->close();
        }
        EXPECT_FALSE(rs->updatesPending());
        EXPECT_EQ(stored(), (QStringList{"学校1", "学校2", "学校3"}));
        rs->open();
        EXPECT_EQ(rs->recordCount(), 3);
        EXPECT_EQ(rs->changeCount(), 0);
        // Applying after the reopening would expose any change left over from before it.
        rs->applyUpdates();
        EXPECT_EQ(stored(), (QStringList{"学校1", "学校2", "学校3"}));
    }
}
