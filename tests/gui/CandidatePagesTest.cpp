/*
 * Drives the candidate list, the form for a new candidate and the editor with simulated keys and
 * clicks, then compares the widgets, the dialogs and the database rows. Each slot builds a
 * GuiEnvironment first and the main window after it, reaches its page through the window's
 * navigation and works on the page's own actions. Answers to questions are queued before the
 * action that asks them, and the shown texts are read afterwards. That record of dialogs is
 * static, so it is emptied before each slot. Pages that were left are deleted only when the
 * deferred deletions are sent, so pointers to them must not be used after that.
 */
#include "Action.h"
#include "CandidateCheckList.h"
#include "CandidateFactory.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBTextEdit.h"
#include "Dialogs.h"
#include "Field.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "TFormMain.h"
#include "TPageCandAdd.h"
#include "TTabSugg2.h"
#include "PageCatalog.h"
#include "EditorTabCatalog.h"
#include "PageControl.h"
#include "TBaseTab.h"
#include "DataEditor.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TFormSplash.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// The expected numbers rest on the fixture: 候选人 holds three rows, and with channel 1 the list
// shows two of them.
class CandidatePagesTest : public QObject {
    Q_OBJECT
private:
    // Opens the page by its navigation name and returns it as its class. The result is null when
    // the current page is of another class, for example when the page before it refused to be
    // left.
    template <class Page>
    Page *open(shell::TFormMain &main, const char *id)
    {
        main.NewPage(QString::fromUtf8(id), 0, false);
        // Objects given to deleteLater wait for an event loop, which does not run here. Sending
        // the events by hand removes the old page before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<Page *>(main.currentPage());
    }
    static void showActive(QWidget &w)
    {
        w.show();
        // A widget has the keyboard focus only in an active window, and the list's actions and the
        // hasFocus checks depend on it.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // Keys for ASCII, the input method's commit for Chinese, as users type them.
    static void type(QWidget *w, const QString &text)
    {
        // One event per character, so the editors react as they do while somebody types. U+3000,
        // the wide blank, is above 0x80 and arrives as a commit, while the ordinary blank arrives
        // as a key.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(w, char(c.unicode()));
            } else {
                QInputMethodEvent event;
                event.setCommitString(QString(c));
                QApplication::sendEvent(w, &event);
            }
        }
    }
    static int count(test::GuiEnvironment &env, const char *sql)
    {
        // The statements carry Chinese table and column names, so they are converted from UTF-8
        // explicitly.
        return env.data().connection().scalar(QString::fromUtf8(sql)).toInt();
    }

private slots:
    void init() { Dialogs::clearShown(); }

    void editAndDeleteFollowTheFocus()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormMain main;
        showActive(main);
        auto *page = open<candidates::TPageCandList>(main, "候选人列表");
        QCOMPARE(page->list()->recordCount(), 2);
        page->grid()->setFocus();
        // The enabled state is worked out anew only on request here, so this follows each change
        // of focus before the state is read.
        widgets::Action::updateAll();
        QVERIFY(page->editAction()->isEnabled());
        QVERIFY(page->deleteAction()->isEnabled());
        // The list still has its two records; only the focus has left the grid, and that alone
        // must disable both actions.
        page->addButton()->setFocus();
        widgets::Action::updateAll();
        QVERIFY(!page->editAction()->isEnabled());
        QVERIFY(!page->deleteAction()->isEnabled());
        // The viewport gets the click, since an item view receives its mouse events there and not
        // on the outer widget.
        QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 10)); // clicking into the grid
        widgets::Action::updateAll();
        QVERIFY(page->editAction()->isEnabled());
        QVERIFY(page->editButton()->isEnabled());
        main.hide();
    }

    // 材料 by the completeness rules for every listed candidate; the filter keeps the unfinished
    void materialsColumnAndTheUnfinishedOnly()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        db::Connection &c = env.data().connection();
        // what does not affect completeness is not counted
        const qint64 complete = test::CandidateFactory(c, {16, 1, 1})
                                    .add(1, {{QStringLiteral("姓名"), QStringLiteral("林清远")}, {QStringLiteral("二级学科ID"), QVariant()}});
        {
            // The added candidate lacks only the 二级学科, which does not count. The first line
            // therefore says complete, while the gap is still listed below it.
            candidates::CandidateCheckList check;
            check.fill(c, complete, false);
            QCOMPARE(check.item(0)->text(), QStringLiteral("材料完整（以下一项不影响完整性）。"));
            QCOMPARE(check.entries(), QStringList{QStringLiteral("缺 基本信息：二级学科（不影响完整性）")});
        }
        shell::TFormMain main;
        showActive(main);
        auto *page = open<candidates::TPageCandList>(main, "候选人列表");
        // The expected texts are derived from the rules themselves, so this checks that the column
        // agrees with them rather than with numbers fixed in the test.
        const auto found = nomination::CompletenessRules::evaluate(c, nomination::CandidateSelection::notDeleted());
        QCOMPARE(page->list()->recordCount(), 3);
        widgets::RecordSetModel *model = page->grid()->recordModel();
        const int column = 1; // beside the name
        QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("材料"));
        int unfinished = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const qint64 id = page->list()->valueAt(row, page->list()->columnIndex(QStringLiteral("ID"))).toLongLong();
            // The number of failing rules decides the text: 0 gives 完整, 3 would give 缺3项.
            const int missing = found.value(id).failingCount();
            QCOMPARE(model->displayText(row, column), missing ? QStringLiteral("缺%1项").arg(missing) : QStringLiteral("完整"));
            unfinished += missing ? 1 : 0;
        }
        QCOMPARE(page->materialsText(complete), QStringLiteral("完整"));
        // Three are listed and the added one is complete, which leaves two; this also proves that
        // the loop met both texts.
        QCOMPARE(unfinished, 2);

        // The click goes to the left edge, where the indicator is. A check box may be wider than
        // its label, and a click on the blank rest would not toggle it.
        QTest::mouseClick(page->incompleteOnlyBox(), Qt::LeftButton, {}, QPoint(5, page->incompleteOnlyBox()->height() / 2));
        QVERIFY(page->incompleteOnlyBox()->isChecked());
        QCOMPARE(page->list()->recordCount(), unfinished);
        QCOMPARE(model->rowCount(), unfinished);
        // The complete candidate must be gone from the record set itself, not just hidden in the
        // grid.
        QVERIFY(!page->list()->locate(QStringLiteral("ID"), complete));
        page->incompleteOnlyBox()->setChecked(false);
        QCOMPARE(page->list()->recordCount(), 3);
        main.hide();
    }

    void deleteMarksOneCandidateAndKeepsItsRows()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormMain main;
        showActive(main);
        auto *page = open<candidates::TPageCandList>(main, "候选人列表");
        page->grid()->setFocus();
        page->list()->first();
        // The ID is kept now, because after the deletion the list stands on another record or on
        // none.
        const QVariant id = page->list()->value(QStringLiteral("ID"));

        Dialogs::queueAnswer(false);
        page->deleteAction()->execute();
        QCOMPARE(page->list()->recordCount(), 2);
        // The focus has to return to the grid after the question, or the delete action would be
        // disabled for the next try.
        QVERIFY(page->grid()->hasFocus());

        Dialogs::queueAnswer(true);
        page->deleteAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question).last(), QStringLiteral("是否确认删除此候选人？"));
        QCOMPARE(page->list()->recordCount(), 1);
        // The model is compared as well as the list: the grid must have followed the change.
        QCOMPARE(page->grid()->model()->rowCount(), 1);
        // The row is read straight from the table: it is still there and only marked 是.
        QCOMPARE(env.data().connection().scalar("SELECT 是否删除 FROM 候选人 WHERE ID=:ID", {{"ID", id}}).toString(),
                 QStringLiteral("是"));
        // The contact row of the candidate stays too, so the deletion touches nothing that belongs
        // to the candidate.
        QCOMPARE(env.data().connection().scalar("SELECT COUNT(*) FROM 候选人联系信息 WHERE 候选人ID=:ID", {{"ID", id}}).toInt(), 1);
        QVERIFY(page->grid()->hasFocus());
        main.hide();
    }

    void wipeEmptiesTheList()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormMain main;
        auto *page = open<candidates::TPageCandList>(main, "候选人列表");
        Dialogs::queueAnswer(false);
        QTest::mouseClick(page->clearButton(), Qt::LeftButton);
        // Still three after declining, one more than the list shows. The wipe below must take that
        // unlisted row as well.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人"), 3);
        Dialogs::queueAnswer(true);
        QTest::mouseClick(page->clearButton(), Qt::LeftButton);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question).last(), QStringLiteral("是否确认清空所有候选人数据？"));
        QCOMPARE(page->list()->recordCount(), 0);
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人"), 0);
        // Unlike a single deletion, the wipe really removes rows, those of the dependent table
        // included.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人工作单位"), 0);
        widgets::Action::updateAll();
        // With no record left there is nothing to edit, so the action must be off.
        QVERIFY(!page->editAction()->isEnabled());
        QVERIFY(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty());
    }

    void typingRemovesBlanksAndTheSaveRuleWatchesTheEditors()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormMain main;
        showActive(main);
        auto *page = open<candidates::TPageCandAdd>(main, "新增候选人");
        // Evaluates the action at the moment of asking, so each check sees the present content of
        // the editors and not an earlier state.
        auto saveEnabled = [page] {
            page->saveAction()->evaluate();
            return page->saveAction()->isEnabled();
        };
        QCOMPARE(page->idTypeBox()->currentText(), QStringLiteral("身份证"));
        type(page->nameEdit(), QStringLiteral("  "));
        QCOMPARE(page->nameEdit()->text(), QString());
        // Both kinds of blank are dropped, the ordinary one and U+3000, and the record receives
        // the same cleaned text as the editor.
        type(page->nameEdit(), QStringLiteral("林 晓\u3000峰"));
        QCOMPARE(page->nameEdit()->text(), QStringLiteral("林晓峰"));
        QCOMPARE(page->candidate()->value(QStringLiteral("姓名")).toString(), QStringLiteral("林晓峰"));
        // The escape takes exactly four hex digits, so 6606061234 after it is plain text. Without
        // the two blanks 4 + 4 + 10 digits remain, the full 18.
        type(page->idNumberEdit(), QStringLiteral("1101 0119\u30006606061234"));
        QCOMPARE(page->idNumberEdit()->text(), QStringLiteral("110101196606061234"));
        test::pick(page->sexBox(), 1);
        page->birthdayEdit()->setText(QStringLiteral("1966/06/06"));
        QVERIFY(!saveEnabled()); // no department yet
        test::pick(page->departmentBox(), page->departmentBox()->findText(QStringLiteral("医药卫生学部")));
        QVERIFY(saveEnabled());
        // Month 13 and day 45 make no date. The field must turn null instead of keeping
        // 1966-06-06, because the save rule would otherwise still be satisfied.
        page->birthdayEdit()->setText(QStringLiteral("1966/13/45"));
        QVERIFY(page->candidate()->value(QStringLiteral("出生日期")).isNull());
        QVERIFY(!saveEnabled());
        main.hide();
    }

    void birthdayCalendarOpensOn1950AndTheTypeHint()
    {
        test::GuiEnvironment env;
        shell::TFormMain main;
        auto *page = open<candidates::TPageCandAdd>(main, "新增候选人");
        // Any date other than 1950-01-01 would do: the point is that opening the calendar replaces
        // it, in the record as well as in the calendar.
        page->birthdayEdit()->setDate(QDate(1960, 5, 4));
        page->birthdayEdit()->showPopup();
        QCOMPARE(page->candidate()->field(QStringLiteral("出生日期")).asDateTime().date(), QDate(1950, 1, 1));
        QCOMPARE(page->birthdayEdit()->calendar()->selectedDate(), QDate(1950, 1, 1));
        // An open popup would take the input meant for the next editor. There may be none, so the
        // pointer is tested first.
        QApplication::activePopupWidget() ? QApplication::activePopupWidget()->hide() : void();

        QLineEdit *typeText = page->idTypeBox()->lineEdit();
        // The box starts with 身份证; selecting it makes the typed text replace it rather than join
        // it.
        typeText->selectAll();
        type(typeText, QStringLiteral("护照"));
        QCOMPARE(page->candidate()->value(QStringLiteral("证件类型")).toString(), QStringLiteral("护照"));
        page->idTypeBox()->hidePopup(); // as Qt does when the box is hidden: no drop-down was open
        QVERIFY(Dialogs::shown().empty());
        // Opening and closing the drop-down with another type in the box brings the hint exactly
        // once, and the typed type is kept.
        page->idTypeBox()->showPopup();
        page->idTypeBox()->hidePopup();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Plain), QStringList{"如有身份证，请首选身份证"});
        QCOMPARE(page->candidate()->value(QStringLiteral("证件类型")).toString(), QStringLiteral("护照"));
    }

    // The hint showed while the main window closed, and the close watch
    // released the window under the hint's box: the program aborted.
    void closingTheWindowAfterAnotherDocumentType()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormSplash splash;
        // The window is on the heap because the splash form's timer handler releases it. The
        // QPointer turns null at that moment, which is how the test sees it.
        QPointer<shell::TFormMain> main = new shell::TFormMain;
        showActive(*main);
        auto *page = open<candidates::TPageCandAdd>(*main, "新增候选人");
        page->idTypeBox()->lineEdit()->selectAll();
        type(page->idTypeBox()->lineEdit(), QStringLiteral("护照"));
        Dialogs::queueAnswer(true); // the typed type may go
        main->ShowPage(QStringLiteral("候选人列表"), false); // another navigation entry
        // Leaving the page hides the box, and that must not bring the hint although another type
        // was typed.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Plain), QStringList());
        page = open<candidates::TPageCandAdd>(*main, "新增候选人");
        type(page->idTypeBox()->lineEdit(), QStringLiteral("护照"));
        // back to the untouched form: closing the window asks nothing then
        page->idTypeBox()->lineEdit()->selectAll();
        type(page->idTypeBox()->lineEdit(), QStringLiteral("身份证"));

        // a real box, as users get it, open while the window closes
        Dialogs::setTestMode(false);
        // The result is only noted inside the callback and checked after the box has closed, when
        // a failure can end the slot itself.
        bool keptDuringTheBox = false;
        // Registered before the box is shown, since the call that shows it returns only once the
        // box is closed.
        test::onNextModal([&](QWidget *box) {
            main->close();
            // The handler is called directly instead of waiting for the timer. With the deferred
            // deletions sent right after it, the window would be gone here if it were released too
            // early.
            splash.TimerCloseTimer();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keptDuringTheBox = !main.isNull();
            if (box)
                static_cast<QDialog *>(box)->done(0);
        });
        Dialogs::information(QStringLiteral("如有身份证，请首选身份证"), page);
        // Switched back at once, because the checks below and the later slots rely on recorded
        // dialogs.
        Dialogs::setTestMode(true);
        QVERIFY(keptDuringTheBox);
        // Closed means hidden so far: the window outlives the box that was open over its page.
        QVERIFY(main && !main->isVisible());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Plain), QStringList());
        // With no box left the next tick may release the window, so it is put off and not
        // forgotten.
        splash.TimerCloseTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main.isNull());
    }

    void listTabsShowTheGridAndTheFieldsAtTheFirstWindowSize()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        // The editor takes its tabs from this catalog, so they are registered before the page is
        // created.
        app::PageCatalog::registerEditorTabs();
        // The catalog is static and would carry over into other tests. The guard empties it also
        // when a failed check leaves the slot early.
        const auto unregister = qScopeGuard([] { candidates::EditorTabCatalog::clear(); });
        shell::TFormMain main;
        QCOMPARE(main.size(), shell::TFormMain::defaultSize());
        showActive(main);
        main.NewPage(QStringLiteral("编辑候选人"), 1, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage());
        QVERIFY(editor);
        int checked = 0;
        QCOMPARE(int(editor->tabs().size()), 16);
        for (candidates::TBaseTab *tab : editor->tabs()) {
            auto *grid = tab->findChild<widgets::DBGrid *>();
            if (!grid || qobject_cast<candidates::TTabSugg2 *>(tab))
                continue;
            // Only the current tab is laid out and visible, so each is brought to the front and
            // its events are processed before anything is measured.
            editor->pageControl()->setCurrentIndex(editor->pageControl()->indexOf(tab));
            QApplication::processEvents();
            QScrollArea *area = nullptr;
            // Climbs from the tab through its parents and stops at the nearest scroll area.
            for (QWidget *w = tab->parentWidget(); w && !area; w = w->parentWidget())
                area = qobject_cast<QScrollArea *>(w);
            QVERIFY2(area, qPrintable(tab->TabCaption()));
            const QRect view = area->viewport()->rect();
            // The rectangle is moved into the viewport's coordinates and must lie in it
            // completely; a partly cut widget fails.
            const auto inView = [&](QWidget *w) {
                return view.contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()));
            };
            // the list with its header and two rows, and the first row of fields under it
            const int twoRows = grid->horizontalHeader()->height() + 2 * grid->verticalHeader()->defaultSectionSize();
            QVERIFY2(grid->height() >= twoRows && inView(grid), qPrintable(tab->TabCaption()));
            // Looks for the topmost visible editor more than 40 pixels below the grid. With the
            // grid ending at 200, one at 240 is passed over and one at 241 counts. All positions
            // are mapped to the tab, as the editors may have different parents.
            QWidget *firstField = nullptr;
            for (QWidget *w : tab->findChildren<QWidget *>())
                if (dynamic_cast<widgets::DataEditor *>(w) && w->isVisible() && w->y() > grid->y() &&
                    w->mapTo(tab, QPoint(0, 0)).y() > grid->mapTo(tab, QPoint(0, grid->height())).y() + 40 &&
                    (!firstField || w->mapTo(tab, QPoint(0, 0)).y() < firstField->mapTo(tab, QPoint(0, 0)).y()))
                    firstField = w;
            QVERIFY2(firstField && inView(firstField), qPrintable(tab->TabCaption()));
            ++checked;
        }
        // Without this count a tab that lost its grid would be skipped silently and the test would
        // still pass.
        QCOMPARE(checked, 9); // the nine record-list tabs
        main.hide();
    }

    void aHalfFilledFormAsksBeforeItIsLeft()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormMain main;
        auto *page = open<candidates::TPageCandAdd>(main, "新增候选人");
        QVERIFY(page->CloseQuery()); // nothing typed: nothing to ask
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList());
        type(page->nameEdit(), QStringLiteral("王新"));
        // Declined, so the navigation must stop: the same page object stays current with the typed
        // name in it.
        Dialogs::queueAnswer(false);
        main.ShowPage(QStringLiteral("候选人列表"), false);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question), QStringList{"新增候选人信息尚未保存，要继续吗？"});
        QCOMPARE(main.currentPage(), page);
        QCOMPARE(page->nameEdit()->text(), QStringLiteral("王新"));
        Dialogs::queueAnswer(true);
        main.ShowPage(QStringLiteral("候选人列表"), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(qobject_cast<candidates::TPageCandList *>(main.currentPage()));
        // Leaving after the confirmation discards the form; nothing of it has reached the
        // database.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人 WHERE 姓名='王新'"), 0);
    }

    void savingCreatesTheCandidateAndCancelReturnsToTheList()
    {
        test::GuiEnvironment env;
        env.setChannel("1");
        shell::TFormMain main;
        auto *page = open<candidates::TPageCandAdd>(main, "新增候选人");
        type(page->nameEdit(), QStringLiteral("王新"));
        // 17 characters, one short of 18. This brings the hint about the length, but it must not
        // stop the saving.
        type(page->idNumberEdit(), QStringLiteral("11010119660606123"));
        test::pick(page->sexBox(), 0);
        page->birthdayEdit()->setText(QStringLiteral("1966/06/06"));
        test::pick(page->departmentBox(), 0);
        page->saveAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Plain), QStringList{"提示:身份证号码长度非18位，请核实"});
        // The date typed with slashes is stored as text with dashes and a time of midnight, which
        // is why the condition is written that way.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人 WHERE 姓名='王新' AND 出生日期='1966-06-06 00:00:00'"), 1);
        // Saving creates the candidate's row in 候选人工作单位 too, and the join proves that it carries
        // the new ID.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人工作单位 w JOIN 候选人 c ON w.候选人ID = c.ID WHERE c.姓名='王新'"), 1);

        // A new variable, since the first form may be gone after this call.
        auto *again = open<candidates::TPageCandAdd>(main, "新增候选人");
        type(again->nameEdit(), QStringLiteral("王新"));
        again->cancelAction()->execute();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(qobject_cast<candidates::TPageCandList *>(main.currentPage()));
        // Still the one saved before: the cancelled form with the same name added none.
        QCOMPARE(count(env, "SELECT COUNT(*) FROM 候选人 WHERE 姓名='王新'"), 1);
    }
};

} // namespace

// Gives the test runner the file-local class as a QObject that the caller owns.
std::unique_ptr<QObject> makeCandidatePagesTest() { return std::make_unique<CandidatePagesTest>(); }

#include "CandidatePagesTest.moc"
