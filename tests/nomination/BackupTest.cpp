// Dated backups: what the engine's copy is, which ones are kept, how a
// damaged one is told, and putting one back (with its own key too).
#include "BackupComparison.h"
#include "BackupPolicy.h"
#include "BackupRecord.h"
#include "BackupRestore.h"
#include "BackupRetention.h"
#include "BackupStore.h"
#include "CandidateWipe.h"
#include "Connection.h"
#include "DbError.h"
#include "IntegrityCheck.h"
#include "RestoreQuestions.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

// Makes, lists, thins out and restores backups of real encrypted database files. Most tests follow
// one path: open an empty database, add candidates, let a BackupStore copy the file, change or
// damage something, then judge the result by the store's list or by opening the files afresh.
// BackupPolicy is switched on and off through static calls and so outlives a single connection; a
// test that enables it has to disable it again. Restoring puts its questions to an interface,
// which a scripted class answers here, so nothing waits for a user.
const QString kKey = QString::fromLatin1(test::kPassword);

// The last four characters of the uuid also end the 证件号码, so u-0001 and u-0002 get different
// numbers and a test only has to choose the uuid.
void addCandidate(db::Connection &c, const QString &uuid, const QString &name, const QString &changed)
{
    c.exec(QStringLiteral("INSERT INTO 候选人 (姓名, 证件号码, 候选人UUID, 修改时间) VALUES (:N, :I, :U, :T)"),
           {{QStringLiteral("N"), name}, {QStringLiteral("I"), QStringLiteral("11010119800101%1").arg(uuid.right(4))},
            {QStringLiteral("U"), uuid}, {QStringLiteral("T"), changed}});
}

int rowsOf(db::Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人")).toInt(); }

// Builds a new store on each call. That works because the backups are found in the folder and not
// remembered by the object. With no folder given, the store uses 备份 beside the database. The
// limits of 10 backups and 30 days are wide enough that retention removes nothing the tests look
// for.
nomination::BackupStore storeOf(const db::Connection &c)
{
    return nomination::BackupStore(c.path(), {}, nomination::BackupRetention(10, 30));
}

// Replaces 512 bytes from the middle on. In a file of at least 1024 bytes the size stays the same,
// so the damage shows only in the content. A failed ASSERT leaves this helper but not the calling
// test. The bytes reach the disk when the QFile is closed at the end.
void overwriteMiddle(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() / 2));
    f.write(QByteArray(512, 'x'));
}

// answers set by the test; records what was asked
class SetAnswers : public nomination::RestoreQuestions {
public:
    bool yes = true;
    // Handed out from the front, one per prompt. An empty list answers with nullopt, which stands
    // for a user who gives up.
    QStringList passwords;
    // Confirmations and password prompts go into the same list, so its size counts both kinds of
    // question.
    QStringList asked;
    bool confirm(const QString &text) override
    {
        asked << text;
        return yes;
    }
    std::optional<QString> password(const QString &prompt) override
    {
        asked << prompt;
        if (passwords.isEmpty())
            return std::nullopt;
        return passwords.takeFirst();
    }
};

} // namespace

TEST(Backup, IsAnEncryptedCopyThatOpensWithItsKeyOnly)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), QStringLiteral("2026-12-01 10:00:00"));
    nomination::BackupStore store = storeOf(*c);
    const nomination::BackupEntry made = store.make(*c, kKey, QStringLiteral("手动备份"));

    EXPECT_EQ(QFileInfo(made.path).absolutePath(), QDir(t.path({})).filePath(QStringLiteral("备份")));
    EXPECT_TRUE(QFileInfo(made.path).fileName().contains(QRegularExpression(QStringLiteral("^ovra2019-\\d{8}-\\d{6}\\.mdb$"))));
    EXPECT_EQ(made.candidates, 1);
    // A plain SQLite file begins with this header text. The file is read raw, without the engine,
    // to show that the copy is encrypted on disk and does not merely ask for a key.
    QFile raw(made.path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.read(16).startsWith("SQLite format 3")) << "a clear file";
    EXPECT_THROW(db::Connection::openReadOnly(made.path, QStringLiteral("wrong")), db::DbError);
    auto copy = db::Connection::openReadOnly(made.path, kKey);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT 姓名 FROM 候选人")).toString(), QStringLiteral("张三"));
    const auto record = nomination::BackupRecord::read(made.path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->reason, QStringLiteral("手动备份"));
    EXPECT_EQ(record->size, QFileInfo(made.path).size());
}

TEST(Backup, BeforeAStepItHoldsTheStateBeforeTheStep)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    // The wipe makes its own backup once the policy is enabled for this file; the test does not
    // call make() for it. The list below therefore shows one candidate while the database itself
    // has none left.
    nomination::BackupPolicy::enable(storeOf(*c), kKey);
    candidates::CandidateWipe::run(*c);
    nomination::BackupPolicy::disable();
    EXPECT_EQ(rowsOf(*c), 0);

    const QList<nomination::BackupEntry> list = storeOf(*c).list(kKey);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].reason, QStringLiteral("删除全部数据之前"));
    EXPECT_EQ(list[0].candidates, 1);
    EXPECT_EQ(list[0].state, nomination::BackupEntry::State::Sound);
    // written under the lock before the step: never once something was written
    db::Transaction tx(*c);
    // The transaction has now written a row, so make() has to refuse: a copy taken here would not
    // be the state before the step.
    addCandidate(*c, QStringLiteral("u-0002"), QStringLiteral("李四"), {});
    nomination::BackupStore store = storeOf(*c);
    EXPECT_THROW(store.make(*c, kKey, QStringLiteral("x")), db::DbError);
}

// A backup holds what was committed: while another program has a write
// under way (its lock is not to be had, and the backup does not wait for
// it). A change under the lock that touched no row but reached the file
// (whose bytes are then not the database) gives none.
TEST(Backup, HoldsOnlyWhatWasCommitted)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    {
        // A second connection to the same file plays the other program. Its transaction stays open
        // while the backup is made, so the copy must succeed without the write lock and hold one
        // candidate, not two.
        auto other = db::Connection::open(c->path(), kKey);
        db::Transaction writing(*other);
        addCandidate(*other, QStringLiteral("u-0002"), QStringLiteral("李四"), {});
        nomination::BackupStore store = storeOf(*c);
        const nomination::BackupEntry made = store.make(*c, kKey, QStringLiteral("手动备份"));
        EXPECT_EQ(made.candidates, 1);
        EXPECT_EQ(rowsOf(*db::Connection::openReadOnly(made.path, kKey)), 1);
        writing.commit();
    }
    EXPECT_EQ(rowsOf(*c), 2) << "the other program's write was not in the way";
    {
        // Taken while nothing is pending, so that the comparison below can show that the file's
        // bytes really changed before a commit.
        const QByteArray committed = nomination::BackupRecord::checksumOf(c->path());
        // a cache this small spills the change into the file before it is committed
        c->execScript(QStringLiteral("PRAGMA cache_size = 2"));
        db::Transaction step(*c);
        // 2000 rows of 200 characters are about 400,000 bytes, far more than two cached pages can
        // hold, so SQLite has to write pages to the file early. The table is made by CREATE TABLE
        // AS, which does not count as changed rows, so a check of the row count alone would let
        // this pass.
        c->execScript(QStringLiteral("CREATE TABLE 另一个表 AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                                     " SELECT i, printf('%0200d', i) AS t FROM n"));
        // This and the next check prove that the situation is the intended one: the lock looks
        // unused although the file has changed. Without them the refusal below could come from
        // another cause.
        ASSERT_TRUE(c->holdsUnusedWriteLock()) << "no row was changed";
        ASSERT_NE(nomination::BackupRecord::checksumOf(c->path()), committed) << "the file holds uncommitted pages";
        nomination::BackupStore store = storeOf(*c);
        try {
            store.make(*c, kKey, QStringLiteral("x"));
            ADD_FAILURE() << "a backup of a file with uncommitted pages";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("写入任何数据之前"))) << e.message().toStdString();
        }
    }
    // The one backup is that of the first block; the refused attempt left none. The new table is
    // gone too, because its transaction ended without a commit.
    EXPECT_EQ(storeOf(*c).list(kKey).size(), 1);
    EXPECT_FALSE(c->tableExists(QStringLiteral("另一个表")));
}

// Enabled for a file or not, the step's backup is made under the unused
// write lock of a file that can be written, or the step stops.
TEST(BackupPolicy, BeforeAStepOnlyUnderTheUnusedWriteLockOfAWritableFile)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    // The policy is not enabled yet, and still a step without the lock is refused. The lock rules
    // come before the question whether a backup is wanted.
    EXPECT_THROW(nomination::BackupPolicy::beforeStep(*c, QStringLiteral("x")), db::DbError) << "no lock held";
    {
        db::Transaction transaction(*c);
        addCandidate(*c, QStringLiteral("u-0002"), QStringLiteral("李四"), {});
        EXPECT_THROW(nomination::BackupPolicy::beforeStep(*c, QStringLiteral("x")), db::DbError)
            << "already written under the lock";
    }
    {
        db::Transaction transaction(*c);
        // With the lock held and unused, a file without an enabled policy gets an empty path and
        // no exception, so the step may go on without a backup.
        EXPECT_EQ(nomination::BackupPolicy::beforeStep(*c, QStringLiteral("x")), QString())
            << "not enabled for the file";
    }
    auto readOnly = db::Connection::openReadOnly(c->path(), kKey);
    nomination::BackupPolicy::enable(storeOf(*c), kKey);
    try {
        // This connection holds no write lock either, so two refusals would fit. The message has
        // to name the read-only file and not the lock, which means that check comes first.
        nomination::BackupPolicy::beforeStep(*readOnly, QStringLiteral("x"));
        ADD_FAILURE() << "a backup for a step on a database that cannot be written";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("是只读的，不能写入"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("写锁")));
    }
    nomination::BackupPolicy::disable();
    EXPECT_TRUE(storeOf(*c).list(kKey).isEmpty());
}

// A wipe whose backup is not made wipes nothing: the folder cannot be made,
// or the database is damaged (which never gives a backup, so the sound one
// made before stays the newest).
TEST(BackupPolicy, AWipeWhoseBackupFailsWipesNothing)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    // Gives 增选年度 content that can be damaged later. The candidates lie in another table, so they
    // can still be counted after the damage.
    for (int i = 0; i < 200; ++i)
        c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES (:Y)"), {{QStringLiteral("Y"), QString::number(1800 + i)}});
    // Runs a wipe that has to fail and checks what it leaves. The message must name the missing
    // backup, contain the given cause and end by saying that nothing was deleted. No transaction
    // may stay open, and the one candidate must still be there.
    const auto wipeFails = [&](const char *cause) {
        SCOPED_TRACE(cause);
        nomination::BackupPolicy::enable(storeOf(*c), kKey);
        try {
            candidates::CandidateWipe::run(*c);
            ADD_FAILURE() << "wiped without a backup";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("没有做成“删除全部数据之前”的备份"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(cause))) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("数据没有删除，本地数据没有改变。"))) << e.message().toStdString();
        }
        nomination::BackupPolicy::disable();
        EXPECT_FALSE(c->inTransaction());
        // read afresh: the connection that met the damaged page may go on failing
        EXPECT_EQ(rowsOf(*db::Connection::openReadOnly(c->path(), kKey)), 1);
    };
    const QString folder = storeOf(*c).folder();
    {
        // A plain file under the folder's name keeps the folder from being created. The block
        // closes it, so that it can be removed afterwards.
        QFile inTheWay(folder);
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    wipeFails("无法创建备份文件夹");
    ASSERT_TRUE(QFile::remove(folder));

    const QString sound = storeOf(*c).make(*c, kKey, QStringLiteral("手动备份")).path;
    const QByteArray soundBytes = nomination::BackupRecord::checksumOf(sound);
    // SQLite numbers its pages from 1, so a page starts at (page - 1) * pageSize. With page 5 and
    // a size of 4096 that is 16384, and the bytes are written half a page further, at 18432.
    const qint64 page = c->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '增选年度'")).toLongLong();
    const qint64 pageSize = c->scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    const QString path = c->path();
    // The connection is closed before the file is changed from outside, so no cached page hides
    // the damage. Opening it again still works; the integrity check before the backup is what has
    // to find it.
    c.reset();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((page - 1) * pageSize + pageSize / 2));
        f.write(QByteArray(32, 'x'));
    }
    c = db::Connection::open(path, kKey);
    wipeFails("完整性检查");
    // The failed backup must neither add an entry nor push out or alter the sound one, and no
    // partly written .part file may remain. Hidden files are included in that search.
    const QList<nomination::BackupEntry> list = storeOf(*c).list(kKey);
    ASSERT_EQ(list.size(), 1) << "no backup of the damaged file";
    EXPECT_EQ(list[0].path, sound);
    EXPECT_EQ(nomination::BackupRecord::checksumOf(sound), soundBytes);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Backup, ADamagedBackupIsListedAsDamagedAndNeverOfferedAsTheNewestSound)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    nomination::BackupStore store = storeOf(*c);
    const QString older = store.make(*c, kKey, QStringLiteral("一")).path;
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    const QString newer = store.make(*c, kKey, QStringLiteral("二")).path;
    // made with another key: only its record can tell whether its bytes changed
    auto other = t.empty(QStringLiteral("other.mdb"));
    // Copies the other database but into the first one's backup folder, so that one folder holds
    // backups of two files.
    nomination::BackupStore otherStore(other->path(), store.folder(), nomination::BackupRetention(10, 30));
    const QString otherKey = otherStore.make(*other, kKey, QStringLiteral("三")).path;
    // The new name carries this database's prefix, so the store lists the file, and its far future
    // date makes it the newest by name. The record is found through the backup's name and has to
    // be renamed with it.
    const QString foreign = QDir(store.folder()).filePath(QStringLiteral("ovra2019-29990101-000000.mdb"));
    ASSERT_TRUE(QFile::rename(otherKey, foreign));
    ASSERT_TRUE(QFile::rename(nomination::BackupRecord::pathFor(otherKey), nomination::BackupRecord::pathFor(foreign)));

    overwriteMiddle(newer);
    // Lists the folder with the given key and maps each path to its state, so one file can be
    // looked up whatever the order of the list.
    const auto states = [&](const QString &key) {
        QMap<QString, nomination::BackupEntry::State> m;
        for (const nomination::BackupEntry &e : store.list(key))
            m.insert(e.path, e.state);
        return m;
    };
    using State = nomination::BackupEntry::State;
    // the file with another key is checked as sound by its bytes; the damaged one is told by the engine
    EXPECT_EQ(states(QStringLiteral("another key")).value(foreign), State::SoundOtherKey);
    // The renamed file was in fact made with kKey, so with that key it opens and is plainly Sound.
    // With a key that does not open it, only the recorded checksum can vouch for it.
    auto seen = states(kKey);
    EXPECT_EQ(seen.value(newer), State::Damaged);
    EXPECT_EQ(seen.value(older), State::Sound);
    EXPECT_EQ(seen.value(foreign), State::Sound);
    overwriteMiddle(foreign);
    seen = states(QStringLiteral("another key"));
    EXPECT_EQ(seen.value(foreign), State::Damaged) << "its bytes are not those recorded";

    // With the renamed file out of the way, the newest one left is damaged, so the choice has to
    // go past it to the older backup.
    QFile::remove(foreign);
    const auto newest = nomination::BackupStore::newestSound(store.list(kKey));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->path, older);
}

TEST(BackupRetention, KeepsTheLastFewOnePerDayAndTheNewestSound)
{
    const QDateTime now(QDate(2027, 1, 31), QTime(18, 0));
    // Builds a time on an earlier day from the fixed moment of 18:00. For example at(1, 9) goes
    // back one day and then nine hours, to 30 January at 09:00.
    const auto at = [&](int daysAgo, int hour) { return now.addDays(-daysAgo).addSecs((hour - 18) * 3600); };
    struct Case {
        const char *what;
        int keepLast;
        int keepDays;
        QList<nomination::BackupRetention::Item> items;
        // Positions in items, not dates.
        QList<int> removed;
    };
    // In the second case the last two are items 3 and 4 from today. Item 2 is the newest of
    // yesterday and stays for its day, so 0 and 1 go. In the third, three days cover today and the
    // two days before, so the item three days old goes. In the fourth, items 0 and 1 stay by count
    // and by day although damaged, and item 2 stays as the newest sound one.
    const QList<Case> cases{
        {"fewer than the last few: all stay", 10, 30, {{at(0, 9), true}, {at(40, 9), true}}, {}},
        {"the same day: the newest of the day stays beyond the last two", 2, 30,
         {{at(1, 8), true}, {at(1, 9), true}, {at(1, 10), true}, {at(0, 9), true}, {at(0, 10), true}},
         {0, 1}},
        {"older than the days: gone beyond the last one", 1, 3, {{at(0, 9), true}, {at(2, 9), true}, {at(3, 9), true}, {at(10, 9), true}},
         {2, 3}},
        {"the newest sound stays however old", 1, 2, {{at(0, 9), false}, {at(1, 9), false}, {at(50, 9), true}, {at(60, 9), true}},
         {3}},
        {"of a day a sound one is kept over a newer damaged one", 1, 5, {{at(0, 12), true}, {at(2, 9), true}, {at(2, 10), false}},
         {2}},
        {"nothing to keep from: nothing removed", 10, 30, {}, {}},
    };
    for (const Case &k : cases) {
        QList<int> removed = nomination::BackupRetention(k.keepLast, k.keepDays).toRemove(k.items, now);
        // The order in which toRemove() reports positions is left open, so they are sorted before
        // comparing.
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, k.removed) << k.what;
    }
}

TEST(BackupRestore, ShowsTheDifferencesBacksUpTodayAndPutsTheBackupBack)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), QStringLiteral("2026-12-01 10:00:00"));
    addCandidate(*c, QStringLiteral("u-0002"), QStringLiteral("李四"), QStringLiteral("2026-12-01 10:00:00"));
    nomination::BackupStore store = storeOf(*c);
    const QString backup = store.make(*c, kKey, QStringLiteral("手动备份")).path;
    // After the backup, one candidate is deleted, one changed and one added, which gives one entry
    // for each of the three lists of the comparison.
    c->exec(QStringLiteral("DELETE FROM 候选人 WHERE 候选人UUID = 'u-0002'"));
    c->exec(QStringLiteral("UPDATE 候选人 SET 修改时间 = '2027-01-02 09:00:00' WHERE 候选人UUID = 'u-0001'"));
    addCandidate(*c, QStringLiteral("u-0003"), QStringLiteral("王五"), QStringLiteral("2027-01-02 09:30:00"));

    SetAnswers no;
    no.yes = false;
    EXPECT_FALSE(nomination::BackupRestore(*c, kKey, store).run(backup, no));
    EXPECT_EQ(rowsOf(*c), 2);
    // The backup of today's state is made only after the user agrees, so a refusal leaves just the
    // one made above.
    EXPECT_EQ(store.list(kKey).size(), 1) << "declined: nothing backed up";

    {
        auto copy = db::Connection::openReadOnly(backup, kKey);
        const nomination::BackupComparison diff = nomination::BackupComparison::of(*c, *copy);
        ASSERT_EQ(diff.onlyInBackup.size(), 1);
        EXPECT_EQ(diff.onlyInBackup[0].name, QStringLiteral("李四"));
        ASSERT_EQ(diff.onlyToday.size(), 1);
        EXPECT_EQ(diff.onlyToday[0].name, QStringLiteral("王五"));
        ASSERT_EQ(diff.changed.size(), 1);
        EXPECT_EQ(diff.changed[0].todayChanged, QStringLiteral("2027-01-02 09:00:00"));
        EXPECT_EQ(diff.changed[0].backupChanged, QStringLiteral("2026-12-01 10:00:00"));
    }
    SetAnswers yes;
    nomination::BackupRestore restore(*c, kKey, store);
    ASSERT_TRUE(restore.run(backup, yes));
    // The current key opens this backup, so no password is asked for and the confirmation is the
    // only question. It has to name the candidate that comes back and the one that will be lost.
    ASSERT_EQ(yes.asked.size(), 1);
    EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("李四"))) << yes.asked[0].toStdString();
    EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("王五")));
    // the same connection reads the restored file
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(姓名) FROM (SELECT 姓名 FROM 候选人 ORDER BY 候选人UUID)")).toString(),
              QStringLiteral("张三,李四"));
    // Closes the connection and opens the file again, to show that the restored data is on disk
    // and not only in the connection that did the restore.
    c.reset();
    auto reopened = db::Connection::open(t.path(QStringLiteral("ovra2019.mdb")), kKey);
    EXPECT_EQ(rowsOf(*reopened), 2);
    EXPECT_TRUE(db::IntegrityCheck::sound(*reopened));
    // The state replaced by the restore is kept as a backup of its own: 张三 and 王五, as they were
    // just before.
    auto before = db::Connection::openReadOnly(restore.backupOfToday(), kKey);
    EXPECT_EQ(before->scalar(QStringLiteral("SELECT group_concat(姓名) FROM (SELECT 姓名 FROM 候选人 ORDER BY 候选人UUID)")).toString(),
              QStringLiteral("张三,王五"));
    EXPECT_TRUE(QDir(t.path({})).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(BackupRestore, ABackupOfAnotherKeyAsksForItAndIsReKeyedToTheCurrentOne)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    nomination::BackupStore store = storeOf(*c);
    // a backup made while the office had a key of its own
    const QString ownKey = QStringLiteral("办公室的密码-7");
    auto old = t.empty(QStringLiteral("old.mdb"));
    // Encrypts the file anew with the office's key. The connection is then closed and a new one
    // opened with that key, so the backup is made from a file that really depends on it.
    old->exec(QStringLiteral("PRAGMA rekey = '办公室的密码-7'"));
    old.reset();
    auto keyed = db::Connection::open(t.path(QStringLiteral("old.mdb")), ownKey);
    addCandidate(*keyed, QStringLiteral("u-0009"), QStringLiteral("赵六"), {});
    const QString backup = nomination::BackupStore(keyed->path(), store.folder(), nomination::BackupRetention(10, 30))
                               .make(*keyed, ownKey, QStringLiteral("x"))
                               .path;
    keyed.reset();

    SetAnswers wrongThenRight;
    wrongThenRight.passwords = {QStringLiteral("not it"), ownKey};
    ASSERT_TRUE(nomination::BackupRestore(*c, kKey, store).run(backup, wrongThenRight));
    // The first password fails and the second opens the backup, which makes two prompts, and the
    // confirmation is the third question.
    EXPECT_EQ(wrongThenRight.asked.size(), 3) << "two passwords, then the question";
    for (const QString &asked : wrongThenRight.asked)
        EXPECT_FALSE(asked.contains(ownKey)) << "the password is never shown";
    c.reset();
    auto reopened = db::Connection::open(t.path(QStringLiteral("ovra2019.mdb")), kKey);
    EXPECT_EQ(reopened->scalar(QStringLiteral("SELECT 姓名 FROM 候选人")).toString(), QStringLiteral("赵六"));
    reopened.reset();
    // The restored file opens with the current key and no longer with the backup's own, so it was
    // re-encrypted and not just copied into place.
    EXPECT_THROW(db::Connection::open(t.path(QStringLiteral("ovra2019.mdb")), ownKey), db::DbError);

    auto again = db::Connection::open(t.path(QStringLiteral("ovra2019.mdb")), kKey);
    // Without any password the first prompt gets nullopt. That counts as giving up, so run()
    // returns false and does not throw.
    SetAnswers gaveUp;
    EXPECT_FALSE(nomination::BackupRestore(*again, kKey, store).run(backup, gaveUp));
    SetAnswers neverRight;
    // The right key comes fourth, behind three wrong ones. run() has to throw before it gets that
    // far, so the number of attempts is limited to three, and the database keeps its one row.
    neverRight.passwords = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), ownKey};
    EXPECT_THROW(nomination::BackupRestore(*again, kKey, store).run(backup, neverRight), db::DbError);
    EXPECT_EQ(rowsOf(*again), 1);
}

TEST(BackupRestore, ADamagedDatabaseIsReplacedAndKeptAside)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    const QString backup = storeOf(*c).make(*c, kKey, QStringLiteral("x")).path;
    const QString path = c->path();
    c.reset();
    overwriteMiddle(path);
    // A leftover journal beside the damaged file. SQLite looks for a journal under the database's
    // name when it opens a file, so this one must not stay next to the restored database. It is
    // expected to move aside together with the damaged file.
    QFile journal(path + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("not ours to play");
    journal.close();
    // Makes sure that the overwritten bytes really broke the database; otherwise the replacement
    // would prove nothing.
    ASSERT_FALSE(db::IntegrityCheck::soundFile(path, kKey));

    SetAnswers answers;
    // A static call with a path and a key, since there is no connection to a database this
    // damaged. It returns where the old file was put, and that file must still be the damaged one.
    const QString aside = nomination::BackupRestore::replaceDamaged(path, backup, kKey, answers);
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_TRUE(db::IntegrityCheck::soundFile(path, kKey));
    EXPECT_FALSE(db::IntegrityCheck::soundFile(aside, kKey));
}

// What else may lie in the backup folder: an empty file under a backup's
// name (a copy that never got its bytes), a backup whose record is gone, a
// record whose backup is gone. An empty file opens as an empty database;
// put in place it would leave no candidate at all.
TEST(BackupStore, OddFilesInTheFolderAreToldForWhatTheyAre)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    addCandidate(*c, QStringLiteral("u-0001"), QStringLiteral("张三"), {});
    nomination::BackupStore store = storeOf(*c);
    const QString sound = store.make(*c, kKey, QStringLiteral("手动备份")).path;
    const QDir folder(store.folder());
    // The dates in the names fix the order: 2999 sorts behind any real backup and 2000 before it.
    // The empty file is thus the newest by name, which is the case where it could be offered by
    // mistake.
    const QString empty = folder.filePath(QStringLiteral("ovra2019-29990101-000000.mdb"));
    const QString unrecorded = folder.filePath(QStringLiteral("ovra2019-20000101-000000.mdb"));
    const QString orphan =
        nomination::BackupRecord::pathFor(folder.filePath(QStringLiteral("ovra2019-20000102-000000.mdb")));
    // Opening for writing creates the file, and the temporary QFile closes it at once, which
    // leaves zero bytes.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::copy(sound, unrecorded));
    ASSERT_TRUE(QFile::copy(nomination::BackupRecord::pathFor(sound), orphan));

    QMap<QString, nomination::BackupEntry> listed;
    for (const nomination::BackupEntry &e : store.list(kKey))
        listed.insert(e.path, e);
    // QMap returns its keys sorted by path, and the three differ only in the date, so the expected
    // order is 2000, today, 2999.
    EXPECT_EQ(listed.keys(), (QList<QString>{unrecorded, sound, empty})) << "a record alone is no backup";
    using State = nomination::BackupEntry::State;
    EXPECT_EQ(listed.value(empty).state, State::Damaged);
    EXPECT_EQ(listed.value(unrecorded).state, State::Sound);
    EXPECT_EQ(listed.value(unrecorded).candidates, 1) << "counted from the file itself";
    const auto newest = nomination::BackupStore::newestSound(store.list(kKey));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->path, sound) << "the empty file is newer by its name, but never offered";

    // asked to restore it all the same (chosen as a file): refused, nothing changed, nothing backed up
    SetAnswers yes;
    const int backups = int(store.list(kKey).size());
    try {
        nomination::BackupRestore(*c, kKey, store).run(empty, yes);
        ADD_FAILURE() << "an empty file was restored";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("备份“%1”不是本系统的数据库（空文件或其他文件），不能用来恢复。")
                                   .arg(QDir::toNativeSeparators(empty)));
    }
    // The file is refused before any question is put. The user is not asked to confirm a restore
    // that cannot take place, and no backup of today is made for it.
    EXPECT_TRUE(yes.asked.isEmpty());
    EXPECT_EQ(rowsOf(*c), 1);
    EXPECT_EQ(int(store.list(kKey).size()), backups);

    // nor does it replace a damaged database
    const QString path = c->path();
    c.reset();
    overwriteMiddle(path);
    // Reads the whole damaged file, so that it can be compared byte for byte after the refused
    // replacement. A check of soundness alone would not show whether it had been touched.
    const QByteArray damaged = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_THROW(nomination::BackupRestore::replaceDamaged(path, empty, kKey, yes), db::DbError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);

    // the next backup clears the record left alone, and only that
    c.reset();
    auto other = t.empty(QStringLiteral("other.mdb"));
    // The store gets the first database's path, so that the folder's files count as its own, but
    // make() copies the other database, as the first one is damaged by now. Only the record
    // without a backup may go; the backup without a record and the empty file both stay.
    nomination::BackupStore(path, store.folder(), nomination::BackupRetention(10, 30))
        .make(*other, kKey, QStringLiteral("手动备份"));
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(unrecorded));
    EXPECT_TRUE(QFileInfo::exists(empty));
}

// A folder one may not write to: the message names the folder, not a
// database file, and nothing is left behind.
TEST(BackupStore, AFolderThatTakesNoFileSaysSo)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    QString folder = t.path(QStringLiteral("只读"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Tries whether the permissions really keep this user out, since a superuser may write
    // regardless. In that case the probe is removed and a folder in /proc is used, where no
    // ordinary file can be created.
    if (QFile probe(QDir(folder).filePath(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
        // the superuser writes anywhere but here
        probe.remove();
        folder = QStringLiteral("/proc/self");
    }
    nomination::BackupStore store(c->path(), folder, nomination::BackupRetention(10, 30));
    try {
        store.make(*c, kKey, QStringLiteral("手动备份"));
        ADD_FAILURE() << "a backup was made in " << folder.toStdString();
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("无法在备份文件夹 %1 中写入文件：").arg(QDir::toNativeSeparators(folder))))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("数据库文件")));
    }
    EXPECT_TRUE(store.list(kKey).isEmpty());
    // Gives the folder its write permission back for the cleanup. The path is built again because
    // the variable may point to /proc/self by now.
    QFile::setPermissions(t.path(QStringLiteral("只读")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
