/*
 * Holds the table source, tables.txt, against real databases, the schema parser and the candidate
 * catalog. The database tests start from a fresh TestDatabase and probe it through its connection,
 * looking at columns, size limits, defaults and text comparison. The others only parse text or
 * compare the parsed schema with CandidateTables. No state passes between tests, so they can run
 * in any order.
 */
#include "Connection.h"
#include "DbError.h"
#include "CandidateTables.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ovra;
using ovra::db::DbError;

TEST(Schema, EveryTableAndColumnOfTheSourceExists)
{
    test::TestDatabase t;
    auto c = t.empty();
    const auto schema = db::Schema::fromFile(QStringLiteral(OVRA_SCHEMA_DIR "/tables.txt"));
    // Without this floor an empty parse would pass, because the loop below would compare nothing.
    ASSERT_GT(schema.tables().size(), 30u);
    for (const auto &table : schema.tables()) {
        QStringList expected;
        for (const auto &column : table.columns)
            expected << column.name;
        // List equality also compares order, so a column that moved fails like a missing one.
        EXPECT_EQ(c->tableColumns(table.name), expected) << table.name.toStdString();
    }
}

TEST(Schema, TooLongValueIsRefusedWithTheEngineTextAndNothingWritten)
{
    test::TestDatabase t;
    auto c = t.empty();
    c->exec(QStringLiteral("INSERT INTO 候选人 (姓名, 证件号码) VALUES ('甲', '1')"));
    try {
        // 31 characters is one more than the column's size of 30.
        c->exec(QStringLiteral("UPDATE 候选人 SET 姓名 = :N"), {{QStringLiteral("N"), QString(31, QChar(0x4E00))}});
        FAIL() << "a 31-character name was stored";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("CHECK constraint failed"))) << e.what();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 姓名 FROM 候选人")).toString(), QStringLiteral("甲"));
    // exactly the size is fine, in characters and not bytes
    EXPECT_EQ(c->exec(QStringLiteral("UPDATE 候选人 SET 姓名 = :N"), {{QStringLiteral("N"), QString(30, QChar(0x4E00))}}), 1);
}

TEST(Schema, DefaultsAndCaseInsensitiveText)
{
    test::TestDatabase t;
    auto c = t.empty();
    // Only two columns are named, so 是否删除 must come from its default. The number ends in a small x
    // and is looked up below with a capital X, so the count is 1 only if the comparison ignores
    // case.
    c->exec(QStringLiteral("INSERT INTO 候选人 (姓名, 证件号码) VALUES ('甲', '11010119800101123x')"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 是否删除 FROM 候选人")).toString(), QStringLiteral("否"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 证件号码 = :Z AND 是否删除 = '否'"),
                        {{QStringLiteral("Z"), QStringLiteral("11010119800101123X")}})
                  .toInt(),
              1);
}

TEST(Schema, SourceErrorsNameTheirLine)
{
    try {
        // Lines count from 1: the unknown type txt stands on the third.
        db::Schema::parse(QStringLiteral("table T\nID auto\n名称 txt(5)\n"));
        FAIL();
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << e.what();
    }
}

TEST(Schema, TheCandidateCatalogKnowsEveryCandidateTableAndOnlyColumnsOfTheSchema)
{
    const auto schema = db::Schema::fromFile(QStringLiteral(OVRA_SCHEMA_DIR "/tables.txt"));
    for (const auto &table : schema.tables()) {
        if (table.name.startsWith(QStringLiteral("候选人"))) {
            EXPECT_NE(nomination::CandidateTables::find(table.name), nullptr) << table.name.toStdString();
        }
    }
    // The other direction: a catalog entry must not name a table or column that the schema lacks.
    for (const nomination::CandidateTable &entry : nomination::CandidateTables::all()) {
        auto it = std::find_if(schema.tables().begin(), schema.tables().end(),
                               [&](const auto &t) { return t.name == entry.table; });
        // ASSERT, not EXPECT, because it is dereferenced just below.
        ASSERT_NE(it, schema.tables().end()) << entry.table.toStdString();
        QStringList columns;
        for (const auto &column : it->columns)
            columns << column.name;
        QStringList needed = entry.required;
        needed << entry.key;
        // Rows of a list are tied to their candidate and ordered by these two columns, which the
        // entry's required list need not name.
        if (entry.shape == nomination::CandidateTable::List)
            needed << QStringLiteral("序号") << QStringLiteral("候选人ID");
        for (const QString &column : needed)
            EXPECT_TRUE(columns.contains(column)) << entry.table.toStdString() << "." << column.toStdString();
    }
}
