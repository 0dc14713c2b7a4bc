// What writers must never replace, how partial files are finished or
// cleared, and the safety copy under the write lock.
#include "Connection.h"
#include "DbError.h"
#include "OwnFiles.h"
#include "PartFile.h"
#include "SafetyCopy.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ovra;

TEST(OwnFiles, TheDatabaseAndItsCompanionsAreNeverATarget)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("ovra2019.mdb"));
    const QString database = c->path();
    QDir(t.path({})).mkdir(QStringLiteral("sub"));
    QFile::link(database, t.path(QStringLiteral("sub/link.mdb")));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(t.path(QStringLiteral("hard.mdb"))).constData()), 0);
    QFile other(t.path(QStringLiteral("other.mdb")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));

    struct Case {
        QString target;
        bool refused;
    };
    for (const Case &k : {Case{database, true}, Case{t.path(QStringLiteral("sub/../ovra2019.mdb")), true},
                          Case{t.path(QStringLiteral("sub/link.mdb")), true}, Case{t.path(QStringLiteral("hard.mdb")), true},
                          Case{database + QStringLiteral(".bak"), true}, Case{database + QStringLiteral("-journal"), true},
                          Case{database + QStringLiteral("-wal"), true}, Case{t.path(QStringLiteral("other.mdb")), false},
                          Case{t.path(QStringLiteral("new.mdb")), false}, Case{t.path(QStringLiteral("sub/ovra2019.mdb")), false}}) {
        const QString text = db::OwnFiles::conflict(database, k.target);
        EXPECT_EQ(!text.isEmpty(), k.refused) << k.target.toStdString();
        if (k.refused) {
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
    made.close();
    QString why;
    ASSERT_TRUE(db::PartFile::commit(part, target, &why)) << why.toStdString();
    QFile read(target);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(part));

    // a process that has ended, one that runs (this one), and a name of another form
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForFinished());
    const qint64 dead = ended.processId() ? ended.processId() : 999999;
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
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(db::PartFile::removeStale(t.path({})), 2);
    EXPECT_FALSE(QFile::exists(t.path(reused)));
    EXPECT_FALSE(QFile::exists(t.path(names[0])));
    EXPECT_TRUE(QFile::exists(t.path(names[1])));
    EXPECT_TRUE(QFile::exists(t.path(names[2])));
}

TEST(SafetyCopy, TakenOnlyUnderTheWriteLockBeforeAnythingIsWritten)
{
    test::TestDatabase t;
    auto c = t.empty(QStringLiteral("db.mdb"));
    c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES ('2025')"));
    EXPECT_THROW(db::SafetyCopy::make(*c), db::DbError) << "no lock held";
    {
        db::Transaction transaction(*c);
        c->exec(QStringLiteral("INSERT INTO 增选年度 (增选年度) VALUES ('2027')"));
        EXPECT_THROW(db::SafetyCopy::make(*c), db::DbError) << "already written under the lock";
    }
    db::Transaction transaction(*c);
    const QString copy = db::SafetyCopy::make(*c);
    c->exec(QStringLiteral("DELETE FROM 增选年度"));
    transaction.commit();
    auto saved = db::Connection::open(copy, QString::fromLatin1(test::kPassword));
    EXPECT_EQ(saved->scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(saved->scalar(QStringLiteral("SELECT group_concat(增选年度) FROM 增选年度")).toString(), QStringLiteral("2025"));
    EXPECT_TRUE(QDir(t.path({})).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).isEmpty());
}
