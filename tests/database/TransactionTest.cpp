// Transactions against another program and against the engine undoing work
// by itself; indexes of the schema on an existing file.
#include "Connection.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "LocalDatabase.h"
#include "Schema.h"
#include "Statement.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ovra;
using db::Connection;
using db::DbError;
using db::Transaction;

namespace {

// Runs work and returns the text for its DbError with the explanation added, or an empty string if
// nothing was thrown. Other exceptions pass through and fail the test.
QString failure(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        return db::EngineErrorText::withExplanation(e.code(), e.message());
    }
    return {};
}

} // namespace

TEST(Transaction, AnotherProgramsWriteLockIsWaitedForThenToldInChinese)
{
    test::TestDatabase t;
    auto mine = t.empty(QStringLiteral("shared.mdb"));
    // A second connection to the same file stands in for the other program, since locks are held
    // per connection.
    auto other = Connection::open(mine->path(), QString::fromLatin1(test::kPassword));

    // released within the timeout: we wait and go on
    std::thread holder;
    {
        // Begun on this thread before the holder starts, so the lock is surely taken when waited
        // asks for it. Begun inside the thread, the two would race and the test might never wait.
        auto holding = std::make_unique<Transaction>(*other);
        holder = std::thread([&holding] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holding->commit();
        });
        // Blocks here until the holder commits after about 300 ms.
        Transaction waited(*mine);
        mine->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES ('2027')"));
        waited.commit();
        // The thread uses holding by reference, so it must end before the scope destroys it.
        holder.join();
    }
    // Read through the other connection, which sees the row only once it is committed.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM 增选年度")).toInt(), 1);

    // held longer: the write never starts, and the user is told why
    Transaction holding(*other);
    // holding now lives to the end of the test, so no wait could succeed; the short timeout only
    // keeps the test quick.
    mine->setBusyTimeout(200);
    const QString text = failure([&] { Transaction begun(*mine); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("数据库正被其他程序使用，请稍后再试。"))) << text.toStdString();
    // A begin that failed must not leave the connection believing it is inside a transaction.
    EXPECT_FALSE(mine->inTransaction());
}

TEST(Transaction, AWholeTransactionUndoneByTheEngineKeepsTheFirstError)
{
    test::TestDatabase t;
    auto c = t.empty();
    // RAISE(ROLLBACK) ends the whole transaction, savepoints included, unlike an ordinary error,
    // which undoes one statement. That gives the test a rollback that no Transaction object asked
    // for.
    c->execScript(QStringLiteral("CREATE TABLE log(x); "
                                 "CREATE TRIGGER undo BEFORE INSERT ON log WHEN new.x = 'all' "
                                 "BEGIN SELECT RAISE(ROLLBACK, 'undone by the engine'); END;"));
    QString first;
    QString later;
    {
        Transaction outer(*c);
        c->exec(QStringLiteral("INSERT INTO log VALUES ('kept?')"));
        try {
            // Nested, so it is a savepoint of outer. The insert throws before the commit, and
            // inner is then destroyed when its savepoint is already gone; that must not replace
            // the trigger's error.
            Transaction inner(*c);
            c->exec(QStringLiteral("INSERT INTO log VALUES ('all')"));
            inner.commit();
        } catch (const DbError &e) {
            first = e.message();
        }
        EXPECT_TRUE(outer.rolledBackByEngine());
        // outer has nothing left to commit. It must say so, or the caller would take the lost work
        // for stored.
        later = failure([&] { outer.commit(); });
    }
    EXPECT_EQ(first, QStringLiteral("undone by the engine")) << "not a missing savepoint";
    EXPECT_EQ(later, Transaction::rolledBackText());
    // The row 'kept?' went too, though its own insert had succeeded.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM log")).toInt(), 0);
    // Back at zero, or the next Transaction would be taken for a nested one.
    EXPECT_EQ(c->transactionDepth(), 0);

    // an ordinary failure undoes only its own savepoint
    Transaction outer(*c);
    c->exec(QStringLiteral("INSERT INTO log VALUES ('kept')"));
    // The missing table makes the insert fail without ending the transaction, so outer can still
    // commit its row.
    EXPECT_FALSE(failure([&] {
                     Transaction inner(*c);
                     c->exec(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
                 }).isEmpty());
    EXPECT_FALSE(outer.rolledBackByEngine());
    outer.commit();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(x) FROM log")).toString(), QStringLiteral("kept"));
}

namespace {

// The database as an earlier version made it: without our indexes. Returns how many there were.
qsizetype dropIndexes(const QString &path)
{
    auto c = Connection::open(path, QString::fromLatin1(test::kPassword));
    // An underscore is a wildcard in LIKE, so it is escaped to match only names that really begin
    // with ix_.
    db::Statement q(*c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix\\_%' ESCAPE '\\'"));
    QStringList names;
    // The names are collected first, because SQLite refuses to drop an index while a query on the
    // connection is still being read.
    while (q.step())
        names << q.value(0).toString();
    for (const QString &name : names)
        c->execScript(QStringLiteral("DROP INDEX %1").arg(Connection::quoteIdentifier(name)));
    return names.size();
}

} // namespace

// A database the user may only read (a write-protected stick, a file of
// another user) of an older version, without the indexes: it opens and is
// read as it is; adding the indexes would have stopped the open.
TEST(Schema, AReadOnlyDatabaseWithoutIndexesStillOpens)
{
    test::TestDatabase t;
    const QString path = t.buildDelivered(QStringLiteral("old.mdb"));
    // If nothing was dropped, the database would not be an old one and the test would prove
    // nothing.
    ASSERT_GT(dropIndexes(path), 0);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // root writes whatever the permissions say, unless the file is immutable
    bool immutable = false;
    // Append opens for writing without emptying the file. If that works despite the permissions,
    // the immutable flag is tried.
    if (QFile(path).open(QIODevice::WriteOnly | QIODevice::Append))
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    // Runs on each way out, the skip and failed assertions included, and before t is destroyed.
    // The flag goes first, since permissions of an immutable file cannot be changed.
    const auto writable = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    });
    if (QFile(path).open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "neither permissions nor chattr make the file read-only here";
    std::unique_ptr<Connection> c;
    ASSERT_NO_THROW(c = nomination::LocalDatabase::open(path, QString::fromLatin1(test::kPassword)));
    EXPECT_GT(c->scalar(QStringLiteral("SELECT count(*) FROM 字典民族")).toInt(), 0);
}

TEST(Schema, AnOpenedDatabaseGetsTheIndexesItsQueriesNeed)
{
    test::TestDatabase t;
    const QString path = t.buildDelivered(QStringLiteral("old.mdb"));
    ASSERT_GT(dropIndexes(path), 0) << "the delivered database has them";
    auto c = nomination::LocalDatabase::open(path, QString::fromLatin1(test::kPassword));
    // Column 3 of EXPLAIN QUERY PLAN is the readable step: SEARCH for a lookup through an index or
    // key, SCAN for a walk through the table.
    const auto plan = [&c](const QString &sql) {
        db::Statement q(*c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList steps;
        while (q.step())
            steps << q.value(3).toString();
        return steps.join(QLatin1Char(';'));
    };
    // The values match nothing and need not: the statements are only planned, so even the DELETE
    // removes no row.
    QStringList lookups{QStringLiteral("SELECT ID FROM 候选人 WHERE 证件号码 = 'X'"),
                        QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' AND 遴选委员会UUID = 'U'"),
                        QStringLiteral("SELECT ID FROM 遴选委员会 WHERE 遴选委员会UUID = 'U'"),
                        QStringLiteral("SELECT ID FROM 遴选委员会成员 WHERE 遴选委员会ID = 1"),
                        QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 遴选委员会UUID = 'U'")};
    // Taken from the schema, so a candidate table added later is checked without a change here.
    for (const db::SchemaTable &table : db::Schema::delivered().tables())
        if (table.name.startsWith(QStringLiteral("候选人")) && table.column(QStringLiteral("候选人ID")))
            lookups << QStringLiteral("SELECT * FROM %1 WHERE 候选人ID = 7").arg(table.name);
    for (const QString &sql : lookups) {
        const QString steps = plan(sql);
        EXPECT_FALSE(steps.contains(QStringLiteral("SCAN"))) << sql.toStdString() << " -> " << steps.toStdString();
    }
}
