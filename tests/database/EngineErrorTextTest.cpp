/*
 * Provokes database failures and checks the text a user would read for them. Opening a missing,
 * foreign, locked or wrongly keyed file gives real errors; three that are hard to provoke are
 * built from a code and a message. A helper turns a thrown DbError into a value, so both kinds sit
 * in one table and pass the same checks. A last test takes a failure that has no explanation and
 * expects its message back unaltered.
 */
#include "Connection.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::db::DbError;
using ovra::db::EngineErrorText;

namespace {

// Returns a copy of the error that work throws. If nothing is thrown the result has an empty
// message and code 0, so a caller must check for that where an empty text could pass.
DbError failure(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        return e;
    }
    return DbError(QString(), 0);
}

} // namespace

// The engine's own failures: the Chinese line names the file and the
// engine's text follows unchanged.
TEST(EngineErrorText, ExplainsTheCommonFailuresAboveTheEngineText)
{
    test::TestDatabase t;
    t.empty(QStringLiteral("a.mdb"));
    const QString a = t.path(QStringLiteral("a.mdb"));
    const QString missing = t.path(QStringLiteral("missing.mdb"));
    const QString foreign = t.path(QStringLiteral("foreign.mdb"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'z'));
    file.close();
    auto holder = db::Connection::open(a, QString::fromLatin1(test::kPassword));
    // The lambda runs at once: the exclusive lock lasts just for the second open and is gone
    // before the table below opens the same file with a wrong password.
    const DbError locked = [&] {
        holder->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        const DbError e = failure([&] { db::Connection::open(a, QString::fromLatin1(test::kPassword)); });
        holder->exec(QStringLiteral("ROLLBACK"));
        return e;
    }();

    const struct {
        const char *name;
        QString file;
        DbError error;
        const char *line;
    } cases[] = {
        {"missing", missing, failure([&] { db::Connection::open(missing, QStringLiteral("x")); }), "找不到数据库文件"},
        {"wrong password", a, failure([&] { db::Connection::open(a, QStringLiteral("wrong")); }), "不是本系统的数据库，或数据库密码不正确"},
        {"foreign file", foreign, failure([&] { db::Connection::open(foreign, QStringLiteral("x")); }), "不是本系统的数据库"},
        {"locked", a, locked, "正被其他程序使用"},
        {"read-only", a, DbError(QStringLiteral("attempt to write a readonly database"), 8), "是只读的"},
        {"disk full", a, DbError(QStringLiteral("database or disk is full"), 13), "磁盘已满"},
        {"damaged", a, DbError(QStringLiteral("database disk image is malformed"), 11), "已损坏"},
    };
    for (const auto &c : cases) {
        const QString text = EngineErrorText::withExplanation(c.error.code(), c.error.message(), c.file);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // This must stop the test, because a text without an explanation has one line and lines[1]
        // would be out of range.
        ASSERT_EQ(lines.size(), 2) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.line))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(lines[0].contains(c.file)) << c.name;
        EXPECT_EQ(lines[1], c.error.message()) << c.name;
        // without a file the line speaks of the database file in general
        EXPECT_FALSE(EngineErrorText::explanation(c.error.code(), c.error.message()).contains(c.file)) << c.name;
    }
}

TEST(EngineErrorText, LeavesOtherFailuresAsTheEngineSaidThem)
{
    test::TestDatabase t;
    auto c = t.empty();
    const DbError e = failure([&] { c->exec(QStringLiteral("SELECT * FROM 没有这张表")); });
    // Without this, a statement that did not fail would give an empty message.
    ASSERT_FALSE(e.message().isEmpty());
    EXPECT_EQ(EngineErrorText::withExplanation(e.code(), e.message(), t.path(QStringLiteral("empty.mdb"))), e.message());
}
