// A database's own password: re-keying through a checked copy, and what a
// kill at any moment of it leaves behind.
#include "ChangeWatch.h"
#include "Connection.h"
#include "DbError.h"
#include "KeyCheck.h"
#include "LocalDatabase.h"
#include "Rekey.h"
#include "TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace ovra;

namespace {
const QString kOwn = QStringLiteral("本单位密码-7x!");

// The hidden files are asked for as well, because Qt leaves them out by default and a part with a
// leading dot would go unnoticed.
QStringList partsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// Opens a connection of its own, read-only, so the check cannot repair or alter the file. A wrong
// key or a damaged file throws and counts as not intact; SQLite answers with the single value ok
// when it finds nothing.
bool integrityOk(const QString &path, const QString &key)
{
    try {
        auto c = db::Connection::openReadOnly(path, key);
        return c->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok");
    } catch (const db::DbError &) {
        return false;
    }
}
} // namespace

TEST(Rekey, AnOwnPasswordLocksOutTheInstallationsOneAndCanBeRemovedAgain)
{
    test::TestDatabase t;
    const QString installation = QString::fromLatin1(test::kPassword);
    auto live = t.delivered(QStringLiteral("ovra2019.mdb"));
    const QString path = live->path();
    live->exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = 'vor' WHERE 字段 = '软件版本'"));
    EXPECT_FALSE(db::KeyCheck::locked(path, installation));

    // Begins watching before the next update, so changed() has to carry that update across the
    // exchange of the file.
    const db::ChangeWatch changes(*live);
    live->exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = 'vor2' WHERE 字段 = '软件版本'"));
    db::Rekey::run(*live, installation, kOwn);
    // what the run wrote before the re-key still counts (the closing backup asks)
    EXPECT_TRUE(changes.changed());
    live->exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = 'vor' WHERE 字段 = '软件版本'"));
    EXPECT_FALSE(db::KeyCheck::opensWith(path, installation));
    EXPECT_TRUE(db::KeyCheck::opensWith(path, kOwn));
    EXPECT_TRUE(db::KeyCheck::locked(path, installation));
    EXPECT_TRUE(integrityOk(path, kOwn));
    // the same connection goes on working, on the re-keyed file
    EXPECT_EQ(live->scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = '软件版本'")).toString(), QStringLiteral("vor"));
    live->exec(QStringLiteral("UPDATE 下发系统设置 SET 值 = 'nach' WHERE 字段 = '软件版本'"));
    // A second connection opened by path sees the new value, so the live connection writes to the
    // file now at that path and not to the one it replaced.
    EXPECT_EQ(db::Connection::openReadOnly(path, kOwn)
                  ->scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = '软件版本'"))
                  .toString(),
              QStringLiteral("nach"));
    EXPECT_TRUE(partsIn(t.path({})).isEmpty());
    // the password is nowhere in the file
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kOwn.toUtf8()));
    file.close();

    db::Rekey::run(*live, kOwn, installation);
    EXPECT_TRUE(db::KeyCheck::opensWith(path, installation));
    EXPECT_FALSE(db::KeyCheck::opensWith(path, kOwn));
    EXPECT_FALSE(db::KeyCheck::locked(path, installation));
    // Gives up the live connection, so the opening below starts from the file alone.
    live.reset();
    EXPECT_NO_THROW(nomination::LocalDatabase::open(path, installation));
}

TEST(Rekey, AWrongCurrentKeyOrAnotherProgramOnTheFileLeavesItAsItWas)
{
    test::TestDatabase t;
    const QString installation = QString::fromLatin1(test::kPassword);
    auto live = t.empty(QStringLiteral("ovra2019.mdb"));
    const QString path = live->path();

    // The wrong current key is refused before anything is changed, so the file still opens with
    // the old one.
    EXPECT_THROW(db::Rekey::run(*live, QStringLiteral("falsch"), kOwn), db::DbError);
    EXPECT_TRUE(db::KeyCheck::opensWith(path, installation));

    QProcess holder; // another program with the file open
    // The path is passed as $0, which spares quoting it inside the script. The shell prints ready
    // only after descriptor 3 is open, so once output arrives the file is surely held. The sleep
    // keeps it held during the attempt.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo ready; sleep 30"), path});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    try {
        db::Rekey::run(*live, installation, kOwn);
        ADD_FAILURE() << "re-keyed under another program";
    } catch (const db::DbError &e) {
        // The message must name the process that holds the file, so the user can find and close
        // it, but must not reveal the new password.
        EXPECT_TRUE(e.message().contains(QString::number(holder.processId()))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(kOwn));
    }
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(db::KeyCheck::opensWith(path, installation));
    EXPECT_FALSE(db::KeyCheck::opensWith(path, kOwn));
    EXPECT_TRUE(partsIn(t.path({})).isEmpty());
}

TEST(Rekey, AKillAtAnyMomentLeavesAFileThatOpensWithTheOldOrTheNewPassword)
{
    test::TestDatabase t;
    const QString installation = QString::fromLatin1(test::kPassword);
    const QString path = t.buildDelivered(QStringLiteral("ovra2019.mdb"));
    // back and forth from whatever key the file has
    const auto rekeyOnce = [&] {
        // Asks the file which key it has now instead of remembering it, because after a kill
        // either one may be in force.
        const bool own = db::KeyCheck::opensWith(path, kOwn);
        auto live = db::Connection::open(path, own ? kOwn : installation);
        db::Rekey::run(*live, own ? kOwn : installation, own ? installation : kOwn);
    };
    QElapsedTimer clock;
    clock.start();
    rekeyOnce();
    rekeyOnce();
    // The clock covers two runs in nanoseconds, so dividing by 2000 gives microseconds for one: 80
    // ms in all become 40000 µs. The floor of 1000 keeps the delays apart on a very fast machine.
    const qint64 cycleUs = std::max<qint64>(clock.nsecsElapsed() / 2000, 1000);

    // kills spread evenly over one re-key, so every step of it is hit: the
    // copy, the new key, the checks, the rename
    constexpr int kKills = 48;
    for (int k = 0; k < kKills; ++k) {
        // Takes the middle of each of 48 equal slices. With a cycle of 40000 µs the first kill
        // comes after 416 µs and the last after 39583 µs.
        const useconds_t delay = useconds_t(cycleUs * (2 * k + 1) / (2 * kKills));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child re-keys without end, so it is still at work when the signal comes, even if it
        // runs faster than measured. _exit leaves without running the parent's exit handlers or
        // the test framework in the child.
        if (child == 0) {
            for (;;) {
                try {
                    rekeyOnce();
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ::usleep(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Ending with code 3 would mean that the re-key threw by itself. Only a child ended by the
        // signal says anything about a kill, and after waitpid it no longer holds the file.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the re-key failed on its own after " << delay << " µs";

        const bool old = db::KeyCheck::opensWith(path, installation);
        const bool fresh = db::KeyCheck::opensWith(path, kOwn);
        // Exactly one key must fit. If neither does, the file is lost; this comparison of two
        // booleans rules out both at once as well.
        ASSERT_TRUE(old != fresh) << "killed after " << delay << " µs";
        ASSERT_TRUE(integrityOk(path, old ? installation : kOwn)) << "killed after " << delay << " µs";
        // the part a killed run left goes with the next opening
        nomination::LocalDatabase::open(path, old ? installation : kOwn);
        EXPECT_TRUE(partsIn(t.path({})).isEmpty()) << "killed after " << delay << " µs";
    }
}

TEST(KeyCheck, OnlyAFileThatCanBeAnEncryptedDatabaseAsksForItsPassword)
{
    test::TestDatabase t;
    const QString installation = QString::fromLatin1(test::kPassword);
    // A fixed formula in place of random bytes, so each run tests the same content: 4096 bytes,
    // starting with 13.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // Length and header decide. 1000 bytes are no whole page; 16 + 4080 make 4096, but the plain
    // SQLite header shows that the file is not encrypted. The header's length is given as 16 to
    // keep its closing zero byte.
    const struct {
        const char *name;
        QByteArray bytes;
        bool locked; // a password of its own might open it
    } cases[] = {
        {"a short text", QByteArrayLiteral("这不是数据库，只是一段文字。\n"), false},
        {"noise of no whole page", noise.left(1000), false},
        {"a clear file of the engine", QByteArray("SQLite format 3\0", 16) + noise.left(4080), false},
        {"noise of whole pages", noise, true},
    };
    for (const auto &c : cases) {
        const QString path = t.path(QString::fromUtf8(c.name) + QStringLiteral(".mdb"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing writes out the buffered bytes, so the check below sees the file in full.
        f.close();
        EXPECT_EQ(db::KeyCheck::locked(path, installation), c.locked) << c.name;
    }
}
