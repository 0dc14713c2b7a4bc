// The database file copied byte for byte under its connection's unused
// write lock: when the bytes on disk are the committed database, and what
// the copy is.
#include "Connection.h"
#include "DbError.h"
#include "DerivedKey.h"
#include "LockedFileCopy.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ovra;

namespace {

const QString kKey = QString::fromLatin1(test::kPassword);

// Empty when the file cannot be opened, which looks the same as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(LockedFileCopy, OnlyWhileTheWriteLockIsHeldAndNothingOfOursIsOnDisk)
{
    // The lock is taken first, if there is one, and then the step runs under it. The two answers
    // are separate: when both are false, no change of ours stands in the way, but the lock is
    // missing or the file is in WAL mode.
    struct Case {
        const char *what;
        bool wal;
        std::optional<db::Transaction::Mode> lock;
        std::function<void(db::Connection &)> then;
        bool possible;
        bool changeUnderWay;
    };
    const auto nothing = [](db::Connection &) {};
    const Case cases[] = {
        {"no transaction", false, std::nullopt, nothing, false, false},
        {"a deferred transaction that only read", false, db::Transaction::Mode::Deferred,
         [](db::Connection &c) { c.scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人")); }, false, false},
        {"the unused write lock", false, db::Transaction::Mode::Immediate, nothing, true, false},
        {"a row written under the lock", false, db::Transaction::Mode::Immediate,
         [](db::Connection &c) { c.exec(QStringLiteral("INSERT INTO 候选人 (姓名) VALUES ('张三')")); }, false, true},
        // changes no row, yet its pages reach the file before the commit
        {"a table created under the lock", false, db::Transaction::Mode::Immediate,
         [](db::Connection &c) {
             // A cache of two pages cannot hold 2000 rows of 200 characters, about 400,000 in all,
             // so SQLite has to write changed pages to the file before the commit.
             c.execScript(QStringLiteral("PRAGMA cache_size = 2;"
                                         "CREATE TABLE 另一个表 AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                         " SELECT i, printf('%0200d', i) AS t FROM n"));
             // The lock still counts as unused here although the file has changed, so this answer
             // alone cannot decide whether a copy is possible.
             EXPECT_TRUE(c.holdsUnusedWriteLock()) << "no row was changed";
         },
         false, true},
        {"a file in WAL mode", true, db::Transaction::Mode::Immediate, nothing, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a new database, since WAL mode is stored in the file and would carry over
        // to later cases.
        test::TestDatabase t;
        auto c = t.empty(QStringLiteral("ovra2019.mdb"));
        if (k.wal) {
            ASSERT_EQ(c->scalar(QStringLiteral("PRAGMA journal_mode = wal")).toString(), QStringLiteral("wal"));
        }
        // Declared after the connection and so destroyed before it: the transaction ends while its
        // connection still exists.
        std::optional<db::Transaction> transaction;
        if (k.lock)
            transaction.emplace(*c, *k.lock);
        k.then(*c);
        EXPECT_EQ(db::LockedFileCopy::possible(*c), k.possible);
        EXPECT_EQ(db::LockedFileCopy::changeUnderWay(*c), k.changeUnderWay);
        if (!k.possible) {
            const QString target = t.path(QStringLiteral("copy.mdb"));
            EXPECT_THROW(db::LockedFileCopy::copy(*c, target), db::DbError);
            // A refused copy must not leave a file behind, not even an empty one.
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
}

TEST(LockedFileCopy, TheCopyIsTheFileAsItIsAndOpensWithTheKeyAlreadyDerived)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    // Committed at once, before the lock is taken, so the row is already in the bytes that get
    // copied.
    c->exec(QStringLiteral("INSERT INTO 候选人 (姓名, 候选人UUID) VALUES ('张三', 'u-1')"));
    const QString target = t.path(QStringLiteral("copy.mdb"));
    QByteArray digest;
    {
        db::Transaction lock(*c);
        digest = db::LockedFileCopy::copy(*c, target);
        EXPECT_THROW(db::LockedFileCopy::copy(*c, target), db::DbError) << "an existing file is never replaced";
    }
    // Read after the lock is released; nothing was written under it, so these are still the bytes
    // that were copied.
    const QByteArray bytes = bytesOf(c->path());
    EXPECT_EQ(bytesOf(target), bytes);
    // The digest is the SHA-256 of the copied bytes as lowercase hex text.
    EXPECT_EQ(digest, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const QByteArray key = db::DerivedKey::of(*c);
    // SQLCipher takes a key written as x'...' as the raw key and skips deriving it from a
    // password.
    ASSERT_TRUE(key.startsWith("x'"));
    // The copy keeps the salt at the start of the file, so the key derived for the original fits
    // it as well as the password does.
    for (const QString &secret : {QString::fromLatin1(key), kKey}) {
        auto copy = db::Connection::openReadOnly(target, secret);
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE 候选人UUID = 'u-1'")).toString(), QStringLiteral("张三"));
    }
    // Shows that the two openings above succeeded because of their secrets.
    EXPECT_THROW(db::Connection::openReadOnly(target, QStringLiteral("wrong")), db::DbError);
}
