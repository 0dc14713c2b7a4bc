/*
 * Drives a record set through navigation, editing, hooks and late-loading columns, and compares
 * what it shows with what the connection reads straight from the store. The fixture builds a new
 * database with four academicians before each test. Most tests take a set over that table, while
 * those about candidates or long columns build their own. No set here caches its updates, so a
 * successful post() is in the store at once. The sets have one current row that edits, field reads
 * and moves all share, so the order of the calls matters: a move can post or drop the row being
 * edited.
 */
#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "RecordSet.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace ovra;
using db::DataSetState;
using db::DbError;
using db::RecordSet;

namespace {

class RecordSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = t.empty();
        // Gives IDs 1 to 4, and 学部ID as ID % 2: 甲 1, 乙 0, 丙 1, 丁 0. The loop body is a single
        // statement, in which the comma runs ++id only after exec has used the old value.
        int id = 1;
        for (const char *name : {"甲", "乙", "丙", "丁"})
            c->exec(QStringLiteral("INSERT INTO 院士 (ID, 姓名, 学部ID) VALUES (:I, :N, :D)"),
                    {{QStringLiteral("I"), id}, {QStringLiteral("N"), QString::fromUtf8(name)}, {QStringLiteral("D"), id % 2}}),
                ++id;
    }
    std::unique_ptr<RecordSet> academicians()
    {
        auto rs = std::make_unique<RecordSet>(*c);
        rs->setSql(QStringLiteral("SELECT * FROM 院士 ORDER BY ID"));
        rs->setUpdateTable(QStringLiteral("院士"));
        rs->open();
        return rs;
    }
    // Walks the set itself and not a copy, so it leaves the set past the last row. Callers that
    // need a current row afterwards must move first. With a filter on, it sees only the rows that
    // pass.
    QStringList names(RecordSet &rs)
    {
        QStringList out;
        for (rs.first(); !rs.eof(); rs.next())
            out << rs.field(QStringLiteral("姓名")).asString();
        return out;
    }
    test::TestDatabase t;
    std::unique_ptr<db::Connection> c;
};

} // namespace

TEST_F(RecordSetTest, NavigationAndEndTests)
{
    auto rs = academicians();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(names(*rs), (QStringList{"甲", "乙", "丙", "丁"}));
    EXPECT_TRUE(rs->eof());
    // The walk above ended past the last row; last() comes back onto 丁, so the step back lands on
    // 丙.
    rs->last();
    EXPECT_EQ(rs->field("姓名").asString(), "丁");
    rs->prior();
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->field("姓名").asString(), "丙");
    rs->first();
    // The set is already on its first row, so this step cannot move, and that is what bof()
    // reports.
    rs->prior();
    EXPECT_TRUE(rs->bof());

    RecordSet empty(*c);
    empty.setSql(QStringLiteral("SELECT * FROM 院士 WHERE ID < 0"));
    empty.open();
    // With no rows the set is at both ends at once. A known column then reads as null, while an
    // unknown name is an error even without rows.
    EXPECT_TRUE(empty.eof());
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.field("姓名").isNull());
    EXPECT_THROW(empty.field("没有这列"), DbError);
}

TEST_F(RecordSetTest, LocateBookmarksAndFilter)
{
    auto rs = academicians();
    EXPECT_TRUE(rs->locate("ID", 3));
    EXPECT_EQ(rs->field("姓名").asString(), "丙");
    const auto mark = rs->bookmark();
    EXPECT_FALSE(rs->locate("姓名", "戊"));
    EXPECT_EQ(rs->field("姓名").asString(), "丙") << "a failed locate stays";
    rs->first();

    // Lets through IDs 1 and 3, whose 学部ID is 1. The filter takes effect on the rows already read,
    // without opening the set again.
    rs->setFilter([](const RecordSet::RowView &row) { return row.value("学部ID").toInt() == 1; });
    rs->setFiltered(true);
    EXPECT_EQ(names(*rs), (QStringList{"甲", "丙"}));
    // names() left the set at the end, so the bookmark really has to move it. 丙 was at index 2
    // when it was marked and is second of two now, so a bookmark must stand for the row and not
    // for its position.
    EXPECT_TRUE(rs->gotoBookmark(mark));
    EXPECT_EQ(rs->field("姓名").asString(), "丙");
    rs->setFiltered(false);
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->field("姓名").asString(), "丙") << "the current row survives the filter change";
}

TEST_F(RecordSetTest, LivePostWritesAtOnceAndReadsTheNewKey)
{
    RecordSet rs(*c);
    rs.setSql(QStringLiteral("SELECT * FROM 候选人"));
    rs.setUpdateTable(QStringLiteral("候选人"));
    rs.open();
    rs.append();
    rs.field("姓名").setValue(QStringLiteral("张三"));
    rs.field("证件号码").setValue(QStringLiteral("110"));
    rs.post();
    // The ID was never set: the engine assigns it on insert and post() reads it back. The edit and
    // the removal below depend on it, since they find the row by this key.
    const qlonglong id = rs.field("ID").asInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(c->scalar("SELECT 姓名 FROM 候选人 WHERE ID = :I", {{"I", id}}).toString(), "张三");
    EXPECT_EQ(c->scalar("SELECT 是否删除 FROM 候选人 WHERE ID = :I", {{"I", id}}).toString(), "否")
        << "columns never set keep the table's default";

    rs.edit();
    rs.field("姓名").setValue(QStringLiteral("李四"));
    rs.post();
    EXPECT_EQ(c->scalar("SELECT 姓名 FROM 候选人 WHERE ID = :I", {{"I", id}}).toString(), "李四");
    // Removal is immediate too and needs no post().
    rs.remove();
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM 候选人").toInt(), 0);
}

TEST_F(RecordSetTest, MovingOffAnEditedRowPostsItAndAnUntouchedNewRowIsDropped)
{
    auto rs = academicians();
    rs->first();
    rs->edit();
    rs->field("姓名").setValue(QStringLiteral("甲改"));
    // Moving away posts the open edit first, so the new name is in the store before the next row
    // becomes current.
    rs->next();
    EXPECT_EQ(rs->state(), DataSetState::Browse);
    EXPECT_EQ(c->scalar("SELECT 姓名 FROM 院士 WHERE ID = 1").toString(), "甲改");

    int defaults = 0;
    // Values set by this hook do not count as typed by the user. Otherwise the row appended below
    // would be posted by first() instead of dropped, and the table would hold five rows.
    rs->addHook(db::RecordSetHook::OnNewRecord, [&](RecordSet &r) {
        ++defaults;
        r.field("学部ID").setValue(8);
    });
    rs->append();
    EXPECT_EQ(rs->field("学部ID").asInteger(), 8);
    rs->first(); // nothing typed: the new row goes away
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM 院士").toInt(), 4);
}

TEST_F(RecordSetTest, RequiredColumnsAndHooks)
{
    auto rs = academicians();
    rs->setRequired("姓名");
    QStringList calls;
    // Runs before the required columns are checked, which is why a refused post still adds its
    // entry to calls.
    rs->addHook(db::RecordSetHook::BeforePost, [&](RecordSet &r) {
        calls << "before";
        if (r.field("学部ID").isNull())
            r.field("学部ID").setValue(9); // a before-post rule may still change the row
    });
    rs->addHook(db::RecordSetHook::AfterPost, [&](RecordSet &) { calls << "after"; });
    rs->addFieldHook("姓名", [&](RecordSet &r, int) { calls << "name:" + r.field("姓名").asString(); });

    rs->append();
    rs->field("ID").setValue(10);
    try {
        rs->post();
        FAIL() << "posted without a name";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), "Field '姓名' must have a value");
    }
    EXPECT_EQ(rs->state(), DataSetState::Insert) << "a failed post keeps the row in editing";
    rs->field("姓名").setAsString(QString());
    EXPECT_THROW(rs->post(), DbError) << "the empty text is no value";
    rs->field("姓名").setValue(QStringLiteral("戊"));
    rs->post();
    // The first two entries are the refused posts, without a name and with an empty one. Setting 戊
    // calls the field hook, and the last post gives before and after. The empty text adds no entry
    // for the field, and a failed post never reaches the after hook.
    EXPECT_EQ(calls, (QStringList{"before", "before", "name:戊", "before", "after"}));
    EXPECT_EQ(c->scalar("SELECT 学部ID FROM 院士 WHERE ID = 10").toInt(), 9);

    // Added beside the first hook, not in its place. An exception from a before-post hook stops
    // the post, and cancel() then brings back the stored name.
    rs->addHook(db::RecordSetHook::BeforePost, [](RecordSet &) { throw DbError("stop"); });
    rs->edit();
    rs->field("姓名").setValue(QStringLiteral("己"));
    EXPECT_THROW(rs->post(), DbError);
    rs->cancel();
    EXPECT_EQ(rs->field("姓名").asString(), "戊");
}

TEST_F(RecordSetTest, EngineErrorsReachTheCallerAndReadOnlySetsRefuseChanges)
{
    auto rs = academicians();
    rs->edit();
    // One character more than the column takes. The set accepts it in memory, and the refusal
    // comes from the engine when post() writes.
    rs->field("姓名").setValue(QString(31, QChar(0x4E00)));
    EXPECT_THROW(rs->post(), DbError);
    rs->cancel();
    EXPECT_EQ(c->scalar("SELECT 姓名 FROM 院士 WHERE ID = 1").toString(), "甲");

    RecordSet lookup(*c);
    lookup.setSql("SELECT 院士.*, 字典学部.名称 AS 院士学部 FROM 院士 LEFT JOIN 字典学部 ON 院士.学部ID = 字典学部.ID");
    lookup.setReadOnly(true);
    lookup.open();
    EXPECT_THROW(lookup.edit(), DbError);
    EXPECT_THROW(lookup.field("姓名").setValue("x"), DbError) << "not in edit mode";
}

TEST_F(RecordSetTest, LongColumnsLoadOnFirstReadAndSurviveOtherChanges)
{
    const QByteArray photo(200 * 1024, '\x7f');
    c->exec("INSERT INTO 候选人补充信息 (候选人ID, 照片, 单位审核意见) VALUES (1, :P, :T)",
            {{"P", photo}, {"T", QStringLiteral("同意")}});
    RecordSet rs(*c);
    rs.setSql("SELECT * FROM 候选人补充信息 WHERE 候选人ID = :ID");
    rs.setParam("ID", 1);
    rs.setUpdateTable("候选人补充信息", {"候选人ID"});
    rs.open();
    // Opening leaves out the photograph's 204800 bytes. The column is only marked as unread, and
    // an unread value must not be taken for an empty one when the row is written.
    EXPECT_TRUE(rs.column(rs.columnIndex("照片")).lazy);
    rs.edit();
    rs.field("单位附件册数").setValue("2");
    rs.post();
    EXPECT_EQ(c->scalar("SELECT length(照片) FROM 候选人补充信息").toInt(), photo.size())
        << "a change of another column must not touch the unread photograph";
    // The first read of the photograph comes after the row was changed and posted, so the set must
    // still find the row by its key and load the bytes as they were stored.
    EXPECT_EQ(rs.field("照片").asBytes(), photo);
    EXPECT_EQ(rs.field("单位审核意见").asString(), "同意");
}

// A list that reads only the columns it shows: the others come by key when
// used, an edit writes only what changed, and the grid's reading of a whole
// column gives every row its own value.
TEST_F(RecordSetTest, ColumnsNotReadOnOpeningComeByKeyWhenUsed)
{
    for (int i = 1; i <= 3; ++i)
        c->exec("INSERT INTO 候选人 (姓名, 证件类型, 证件号码, 出生日期, 拟提名学部ID, 增选年度, 提名单位名称) "
                "VALUES (:N, '身份证', :I, '1980-01-01 00:00:00', 1, '2027', :U)",
                {{"N", QStringLiteral("候选%1").arg(i)}, {"I", QStringLiteral("11010119800101000%1").arg(i)},
                 {"U", QStringLiteral("单位%1").arg(i)}});
    RecordSet rs(*c);
    rs.setSql("SELECT 姓名, ID, 是否删除, 增选年度, 提名单位名称 FROM 候选人 WHERE 是否删除='否'");
    rs.setUpdateTable("候选人");
    // Only these two columns are read on opening. ID has to be known because the values left out
    // are fetched by key.
    rs.setEagerColumns({"ID", "姓名"});
    rs.open();
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.column(rs.columnIndex("姓名")).lazy);
    EXPECT_FALSE(rs.column(rs.columnIndex("ID")).lazy);
    EXPECT_TRUE(rs.column(rs.columnIndex("提名单位名称")).lazy);
    // a row's own value, read when the row is current
    rs.moveTo(1);
    EXPECT_EQ(rs.field("提名单位名称").asString(), "单位2");
    // a column for every row at once, as a grid reads it
    const int unit = rs.columnIndex("提名单位名称");
    // The set stands on index 1 while rows 2 and 0 are read, in that order. Each must get its own
    // value, neither the current row's nor one shifted by the order of reading.
    EXPECT_EQ(rs.valueAt(2, unit).toString(), "单位3");
    EXPECT_EQ(rs.valueAt(0, unit).toString(), "单位1");
    // marking deleted: only that column is written, the others keep what the database holds
    c->exec("UPDATE 候选人 SET 增选年度 = '2029' WHERE 姓名 = '候选3'");
    rs.moveTo(2);
    rs.edit();
    rs.field("是否删除").setValue(QStringLiteral("是"));
    rs.post();
    // 是 is the set's own edit and 2029 was written past it, so the update must name the changed
    // column alone.
    EXPECT_EQ(c->scalar("SELECT 是否删除 || 增选年度 FROM 候选人 WHERE 姓名 = '候选3'").toString(), "是2029");
    rs.close();
    rs.open();
    // The query takes only rows whose 是否删除 is 否, so 候选3 is gone once the set is read again.
    EXPECT_EQ(rs.recordCount(), 2);
}

// The shared scratch query: a statement that forgets to bind :ID must fail,
// not read with the ID the previous statement was given.
TEST_F(RecordSetTest, ANewStatementForgetsTheLastStatementsValues)
{
    RecordSet scratch(*c);
    scratch.setSql(QStringLiteral("SELECT 姓名 FROM 院士 WHERE ID = :ID"));
    scratch.setParam(QStringLiteral("ID"), 2);
    scratch.open();
    EXPECT_EQ(names(scratch), QStringList{"乙"});

    scratch.setSql(QStringLiteral("SELECT 姓名 FROM 院士 WHERE 学部ID = 1 AND ID <> :ID"));
    // Had the old value 2 stayed bound, the new statement would run without complaint and return
    // both 甲 and 丙, since neither has that ID.
    EXPECT_TRUE(scratch.params().isEmpty());
    EXPECT_THROW(scratch.open(), DbError);
    // IDs 1 and 3 have 学部ID 1; leaving out 3 gives 甲 alone.
    scratch.setParam(QStringLiteral("ID"), 3);
    scratch.open();
    EXPECT_EQ(names(scratch), QStringList{"甲"});
}
