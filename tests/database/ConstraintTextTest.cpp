/*
 * Checks that what the schema source declares reaches the code that relies on it: column sizes
 * read back from a database, the wording put above an engine refusal, and the facts and places of
 * the candidate tables. Column limits are compared with the parsed schema and follow it, while the
 * candidate-table expectations are written out by hand and must be changed together with the
 * schema source. Tests that need a database make their own empty one; the rest use the compiled-in
 * tables or schema text given inline. Refusals are caught as message text, so that they can be
 * compared as strings.
 */
#include "CandidateTables.h"
#include "ColumnLimits.h"
#include "Connection.h"
#include "ConstraintText.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "RecordSet.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace ovra;
using db::ColumnLimits;
using db::ConstraintText;

namespace {

// Parsed on first use and kept until the program ends, so the tests share one schema and the
// pointers they take into it stay valid.
const db::Schema &schema()
{
    static const db::Schema s = db::Schema::fromFile(QStringLiteral(OVRA_SCHEMA_DIR "/tables.txt"));
    return s;
}

// Gives the message of the DbError that the work throws, or an empty string when it throws none. A
// caller has to treat empty as "nothing was refused". Exceptions of other types pass through and
// fail the test.
QString failure(const std::function<void()> &work)
{
    try {
        work();
    } catch (const db::DbError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// The limits editors and messages use are the schema's sizes, read back from
// the database file itself, for every column of every table; a record set's
// columns carry them.
TEST(ColumnLimits, AreTheSchemaSizesOfEveryColumn)
{
    test::TestDatabase t;
    auto c = t.empty();
    for (const db::SchemaTable &table : schema().tables()) {
        // Whole maps are compared, so a column without a size has to be absent from the result; an
        // entry of 0 for it would fail.
        ColumnLimits::Map expected;
        for (const db::SchemaColumn &column : table.columns)
            if (column.size > 0)
                expected.insert(column.name, column.size);
        EXPECT_EQ(ColumnLimits::of(*c, table.name), expected) << table.name.toStdString();
    }
    // An unknown table gives an empty map and no exception.
    EXPECT_TRUE(ColumnLimits::of(*c, QStringLiteral("没有这张表")).isEmpty());

    db::RecordSet contact(*c);
    // The added constant belongs to no table column, which gives the record set a column that no
    // schema size can apply to.
    contact.setSql(QStringLiteral("SELECT *, 1 AS 常数 FROM 候选人联系信息"));
    contact.open();
    EXPECT_EQ(contact.column(contact.columnIndex(QStringLiteral("移动电话"))).maxLength,
              schema().table(QStringLiteral("候选人联系信息"))->column(QStringLiteral("移动电话"))->size);
    // A maxLength of 0 means "no limit": here for an expression, and below for a column that takes
    // its value without a text size.
    EXPECT_EQ(contact.column(contact.columnIndex(QStringLiteral("常数"))).maxLength, 0);
    EXPECT_EQ(contact.column(contact.columnIndex(QStringLiteral("候选人ID"))).maxLength, 0);
}

// What the engine says when a row breaks a constraint, in the user's words:
// the column, its limit, and the engine's text below.
TEST(ConstraintText, ExplainsRefusedRowsWithTheColumnAndItsLimit)
{
    test::TestDatabase t;
    auto c = t.empty();
    // This table is not in the schema source. It exists for the NOT NULL case, where the engine
    // itself must refuse the row.
    c->exec(QStringLiteral("CREATE TABLE 临时 (名称 TEXT NOT NULL)"));
    // Both limits come from the schema, so the expected sentences follow when a size there is
    // changed.
    const int mobile = schema().table(QStringLiteral("候选人联系信息"))->column(QStringLiteral("移动电话"))->size;
    const int duty = schema().table(QStringLiteral("遴选委员会成员"))->column(QStringLiteral("遴选委员会职务"))->size;

    // The refusals are provoked while this array is being filled, so the rows that call failure()
    // hold the engine's real wording. Two rows give their text literally: the one without a table
    // and the one worded by the record set.
    const struct {
        const char *name;
        // Empty when the table is unknown; no limit can then be looked up, and the expected
        // sentence names the column alone.
        QString table;
        QString engineText;
        // Maps a column name to the caption the user sees, which then replaces the column name in
        // the sentence.
        ConstraintText::Captions captions;
        QString expected; // the first line; empty: the engine's text stays alone
    } cases[] = {
        {"too long", QStringLiteral("候选人联系信息"), failure([&] {
             // One character over the limit, the shortest text that must be refused: with a limit
             // of 20 this would insert 21 digits.
             c->exec(QStringLiteral("INSERT INTO 候选人联系信息 (移动电话) VALUES (:v)"),
                     {{QStringLiteral("v"), QString(mobile + 1, QLatin1Char('1'))}});
         }),
         {}, QStringLiteral("“移动电话”（候选人联系信息）最多只能填写 %1 个字符，输入的内容超出了长度，请缩短后再保存。").arg(mobile)},
        {"too long, with the grid's caption", QStringLiteral("遴选委员会成员"), failure([&] {
             // The text has nine characters, so this row depends on the schema size being below
             // nine. With a larger size the insert would succeed and the check for an empty engine
             // text would stop the test.
             c->exec(QStringLiteral("INSERT INTO 遴选委员会成员 (遴选委员会职务) VALUES ('主任委员副主任委员')"));
         }),
         {{QStringLiteral("遴选委员会职务"), QStringLiteral("委员会职务")}},
         QStringLiteral("“委员会职务”（遴选委员会成员）最多只能填写 %1 个字符，输入的内容超出了长度，请缩短后再保存。").arg(duty)},
        {"no limit known", QString(), QStringLiteral("CHECK constraint failed: 移动电话"), {},
         QStringLiteral("“移动电话”的内容不符合要求，请修改后再保存。")},
        {"not null", QStringLiteral("临时"), failure([&] { c->exec(QStringLiteral("INSERT INTO 临时 VALUES (NULL)")); }), {},
         QStringLiteral("“名称”必须填写，请填写后再保存。")},
        {"required by the record set", QStringLiteral("候选人"), QStringLiteral("Field '姓名' must have a value"), {},
         QStringLiteral("“姓名”必须填写，请填写后再保存。")},
        {"another failure", QStringLiteral("候选人"), failure([&] { c->exec(QStringLiteral("SELECT * FROM 没有这张表")); }),
         {}, QString()},
    };
    for (const auto &k : cases) {
        // An empty text means the statement was not refused, so there would be nothing to explain
        // and the comparison below would mean little.
        ASSERT_FALSE(k.engineText.isEmpty()) << k.name;
        const QString text = ConstraintText::withExplanation(*c, k.engineText, k.table, k.captions);
        // A failure that is no broken constraint has to come back unchanged, without an added
        // line.
        if (k.expected.isEmpty()) {
            EXPECT_EQ(text, k.engineText) << k.name;
            continue;
        }
        EXPECT_EQ(text, k.expected + QLatin1Char('\n') + k.engineText) << k.name << ": " << text.toStdString();
    }
    // the error box of any page: at least the column, even without the table
    EXPECT_TRUE(db::EngineErrorText::withExplanation(19, QStringLiteral("CHECK constraint failed: 移动电话"))
                    .startsWith(QStringLiteral("“移动电话”")));
    // Code 1 is SQLite's general error, so here the wording of the text has to be recognised. The
    // value between the single quotes, abc, is carried over into the Chinese sentence, and the
    // original follows on its own line.
    EXPECT_TRUE(db::EngineErrorText::withExplanation(1, QStringLiteral("'abc' is not a valid integer value"))
                    == QStringLiteral("数值“abc”不是有效的整数。\n'abc' is not a valid integer value"));
}

// What the editor, its tabs and the exchange read of each candidate table,
// compiled in from the schema source: row limits, required columns, captions.
TEST(CandidateTables, FactsOfEachTable)
{
    struct Facts {
        const char *table;
        int rowLimit;
        std::set<QString> required;
        const char *caption;
    };
    const auto q = [](const char *s) { return QString::fromUtf8(s); };
    const std::vector<Facts> expected = {
        {"候选人", 1, {q("姓名"), q("证件类型"), q("证件号码"), q("出生日期"), q("拟提名学部ID")}, ""},
        {"候选人补充信息", 1, {}, ""},
        {"候选人工作单位", 1, {}, ""},
        {"候选人联系信息", 1, {}, ""},
        {"候选人主要学历", 6, {q("学校")}, "主要学历"},
        {"候选人所属党派", 100, {q("党派ID")}, "所属党派"},
        {"候选人主要经历", 10, {q("开始年月"), q("结束年月"), q("单位")}, "主要经历"},
        {"候选人主要兼职", 6, {q("单位名称")}, "主要兼职"},
        {"候选人社会职务", 5, {q("单位"), q("类别")}, "社会职务"},
        {"候选人科技奖项", 6, {q("获奖年份"), q("奖项名称")}, "科技奖项"},
        {"候选人发明专利", 6, {q("年份"), q("名称"), q("专利号"), q("专利类型")}, "发明专利"},
        {"候选人论文专著", 10, {q("发表年份"), q("著作名称")}, "论文专著"},
        {"候选人主要成果", 5, {}, "重要成果"},
        // the editor's own check speaks first ("请选择提名院士！"); the row is refused either way
        {"候选人提名院士", 6, {q("提名院士ID")}, ""},
        // never shown, yet the editor never took a row without these two
        {"候选人海外经历", 0, {q("年限"), q("单位")}, ""},
        {"候选人人大政协", 0, {}, ""},
    };
    // Comparing the sizes first catches a compiled-in table that has no row here; the loop below
    // looks up the listed names and would not notice it.
    ASSERT_EQ(nomination::CandidateTables::all().size(), expected.size());
    for (const Facts &f : expected) {
        const nomination::CandidateTable *table = nomination::CandidateTables::find(q(f.table));
        // Stops the test on an unknown name, because the next lines dereference the pointer.
        ASSERT_NE(table, nullptr) << f.table;
        EXPECT_EQ(table->rowLimit, f.rowLimit) << f.table;
        // Compared as sets, so the order of the required columns does not matter.
        EXPECT_EQ(std::set<QString>(table->required.begin(), table->required.end()), f.required) << f.table;
        EXPECT_EQ(table->caption, q(f.caption)) << f.table;
    }
}

// Where each candidate table stands: the editor's record set (in load and
// save order), the key its rows are written by, its shape, and the orders of
// the package and of "清空数据".
TEST(CandidateTables, PlaceOfEachTable)
{
    using T = nomination::CandidateTable;
    struct Place {
        const char *table;
        const char *setName;
        const char *key;
        T::Shape shape;
    };
    const auto q = [](const char *s) { return QString::fromUtf8(s); };
    // The position of a row is part of the expectation, as row i is compared with sets[i]. 候选人补充信息
    // is the one table here keyed by 候选人ID instead of ID. 候选人人大政协 has no record set and is checked
    // separately below.
    const std::vector<Place> editor = {
        {"候选人所属党派", "CDSParty", "ID", T::List},       {"候选人主要学历", "CDSSchoolRecord", "ID", T::List},
        {"候选人主要经历", "CDSExperience", "ID", T::List},  {"候选人主要兼职", "CDSPartTimeJob", "ID", T::List},
        {"候选人科技奖项", "CDSPrize", "ID", T::List},       {"候选人发明专利", "CDSPatent", "ID", T::List},
        {"候选人论文专著", "CDSPaper", "ID", T::List},       {"候选人主要成果", "CDSFruit", "ID", T::List},
        {"候选人", "CDSCandidate", "ID", T::Master},         {"候选人补充信息", "CDSExtraInfo", "候选人ID", T::Companion},
        {"候选人工作单位", "CDSCompany", "ID", T::Companion}, {"候选人联系信息", "CDSContact", "ID", T::Companion},
        {"候选人社会职务", "CDSSocietyJob", "ID", T::List},  {"候选人提名院士", "CDSAcadList", "ID", T::List},
        {"候选人海外经历", "CDSAbroad", "ID", T::List},
    };
    const auto sets = nomination::CandidateTables::editorSets();
    // Must stop on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(sets.size(), editor.size());
    for (size_t i = 0; i < editor.size(); ++i) {
        const Place &p = editor[i];
        EXPECT_EQ(sets[i]->table, q(p.table)) << i;
        EXPECT_EQ(sets[i]->setName, q(p.setName)) << p.table;
        EXPECT_EQ(sets[i]->key, q(p.key)) << p.table;
        EXPECT_EQ(sets[i]->shape, p.shape) << p.table;
        // Compares pointers: the lookup by set name has to return the very entry that editorSets()
        // lists.
        EXPECT_EQ(nomination::CandidateTables::bySet(q(p.setName)), sets[i]) << p.setName;
    }
    const nomination::CandidateTable *unused = nomination::CandidateTables::find(q("候选人人大政协"));
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(unused->shape, T::Unused);
    EXPECT_EQ(unused->key, q("ID"));
    EXPECT_TRUE(unused->setName.isEmpty());
    // The unused table has an empty set name, so a lookup with an empty name must not find it.
    EXPECT_EQ(nomination::CandidateTables::bySet(QString()), nullptr);

    const auto names = [](const std::vector<const T *> &tables) {
        QStringList out;
        for (const T *t : tables)
            out << t->table;
        return out;
    };
    // The order counts. The master table 候选人 is not among these children, nor are 候选人海外经历 and
    // 候选人人大政协.
    const QStringList package = {q("候选人补充信息"), q("候选人发明专利"), q("候选人工作单位"), q("候选人科技奖项"),
                                 q("候选人联系信息"), q("候选人论文专著"), q("候选人社会职务"), q("候选人所属党派"),
                                 q("候选人提名院士"), q("候选人主要成果"), q("候选人主要兼职"), q("候选人主要经历"),
                                 q("候选人主要学历")};
    EXPECT_EQ(names(nomination::CandidateTables::exportedChildren()), package);
    // The master table 候选人 comes last, after the tables that belong to it. The order is not the
    // package's with names added: 候选人主要兼职 stands after 候选人主要学历 here and before 候选人主要经历 there.
    const QStringList wipe = {q("候选人补充信息"), q("候选人发明专利"), q("候选人工作单位"), q("候选人科技奖项"),
                              q("候选人联系信息"), q("候选人论文专著"), q("候选人人大政协"), q("候选人社会职务"),
                              q("候选人所属党派"), q("候选人提名院士"), q("候选人主要成果"), q("候选人主要经历"),
                              q("候选人主要学历"), q("候选人主要兼职"), q("候选人")};
    EXPECT_EQ(names(nomination::CandidateTables::wipeOrder()), wipe);
    EXPECT_EQ(names(nomination::CandidateTables::companions()),
              (QStringList{q("候选人补充信息"), q("候选人工作单位"), q("候选人联系信息")}));
    // the one required field whose caption keeps no "*": "院士姓名"
    for (const T &t : nomination::CandidateTables::all())
        EXPECT_EQ(t.unstarred, t.table == q("候选人提名院士") ? QStringList{q("提名院士ID")} : QStringList()) << t.table.toStdString();
}

// The schema source refuses what it cannot mean, with the line.
TEST(CandidateTables, SchemaSourceRefusesBadLimitsAndCaptions)
{
    // Each text has one mistake: a limit of zero, a limit that is no number, a caption without
    // words, and a limit before the first table line.
    for (const char *source : {"table T\nlimit 0\nA int", "table T\nlimit x\nA int", "table T\ncaption\nA int",
                               "limit 6\ntable T\nA int"}) {
        const QString why = failure([&] { db::Schema::parse(QString::fromUtf8(source)); });
        EXPECT_TRUE(why.startsWith(QStringLiteral("schema line "))) << source << " → " << why.toStdString();
    }
}

// A table's place in the record is refused, with the line, when it cannot be
// meant: an unknown shape or word, a missing key, a set without its place,
// a place two tables share, a key on no column, "nostar" on a field anyone may leave empty.
TEST(CandidateTables, SchemaSourceRefusesBadRecordLines)
{
    const struct {
        const char *source;
        // Counted from 1. A clash between two tables is reported at the second one's record line,
        // hence 5. A key that names no column is reported at the record line, 2, although the
        // columns are listed after it.
        int line;
    } cases[] = {
        {"table T\nrecord tree key ID\nID auto", 2},
        {"table T\nrecord list\nID auto", 2},
        {"table T\nrecord list key\nID auto", 2},
        {"table T\nrecord list set CDST load 1\nID auto", 2},
        {"table T\nrecord list key ID set CDST\nID auto", 2},
        {"table T\nrecord list key ID load 1\nID auto", 2},
        {"table T\nrecord list key ID export 0\nID auto", 2},
        {"table T\nrecord list key ID wipe x\nID auto", 2},
        {"table T\nrecord list key ID colour red\nID auto", 2},
        {"table T\nrecord list key ID key ID\nID auto", 2},
        {"table T\nrecord list key ID\nrecord list key ID\nID auto", 3},
        {"table T\nrecord list key ID export 1\nID auto\ntable U\nrecord list key ID export 1\nID auto", 5},
        {"table T\nrecord list key ID set A load 2\nID auto\ntable U\nrecord list key ID set B load 2\nID auto", 5},
        {"table T\nrecord list key 编号 wipe 1\nID auto", 2},
        {"record list key ID\ntable T\nID auto", 1},
        {"table T\nID auto\n名称 text(5) nostar", 3},
    };
    for (const auto &c : cases) {
        const QString why = failure([&] { db::Schema::parse(QString::fromUtf8(c.source)); });
        EXPECT_TRUE(why.startsWith(QStringLiteral("schema line %1:").arg(c.line))) << c.source << " → " << why.toStdString();
    }
    // The accepted counterpart: one table with every place given and one with just a shape and a
    // key. The ranks 3, 2 and 1 all differ, so that mixing them up would show, and they need not
    // start at 1.
    const db::Schema fine = db::Schema::parse(QString::fromUtf8(
        "table T\nrecord companion key 候选人ID set CDST load 3 export 2 wipe 1\n候选人ID int key\n名称 text(5) req nostar\n"
        "table U\nrecord unused key ID\nID auto"));
    // Refers into the parsed schema, which therefore has to outlive the reference.
    const db::SchemaRecordPlace &t = *fine.table(QStringLiteral("T"))->record;
    EXPECT_EQ(t.shape, QStringLiteral("companion"));
    EXPECT_EQ(t.key, QStringLiteral("候选人ID"));
    EXPECT_EQ(t.setName, QStringLiteral("CDST"));
    EXPECT_EQ(std::make_tuple(t.loadRank, t.exportRank, t.wipeRank), std::make_tuple(3, 2, 1));
    EXPECT_FALSE(fine.table(QStringLiteral("T"))->column(QStringLiteral("名称"))->starred);
    const db::SchemaRecordPlace &u = *fine.table(QStringLiteral("U"))->record;
    EXPECT_TRUE(u.setName.isEmpty());
    // A rank left out reads as 0, meaning no place in that order; this is why "export 0" is
    // refused when written out.
    EXPECT_EQ(std::make_tuple(u.loadRank, u.exportRank, u.wipeRank), std::make_tuple(0, 0, 0));
}
