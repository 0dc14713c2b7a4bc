// The ways a record set can fail or be refused, and the state each leaves.
#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "LookupKey.h"
#include "RecordSet.h"
#include "SaveError.h"
#include "SaveUnit.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ovra;
using db::DataSetState;
using db::DbError;
using db::RecordSet;

namespace {

// Every case gets its own Scratch. The initializer of c calls t.empty(), so t must stay declared
// before c. Members are destroyed in reverse order, which means the connection goes before the
// database object it came from.
struct Scratch {
    test::TestDatabase t;
    std::unique_ptr<db::Connection> c = t.empty();

    Scratch()
    {
        // Candidate 7 gets three rows, 序号 1 to 3, holding 学校1 to 学校3. Row index n in a set from
        // schools() is therefore the row with 序号 n + 1.
        for (int i = 1; i <= 3; ++i)
            c->exec("INSERT INTO 候选人主要学历 (候选人ID, 序号, 学校) VALUES (7, :N, :S)",
                    {{"N", i}, {"S", QStringLiteral("学校%1").arg(i)}});
    }
    // With cached true, post() only records the change in memory, and writeUpdates() or
    // applyUpdates() sends it to the store. With false, each post() writes at once, so the
    // engine's errors come out of post() itself.
    std::unique_ptr<RecordSet> schools(bool cached = true)
    {
        auto rs = std::make_unique<RecordSet>(*c);
        // :FAIL makes the statement fail on the second row
        rs->setSql("SELECT * FROM 候选人主要学历 WHERE 候选人ID = 7 "
                   "AND (CASE WHEN :FAIL = 1 AND 序号 = 2 THEN abs(-9223372036854775807 - 1) ELSE 1 END) "
                   "ORDER BY 序号");
        // With 0 the CASE yields 1 for every row and filters nothing. With 1, row 2 asks for abs()
        // of the smallest 64-bit integer, which has no positive counterpart, so SQLite raises an
        // integer overflow while the statement runs, not while it is prepared.
        rs->setParam("FAIL", 0);
        rs->setUpdateTable("候选人主要学历");
        rs->setCachedUpdates(cached);
        rs->open();
        return rs;
    }
    // Reads through the connection, past any record set, so it shows what the store holds and not
    // what a set still has pending. 序号 alone finds the row because Scratch inserts rows for one
    // candidate only.
    QString stored(int number)
    {
        return c->scalar("SELECT 学校 FROM 候选人主要学历 WHERE 序号 = :N", {{"N", number}}).toString();
    }
    static void change(RecordSet &rs, int index, const QString &school)
    {
        rs.moveTo(index);
        rs.edit();
        rs.setValue("学校", school);
        rs.post();
    }
};

// The name becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there. run gets the Scratch by reference and may change it freely, since no
// other case sees it.
struct FailureCase {
    const char *name;
    std::function<void(Scratch &)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.name; }

class RecordSetFailureTest : public ::testing::TestWithParam<FailureCase> {};

const QString kTooLong(31, QChar(0x5B66)); // longer than 专业 text(30)

const FailureCase kCases[] = {
    {"FailedOpenKeepsTheRowsItHad",
     [](Scratch &s) {
         auto rs = s.schools();
         rs->moveTo(2);
         rs->setParam("FAIL", 1);
         EXPECT_THROW(rs->open(), DbError);
         // State, count and position must be those from before the failed open, so the old rows
         // may be given up only once the new ones have been read completely.
         EXPECT_EQ(rs->state(), DataSetState::Browse);
         EXPECT_EQ(rs->recordCount(), 3);
         EXPECT_EQ(rs->currentIndex(), 2);
         rs->setParam("FAIL", 0);
         rs->open();
         EXPECT_EQ(rs->recordCount(), 3) << "no rows of the failed open are left over";
     }},
    {"FailedPostKeepsTheRowInEditingAndTheStoreUntouched",
     [](Scratch &s) {
         // Uncached, so the length limit is met inside post(). The set stands on its first row
         // after opening, which is why the checks below look at 序号 1.
         auto rs = s.schools(false);
         rs->edit();
         rs->setValue("专业", kTooLong);
         EXPECT_THROW(rs->post(), DbError);
         EXPECT_EQ(rs->state(), DataSetState::Edit);
         // The failed post left the typed value in the row. cancel() brings back what was read,
         // and that is null because Scratch never fills 专业.
         rs->cancel();
         EXPECT_TRUE(rs->field("专业").isNull());
         EXPECT_TRUE(s.c->scalar("SELECT 专业 FROM 候选人主要学历 WHERE 序号 = 1").isNull());
     }},
    {"FailedWriteInATransactionStaysPending",
     [](Scratch &s) {
         auto rs = s.schools();
         Scratch::change(*rs, 0, "改一");
         rs->moveTo(1);
         rs->edit();
         rs->setValue("专业", kTooLong);
         // A cached post does not ask the engine, so the value that is too long is accepted here
         // and fails only when writeUpdates() sends it.
         rs->post();
         {
             // Never committed, so leaving the block rolls back whatever writeUpdates() stored
             // before the second row failed. Both changes must then count as pending again, or the
             // first would be lost.
             db::Transaction outer(*s.c);
             EXPECT_THROW(rs->writeUpdates(), DbError);
         }
         EXPECT_EQ(rs->changeCount(), 2);
         EXPECT_FALSE(rs->awaitingSave());
         EXPECT_EQ(s.stored(1), "学校1");
         // The set still stands on index 1, so this edit replaces the value that was refused.
         // applyUpdates() then sends both rows, including the first one that had been rolled back.
         rs->edit();
         rs->setValue("专业", "化学");
         rs->post();
         rs->applyUpdates();
         EXPECT_EQ(s.stored(1), "改一");
         EXPECT_FALSE(rs->updatesPending());
     }},
    {"OuterRollbackLeavesTheChangesPending",
     [](Scratch &s) {
         auto rs = s.schools();
         Scratch::change(*rs, 0, "改一");
         {
             db::Transaction outer(*s.c);
             // Inside an open transaction applyUpdates() writes the rows but cannot settle them:
             // the outcome belongs to the outermost transaction. Until then the set stays pending
             // and refuses edits.
             rs->applyUpdates();
             EXPECT_TRUE(rs->updatesPending()) << "done only when the outermost transaction commits";
             EXPECT_THROW(rs->edit(), DbError) << "no change while the outcome is open";
         }
         EXPECT_EQ(s.stored(1), "学校1");
         EXPECT_EQ(rs->changeCount(), 1);
         rs->first();
         EXPECT_EQ(rs->field("学校").asString(), "改一");
         {
             // The same change is sent a second time without being typed again, which works only
             // because the rollback put it back among the pending ones.
             db::Transaction outer(*s.c);
             rs->applyUpdates();
             outer.commit();
         }
         EXPECT_EQ(s.stored(1), "改一");
         EXPECT_FALSE(rs->updatesPending());
     }},
    {"InnerRollbackInsideACommittedSaveLeavesThemPending",
     [](Scratch &s) {
         auto rs = s.schools();
         Scratch::change(*rs, 0, "改一");
         db::Transaction outer(*s.c);
         {
             // The inner transaction ends without a commit and takes the set's write with it,
             // although the outer one commits afterwards. A set that listened only for the outer
             // commit would drop a change that was never stored.
             db::Transaction inner(*s.c);
             rs->writeUpdates();
         }
         outer.commit();
         EXPECT_EQ(s.stored(1), "学校1");
         EXPECT_EQ(rs->changeCount(), 1);
     }},
    {"ASetClosedOrReopenedWhileItsSaveIsOpenTakesNothingOfItBack",
     [](Scratch &s) {
         // the outcome of a save comes after the rows it wrote are gone: it
         // must neither touch them nor count against the new rows
         for (const bool commit : {false, true}) {
             SCOPED_TRACE(commit ? "commit" : "rollback");
             auto rs = s.schools();
             Scratch::change(*rs, 0, commit ? "保存" : "撤销");
             {
                 db::Transaction outer(*s.c);
                 rs->writeUpdates();
                 // The rows are written but their outcome is open. Without this state the close()
                 // below would have no unfinished save to let go of, and the case would prove
                 // nothing.
                 ASSERT_TRUE(rs->awaitingSave());
                 rs->close();
                 EXPECT_FALSE(rs->awaitingSave());
                 rs->open();
                 if (commit)
                     outer.commit();
             }
             EXPECT_EQ(s.stored(1), commit ? "保存" : "学校1");
             EXPECT_FALSE(rs->updatesPending());
             EXPECT_FALSE(rs->awaitingSave());
             Scratch::change(*rs, 1, "再改");
             rs->applyUpdates();
             EXPECT_EQ(s.stored(2), "再改") << "the reopened set saves on its own";
             // Puts 学校2 back for the next pass. Otherwise the second pass would write 再改 over 再改,
             // and stored(2) would match even if nothing had been saved.
             Scratch::change(*rs, 1, "学校2");
             rs->applyUpdates();
         }
     }},
    {"ColumnsThatCannotBeWrittenAreRefused",
     [](Scratch &s) {
         s.c->exec("INSERT INTO 院士 (ID, 姓名, 学部ID) VALUES (1, '甲', 1), (2, '乙', 1)");
         RecordSet joined(*s.c);
         joined.setSql("SELECT 院士.*, 字典学部.名称 AS 学部名称 FROM 院士 LEFT JOIN 字典学部 ON 院士.学部ID = 字典学部.ID");
         joined.setUpdateTable("院士");
         joined.open();
         joined.edit();
         // 学部名称 comes from 字典学部 and not from the update table, so there is no column of 院士 it
         // could be written to.
         EXPECT_THROW(joined.setValue("学部名称", "数学"), DbError);
         joined.cancel();

         RecordSet self(*s.c);
         // 3 - a.ID pairs each of the two rows with the other: 1 with 2 and 2 with 1. Both 姓名 and
         // 同部 then come from 院士.姓名, and a write could not tell which of the two rows is meant.
         self.setSql("SELECT a.*, b.姓名 AS 同部 FROM 院士 a JOIN 院士 b ON b.ID = 3 - a.ID ORDER BY a.ID");
         self.setUpdateTable("院士");
         self.open();
         self.edit();
         EXPECT_THROW(self.setValue("同部", "丙"), DbError);
         EXPECT_THROW(self.setValue("姓名", "丙"), DbError) << "姓名 comes twice from 院士";
         // 学部ID appears once in the result and stays writable. Only the row with ID 1 changes,
         // hence 甲2 beside an unchanged 乙1.
         self.setValue("学部ID", 2);
         self.post();
         EXPECT_EQ(s.c->scalar("SELECT group_concat(姓名 || 学部ID) FROM 院士 ORDER BY ID").toString(), "甲2,乙1");
     }},
    {"RequiredLongColumnIsCheckedAgainstItsStoredValue",
     [](Scratch &s) {
         s.c->exec("INSERT INTO 候选人补充信息 (候选人ID, 单位审核意见) VALUES (1, '同意'), (2, NULL)");
         RecordSet rs(*s.c);
         rs.setSql("SELECT * FROM 候选人补充信息 ORDER BY 候选人ID");
         rs.setUpdateTable("候选人补充信息", {"候选人ID"});
         rs.setRequired("单位审核意见");
         rs.open();
         // The case depends on the column being unread: post() then has to judge the requirement
         // by the stored value. Row 1 holds 同意 and passes, row 2 holds NULL and is refused.
         ASSERT_TRUE(rs.column(rs.columnIndex("单位审核意见")).lazy);
         rs.edit();
         rs.setValue("单位附件册数", "2");
         rs.post(); // the opinion was never read, and it is there
         EXPECT_EQ(s.c->scalar("SELECT 单位附件册数 FROM 候选人补充信息 WHERE 候选人ID = 1").toString(), "2");
         rs.next();
         rs.edit();
         rs.setValue("单位附件册数", "3");
         EXPECT_THROW(rs.post(), DbError);
     }},
    {"InsertedRowsShowWhatTheDatabaseStored",
     [](Scratch &s) {
         s.c->exec("INSERT INTO 候选人补充信息 (候选人ID) VALUES (50), (51)");
         RecordSet candidates(*s.c);
         candidates.setSql("SELECT * FROM 候选人 WHERE ID > 0");
         candidates.setUpdateTable("候选人");
         candidates.setCachedUpdates(true);
         candidates.open();
         candidates.append();
         candidates.setValue("姓名", "张三");
         candidates.post();
         EXPECT_TRUE(candidates.field("是否删除").isNull()) << "not saved yet";
         // Saving inserts the row and then brings back what the engine filled in, so the set shows
         // the default and the new ID without being reopened.
         candidates.applyUpdates();
         EXPECT_EQ(candidates.field("是否删除").asString(), "否") << "the table's default";
         EXPECT_EQ(candidates.field("ID").value(), s.c->scalar("SELECT ID FROM 候选人 WHERE 姓名 = '张三'"));

         // a key that is not the rowid keeps its value
         RecordSet extra(*s.c);
         extra.setSql("SELECT * FROM 候选人补充信息");
         extra.setUpdateTable("候选人补充信息", {"候选人ID"});
         extra.setCachedUpdates(true);
         extra.open();
         extra.append();
         // The two rows inserted at the start took rowids 1 and 2, so this one gets 3. A set that
         // copied the last rowid into its key would show 3 instead of 7.
         extra.setValue("候选人ID", 7);
         extra.post();
         extra.applyUpdates();
         EXPECT_EQ(extra.field("候选人ID").asInteger(), 7);

         // a temporary key gives way to the engine's
         RecordSet academicians(*s.c);
         academicians.setSql("SELECT * FROM 候选人提名院士");
         academicians.setUpdateTable("候选人提名院士");
         academicians.setCachedUpdates(true);
         // Makes the 5000000 set below a mere placeholder: the engine chooses the key on insert,
         // and the row takes that one over.
         academicians.setEngineAssignedKeys(true);
         academicians.open();
         academicians.append();
         academicians.setValue("ID", 5000000);
         academicians.setValue("提名院士ID", 3);
         academicians.post();
         academicians.applyUpdates();
         EXPECT_EQ(academicians.field("ID").value(), s.c->scalar("SELECT ID FROM 候选人提名院士"));
         EXPECT_NE(academicians.field("ID").asInteger(), 5000000);
     }},
    {"ReopenPostsOrRefusesAnEdit",
     [](Scratch &s) {
         auto live = s.schools(false);
         live->edit();
         live->setValue("学校", "直写");
         // An uncached set can post the open edit straight to the store before it reads again, so
         // the typed text survives the reopening.
         live->reopen();
         EXPECT_EQ(s.stored(1), "直写");
         EXPECT_EQ(live->state(), DataSetState::Browse);

         auto cached = s.schools();
         cached->edit();
         cached->setValue("学校", "缓存");
         // Here a post would reach only the memory that reopening replaces. The call throws
         // instead, and the row stays in editing with its text.
         EXPECT_THROW(cached->reopen(), DbError);
         EXPECT_EQ(cached->state(), DataSetState::Edit);
         EXPECT_EQ(cached->field("学校").asString(), "缓存");
     }},
    {"SaveUnitStopsAtTheFirstFailingSetAndNamesIt",
     [](Scratch &s) {
         auto first = s.schools();
         auto second = s.schools();
         second->setRequired("专业");
         Scratch::change(*first, 0, "先");
         // This set is left in the middle of an edit, so save() has to post it first, and that
         // post fails because 专业 is null in every row.
         second->moveTo(2);
         second->edit();
         second->setValue("学校", "后");
         int stamped = 0;
         // Holds plain pointers to both sets. Being declared after them, it is destroyed before
         // them.
         db::SaveUnit save(*s.c);
         save.add(first.get(), [&] { ++stamped; });
         save.add(second.get());
         try {
             save.save();
             FAIL() << "saved without 专业";
         } catch (const db::SaveError &e) {
             EXPECT_EQ(e.set(), second.get());
             EXPECT_EQ(e.column(), "专业");
             EXPECT_EQ(e.message(), "Field '专业' must have a value");
         }
         EXPECT_EQ(stamped, 0) << "nothing runs towards writing before every set posted";
         EXPECT_EQ(s.stored(1), "学校1");
         EXPECT_EQ(second->state(), DataSetState::Edit);
         second->setValue("专业", "物理");
         // The same unit can be used again after a failure. The callback has run once in total,
         // which shows that the failed attempt stopped before reaching it.
         save.save();
         EXPECT_EQ(stamped, 1);
         EXPECT_EQ(s.stored(1), "先");
         EXPECT_EQ(s.stored(3), "后");
         EXPECT_FALSE(save.pending());
     }},
    {"TextKeysFindTheirOwnRows",
     [](Scratch &s) {
         // Read as numbers, 01 and 1 would be the same key and one row would get the other's name.
         // As text they stay apart.
         s.c->exec("INSERT INTO 字典学部 (ID, 编码, 名称) VALUES (1, '01', '数学'), (2, '1', '物理'), (3, 'A', '化学')");
         RecordSet list(*s.c);
         list.setSql("SELECT * FROM 字典学部");
         list.open();
         RecordSet rs(*s.c);
         rs.setSql("SELECT * FROM 候选人主要学历 ORDER BY 序号");
         rs.setUpdateTable("候选人主要学历");
         rs.setCachedUpdates(true);
         // 学部 is not in the query: for each row it shows the 名称 of the list row whose 编码 equals
         // this row's 专业. The list is passed by pointer and is declared first, so it outlives the
         // set.
         rs.addLookupColumn("学部", "专业", &list, "编码", "名称");
         rs.open();
         const int shown = rs.columnIndex("学部");
         const std::pair<const char *, const char *> cases[] = {{"01", "数学"}, {"1", "物理"}, {"A", "化学"}, {"B", ""}};
         for (const auto &[key, name] : cases) {
             rs.first();
             rs.edit();
             rs.setValue("专业", key);
             rs.post();
             EXPECT_EQ(rs.valueAt(0, shown).toString(), name) << key;
         }
         // a list that changes is indexed again
         list.setSql("SELECT ID, 编码, '新' || 名称 AS 名称 FROM 字典学部");
         list.open();
         EXPECT_EQ(rs.valueAt(0, shown).toString(), "") << "key B";
         rs.first();
         rs.edit();
         rs.setValue("专业", "A");
         rs.post();
         // An index left over from the list's first opening would still give 化学 here.
         EXPECT_EQ(rs.valueAt(0, shown).toString(), "新化学");
     }},
};

} // namespace

TEST_P(RecordSetFailureTest, Case)
{
    Scratch s;
    GetParam().run(s);
}

INSTANTIATE_TEST_SUITE_P(Paths, RecordSetFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// Integer keys match whatever type carries them, and the text 1 counts as the integer, while 01
// stays text. Text that is no number must not turn into 0, so A does not match 0. Null and empty
// keys match nothing, not even each other.
TEST(LookupKeyTest, IntegersAsIntegersTextAsText)
{
    const struct {
        QVariant a, b;
        bool same;
    } cases[] = {
        {qlonglong(1), 1, true},          {1, QStringLiteral("1"), true},   {1.0, 1, true},
        {QStringLiteral("01"), 1, false}, {QStringLiteral("A"), QStringLiteral("B"), false},
        {QStringLiteral("A"), 0, false},  {QStringLiteral("A"), QStringLiteral("A"), true},
        {QVariant(), QVariant(), false},  {QString(), QStringLiteral(""), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(db::LookupKey::same(c.a, c.b), c.same) << c.a.toString().toStdString() << " / "
                                                          << c.b.toString().toStdString();
}
