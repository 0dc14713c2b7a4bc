// The quick check that runs beside the program's start: a damaged file is
// found and nothing is written to it, however early the write comes; a sound
// file takes the writes once its verdict is in.
#include "BackgroundIntegrityCheck.h"
#include "Connection.h"
#include "DbError.h"
#include "LocalDatabase.h"
#include "TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// a database with one page of a table overwritten in its middle
QString damaged(test::TestDatabase &t)
{
    const QString path = t.path(QStringLiteral("db.mdb"));
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        auto c = t.empty(QStringLiteral("db.mdb"));
        for (int i = 0; i < 200; ++i)
            c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES (:Y)"), {{QStringLiteral("Y"), QString::number(1800 + i)}});
        page = c->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '增选年度'")).toLongLong();
        pageSize = c->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QFile f(path);
    if (f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize + pageSize / 2))
        f.write(QByteArray(32, 'x'));
    return path;
}

} // namespace

TEST(BackgroundIntegrityCheck, ADamagedFileIsFoundAndNeverWritten)
{
    test::TestDatabase t;
    const QString path = damaged(t);
    const QString password = QString::fromLatin1(test::kPassword);
    // opening for a command still refuses it at once
    EXPECT_THROW(nomination::LocalDatabase::open(path, password), db::DbError);
    const QByteArray before = bytesOf(path);

    std::unique_ptr<db::BackgroundIntegrityCheck> check;
    auto c = nomination::LocalDatabase::open(path, password, check);
    ASSERT_TRUE(check);
    // reading goes on; a write waits for the verdict and is refused
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '增选年度'")).toInt(), 1);
    EXPECT_THROW(c->exec(QStringLiteral("INSERT INTO 院士 (姓名) VALUES ('甲')")), db::DbError);
    EXPECT_TRUE(check->finished());
    EXPECT_FALSE(check->sound());
    EXPECT_THROW(c->execScript(QStringLiteral("CREATE INDEX ix_t ON 院士(姓名)")), db::DbError);
    EXPECT_THROW(c->execScript(QStringLiteral("PRAGMA user_version = 7")), db::DbError);
    // temporary tables are not the file
    EXPECT_NO_THROW(c->execScript(QStringLiteral("CREATE TEMP TABLE t(x); INSERT INTO t VALUES (1)")));
    check.reset();
    c.reset();
    EXPECT_EQ(bytesOf(path), before);
}

TEST(BackgroundIntegrityCheck, ASoundFileTakesTheWritesAfterItsVerdict)
{
    test::TestDatabase t;
    const QString password = QString::fromLatin1(test::kPassword);
    t.empty(QStringLiteral("own.mdb")).reset();
    std::unique_ptr<db::BackgroundIntegrityCheck> check;
    auto c = nomination::LocalDatabase::open(t.path(QStringLiteral("own.mdb")), password, check);
    ASSERT_TRUE(check);
    EXPECT_NO_THROW(c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES ('2027')")));
    EXPECT_TRUE(check->finished());
    EXPECT_TRUE(check->sound());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 增选年度 WHERE 增选年度 = '2027'")).toInt(), 1);
    // the gate goes with the check
    check.reset();
    EXPECT_NO_THROW(c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES ('2028')")));
}
