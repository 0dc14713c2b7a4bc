// What writers must never replace (the safety copy older versions left
// beside the database among them), and how partial files are finished or
// cleared.
#include "Connection.h"
#include "DbError.h"
#include "LocalDatabase.h"
#include "OwnFiles.h"
#include "PartFile.h"
#include "TestDatabase.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ovra;

// A non-empty text from conflict() is the refusal. The database must be recognised by whatever
// path leads to it, while an unrelated file stays a permitted target whether it exists or not.
TEST(OwnFiles, TheDatabaseAndItsCompanionsAreNeverATarget)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    const QString database = c->path();
    // Serves three cases: a detour through "sub/..", a symbolic link from another folder, and a
    // file of the same name that is a different file.
    QDir(t.path({})).mkdir(QStringLiteral("sub"));
    QFile::link(database, t.path(QStringLiteral("sub/link.mdb")));
    // A hard link is a second name for the same file, and resolving the path does not reveal it.
    // Without the link its case would test an ordinary new name, so a failure stops the test.
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(t.path(QStringLiteral("hard.mdb"))).constData()), 0);
    QFile other(t.path(QStringLiteral("other.mdb")));
    // Opening for writing creates the file, so this target exists and must still be allowed.
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));

    struct Case {
        QString target;
        bool refused;
    };
    // The test creates none of the names ending in .bak, -journal and -wal; they have to be
    // refused for their names alone.
    for (const Case &k : {Case{database, true}, Case{t.path(QStringLiteral("sub/../ovra2019.mdb")), true},
                          Case{t.path(QStringLiteral("sub/link.mdb")), true}, Case{t.path(QStringLiteral("hard.mdb")), true},
                          Case{database + QStringLiteral(".bak"), true}, Case{database + QStringLiteral("-journal"), true},
                          Case{database + QStringLiteral("-wal"), true}, Case{t.path(QStringLiteral("other.mdb")), false},
                          Case{t.path(QStringLiteral("new.mdb")), false}, Case{t.path(QStringLiteral("sub/ovra2019.mdb")), false}}) {
        const QString text = db::OwnFiles::conflict(database, k.target);
        EXPECT_EQ(!text.isEmpty(), k.refused) << k.target.toStdString();
        if (k.refused) {
            // The target must appear as the caller wrote it, not in a resolved form, next to the
            // database's path.
            EXPECT_TRUE(text.contains(k.target) && text.contains(database)) << text.toStdString();
        }
    }
}

TEST(PartFile, AFinishedPartReplacesItsTargetAndALeftOverOneIsClearedByItsWritersDeath)
{
    test::TestDatabase t;
    const QString target = t.path(QStringLiteral("list.mdb"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const QString part = db::PartFile::temporaryFor(target);
    EXPECT_TRUE(QFileInfo(part).fileName().startsWith(QStringLiteral(".list.mdb.")));
    QFile made(part);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("new");
    // QFile buffers what is written, so the part is closed before it is committed; otherwise its
    // bytes might not be in the file yet.
    made.close();
    QString why;
    ASSERT_TRUE(db::PartFile::commit(part, target, &why)) << why.toStdString();
    QFile read(target);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("new"));
    // A commit uses the part up: its content is now the target and the temporary name is gone.
    EXPECT_FALSE(QFile::exists(part));

    // a process that has ended, one that runs (this one), and a name of another form
    QProcess ended;
    // This program exits at once, which is a simple way to get a process that has ended.
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());
    // QProcess reports 0 when no process is running, and the fixed number is then used. The test
    // relies on no running process having it.
    const qint64 dead = ended.processId() ? ended.processId() : 999999;
    // The names follow the form of a part: a dot, the target's name, the writer's process number,
    // eight hex digits and ".part". The last one lacks the number and the digits.
    const QStringList names{QStringLiteral(".list.mdb.%1.0123abcd.part").arg(dead),
                            QStringLiteral(".list.mdb.%1.0123abcd.part").arg(qint64(::getpid())),
                            QStringLiteral(".notes.part")};
    for (const QString &name : names) {
        QFile f(t.path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // a running process's number on a part written before that process started: its writer is gone
    const QString reused = QStringLiteral(".other.mdb.%1.89abcdef.part").arg(qint64(::getpid()));
    {
        QFile f(t.path(reused));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One day back puts the file before this process started. With the current time it would
        // pass for a part this process is still writing, like names[1], and would be kept.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    // The two removed are the part of the ended process and the one with the reused number. The
    // live writer's part and the file of another form stay.
    EXPECT_EQ(db::PartFile::removeStale(t.path({})), 2);
    EXPECT_FALSE(QFile::exists(t.path(reused)));
    EXPECT_FALSE(QFile::exists(t.path(names[0])));
    EXPECT_TRUE(QFile::exists(t.path(names[1])));
    EXPECT_TRUE(QFile::exists(t.path(names[2])));
}

namespace {

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    // The marker keeps a file that is missing or cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// the files of a folder, hidden ones (parts) included
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// A file we write is complete or absent: a writer that fails leaves the
// old file and no part behind, with the reason in Chinese.
TEST(PartFile, AWriteThatFailsLeavesTheOldFileAndNoPart)
{
    test::TestDatabase t;
    const QString target = t.path(QStringLiteral("图表.png"));
    QString why;
    ASSERT_TRUE(db::PartFile::write(target, QByteArray("first"), &why)) << why.toStdString();
    EXPECT_EQ(contentOf(target), QByteArray("first"));

    // The writer puts some bytes into the file and then reports failure, so there is a started
    // part to clean up. Its reason becomes the end of the message, after the target's path.
    const bool written = db::PartFile::write(
        target,
        [](QIODevice &file, QString *reason) {
            file.write("half of a new");
            *reason = QStringLiteral("图表不能画出");
            return false;
        },
        &why);
    EXPECT_FALSE(written);
    EXPECT_EQ(why, QStringLiteral("无法写入文件“%1”：图表不能画出").arg(target));
    EXPECT_EQ(contentOf(target), QByteArray("first"));
    // Hidden files are listed as well, so a part left behind would show up here.
    EXPECT_EQ(filesIn(t.path({})), QStringList{QStringLiteral("图表.png")});

    // The folder does not exist, so the write cannot even start. Just the opening of the message
    // is compared, as the rest depends on the reason.
    EXPECT_FALSE(db::PartFile::write(t.path(QStringLiteral("无此文件夹/图表.png")), QByteArray("x"), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("无法写入文件“"))) << why.toStdString();

    // a private copy is the owner's alone
    const QString own = t.path(QStringLiteral("主要成就.doc"));
    ASSERT_TRUE(db::PartFile::write(own, QByteArray("doc"), &why, db::PartFile::Access::Private));
    // Masks out the owner's own rights and expects no read or write right for group or others.
    EXPECT_EQ(QFile::permissions(own) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

// Placing a new file never replaces one that appeared meanwhile.
TEST(PartFile, PlacingANewFileLeavesOneMadeMeanwhile)
{
    test::TestDatabase t;
    const QString target = t.path(QStringLiteral("ovra2019.mdb"));
    // Makes a separate part on each call. The QFile closes when the lambda returns, so the content
    // is written out before the part is placed. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    const auto partWith = [&](const char *content) {
        const QString part = db::PartFile::temporaryFor(target);
        QFile f(part);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return part;
    };
    QString why;
    EXPECT_EQ(db::PartFile::placeNew(partWith("mine"), target, &why), db::PartFile::Placed::Done);
    EXPECT_EQ(contentOf(target), QByteArray("mine"));
    // A target that already exists has its own result, so a caller can tell it from Done.
    EXPECT_EQ(db::PartFile::placeNew(partWith("late"), target, &why), db::PartFile::Placed::TargetExists);
    EXPECT_EQ(contentOf(target), QByteArray("mine"));
    // The refused part is removed too, not just the one that was placed.
    EXPECT_EQ(filesIn(t.path({})), QStringList{QStringLiteral("ovra2019.mdb")});
}

TEST(LocalDatabase, APackageChosenAsTheDatabaseIsReadAsItIs)
{
    test::TestDatabase t;
    const QString path = t.path(QStringLiteral("学会60.mdb"));
    const QString password = QString::fromLatin1(test::kPassword);
    // The connection is a temporary that ends with this statement, so the file is closed before
    // its bytes are taken.
    db::Connection::create(path, password)->execScript(QStringLiteral("CREATE TABLE 候选人 (ID INTEGER, 证件号码 TEXT)"));
    const auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    {
        // The connection lives in its own block, so that it is closed before the bytes are
        // compared; changes made while closing would be caught as well.
        auto c = nomination::LocalDatabase::open(path, password);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 0);
        EXPECT_THROW(c->exec(QStringLiteral("CREATE INDEX i ON 候选人(证件号码)")), db::DbError);
    }
    EXPECT_EQ(bytes(), before);
    // the delivered database is opened for work
    auto own = t.empty(QStringLiteral("own.mdb"));
    // Closes the first connection before the file is opened again by path.
    own.reset();
    auto c = nomination::LocalDatabase::open(t.path(QStringLiteral("own.mdb")), password);
    EXPECT_NO_THROW(c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES ('2027')")));
}

TEST(LocalDatabase, AnEmptyFileIsRefusedAsDamagedAndLeftAsItIs)
{
    test::TestDatabase t;
    const QString path = t.path(QStringLiteral("ovra2019.mdb"));
    const QString password = QString::fromLatin1(test::kPassword);
    // Opening for writing creates a file of zero bytes, and the temporary closes it at once.
    QFile(path).open(QIODevice::WriteOnly);
    using Open = std::unique_ptr<db::Connection> (*)(const QString &, const QString &);
    for (Open open : {Open(&nomination::LocalDatabase::open), &nomination::LocalDatabase::openReadOnly,
                      &nomination::LocalDatabase::openAsItIs}) {
        try {
            open(path, password);
            ADD_FAILURE() << "an empty file was opened";
        } catch (const db::DbError &e) {
            // The low byte of an SQLite code is the primary one, and 11 is SQLITE_CORRUPT. An
            // extended code such as 267 also passes, since 267 & 0xff is 11.
            EXPECT_EQ(e.code() & 0xff, 11);
            EXPECT_TRUE(e.message().contains(QStringLiteral("是空的"))) << e.message().toStdString();
        }
        // SQLite takes an empty file for a new database and fills it on the first write, so the
        // size shows that none of the three ways did that.
        EXPECT_EQ(QFileInfo(path).size(), 0);
    }
}
