/*
 * Drives the committee, group-assignment, vote, department-record and unit-list pages through
 * their own grids, edits and actions, then checks what is on screen, which messages appeared and
 * what the database holds. A test builds its own GuiEnvironment, sets the channel, prepares the
 * data and only then opens a page, because pages read settings and rows as they open. Two helpers
 * split the checking: column() reads what a grid shows, while rows() asks the database, so unsaved
 * and saved states can be told apart. Dialogs is shared by all tests: it records the messages
 * shown and hands out queued answers, so an answer has to be queued before the action that asks.
 * Enabled states are read after Action::updateAll().
 */
#include "Action.h"
#include "CommitteeFixture.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "Dialogs.h"
#include "NavigationBar.h"
#include "GuiTestSupport.h"
#include "PageRegistry.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "TFormMain.h"
#include "TPageChooseSugg.h"
#include "TPageCommChoose.h"
#include "TPageCommInfo.h"
#include "TPageCommittee.h"
#include "TPageNamedUnitList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QRadioButton>
#include <QApplication>
#include <QAbstractButton>
#include <QRegularExpression>
#include <QInputMethodEvent>
#include <QTest>

using namespace ovra;
using test::CommitteeFixture;
using widgets::Dialogs;

namespace {

// The caller owns the page. Declare the result after the GuiEnvironment, so that the page is
// destroyed before the environment whose data it uses. The downcast is unchecked and relies on
// create<Page>() building exactly a Page.
template <class Page>
std::unique_ptr<Page> openPage()
{
    return std::unique_ptr<Page>(static_cast<Page *>(shell::TBasePage::create<Page>(nullptr, 0)));
}

// What the user types into a cell (the grid's in-place editor ends here).
void typeCell(widgets::DBGrid *grid, int row, int column, const QVariant &value)
{
    QAbstractItemModel *model = grid->model();
    // In a helper a failed QVERIFY returns from the helper only: the failure is recorded, but the
    // calling test runs on.
    QVERIFY(model->flags(model->index(row, column)) & Qt::ItemIsEditable);
    // Moving to the cell comes first, as it does for a user. A change of row can itself save or
    // refuse the row being left, so this line may have effects before the value is written.
    grid->setCurrentIndex(model->index(row, column));
    // The result of setData is not looked at, because several tests type values that must be
    // refused. They find the refusal in the Dialogs texts and in the state of the record set.
    model->setData(model->index(row, column), value, Qt::EditRole);
}

// Reads the display text of one column from top to bottom. A lookup cell therefore gives its
// caption (第一组) and not the stored UUID, NULL comes out as an empty string, and a grid without
// rows gives an empty list.
QStringList column(widgets::DBGrid *grid, int col)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// Runs a query on the page's own connection and turns each record into one string, for example
// "2|{...}" for a number and a UUID. A query without hits gives an empty list, so comparing the
// whole list also checks the number of records. Edits still pending in a page are not seen here.
QStringList rows(db::Connection &c, const QString &sql)
{
    db::RecordSet rs(c);
    rs.setSql(sql);
    rs.open();
    QStringList out;
    for (rs.first(); !rs.eof(); rs.next()) {
        QStringList cells;
        // NULL is spelled out so that it differs from an empty text, a difference that column()
        // cannot show.
        for (int i = 0; i < rs.columnCount(); ++i)
            cells << (rs.value(i).isNull() ? QStringLiteral("NULL") : rs.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Qt Test runs the private slots as test functions, apart from init(), which it calls before each
// of them. The class has no fields, so tests share nothing through it.
class ManagementPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Many tests compare the complete list of texts shown, so a message left by an earlier test
    // would make them fail.
    void init() { Dialogs::clearShown(); }

    void committeeInSingleGroupModeKeepsOnlyTheDefaultGroup()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        // The second argument selects the mode: false loads the data in single-group mode, true
        // with the candidates' committee split into groups.
        CommitteeFixture::load(env.data(), false);
        auto page = openPage<management::TPageCommittee>();
        // Brings the actions' enabled states up to date now, so that the checks below do not
        // depend on an event loop running.
        widgets::Action::updateAll();
        QCOMPARE(column(page->groupGrid(), 1), QStringList{"不分组"});
        QVERIFY(!page->groupAppend()->isEnabled());
        QVERIFY(!page->groupDelete()->isEnabled());
        QVERIFY(page->memberAppend()->isEnabled());
        // isHidden() is used because the page itself is not shown: isVisible() would be false for
        // every child, whatever the page decided about it.
        QVERIFY(!page->modeBox()->isHidden());
        QVERIFY(page->singleGroupButton()->isChecked());
        QCOMPARE(column(page->memberGrid(), 1), QStringList{"韩立群"});
        page->memberAppend()->execute();
        // Row 1 is the appended one, since the loaded group has a single member in row 0. For the
        // same reason the saved record is expected to carry number 2.
        typeCell(page->memberGrid(), 1, 1, QStringLiteral("邹明"));
        page->memberSave()->execute();
        QCOMPARE(rows(env.data().connection(), "SELECT 序号, 遴选委员会UUID FROM 遴选委员会成员 WHERE 姓名 = '邹明'"),
                 QStringList{"2|" + CommitteeFixture::defaultUuid});
    }

    // As delivered: single-group mode, no default group yet. Opening the page
    // makes it (once), so a member can be added at once; groups cannot.
    void committeeOnTheDeliveredSettingsMakesTheDefaultGroup()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        db::Connection &c = env.data().connection();
        // The settings are written by hand, without the fixture, to get a database in single-group
        // mode that has no committee record at all.
        env.data().WriteSetting("是否分组", "0");
        env.data().WriteSetting("遴选部门ID", "82");
        c.exec("DELETE FROM 遴选委员会");
        // The same vote count for everyone lets the later GROUP BY fold all candidates into one
        // line, and a 7 that survives proves that making the default group does not clear votes.
        c.exec("UPDATE 候选人 SET 遴选委员会UUID = NULL, 遴选得票数 = 7");
        const QString candidates = rows(c, "SELECT COUNT(*) FROM 候选人").value(0);
        // The second pass opens the page on a database that already has the default group. Had it
        // made another one, the query after the loop would return two records instead of one.
        for (int open = 0; open < 2; ++open) {
            auto page = openPage<management::TPageCommittee>();
            widgets::Action::updateAll();
            QCOMPARE(column(page->groupGrid(), 1), QStringList{"不分组"});
            QVERIFY(!page->groupAppend()->isEnabled());
            QVERIFY(!page->groupDelete()->isEnabled());
            QVERIFY(page->memberAppend()->isEnabled());
        }
        QCOMPARE(rows(c, "SELECT 序号, 名称, 遴选部门ID FROM 遴选委员会"), QStringList{"0|不分组|82"});
        // The UUID is made when the group is created, so it is read back for use in the expected
        // values. The next query has to give a single line with the full candidate count: one
        // candidate left outside the group would add a second line.
        const QString uuid = rows(c, "SELECT 遴选委员会UUID FROM 遴选委员会").value(0);
        // ungrouped candidates join it; their votes stay
        QCOMPARE(rows(c, "SELECT 遴选委员会UUID, 遴选得票数, COUNT(*) FROM 候选人 GROUP BY 1, 2"),
                 QStringList{uuid + "|7|" + candidates});

        // The group is still empty, so the new member sits in row 0 and gets number 1.
        auto page = openPage<management::TPageCommittee>();
        page->memberAppend()->execute();
        typeCell(page->memberGrid(), 0, 1, QStringLiteral("邹明"));
        page->memberSave()->execute();
        QCOMPARE(rows(c, "SELECT 序号, 遴选委员会UUID FROM 遴选委员会成员 WHERE 姓名 = '邹明'"), QStringList{"1|" + uuid});

        // grouping mode: groups may be added again, the default group is out of sight
        page->groupingButton()->setChecked(true);
        // The question is asked inside execute(), so its answer has to be waiting before the call.
        Dialogs::queueAnswer(true);
        page->groupingSave()->execute();
        widgets::Action::updateAll();
        // The only record is the default group, which the grid leaves out in grouping mode, hence
        // the empty list.
        QCOMPARE(column(page->groupGrid(), 1), QStringList());
        QVERIFY(page->groupAppend()->isEnabled());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
    }

    void committeeInGroupingModeNumbersReservesAndDeletes()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageCommittee>();
        db::Connection &c = env.data().connection();
        // The default group has number 0 in the table but is not listed. The first group is
        // current after opening, so the member grid shows its three members.
        QCOMPARE(column(page->groupGrid(), 1), (QStringList{"第一组", "第二组", "第三组", "第四组"}));
        QCOMPARE(column(page->memberGrid(), 1), (QStringList{"高文博", "沈若兰", "魏东来"}));

        // a new group after the others, even with the default group numbered 0
        page->groupAppend()->execute();
        // While the new group is unsaved, the member grid and its append action stay disabled:
        // members can be added only once their group is stored.
        widgets::Action::updateAll();
        QVERIFY(page->groupSave()->isEnabled());
        QVERIFY(!page->memberAppend()->isEnabled());
        QVERIFY(!page->memberGrid()->isEnabled());
        // With four groups listed, the appended one is in row 4. The name 不分组 belongs to the
        // default group and is refused with a plain message; the row is then stored under the
        // prompt 请输入名称 instead, as the query below shows.
        typeCell(page->groupGrid(), 4, 1, QStringLiteral("不分组"));
        page->groupSave()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Plain),
                 QStringList{"分组模式下序号不能为'0'且组名不能为'不分组'"});
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        // The loaded groups end at ID 14, so the condition picks the new record alone. It is
        // number 5, and its UUID has 38 characters: 32 hex digits, 4 hyphens and 2 braces.
        QCOMPARE(rows(c, "SELECT 序号, 名称, 增选年度, 遴选部门ID, length(遴选委员会UUID) FROM 遴选委员会 WHERE ID > 14"),
                 QStringList{"5|请输入名称|2027|82|38"});

        // an empty name is refused in the user's words and the row stays in editing
        Dialogs::clearShown();
        page->groupAppend()->execute();
        page->groupSave()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"请检查字段 '名称' 是否填写完整"});
        // The refused row stays in Insert, so it has to be cancelled before the test can move on
        // to another group.
        QCOMPARE(page->committee()->state(), db::DataSetState::Insert);
        page->groupCancel()->execute();

        // deleting group 2 takes its members and closes the gap
        page->committee()->moveTo(1);
        // moveTo() counts from 0, so the current group is 第二组, the record with ID 12.
        Dialogs::queueAnswer(true);
        page->groupDelete()->execute();
        // Five groups less one leaves four, and the numbers after the gap move down: 第三组 goes from
        // 3 to 2, and the group added above from 5 to 4.
        QCOMPARE(column(page->groupGrid(), 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(column(page->groupGrid(), 1), (QStringList{"第一组", "第三组", "第四组", "请输入名称"}));
        QCOMPARE(rows(c, "SELECT COUNT(*) FROM 遴选委员会成员 WHERE 遴选委员会ID = 12"), QStringList{"0"});
        // The position is kept after the deletion, so the group that moved up into index 1 is now
        // current.
        QCOMPARE(page->committee()->value(QStringLiteral("名称")).toString(), QStringLiteral("第三组"));

        // deleting the first member renumbers the rest of the group
        page->committee()->moveTo(0);
        Dialogs::queueAnswer(true);
        page->memberDelete()->execute();
        // The first group had three members. Without the first, the other two are numbered 1 and 2
        // again.
        QCOMPARE(column(page->memberGrid(), 0), (QStringList{"1", "2"}));
        // The list was last cleared before the refused empty name, so it holds both deletion
        // questions in the order they were asked.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question),
                 (QStringList{"您确定要删除该条委员会分组信息吗？", "您确定要从小组中删除吗？"}));
        for (const Dialogs::Shown &shown : Dialogs::shown())
            QVERIFY(shown.kind != Dialogs::Kind::Question || !shown.warningIcon); // the question icon
    }

    // A cell takes what its column holds: typing stops at the limit, a longer
    // or non-numeric value is refused in Chinese and the row keeps its value.
    void committeeCellsTakeWhatTheirColumnsHold()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageCommittee>();
        widgets::DBGrid *members = page->memberGrid();
        // Each entry names a grid, a column in it and the number of characters its editor may
        // accept: the group's name 50, the member's 姓名 12 and 委员会职务 6.
        const struct {
            widgets::DBGrid *grid;
            int column;
            int limit;
        } limits[] = {{page->groupGrid(), 1, 50}, {members, 1, 12}, {members, 5, 6}};
        for (const auto &l : limits) {
            const QModelIndex cell = l.grid->model()->index(0, l.column);
            QStyleOptionViewItem option;
            // The editor is made straight from the delegate, without opening it in the grid. The
            // viewport is its parent, but the unique_ptr deletes it first, and a QWidget removes
            // itself from its parent when destroyed.
            std::unique_ptr<QWidget> editor(l.grid->itemDelegate()->createEditor(l.grid->viewport(), option, cell));
            auto *line = qobject_cast<QLineEdit *>(editor.get());
            QVERIFY(line);
            QCOMPARE(line->maxLength(), l.limit);
        }

        const QString name = page->members()->value(QStringLiteral("姓名")).toString();
        // 13 characters is one more than the limit of 12. typeCell() writes to the model directly,
        // so the editor's own limit does not help here and the check behind it is what gets
        // tested.
        typeCell(members, 0, 1, QString(13, QChar(0x6797)));
        // Seven characters against a limit of six.
        typeCell(members, 0, 5, QStringLiteral("主任委员副主任"));
        // A number written in Chinese characters does not count as an integer, unlike full-width
        // digits, which another test covers.
        typeCell(page->groupGrid(), 0, 2, QStringLiteral("十五"));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error),
                 (QStringList{"“姓名”最多只能填写 12 个字符，输入的内容超出了长度，请缩短后再保存。",
                              "“委员会职务”最多只能填写 6 个字符，输入的内容超出了长度，请缩短后再保存。",
                              "“投票人数”只能填写整数，“十五”不是整数。"}));
        QCOMPARE(page->members()->value(QStringLiteral("姓名")).toString(), name);
        // Browse means that the refused values did not leave a row open for editing, so there is
        // nothing to cancel.
        QCOMPARE(page->members()->state(), db::DataSetState::Browse);
        QCOMPARE(page->committee()->state(), db::DataSetState::Browse);
    }

    void committeeModeSwitchThroughTheBox()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageCommittee>();
        // The button only states a choice. The stored mode changes when groupingSave runs, and
        // that action is enabled because the choice now differs from the setting.
        page->singleGroupButton()->setChecked(true);
        widgets::Action::updateAll();
        QVERIFY(page->groupingSave()->isEnabled());
        // 否 first: nothing changes and the box shows the stored mode again
        const QStringList before = rows(env.data().connection(), "SELECT 遴选委员会UUID, 遴选得票数 FROM 候选人 ORDER BY ID");
        // The groups and votes of all candidates were read just before, to prove that declining
        // leaves every record as it was.
        Dialogs::queueAnswer(false);
        page->groupingSave()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question),
                 QStringList{"改为不分组后，所有候选人都将归入“不分组”，所有候选人的提名得票数都将被清除。要继续吗？"});
        QCOMPARE(env.data().ReadSetting("是否分组"), QStringLiteral("1"));
        QVERIFY(page->groupingButton()->isChecked());
        QCOMPARE(rows(env.data().connection(), "SELECT 遴选委员会UUID, 遴选得票数 FROM 候选人 ORDER BY ID"), before);
        // Declining put the box back to the stored mode, so the choice has to be made again before
        // the second attempt.
        page->singleGroupButton()->setChecked(true);
        Dialogs::queueAnswer(true);
        page->groupingSave()->execute();
        QCOMPARE(env.data().ReadSetting("是否分组"), QStringLiteral("0"));
        QCOMPARE(column(page->groupGrid(), 1), QStringList{"不分组"});
        // DISTINCT gives one line only if every candidate is in the default group and all votes
        // are cleared.
        QCOMPARE(rows(env.data().connection(), "SELECT DISTINCT 遴选委员会UUID, 遴选得票数 FROM 候选人"),
                 QStringList{CommitteeFixture::defaultUuid + "|NULL"});
        widgets::Action::updateAll();
        // The chosen and the stored mode agree again, so there is nothing to save.
        QVERIFY(!page->groupingSave()->isEnabled());
    }

    void committeeAsksBeforeAnUnsavedRowIsLeft()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageCommittee>();
        // With nothing unsaved the page may be left at once. No answer is queued, and the empty
        // list below shows that no question was asked.
        QVERIFY(page->CloseQuery());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList());
        page->groupAppend()->execute();
        // The appended row is found through the record set's current index, so the test does not
        // depend on how many groups are loaded.
        typeCell(page->groupGrid(), page->committee()->currentIndex(), 1, QStringLiteral("第九组"));
        Dialogs::queueAnswer(false);
        QVERIFY(!page->CloseQuery());
        QCOMPARE(page->committee()->state(), db::DataSetState::Insert); // nothing lost
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"提名委员会信息尚未保存，要继续吗？"});
        page->groupSave()->execute();
        // the member box now belongs to the saved group
        QCOMPARE(page->committee()->value(QStringLiteral("名称")).toString(), QStringLiteral("第九组"));
        QVERIFY(page->memberBox()->title().endsWith(QStringLiteral("-第九组 分组成员")));
        // Saving has ended the edit, so leaving is allowed again without a question.
        QVERIFY(page->CloseQuery());
        page->memberAppend()->execute();
        // The group was only just made and has no members, which puts the first one in row 0.
        typeCell(page->memberGrid(), 0, 1, QStringLiteral("邹明"));
        Dialogs::queueAnswer(true);
        // This time the answer is yes, so the page may be left even though the member row was not
        // saved.
        QVERIFY(page->CloseQuery());
    }

    void aLongGroupNameKeepsThePageItsWidth()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageCommittee>();
        page->resize(1000, 700);
        // The page has to be shown, because the isVisible() check on the buttons further down
        // would otherwise skip them all.
        page->show();
        page->groupGrid()->setCurrentIndex(page->groupGrid()->model()->index(0, 1));
        // Setting the current index does not raise a click, so the handler is called directly. It
        // puts the group's name into the title of the member box, which makes the width measured
        // next the one for a short name.
        page->DBGridGroupCellClick();
        const int width = page->minimumSizeHint().width();
        // 50 characters is the longest name the column takes, so this is the widest title that can
        // occur.
        const QString longName = QString(50, QChar(0x7EC4)); // 组 × 50
        typeCell(page->groupGrid(), 0, 1, longName);
        page->groupSave()->execute();
        QCOMPARE(page->committee()->value(QStringLiteral("名称")).toString(), longName);
        QVERIFY2(page->minimumSizeHint().width() <= width, qPrintable(QStringLiteral("%1 > %2").arg(page->minimumSizeHint().width()).arg(width)));
        // The title may not widen the page, so the full name has to be readable in the tooltip.
        QVERIFY(page->memberBox()->toolTip().contains(longName));
        // 新增/删除/保存/取消 stay inside the page
        page->resize(page->minimumSizeHint().width(), 700);
        // Lets the layout settle after the resize before the button positions are read.
        QApplication::processEvents();
        QStringList captions;
        for (QAbstractButton *b : page->groupBox()->findChildren<QAbstractButton *>()) {
            // Buttons that are not on screen have no place to check and must not get into the list
            // of captions.
            if (!b->isVisible())
                continue;
            captions << b->text();
            // Maps the button's right edge into page coordinates. In a page 800 wide, a button
            // that starts at 750 and is 60 wide would end at 810 and fail.
            QVERIFY2(b->mapTo(page.get(), QPoint(b->width(), 0)).x() <= page->width(), qPrintable(b->text()));
        }
        QCOMPARE(captions, (QStringList{"新增", "删除", "保存", "取消"}));
    }

    void committeeCaptionsByChannel()
    {
        // Each channel gets a new environment and page, so the captions of one pass cannot carry
        // over into the next.
        for (const char *channel : {"2", "5"}) {
            test::GuiEnvironment env;
            env.setChannel(channel);
            CommitteeFixture::load(env.data(), true);
            auto page = openPage<management::TPageCommittee>();
            const QString body = QString::fromUtf8(channel) == "5" ? QStringLiteral("推荐委员会") : QStringLiteral("提名委员会");
            QCOMPARE(page->modeBox()->title(), body + "是否分组");
            QCOMPARE(page->groupBox()->title(), body);
            QCOMPARE(page->memberBox()->title(), body + "成员");
            // Up to here the title names the committee's members in general; only the click ties
            // it to the number and name of a group.
            page->DBGridGroupCellClick();
            QCOMPARE(page->memberBox()->title(), body + " 1-第一组 分组成员");
        }
    }

    void groupAssignmentIsWrittenOnSaveAndDroppedOnCancel()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        db::Connection &c = env.data().connection();
        // Candidate 2 is put into the default group on purpose: that group is stored in the record
        // but must appear as an empty cell, so the screen and the database differ from the start.
        c.exec("UPDATE 候选人 SET 遴选委员会UUID = :g WHERE ID = 2", {{"g", CommitteeFixture::defaultUuid}});
        auto page = openPage<management::TPageCommChoose>();
        widgets::DBGrid *grid = page->grid();
        QCOMPARE(column(grid, 3).mid(0, 2), (QStringList{"第一组", ""})); // the default group is not offered
        // Only the group column (3) may be edited; the columns before it are for reading.
        for (int col : {0, 1, 2})
            QVERIFY(!(grid->model()->flags(grid->model()->index(0, col)) & Qt::ItemIsEditable));
        widgets::Action::updateAll();
        QVERIFY(!page->saveAction()->isEnabled());

        // the cell's drop-down offers the user's groups (and none), not the default group
        const QModelIndex cell = grid->model()->index(1, 3);
        // As in the committee test, the delegate is asked for the editor directly and the
        // unique_ptr owns it.
        std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), {}, cell));
        auto *box = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(box);
        QStringList offered;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        QCOMPARE(offered, (QStringList{"", "第一组", "第二组", "第三组", "第四组"}));
        // The empty entry has index 0, so index 3 is 第三组. setModelData() then has to write the
        // UUID of that group, not the caption chosen.
        box->setCurrentIndex(3);
        grid->itemDelegate()->setModelData(box, grid->model(), cell);
        QCOMPARE(page->candidates()->value(QStringLiteral("遴选委员会UUID")).toString(),
                 QStringLiteral("{0A0A0A0A-0000-4000-8000-000000000003}"));
        // Drops the assignment made through the drop-down, so that the next part starts from the
        // stored data.
        page->cancelAction()->execute();

        // The cell's edit value is the UUID, although its display text is the group's name.
        typeCell(grid, 1, 3, "{0A0A0A0A-0000-4000-8000-000000000003}");
        // Moving to another row does not write the assignment. It stays pending, which is why
        // saving is still enabled and cancelling can take it back.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        widgets::Action::updateAll();
        QVERIFY(page->saveAction()->isEnabled());
        page->cancelAction()->execute();
        QCOMPARE(column(grid, 3).mid(0, 2), (QStringList{"第一组", ""}));

        typeCell(grid, 1, 3, "{0A0A0A0A-0000-4000-8000-000000000003}");
        // The cell has been changed, yet the database still holds the default group until
        // saveAction runs.
        QCOMPARE(rows(c, "SELECT 遴选委员会UUID FROM 候选人 WHERE ID = 2"), QStringList{CommitteeFixture::defaultUuid});
        // leaving with an assignment not saved asks first; 否 keeps it
        Dialogs::queueAnswer(false);
        QVERIFY(!page->CloseQuery());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"委员会分组尚未保存，要继续吗？"});
        QVERIFY(page->saveAction()->isEnabled());
        page->saveAction()->execute();
        QVERIFY(page->CloseQuery());
        // Candidate 1 was not touched and keeps the first group and 12 votes, while candidate 2 is
        // now in the third group and has no votes.
        QCOMPARE(rows(c, "SELECT 遴选委员会UUID, 遴选得票数 FROM 候选人 WHERE ID IN (1, 2) ORDER BY ID"),
                 (QStringList{CommitteeFixture::firstUuid + "|12", "{0A0A0A0A-0000-4000-8000-000000000003}|NULL"}));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
    }

    void votesStayWithinTheGroupsVoters()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        db::Connection &c = env.data().connection();
        auto page = openPage<management::TPageChooseSugg>();
        page->show();
        QCOMPARE(column(page->groupGrid(), 1), (QStringList{"第一组", "第二组", "第三组", "第四组"}));
        QVERIFY(page->opinionBox()->isHidden());
        // The limit is the number of voters (投票人数) of the current group, which is 15 for 第一组.
        QCOMPARE(page->voteLimit(), 15);
        // The box for votes and opinion stays hidden until a candidate is clicked; the handler is
        // called here in place of the click.
        page->DBGrid1CellClick();
        QVERIFY(!page->opinionBox()->isHidden());
        QCOMPARE(page->opinionBox()->title(), QStringLiteral("候选人 林清远 提名意见（限600字）"));
        QCOMPARE(page->opinionMemo()->maxLength(), 600);

        // A null message means that the value has to be accepted without any error text.
        struct Case {
            const char *typed;
            const char *stored; // after 保存
            const char *message;
        };
        // The cases run on one page and build on each other: 15 is stored first, so 16 and -1 have
        // to leave 15 in the database. 15 and 0 are the two ends of the range, and both are
        // allowed.
        for (const Case &k : {Case{"15", "15", nullptr}, Case{"16", "15", "提名得票数应在 0-15 之间，请重新输入。"},
                              Case{"-1", "15", "提名得票数应在 0-15 之间，请重新输入。"}, Case{"0", "0", nullptr}}) {
            Dialogs::clearShown();
            page->voteEdit()->setFocus();
            page->voteEdit()->selectAll();
            // Everything in the edit is selected, so the keys replace the old count instead of
            // being added to it.
            QTest::keyClicks(page->voteEdit(), QString::fromUtf8(k.typed));
            page->saveAction()->execute();
            QCOMPARE(rows(c, "SELECT 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{k.stored});
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error),
                     k.message ? QStringList{QString::fromUtf8(k.message)} : QStringList());
            if (k.message) {
                // After the refusal the edit shows 0 while the database keeps 15. Cancelling drops
                // this pending row before the next case.
                QCOMPARE(page->voteEdit()->text(), QStringLiteral("0"));
                page->ActionCancelExecute();
            }
        }

        // leaving the row with too many votes stores nothing
        Dialogs::clearShown();
        page->voteEdit()->selectAll();
        QTest::keyClicks(page->voteEdit(), "99");
        // Choosing another candidate makes the page save the row being left. With 99 votes that is
        // refused, so the move does not happen and the current index stays 0.
        page->candidateGrid()->setCurrentIndex(page->candidateGrid()->model()->index(1, 0));
        QCOMPARE(rows(c, "SELECT 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{"0"});
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"提名得票数应在 0-15 之间，请重新输入。"});
        QCOMPARE(page->candidates()->currentIndex(), 0);

        // within the range the row is saved as it stands when left, the opinion too
        page->voteEdit()->selectAll();
        QTest::keyClicks(page->voteEdit(), "14");
        page->opinionMemo()->setFocus();
        page->opinionMemo()->selectAll();
        // insertPlainText() replaces the selected text, so the memo holds only these words
        // afterwards.
        page->opinionMemo()->insertPlainText(QStringLiteral("同意提名"));
        page->candidateGrid()->setCurrentIndex(page->candidateGrid()->model()->index(1, 0));
        QCOMPARE(page->candidates()->currentIndex(), 1);
        // One change of row writes to two tables: the votes to 候选人 and the opinion to 候选人补充信息.
        QCOMPARE(rows(c, "SELECT 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{"14"});
        QCOMPARE(rows(c, "SELECT 遴选部门意见 FROM 候选人补充信息 WHERE 候选人ID = 1"), QStringList{"同意提名"});

        // a group without voters takes no votes
        c.exec("UPDATE 遴选委员会 SET 投票人数 = NULL WHERE ID = 11");
        // The record was changed behind the page's back, so the groups have to be read again, and
        // the click handler then works out the limit anew. NULL voters give a limit of 0.
        page->groups()->close();
        page->groups()->open();
        page->DBGridCommitteeCellClick();
        QCOMPARE(page->voteLimit(), 0);
    }

    void votesTakeNumbersOnlyAndTheOpinionItsBarcode()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        db::Connection &c = env.data().connection();
        auto page = openPage<management::TPageChooseSugg>();
        page->show();
        page->DBGrid1CellClick();
        // 12 is the starting count that later checks expect to see again after a refusal.
        QCOMPARE(rows(c, "SELECT 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{"12"});

        // a letter is refused as it is typed, in Chinese only; the count shown before stays
        page->voteEdit()->setFocus();
        page->voteEdit()->selectAll();
        QTest::keyClicks(page->voteEdit(), "abc");
        // Only the first message is compared, as further letters may raise more. The loop below
        // holds for all of them: none may contain the English wording of a failed conversion.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).value(0), QStringLiteral("“a”不是有效的整数，提名得票数应在 0-15 之间，请重新输入。"));
        for (const QString &text : Dialogs::shownTexts(Dialogs::Kind::Error))
            QVERIFY2(!text.contains(QLatin1String("valid")), qPrintable(text));
        QCOMPARE(page->voteEdit()->text(), QStringLiteral("12"));
        QCOMPARE(page->candidates()->value(QStringLiteral("遴选得票数")).toString(), QStringLiteral("12"));
        // The edit, the record and the grid have to agree on the old count, so a refused key
        // leaves no trace in any of them.
        QCOMPARE(page->candidateGrid()->model()->index(0, 3).data().toString(), QStringLiteral("12"));

        // full-width digits of a Chinese input method are the count they read
        Dialogs::clearShown();
        page->voteEdit()->selectAll();
        // An input method delivers finished text as a commit event and not as key presses, so
        // keyClicks() would not take this path.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("１４"));
        QApplication::sendEvent(page->voteEdit(), &commit);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        QCOMPARE(page->voteEdit()->text(), QStringLiteral("14"));
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        // typeof() tells a real integer from a text that merely looks like one: full-width digits
        // stored as typed would come out as text.
        QCOMPARE(rows(c, "SELECT typeof(遴选得票数) || ':' || 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{"integer:14"});
        page->DBGrid1CellClick();
        page->voteEdit()->selectAll();
        // Puts 12 back as the stored count, on which the checks below rely.
        QTest::keyClicks(page->voteEdit(), "12");
        page->saveAction()->execute();
        QCOMPARE(rows(c, "SELECT 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{"12"});

        // a text that is no number when saved: our words, the count back as it was
        Dialogs::clearShown();
        page->voteEdit()->selectAll();
        // A lone minus may be the start of a number, so it is let through while typing and refused
        // on saving. The list compared below holds one message for both steps together.
        QTest::keyClicks(page->voteEdit(), "-");
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"“-”不是有效的整数，提名得票数应在 0-15 之间，请重新输入。"});
        QCOMPARE(page->voteEdit()->text(), QStringLiteral("12"));
        QCOMPARE(rows(c, "SELECT 遴选得票数 FROM 候选人 WHERE ID = 1"), QStringList{"12"});

        // letters that reach the row are refused with their own message when it is left
        Dialogs::clearShown();
        // Writes to the record set directly and so goes round the edit, which would refuse the
        // letters. What is tested is the check made when the row is left.
        page->candidates()->edit();
        page->candidates()->setValue(QStringLiteral("遴选得票数"), QStringLiteral("abc"));
        page->candidateGrid()->setCurrentIndex(page->candidateGrid()->model()->index(1, 0));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"“abc”不是有效的整数，提名得票数应在 0-15 之间，请重新输入。"});
        QCOMPARE(page->candidates()->currentIndex(), 0);
        // The refused value is still in the row. It has to be cancelled, or the opinion saved
        // later would meet the same refusal.
        page->ActionCancelExecute();

        // an unsaved opinion asks before the page is left
        Dialogs::clearShown();
        page->opinionMemo()->setFocus();
        page->opinionMemo()->selectAll();
        page->opinionMemo()->insertPlainText(QStringLiteral("同意提名"));
        Dialogs::queueAnswer(false);
        QVERIFY(!page->CloseQuery());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"提名得票数和提名意见尚未保存，要继续吗？"});
        // saving it stamps the selection barcode: kind 4, "@" and the time
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        const QString barcode = rows(c, "SELECT 遴选意见条形码 FROM 候选人补充信息 WHERE 候选人ID = 1").value(0);
        // The digits after "@" change from run to run, so only the form is checked: the kind, the
        // sign and 17 digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^4@\\d{17}$")).match(barcode).hasMatch(), qPrintable(barcode));
        QVERIFY(page->CloseQuery());
    }

    // a number typed in a Chinese input method's full-width forms is that number
    void votersTypedInFullWidthDigitsAreStoredAsTheirNumber()
    {
        struct Case {
            QString typed;
            QString stored;  // empty: refused
            QString message; // of the refusal
        };
        // The second text is surrounded by full-width spaces, which have to be dropped as well. In
        // the last one a single character after valid digits is enough for the whole text to be
        // refused.
        const QList<Case> cases = {
            {QStringLiteral("１５"), QStringLiteral("15"), {}},
            {QStringLiteral("　２０　"), QStringLiteral("20"), {}},
            {QStringLiteral("abc"), {}, QStringLiteral("“投票人数”只能填写整数，“abc”不是整数。")},
            {QStringLiteral("１５人"), {}, QStringLiteral("“投票人数”只能填写整数，“１５人”不是整数。")},
        };
        // Every case starts from newly loaded data, so a number saved by one of them cannot pass
        // for the result of another.
        for (const Case &c : cases) {
            test::GuiEnvironment env;
            env.setChannel("2");
            CommitteeFixture::load(env.data(), true);
            Dialogs::clearShown();
            auto page = openPage<management::TPageCommittee>();
            typeCell(page->groupGrid(), 0, 2, c.typed);
            if (c.stored.isEmpty()) {
                QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{c.message});
                // The text is refused as the cell is written, before an edit is open, so there is
                // nothing to save and the loop goes on.
                QCOMPARE(page->committee()->state(), db::DataSetState::Browse);
                continue;
            }
            page->groupSave()->execute();
            // Prints the error texts themselves when the check fails, which a plain QVERIFY would
            // not.
            QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(), qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));
            QCOMPARE(rows(env.data().connection(), "SELECT typeof(投票人数) || ':' || 投票人数 FROM 遴选委员会 WHERE 名称 = '第一组'"),
                     QStringList{QStringLiteral("integer:") + c.stored});
        }
    }

    void votersOfAGroupAreNeverNegative()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageCommittee>();
        // -3 is a proper integer, so the cell accepts it. The refusal comes on saving, and the row
        // then stays in Edit with the database still at 15.
        typeCell(page->groupGrid(), 0, 2, QStringLiteral("-3"));
        page->groupSave()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"投票人数不能为负数，请重新输入。"});
        QCOMPARE(page->committee()->state(), db::DataSetState::Edit);
        QCOMPARE(rows(env.data().connection(), "SELECT 投票人数 FROM 遴选委员会 WHERE 名称 = '第一组'"), QStringList{"15"});
    }

    void votesOnlyForRecommendingDepartments()
    {
        test::GuiEnvironment env;
        env.setChannel("5");
        CommitteeFixture::load(env.data(), true);
        auto page = openPage<management::TPageChooseSugg>();
        page->show();
        page->DBGrid1CellClick();
        // On this channel the title speaks of votes alone and gives no length limit, since the
        // opinion memo is hidden.
        QCOMPARE(page->opinionBox()->title(), QStringLiteral("候选人 林清远 提名得票数"));
        QVERIFY(page->opinionMemo()->isHidden());
    }

    void departmentRecordNeedsAllEightItems()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        // No fixture is loaded here, so the department ID is set by hand; it comes back as 82 in
        // the saved record.
        env.data().WriteSetting("遴选部门ID", "82");
        auto page = openPage<management::TPageCommInfo>();
        page->show();
        QCOMPARE(page->box()->title(), QStringLiteral("中国科协信息"));
        widgets::Action::updateAll();
        QVERIFY(!page->okAction()->isEnabled());
        const QList<widgets::DBTextEdit *> edits = page->edits();
        // Fills seven of the eight edits and leaves the last one empty. The fourth gets a single
        // space, to find out whether that counts as filled in.
        for (int i = 0; i < 7; ++i)
            QTest::keyClicks(edits[i], i == 3 ? QStringLiteral(" ") : QStringLiteral("text%1").arg(i));
        widgets::Action::updateAll();
        // Typing anything enables the action; whether all items are there is checked only when it
        // runs.
        QVERIFY(page->okAction()->isEnabled());
        page->okAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{"请填写完整各项信息"});
        QCOMPARE(rows(env.data().connection(), "SELECT COUNT(*) FROM 遴选单位信息"), QStringList{"0"});
        // what is typed is not left unasked
        Dialogs::queueAnswer(false);
        QVERIFY(!page->CloseQuery());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"中国科协信息尚未保存，要继续吗？"});
        QTest::keyClicks(edits[7], "100081");
        page->okAction()->execute();
        QVERIFY(page->CloseQuery());
        // The space was accepted and stored as it is, hence "| |". The year and the department ID
        // were not typed but added by the page.
        QCOMPARE(rows(env.data().connection(), "SELECT 单位名称, 手机, 邮政编码, 增选年度, 遴选部门ID FROM 遴选单位信息"),
                 QStringList{"text0| |100081|2027|82"});

        test::GuiEnvironment recommending;
        recommending.setChannel("5");
        QCOMPARE(openPage<management::TPageCommInfo>()->box()->title(), QStringLiteral("遴选部门信息"));
    }

    void unitListByNameAndPerson()
    {
        for (const char *channel : {"2", "5"}) {
            test::GuiEnvironment env;
            env.setChannel(channel);
            CommitteeFixture::load(env.data(), true);
            // Leaves one candidate without a unit, which gives the list a row with an empty name
            // beside the real one.
            env.data().connection().exec("UPDATE 候选人 SET 推荐单位名称 = NULL WHERE ID = 2");
            shell::TFormMain main;
            main.NewPage(QStringLiteral("学术团体、推荐部门（单位）列表"), 0, false);
            // The main window keeps the page it opened, so this is only a borrowed pointer; the
            // cast gives null if a page of another type was opened.
            auto *page = qobject_cast<management::TPageNamedUnitList *>(main.currentPage());
            QVERIFY(page);
            QCOMPARE(main.tabCaption(0), QStringLiteral("学术团体、推荐部门（单位）列表"));
            const bool five = QString::fromUtf8(channel) == "5";
            const QString unit = five ? QStringLiteral("推荐部门（单位）") : QStringLiteral("学术团体");
            QCOMPARE(page->listBox()->title(), unit + "列表");
            QCOMPARE(page->infoBox()->title(), unit + "信息");
            QCOMPARE(page->nameLabel()->text(), unit + "名称");
            QCOMPARE(page->unitGrid()->model()->headerData(1, Qt::Horizontal).toString(), unit + "负责人");
            // The row without a name comes first, so index 0 and index 1 below stand for the empty
            // name and for 澄川物理学会.
            QCOMPARE(column(page->unitGrid(), 0), (QStringList{"", "澄川物理学会"}));
            QVERIFY(page->candidateGrid()->isHidden());
            // Moving the record set is not a click, so the handler has to be called afterwards to
            // fill and show the candidate grid.
            page->units()->moveTo(1);
            page->DBGrid1CellClick();
            QCOMPARE(column(page->candidateGrid(), 0), QStringList{"林清远"});
            QVERIFY(!page->candidateGrid()->isHidden());
            page->units()->moveTo(0); // no name: a comparison with NULL matches nothing
            page->DBGrid1CellClick();
            QCOMPARE(page->candidateGrid()->model()->rowCount(), 0);
        }
    }

    // The page tour shows grouping mode; these are the five pages in single-group mode.
    void tourInSingleGroupMode()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        CommitteeFixture::load(env.data(), false);
        shell::TFormMain main;
        main.show();
        for (const char *id : {"学术团体、推荐部门（单位）列表", "遴选部门信息", "提名（推荐）委员会", "委员会分组", "提名意见"}) {
            main.NewPage(QString::fromUtf8(id), 0, false);
            // Carries out deletions put off with deleteLater() before going on, so that leftovers
            // of an earlier page are gone when the picture is taken.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // These two pages show their details only after a click on a row. For the other pages
            // both casts give null and nothing is done.
            if (auto *votes = qobject_cast<management::TPageChooseSugg *>(main.currentPage()))
                votes->DBGrid1CellClick();
            if (auto *units = qobject_cast<management::TPageNamedUnitList *>(main.currentPage()))
                units->DBGrid1CellClick();
            // Lets the event loop run briefly, so that the page is laid out and painted before the
            // screenshot.
            QTest::qWait(20);
            test::GuiEnvironment::saveScreenshot(&main, QString::fromUtf8(id) + QStringLiteral("-不分组"));
        }
        // The pictures are not compared with anything; what the test itself demands is that none
        // of the pages raised an error on the way.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        main.hide();
    }

    void pagesAreOfferedOnlyToSelectingDepartments()
    {
        test::GuiEnvironment env;
        // These are the captions as the navigation bar holds them, runs of spaces included. The
        // first one therefore differs from the name under which the same page is opened with
        // NewPage().
        const QStringList names{"      学术团体、      推荐部门（单位）列表", "遴选部门信息", "提名（推荐）委员会", "委员会分组",
                                "提名意见"};
        struct Case {
            const char *channel, *unit;
            bool enabled;
        };
        // The items are enabled on channels 2 and 5 with unit "0". Channel 1 is one way to lose
        // them, and unit "1" on the otherwise accepted channel 2 is the other.
        for (const Case &k : {Case{"1", "0", false}, Case{"2", "0", true}, Case{"5", "0", true}, Case{"2", "1", false}}) {
            env.setChannel(k.channel, k.unit);
            shell::TFormMain main;
            main.UpdateInterfaceForUserChange();
            widgets::NavigationBar *bar = main.navigationBar();
            QStringList found;
            for (int i = 0; i < bar->itemCount(); ++i)
                if (names.contains(bar->itemCaption(i))) {
                    found << bar->itemCaption(i);
                    // A department without access still sees the items, only disabled: the full
                    // list has to be found in every case, and this flag is what changes.
                    QCOMPARE(bar->itemEnabled(i), k.enabled);
                }
            QCOMPARE(found, names); // in their order, under one group
        }
    }
};

} // namespace

// The test class is in an unnamed namespace, so other files can get an instance only through this
// function. The caller owns the object and needs to know it only as a QObject.
std::unique_ptr<QObject> makeManagementPagesTest() { return std::make_unique<ManagementPagesTest>(); }

#include "ManagementPagesTest.moc"
