#include "Connection.h"
#include "Statement.h"
#include "StatementTrace.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace ovra;
using ovra::db::Statement;

// The engine's own view of a value, as the package check reads it: its
// type, its number, and its bytes without a copy (the text of a number).
TEST(Statement, ReadsValuesAsTheEngineHoldsThem)
{
    test::TestDatabase t;
    auto c = db::Connection::create(t.path(QStringLiteral("s.mdb")), QString::fromLatin1(test::kPassword));
    Statement q(*c, QStringLiteral("SELECT NULL, 42, 2.5, '证件', x'00ff10', x'', ''"));
    ASSERT_TRUE(q.step());
    struct Case {
        Statement::Type type;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {Statement::Type::Null, {}},
        {Statement::Type::Integer, "42"},
        {Statement::Type::Real, "2.5"},
        {Statement::Type::Text, QStringLiteral("证件").toUtf8()},
        {Statement::Type::Blob, QByteArray("\x00\xff\x10", 3)},
        {Statement::Type::Blob, {}},
        {Statement::Type::Text, {}},
    };
    for (int i = 0; i < int(cases.size()); ++i) {
        SCOPED_TRACE(i);
        // the type first: once the engine has turned a number into text, its type is no longer certain
        EXPECT_EQ(q.type(i), cases[size_t(i)].type);
        EXPECT_EQ(q.bytes(i).toByteArray(), cases[size_t(i)].bytes);
    }
    EXPECT_EQ(q.int64(1), 42);
    EXPECT_DOUBLE_EQ(q.real(2), 2.5);
    EXPECT_FALSE(q.step());
}

// What a test reads to learn which statements some work ran: the bound
// values written in, nothing before the trace began or after it ended, and
// the plans' own statements left out.
TEST(StatementTrace, RecordsWhatRunsWhileItLives)
{
    test::TestDatabase t;
    auto c = db::Connection::create(t.path(QStringLiteral("t.mdb")), QString::fromLatin1(test::kPassword));
    c->execScript(QStringLiteral("CREATE TABLE 名单(ID INTEGER PRIMARY KEY, 姓名 TEXT); CREATE INDEX ix_姓名 ON 名单(姓名)"));
    c->exec(QStringLiteral("INSERT INTO 名单(姓名) VALUES ('不记')"));
    QStringList traced;
    QStringList plans;
    {
        db::StatementTrace trace(*c);
        c->exec(QStringLiteral("INSERT INTO 名单(姓名) VALUES (:N)"), {{QStringLiteral("N"), QStringLiteral("张三")}});
        c->scalar(QStringLiteral("SELECT ID FROM 名单 WHERE 姓名 = :N"), {{QStringLiteral("N"), QStringLiteral("张三")}});
        plans = trace.plans();
        traced = trace.statements();
    }
    c->exec(QStringLiteral("DELETE FROM 名单"));
    EXPECT_EQ(traced, (QStringList{QStringLiteral("INSERT INTO 名单(姓名) VALUES ('张三')"),
                                   QStringLiteral("SELECT ID FROM 名单 WHERE 姓名 = '张三'")}));
    ASSERT_EQ(plans.size(), 1) << plans.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(plans.first().contains(QStringLiteral("INDEX ix_姓名"))) << plans.first().toStdString();
}
