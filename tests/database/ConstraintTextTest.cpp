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

using namespace ovra;
using db::ColumnLimits;
using db::ConstraintText;

namespace {

const db::Schema &schema()
{
    static const db::Schema s = db::Schema::fromFile(QStringLiteral(OVRA_SCHEMA_DIR "/tables.txt"));
    return s;
}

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
        ColumnLimits::Map expected;
        for (const db::SchemaColumn &column : table.columns)
            if (column.size > 0)
                expected.insert(column.name, column.size);
        EXPECT_EQ(ColumnLimits::of(*c, table.name), expected) << table.name.toStdString();
    }
    EXPECT_TRUE(ColumnLimits::of(*c, QStringLiteral("没有这张表")).isEmpty());

    db::RecordSet contact(*c);
    contact.setSql(QStringLiteral("SELECT *, 1 AS 常数 FROM 候选人联系信息"));
    contact.open();
    EXPECT_EQ(contact.column(contact.columnIndex(QStringLiteral("移动电话"))).maxLength,
              schema().table(QStringLiteral("候选人联系信息"))->column(QStringLiteral("移动电话"))->size);
    EXPECT_EQ(contact.column(contact.columnIndex(QStringLiteral("常数"))).maxLength, 0);
    EXPECT_EQ(contact.column(contact.columnIndex(QStringLiteral("候选人ID"))).maxLength, 0);
}

// What the engine says when a row breaks a constraint, in the user's words:
// the column, its limit, and the engine's text below.
TEST(ConstraintText, ExplainsRefusedRowsWithTheColumnAndItsLimit)
{
    test::TestDatabase t;
    auto c = t.empty();
    c->exec(QStringLiteral("CREATE TABLE 临时 (名称 TEXT NOT NULL)"));
    const int mobile = schema().table(QStringLiteral("候选人联系信息"))->column(QStringLiteral("移动电话"))->size;
    const int duty = schema().table(QStringLiteral("遴选委员会成员"))->column(QStringLiteral("遴选委员会职务"))->size;

    const struct {
        const char *name;
        QString table;
        QString engineText;
        ConstraintText::Captions captions;
        QString expected; // the first line; empty: the engine's text stays alone
    } cases[] = {
        {"too long", QStringLiteral("候选人联系信息"), failure([&] {
             c->exec(QStringLiteral("INSERT INTO 候选人联系信息 (移动电话) VALUES (:v)"),
                     {{QStringLiteral("v"), QString(mobile + 1, QLatin1Char('1'))}});
         }),
         {}, QStringLiteral("“移动电话”（候选人联系信息）最多只能填写 %1 个字符，输入的内容超出了长度，请缩短后再保存。").arg(mobile)},
        {"too long, with the grid's caption", QStringLiteral("遴选委员会成员"), failure([&] {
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
        ASSERT_FALSE(k.engineText.isEmpty()) << k.name;
        const QString text = ConstraintText::withExplanation(*c, k.engineText, k.table, k.captions);
        if (k.expected.isEmpty()) {
            EXPECT_EQ(text, k.engineText) << k.name;
            continue;
        }
        EXPECT_EQ(text, k.expected + QLatin1Char('\n') + k.engineText) << k.name << ": " << text.toStdString();
    }
    // the error box of any page: at least the column, even without the table
    EXPECT_TRUE(db::EngineErrorText::withExplanation(19, QStringLiteral("CHECK constraint failed: 移动电话"))
                    .startsWith(QStringLiteral("“移动电话”")));
    EXPECT_TRUE(db::EngineErrorText::withExplanation(1, QStringLiteral("'abc' is not a valid integer value"))
                    == QStringLiteral("数值“abc”不是有效的整数。\n'abc' is not a valid integer value"));
}

// The editor refuses a row without what the schema marks required; the two
// lists the editor keeps for itself are named here.
TEST(CandidateTables, RequiredColumnsAreTheSchemas)
{
    const std::set<QString> ownRule = {
        QStringLiteral("候选人提名院士"), // 提名院士ID: checked before posting, with its own message
        QStringLiteral("候选人海外经历"), // no page shows it; the editor asks 年限 and 单位
    };
    for (const db::CandidateTable &table : db::CandidateTables::all()) {
        if (table.setName.isEmpty() || ownRule.count(table.table))
            continue;
        const db::SchemaTable *source = schema().table(table.table);
        ASSERT_NE(source, nullptr) << table.table.toStdString();
        QStringList required;
        for (const db::SchemaColumn &column : source->columns)
            if (column.required)
                required << column.name;
        QStringList catalog = table.required;
        catalog.sort();
        required.sort();
        EXPECT_EQ(catalog, required) << table.table.toStdString();
    }
}
