// 数据备份与恢复 on the fixture database: a backup now, the list with a
// damaged backup refused, and a restore by the keyboard.
#include "Action.h"
#include "BackupStore.h"
#include "Connection.h"
#include "DamagedDatabaseOffer.h"
#include "DbError.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "TPageBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// The slots share two static things, the record of shown dialogs and the reopen callback of the
// page. The database itself is set up afresh inside each slot.
class BackupPageTest : public QObject {
    Q_OBJECT
private:
    // Counts the candidates not marked as deleted. It reads through the environment's own
    // connection, so after a restore it shows whether that connection sees the restored data.
    static int candidates(test::GuiEnvironment &env)
    {
        return env.data().connection().scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除 = '否'")).toInt();
    }
    // A cell without an item gives a null pointer here, so the row and column must be filled. The
    // path of a backup is not in a text but in the user data of column 5.
    static QString cellText(const QTableWidget *grid, int row, int column) { return grid->item(row, column)->text(); }

private slots:
    // Qt Test runs this before each slot. The checks count shown dialogs exactly, so leftovers of
    // an earlier slot would break them.
    void init() { Dialogs::clearShown(); }

    void backsUpListsAndRestores()
    {
        test::GuiEnvironment env;
        int reopened = 0;
        management::TPageBackup::setReopen([&reopened] { ++reopened; });
        auto page = std::unique_ptr<management::TPageBackup>(
            static_cast<management::TPageBackup *>(shell::TBasePage::create<management::TPageBackup>(nullptr, 0)));
        page->resize(900, 500);
        page->show();
        QTableWidget *grid = page->grid();
        QCOMPARE(grid->rowCount(), 0);
        // Taken before anything changes: both the count in the backup's row and the result of the
        // restore are measured against it.
        const int before = candidates(env);

        page->backupAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information).size(), 1);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(cellText(grid, 0, 1), QStringLiteral("手动备份"));
        QCOMPARE(cellText(grid, 0, 2), QString::number(before));
        QCOMPARE(cellText(grid, 0, 4), QStringLiteral("完好"));
        const QString sound = grid->item(0, 5)->data(Qt::UserRole).toString();

        // Marking every candidate deleted sets the live data apart from the first backup: 0 now,
        // the old count in there. Without this a restore that did nothing would pass.
        env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 是否删除 = '是'"));
        page->backupAction()->execute();
        // The newest backup stands on top, so row 0 is now the second one and the first has moved
        // to row 1.
        const QString newer = grid->item(0, 5)->data(Qt::UserRole).toString();
        QFile damage(newer);
        // ReadWrite keeps the bytes already there; WriteOnly alone would truncate the file and
        // test an empty one instead of a damaged one.
        QVERIFY(damage.open(QIODevice::ReadWrite));
        damage.seek(damage.size() / 2);
        damage.write(QByteArray(512, 'x'));
        damage.close();
        // The file changed behind the page's back, so the list is built again before its state is
        // compared.
        page->refresh();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cellText(grid, 0, 4), QStringLiteral("已损坏"));
        test::GuiEnvironment::saveScreenshot(page.get(), QStringLiteral("backup-page"));

        // the damaged one is refused
        Dialogs::clearShown();
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning).size(), 1);
        // The refusal must come before the reopening step, not only show a warning.
        QCOMPARE(reopened, 0);

        // the sound one, declined and then confirmed, from the keyboard
        grid->setCurrentCell(1, 0);
        // Makes sure by its path that row 1 is the first backup, the one made while the candidates
        // were unmarked.
        QCOMPARE(grid->item(1, 5)->data(Qt::UserRole).toString(), sound);
        // The answer is queued before the key, because the question is asked and answered while
        // the key click is being handled.
        Dialogs::queueAnswer(false);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(candidates(env), 0);
        QCOMPARE(reopened, 0);
        Dialogs::clearShown();
        Dialogs::queueAnswer(true);
        QTest::keyClick(grid, Qt::Key_Return);
        const auto asked = Dialogs::shownTexts(Dialogs::Kind::Question);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains(QStringLiteral("恢复后将回来的")), qPrintable(asked[0]));
        QCOMPARE(candidates(env), before);
        QCOMPARE(reopened, 1);
        // The third row is made by the restore itself: it first backs up what it replaces, here a
        // database with 0 candidates left unmarked.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(cellText(grid, 0, 1), QStringLiteral("恢复之前"));
        QCOMPARE(cellText(grid, 0, 2), QStringLiteral("0"));
        // The callback holds a reference to the local counter, so it is emptied before the counter
        // goes out of scope.
        management::TPageBackup::setReopen({});
    }

    // What else lies in the folder is listed for what it is, each state in
    // full: an empty file under a backup's name is damaged and refused, a
    // backup made before a change of password is sound under another one.
    void oddFilesInTheFolderAreShownForWhatTheyAre()
    {
        test::GuiEnvironment env;
        const QString stem = QFileInfo(env.data().connection().path()).completeBaseName();
        const QString folder = nomination::BackupStore::defaultFolder(env.data().connection().path());
        // No backup has been made here yet, so the folder may not exist; mkpath also succeeds when
        // it does.
        QVERIFY(QDir().mkpath(folder));
        // The name follows the pattern of a real backup, with a date in 2999 that puts it above
        // the one made below.
        const QString empty = QDir(folder).filePath(stem + QStringLiteral("-29990101-000000.mdb"));
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        auto page = std::unique_ptr<management::TPageBackup>(
            static_cast<management::TPageBackup *>(shell::TBasePage::create<management::TPageBackup>(nullptr, 0)));
        page->resize(900, 500);
        page->show();
        page->backupAction()->execute();
        QTableWidget *grid = page->grid();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cellText(grid, 0, 4), QStringLiteral("已损坏"));
        // Nothing can be counted in an empty file, so a dash stands there, not a 0 that would look
        // like a result.
        QCOMPARE(cellText(grid, 0, 2), QStringLiteral("—"));
        QCOMPARE(cellText(grid, 1, 4), QStringLiteral("完好"));
        // the longest state, of a backup made before the password changed, in full
        QVERIFY(grid->columnWidth(4) > grid->fontMetrics().horizontalAdvance(nomination::BackupEntry::stateText(
                                           nomination::BackupEntry::State::SoundOtherKey)));

        // The backup just made is the current row, although the odd file is listed above it.
        QCOMPARE(grid->currentRow(), 1);
        // chosen all the same: refused, the database as it was
        Dialogs::clearShown();
        const int before = candidates(env);
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Warning).size(), 1);
        QCOMPARE(candidates(env), before);
        // A refused restore makes no backup of the present state; an accepted one would have added
        // a third row.
        QCOMPARE(grid->rowCount(), 2);
    }

    void aDamagedDatabaseAtStartOffersTheNewestSoundBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ovra2019.mdb"));
        const QString key = QStringLiteral("482915");
        QVERIFY(QFile::copy(QStringLiteral(OVRA_FIXTURE_DB), path));
        // A copy takes over the permissions of its source, so a read-only fixture would give a
        // file that cannot be damaged below.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The block ends the connection's scope before the file is overwritten, and the backup
            // is made while the database is still sound.
            auto c = db::Connection::open(path, key);
            nomination::BackupStore(path, {}, nomination::BackupRetention(10, 30))
                .make(*c, key, QStringLiteral("手动备份"));
        }
        QFile damage(path);
        QVERIFY(damage.open(QIODevice::ReadWrite));
        damage.seek(damage.size() / 2);
        damage.write(QByteArray(2048, 'x'));
        damage.close();
        // This slot builds no GuiEnvironment, so it switches the test mode on itself.
        Dialogs::setTestMode(true);

        // found at opening, or by the check beside the work: the same offer
        for (const bool accept : {false, true}) {
            Dialogs::clearShown();
            // Declining comes first on purpose: it leaves the damaged file for the second pass.
            // After a restore there would be nothing left to ask about.
            Dialogs::queueAnswer(accept);
            shell::TGlobalData data;
            bool refused = false;
            bool restored = false;
            try {
                app::DamagedDatabaseOffer::open(data, path, key, nullptr);
                const auto verdict = app::DamagedDatabaseOffer::afterCheck(data, key, nullptr);
                QVERIFY(verdict != app::DamagedDatabaseOffer::Verdict::Sound);
                refused = verdict == app::DamagedDatabaseOffer::Verdict::Damaged;
                restored = verdict == app::DamagedDatabaseOffer::Verdict::Restored;
            } catch (const db::DbError &) {
                // A refusal shows in one of two ways, as an exception from open or as the verdict
                // Damaged, and both count the same.
                refused = true;
            }
            const auto asked = Dialogs::shownTexts(Dialogs::Kind::Question);
            QCOMPARE(asked.size(), 1);
            QVERIFY2(asked[0].contains(QStringLiteral("已损坏")) && asked[0].contains(QStringLiteral("手动备份")), qPrintable(asked[0]));
            QCOMPARE(refused, !accept);
            if (restored) {
                // the program starts again on the restored file: sound
                shell::TGlobalData again;
                again.open(path, key);
                QCOMPARE(app::DamagedDatabaseOffer::afterCheck(again, key, nullptr), app::DamagedDatabaseOffer::Verdict::Sound);
            }
        }
        // One file only over both passes: the restore sets the damaged database aside, and
        // declining leaves no such copy.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("ovra2019.mdb.damaged-*")}, QDir::Files).size(), 1);
    }
};

} // namespace

// The class is local to this file, so the test runner gets it through this function as a plain
// QObject.
std::unique_ptr<QObject> makeBackupPageTest() { return std::make_unique<BackupPageTest>(); }

#include "BackupPageTest.moc"
