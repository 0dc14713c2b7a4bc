/*
 * Drives the exchange pages and the candidate list page through their actions and buttons, over
 * the fixture database of a GuiEnvironment. Dialog answers and file names are queued in Dialogs
 * before the step that asks for them, and the texts the dialogs showed are read back afterwards;
 * clearShown() separates one step's texts from the next. BackupsMade switches the dated backups on
 * for the tests that import or wipe. Packages are written from the local database and read back
 * after local changes, so the expected differences are known exactly.
 */
#include "Action.h"
#include "BackupPolicy.h"
#include "BackupStore.h"
#include "CandidateDifferenceDialog.h"
#include "InstallationConfig.h"
#include "PackageExport.h"
#include "CandidateCheckList.h"
#include "CompletenessCheck.h"
#include "Connection.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "Statement.h"
#include "TPageCandList.h"
#include "TPageReceive.h"
#include "TPageSend.h"
#include "TPageSendtoOvra.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace ovra;
using widgets::Dialogs;

namespace {

// One key enables the backups, lists them and opens one again, so it has to be the same in each
// place.
const QString kKey = QStringLiteral("482915");

// the dated backups before destructive steps, as the program makes them for its database
struct BackupsMade {
    nomination::BackupStore store;
    explicit BackupsMade(const QString &database) : store(database, {}, nomination::BackupRetention(10, 30))
    {
        // The policy is switched on through static calls and so outlives this object unless the
        // destructor turns it off; a later test would otherwise still run with it.
        nomination::BackupPolicy::enable(store, kKey);
    }
    ~BackupsMade() { nomination::BackupPolicy::disable(); }
    // A copy would turn the backups off when it is destroyed, while the first object is still in
    // use.
    BackupsMade(const BackupsMade &) = delete;
    BackupsMade &operator=(const BackupsMade &) = delete;
    QList<nomination::BackupEntry> list() const { return store.list(kKey); }
};

// The three exchange pages over the fixture database: export, check and
// import through their actions, with the dialogs answered by queue.
class ExchangePagesTest : public QObject {
    Q_OBJECT
private slots:
    // 查看差异… on a candidate that replaces a local one: what changed,
    // and that nothing did for another
    void differencesOfAReplacingCandidate()
    {
        test::GuiEnvironment env;
        env.setChannel(QStringLiteral("2"));
        // the import writes the local department into every candidate: the fixture's own, no difference
        env.data().WriteSetting(QStringLiteral("遴选部门ID"), QStringLiteral("82"));
        db::Connection &local = env.data().connection();
        QList<qint64> ids;
        {
            // The block ends the statement before the package is written and the tables are
            // changed. Candidates marked deleted are left out.
            db::Statement q(local, QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
            while (q.step())
                ids << q.value(0).toLongLong();
        }
        QVERIFY(ids.size() >= 2);
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("package.mdb"));
        exchange::PackageExport(local, shell::InstallationConfig::current().databasePassword()).write(ids, package);
        // Read before the update below: this is the value the package carries, and so what the
        // package column must show.
        const QString theirs = local.scalar(QStringLiteral("SELECT 专业专长 FROM 候选人 WHERE 姓名 = '林清远'")).toString();
        // changed here after the package was written
        local.exec(QStringLiteral("UPDATE 候选人 SET 专业专长 = '本地改过' WHERE 姓名 = '林清远'"));
        // A result row that exists here but not in the package. Replacing the candidate would lose
        // it, so the dialog must list it as 删除一行.
        local.exec(QStringLiteral("INSERT INTO 候选人主要成果 (候选人ID, 候选人UUID, 增选年度, 序号, 成果简介) "
                                  "SELECT ID, 候选人UUID, 增选年度, 9, '本地新增成果' FROM 候选人 WHERE 姓名 = '林清远'"));
        const qint64 lin = local.scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 姓名 = '林清远'")).toLongLong();

        Dialogs::clearShown();
        exchange::TPageReceive receive(nullptr, 0);
        receive.resize(900, 600);
        // evaluate() refreshes the enabled state by hand, so the test need not wait for the
        // program to do it. With no file chosen there is no candidate to compare.
        receive.differencesAction()->evaluate();
        QVERIFY(!receive.differencesAction()->isEnabled());
        // The name has to be queued before the click, because the click asks for the file and
        // takes the answer at once.
        Dialogs::queueFileName(package);
        receive.chooseButton()->click();
        QVERIFY(receive.list());
        QVERIFY(receive.list()->locate(QStringLiteral("姓名"), QStringLiteral("林清远")));
        receive.differencesAction()->evaluate();
        QVERIFY(receive.differencesAction()->isEnabled());
        receive.differencesAction()->execute();
        QVERIFY(receive.differenceDialog());
        QVERIFY(receive.differenceDialog()->isVisible());
        QTreeWidget *tree = receive.differenceDialog()->tree();
        // One top-level item stands for the local candidate that would be replaced, named by its
        // ID; tables hang below it, and fields or rows below the tables.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("本地 ID %1").arg(lin));
        // Looks in column 0 at any depth and gives the first exact match, or null when the text is
        // not in the tree.
        const auto find = [&](const QString &text) {
            const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
            return items.isEmpty() ? nullptr : items.first();
        };
        QTreeWidgetItem *field = find(QStringLiteral("专业专长"));
        QVERIFY(field);
        QCOMPARE(field->parent()->text(0), QStringLiteral("候选人"));
        // Column 1 is the local value and column 2 the package's; an empty value is shown as （空）.
        QCOMPARE(field->text(1), QStringLiteral("本地改过"));
        QCOMPARE(field->text(2), theirs.isEmpty() ? QStringLiteral("（空）") : theirs);
        QTreeWidgetItem *row = find(QStringLiteral("删除一行"));
        QVERIFY(row);
        QCOMPARE(row->parent()->text(0), QStringLiteral("候选人主要成果"));
        QVERIFY2(row->text(1).contains(QStringLiteral("成果简介：本地新增成果")), qPrintable(row->text(1)));
        // Nothing is new in the package, and unchanged fields such as the photograph get no item.
        QVERIFY(!find(QStringLiteral("新增一行")));
        QVERIFY(!find(QStringLiteral("照片")));
        test::GuiEnvironment::saveScreenshot(receive.differenceDialog(), QStringLiteral("数据读取-查看差异"));
        receive.differenceDialog()->close();

        // another candidate, opened by a double click: nothing differs
        int other = -1;
        for (int r = 0; r < receive.list()->recordCount(); ++r)
            if (receive.list()->valueAt(r, receive.list()->columnIndex(QStringLiteral("姓名"))).toString() != QStringLiteral("林清远"))
                other = r;
        QVERIFY(other >= 0);
        // The cell's rectangle and the mouse events need a window that is laid out and on screen.
        receive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&receive));
        const QRect cell = receive.grid()->visualRect(receive.grid()->model()->index(other, 0));
        // The single click makes the row current before the double click opens the dialog for it.
        QTest::mouseClick(receive.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(receive.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(receive.differenceDialog());
        tree = receive.differenceDialog()->tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QString shownTree;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            shownTree += (*it)->text(0) + QLatin1Char('|') + (*it)->text(1) + QLatin1Char('|') + (*it)->text(2) + QLatin1Char('\n');
        QVERIFY2(tree->topLevelItem(0)->text(1) == QStringLiteral("与本地数据相同"), qPrintable(shownTree));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        receive.differenceDialog()->close();
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
    }

    void exportCheckAndImportThroughThePages()
    {
        test::GuiEnvironment env;
        // Declared after env, so the backups are switched off before the environment goes. They
        // are on for the import further down.
        const BackupsMade backups(env.data().connection().path());
        env.setChannel(QStringLiteral("2"));
        env.data().WriteSetting(QStringLiteral("遴选部门ID"), QStringLiteral("82"));
        // a committee of one group travels with the package, so it is offered
        env.data().connection().exec(QStringLiteral("INSERT INTO 遴选委员会 (遴选委员会UUID, 名称) VALUES ('{G1}', '第一组')"));
        // the candidate row keeps no 修改时间: the barcodes' times stand for it
        env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 候选人信息条形码 = '1@20240315093005123' WHERE 姓名 = '林清远'"));
        QTemporaryDir dir;
        const QString package = dir.filePath(QStringLiteral("package.mdb"));

        {
            exchange::TPageSend send(nullptr, 0);
            send.ActionSelectNoneExecute();
            send.saveAction()->evaluate();
            QVERIFY(!send.saveAction()->isEnabled());
            send.ActionSelectAllExecute();
            send.saveAction()->evaluate();
            QVERIFY(send.saveAction()->isEnabled());
            Dialogs::queueFileName(dir.filePath(QStringLiteral("package"))); // the default extension is added
            send.saveAction()->execute();
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information), QStringList{QStringLiteral("数据导出成功")});
            QVERIFY(QFile::exists(package));
        }
        {
            exchange::TPageSendtoOvra check(nullptr, 0);
            check.ActionSelectAllExecute();
            check.checkAction()->execute();
            const QStringList lines = check.log()->toPlainText().split(QLatin1Char('\n'));
            QVERIFY(lines.contains(QStringLiteral("信息:林清远 数据校验不成功，请仔细核对！")));
            // the closing line, then only the hints
            const qsizetype closing = lines.indexOf(exchange::CompletenessCheck::failedLine());
            // Finding the closing line at an index above 0 proves both that it is there and that
            // other lines come before it.
            QVERIFY(closing > 0);
            for (qsizetype i = closing + 1; i < lines.size(); ++i)
                QVERIFY2(lines.at(i).startsWith(QStringLiteral("提示:")), qPrintable(lines.at(i)));
        }

        // changed here after the export: the local copy is the newer
        env.data().connection().exec(QStringLiteral("UPDATE 候选人补充信息 SET 修改时间 = '2025-01-01 12:00:00' "
                                                    "WHERE 候选人ID = (SELECT ID FROM 候选人 WHERE 姓名 = '林清远')"));
        // Drops the export's message, so the comparisons after the import see just its own texts.
        Dialogs::clearShown();
        exchange::TPageReceive receive(nullptr, 0);
        Dialogs::queueFileName(package);
        receive.chooseButton()->click();
        QVERIFY(receive.list());
        QCOMPARE(receive.list()->recordCount(), 2);
        // before 导入: what the import would do with each candidate, and with the committee
        for (int row = 0; row < 2; ++row) {
            const auto shown = [&](const char *column) {
                return receive.list()->valueAt(row, receive.list()->columnIndex(QString::fromUtf8(column))).toString();
            };
            const QString name = shown("姓名");
            const QVariant id = env.data().connection().scalar(
                QStringLiteral("SELECT ID FROM 候选人 WHERE 姓名 = :N AND 是否删除 = '否'"), {{QStringLiteral("N"), name}});
            QCOMPARE(shown("导入方式"), QStringLiteral("替换本地 ID %1").arg(id.toLongLong()));
            QCOMPARE(shown("本地姓名"), name);
            if (name == QStringLiteral("林清远")) {
                // The barcode 1@20240315093005123 carries 2024-03-15 09:30:05.123 after the @, and
                // the list shows it to the minute.
                QCOMPARE(shown("修改时间"), QStringLiteral("2024-03-15 09:30"));
                // The local copy has the same barcode but also the later 修改时间 set above, and the
                // later time is the one shown.
                QCOMPARE(shown("本地修改时间"), QStringLiteral("2025-01-01 12:00"));
            } else { // a record that shows no time anywhere
                QCOMPARE(shown("修改时间"), QStringLiteral("不详"));
                QCOMPARE(shown("本地修改时间"), QStringLiteral("不详"));
            }
            // the whole text in view
            const int column = 1;
            QCOMPARE(receive.grid()->model()->headerData(column, Qt::Horizontal).toString(), QStringLiteral("导入方式"));
            QVERIFY(receive.grid()->columnWidth(column) >
                    receive.grid()->fontMetrics().horizontalAdvance(shown("导入方式")));
        }
        // the file chosen, by its whole path, above what would be done
        QVERIFY2(receive.planLabel()->text().startsWith(QStringLiteral("数据文件：%1\n数据文件中有 2 名候选人")
                                                            .arg(QDir::toNativeSeparators(QFileInfo(package).absoluteFilePath()))),
                 qPrintable(receive.planLabel()->text()));
        // 2025-01-01 12:00 here against 2024-03-15 09:30 in the package: replacing 林清远 would lose
        // newer data, hence the warning.
        QVERIFY2(receive.planLabel()->text().contains(QStringLiteral("注意：林清远 的本地数据比数据文件中的新")),
                 qPrintable(receive.planLabel()->text()));
        QVERIFY2(receive.planLabel()->text().contains(QStringLiteral("替换本地证件号码相同的候选人 2 名")), qPrintable(receive.planLabel()->text()));
        // the package comes from this database: its groups are all here
        QVERIFY2(receive.planLabel()->text().contains(QStringLiteral("新增 0 个组")), qPrintable(receive.planLabel()->text()));
        QVERIFY(receive.planLabel()->text().contains(QStringLiteral("导入时询问是否导入")));
        test::GuiEnvironment::saveScreenshot(&receive, QStringLiteral("数据读取-导入计划"));
        receive.ActionSelectAllExecute();
        // Answers are taken in the order they were queued, so this order must follow the import's:
        // committee first, then the candidates. While another candidate is still to come, the
        // question offers an answer for all; for the last it does not.
        Dialogs::queueAnswer(false);                  // the committee
        Dialogs::queueToAll(Dialogs::ToAll::Yes);     // replace 林清远
        Dialogs::queueAnswer(false);                  // keep 苏雨桐, the last: a plain question
        receive.importAction()->execute();
        QCOMPARE(Dialogs::pendingAnswers(), 0);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        const QStringList asked = Dialogs::shownTexts(Dialogs::Kind::Question);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(0), QStringLiteral("数据文件包含提名部门或提名委员会信息，是否导入？"));
        QVERIFY2(asked.at(1).contains(QStringLiteral("另有 1 名候选人的信息已存在")), qPrintable(asked.at(1)));
        QVERIFY2(asked.at(2).endsWith(QStringLiteral("的信息已存在，是否替换现有数据？")), qPrintable(asked.at(2)));
        const QList<nomination::BackupEntry> made = backups.list();
        QCOMPARE(made.size(), 1);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information),
                 QStringList{QStringLiteral("数据导入完成\n新增 0 人，替换 1 人，保留本地 1 人\n导入前的数据已备份到 %1").arg(made.first().path)});
        QVERIFY2(!receive.list(), "a finished import closes the package");
        QVERIFY(receive.planLabel()->text().isEmpty());
        auto &c = env.data().connection();
        // Replacing writes a new row: the fixture's rows end at ID 3, so the imported 林清远 has a
        // higher ID, while the kept 苏雨桐 still has ID 2.
        QCOMPARE(c.scalar(QStringLiteral("SELECT ID > 3 FROM 候选人 WHERE 姓名 = '林清远'")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 姓名 = '苏雨桐'")).toInt(), 2);

        // several files: all candidates of each, a missing one told and passed over
        Dialogs::clearShown();
        // Several files are passed as one text, with a newline between the paths.
        Dialogs::queueFileName(package + QStringLiteral("\n") + dir.filePath(QStringLiteral("missing.mdb")));
        Dialogs::queueAnswer(false);                  // the committee
        Dialogs::queueToAll(Dialogs::ToAll::NoToAll); // keeps both local candidates with one answer
        // With several files chosen the import starts from this click; importAction is not needed.
        receive.chooseButton()->click();
        QCOMPARE(Dialogs::pendingAnswers(), 0);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error),
                 QStringList{QStringLiteral("找不到要导入的数据文件！\n%1").arg(dir.filePath(QStringLiteral("missing.mdb")))});
        const QStringList severalAsked = Dialogs::shownTexts(Dialogs::Kind::Question);
        // Two questions suffice: the committee and the first candidate, whose NoToAll also settles
        // the second. Both stay local, so the summary counts 0 new, 0 replaced, 2 kept.
        QCOMPARE(severalAsked.size(), 2);
        for (const QString &question : severalAsked)
            QVERIFY2(question.contains(QStringLiteral("\n数据文件：package.mdb")), qPrintable(question));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information),
                 QStringList{QStringLiteral("数据导入完成\n新增 0 人，替换 0 人，保留本地 2 人\n1 个数据文件未能导入（原因见前面的提示）")});

        // one missing file, one foreign file
        Dialogs::clearShown();
        Dialogs::queueFileName(dir.filePath(QStringLiteral("missing.mdb")));
        receive.chooseButton()->click();
        // With a single file the message leaves out the path that it gives among several.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("找不到要导入的数据文件！")});
        Dialogs::clearShown();
        // The program's own database stands for a foreign file: it exists but is no package, so it
        // is refused and no list opens.
        Dialogs::queueFileName(env.data().connection().path());
        receive.chooseButton()->click();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).size(), 1);
        QVERIFY(!receive.list());
        test::GuiEnvironment::saveScreenshot(&receive, QStringLiteral("数据读取-空"));
    }

    void theCheckPageShowsTheHintsTheEditorsCheckShows()
    {
        test::GuiEnvironment env;
        // A birth date in the far future makes sure there is at least one hint with a known text
        // to look for.
        env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 出生日期 = '2999-01-01 00:00:00' WHERE 姓名 = '苏雨桐'"));
        exchange::TPageSendtoOvra check(nullptr, 0);
        check.ActionSelectAllExecute();
        check.checkAction()->execute();
        QStringList shown;
        // Keeps the hints of 苏雨桐 alone and cuts off the prefix and name, so that the rest can be
        // compared with the editor's entries, which carry no name.
        for (const QString &line : check.log()->toPlainText().split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("提示:苏雨桐 ")))
                shown << line.mid(QStringLiteral("提示:苏雨桐 ").size());
        QVERIFY2(shown.contains(QStringLiteral("出生日期 2999-01-01 晚于今天")), qPrintable(shown.join('\n')));
        // the same lines as the editor's 检查 of that candidate
        candidates::CandidateCheckList list;
        // 2 is the ID of 苏雨桐 in the fixture.
        list.fill(env.data().connection(), 2, false);
        QStringList editor;
        // The editor writes 提示： with a full-width colon, three characters in all, which mid(3)
        // removes; the log uses an ASCII colon.
        for (const QString &entry : list.entries())
            if (entry.startsWith(QStringLiteral("提示：")))
                editor << entry.mid(3);
        QCOMPARE(shown, editor);
        // after the verdict: they leave it alone
        QVERIFY(check.log()->toPlainText().indexOf(exchange::CompletenessCheck::failedLine()) <
                check.log()->toPlainText().indexOf(QStringLiteral("提示:")));
    }

    void wipingKeepsABackupOfTheStateBefore()
    {
        test::GuiEnvironment env;
        const BackupsMade backups(env.data().connection().path());
        candidates::TPageCandList list(nullptr, 0);
        // no backup, no wipe: the error box says why
        {
            // An ordinary file at the folder's path keeps the folder from being made, so the
            // backup fails. The block closes the file, which stays on disk.
            QFile inTheWay(backups.store.folder());
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        Dialogs::queueAnswer(true);
        list.clearButton()->click();
        const QStringList errors = Dialogs::shownTexts(Dialogs::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("数据没有删除")), qPrintable(errors.first()));
        QCOMPARE(env.data().connection().scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 3);
        // Frees the path, so the second attempt can make the folder.
        QVERIFY(QFile::remove(backups.store.folder()));

        Dialogs::clearShown();
        Dialogs::queueAnswer(true);
        list.clearButton()->click();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        QCOMPARE(env.data().connection().scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 0);
        const QList<nomination::BackupEntry> made = backups.list();
        // The failed attempt left no entry behind: the one backup is from the second.
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().reason, QStringLiteral("删除全部数据之前"));
        // The three candidates in the backup show that it was made before the rows were deleted.
        auto before = db::Connection::open(made.first().path, kKey);
        QCOMPARE(before->scalar(QStringLiteral("SELECT count(*) FROM 候选人")).toInt(), 3);
    }
};

} // namespace

// The test class has internal linkage, so other files can get it through this function alone.
std::unique_ptr<QObject> makeExchangePagesTest() { return std::make_unique<ExchangePagesTest>(); }

#include "ExchangePagesTest.moc"
