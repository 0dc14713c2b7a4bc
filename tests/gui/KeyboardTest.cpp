/*
 * Drives the main window with key events and checks where the focus goes, what the record sets
 * hold and, after a save, what the database holds. The free helpers work on whatever widget has
 * the application's focus, so the window must be active before they are used; init() sees to that
 * after building the environment, the month picker and the window. The tests open a page, find
 * bound controls by record set and column, send keys and then read the values back. Dialogs are
 * recorded or answered from a queue, so answers must be queued before the key that asks for them.
 */
#include "Action.h"
#include "ActionButton.h"
#include "Connection.h"
#include "CandidateRows.h"
#include "DBGrid.h"
#include "DBDateEdit.h"
#include "DBImage.h"
#include "DBPopupEdit.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "Field.h"
#include "FieldLink.h"
#include "FilledCandidate.h"
#include "GuiTestSupport.h"
#include "JpegWriter.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TPopUpMonthEdit.h"
#include "TTabCandInfo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using candidates::TPageCandEdit;
using widgets::Dialogs;

namespace {

// The controls Tab visits inside `root`, in the order it visits them.
QList<QWidget *> tabChain(QWidget *root)
{
    // Qt links the widgets of a window into one focus ring, so the walk starts after `root`,
    // leaves out widgets outside it and ends when it comes back to `root` or to the first control
    // taken.
    QList<QWidget *> chain;
    QWidget *first = nullptr;
    for (QWidget *w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain()) {
        // Hidden and disabled controls are passed over, as Tab itself does, so the result depends
        // on which tab page is showing when this is called.
        if (!root->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A widget with a focus proxy hands its focus to another widget; listing it as well would
        // count one stop twice.
        if (w->focusProxy())
            continue;
        if (w == first)
            break;
        if (!first)
            first = w;
        chain << w;
    }
    return chain;
}

QString describe(QWidget *w)
{
    // Builds the text for failure messages from the class name, the bound field if there is one
    // and the button text, so a plain button reads like QPushButton:增加.
    QString name = QString::fromLatin1(w->metaObject()->className());
    // The search starts at the widget itself and goes up its parents, because the control that
    // takes the focus may be an inner part of the bound editor.
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *editor = dynamic_cast<widgets::DataEditor *>(p)) {
            name += QLatin1Char(':') + editor->fieldLink()->field();
            break;
        }
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        name += QLatin1Char(':') + b->text();
    return name;
}


QWidget *focus() { return QApplication::focusWidget(); }

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // A failed QVERIFY2 returns from this function only; the calling test goes on, already marked
    // as failed.
    QWidget *w = focus();
    QVERIFY2(w, "no control has the focus");
    QTest::keyClick(w, key, modifiers);
    // Lets pending events run first, so that the commands are enabled according to the state after
    // the key.
    QTest::qWait(0);
    widgets::Action::updateAll(); // the idle between two keys: commands are enabled anew
}

// what an input method hands over when a user types Chinese
void typeHan(const QString &text)
{
    // Key clicks are made from key codes, which Chinese characters do not have, so the text goes
    // in as an input method commit. sendEvent delivers at once, which is why the event may live on
    // the stack and the text is there on return.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(focus(), &commit);
}

// The data-bound editor the focus is in, if any.
widgets::DataEditor *focusedEditor()
{
    for (QWidget *w = focus(); w; w = w->parentWidget())
        if (auto *editor = dynamic_cast<widgets::DataEditor *>(w))
            return editor;
    return nullptr;
}

QString focusedField()
{
    // Outside a bound editor the result is an empty string, so a comparison with a field name
    // simply fails instead of reading through a null pointer.
    widgets::DataEditor *editor = focusedEditor();
    return editor ? editor->fieldLink()->field() : QString();
}

// Tab until `reached` holds; false when Tab went round without it.
bool tabUntil(const std::function<bool()> &reached, int most = 80)
{
    // The condition is tested before each key, so nothing is pressed when the focus is already
    // there. Going round is not detected as such: the loop gives up after `most` presses and tests
    // once more for the last of them.
    for (int i = 0; i < most; ++i) {
        // A command that is still disabled from the last state would be skipped by Tab, so the
        // actions are brought up to date before and after the key.
        widgets::Action::updateAll();
        if (focus() && reached())
            return true;
        // With no focus widget the key goes to the active window, which lets a walk begin on a
        // page where nothing has the focus yet.
        QTest::keyClick(focus() ? focus() : QApplication::activeWindow(), Qt::Key_Tab);
        QTest::qWait(0);
        widgets::Action::updateAll();
    }
    return focus() && reached();
}

// the check digit of a mainland identity number
QString identityNumber(const QString &first17)
{
    // Each of the 17 digits is multiplied by its weight, and the sum modulo 11 picks the check
    // character. For the number used below the sum is 196, 196 % 11 is 9, and the character at
    // index 9 is 3. The argument must have at least 17 characters, all digits.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += first17[i].digitValue() * weights[i];
    return first17 + QString::fromLatin1("10X98765432").at(sum % 11);
}

class KeyboardTest : public QObject {
    Q_OBJECT
private:
    // Held by pointer so that init() and cleanup() can build and destroy the fixture for each test
    // in a fixed order.
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<candidates::TPopUpMonthEdit> picker;
    std::unique_ptr<shell::TFormMain> main;
    // Lives as long as the test object, across all its tests, and removes its files when
    // destroyed.
    QTemporaryDir files;

    template <class Page> Page *open(const char *id, int tag)
    {
        // The page that was open is deleted through a deferred event. Running those events here
        // gets rid of it before a test searches for widgets; the result is null if the new page is
        // of another class.
        main->NewPage(QString::fromUtf8(id), tag, false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<Page *>(main->currentPage());
    }
    static QWidget *boxOf(QWidget *root, const char *set, const char *column)
    {
        // The column alone is not enough, since several record sets can have a column of the same
        // name, so the object name of the set must match too. The control is the parent of the
        // link; null means no such box.
        for (widgets::FieldLink *link : root->findChildren<widgets::FieldLink *>())
            if (link->field() == QString::fromUtf8(column) && link->dataSet() &&
                link->dataSet()->objectName() == QString::fromLatin1(set))
                return qobject_cast<QWidget *>(link->parent());
        return nullptr;
    }
    static void showTab(TPageCandEdit *editor, const QString &caption)
    {
        // The caption is compared with each tab in turn; if none matches, the current tab stays as
        // it is.
        widgets::PageControl *tabs = editor->pageControl();
        for (int t = 0; t < tabs->count(); ++t)
            if (tabs->tabText(t) == caption)
                tabs->setCurrentIndex(t);
        QTest::qWait(5);
    }

private slots:
    // The editor tabs are registered once for all tests, before a page is opened, and taken out of
    // the shared catalog at the end.
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        // The channel and the rows are in place before the window exists; shown without a channel,
        // the window would open its setup dialog.
        env->setChannel("2");
        test::FilledCandidate::fill(env->data().connection(), 1);
        test::fillCandidateLists(env->data().connection(), 1);
        picker = std::make_unique<candidates::TPopUpMonthEdit>();
        main = std::make_unique<shell::TFormMain>();
        main->show();
        // QApplication::focusWidget() reports a widget of the active window, so the helpers would
        // find null without this wait.
        QApplication::setActiveWindow(main.get());
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // The record of shown dialogs is shared by all tests; emptying it keeps messages from
        // before out of the checks for none or exactly one.
        Dialogs::clearShown();
    }
    void cleanup()
    {
        // Reverse order of init(): the window goes while the picker and the environment's data
        // still exist.
        main.reset();
        picker.reset();
        env.reset();
    }

    // Tab goes along the rows of every tab, left to right, top to bottom; it
    // goes up only into a column beside the fields (the photograph).
    void tabFollowsTheReadingOrder()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        widgets::PageControl *tabs = editor->pageControl();
        for (int t = 0; t < tabs->count(); ++t) {
            // A sheet's controls count as visible only while it is the current one, so each tab
            // must be shown before its chain is read.
            tabs->setCurrentIndex(t);
            QTest::qWait(5);
            QWidget *sheet = editor->tabs()[size_t(t)];
            const QList<QWidget *> chain = tabChain(sheet);
            QVERIFY2(!chain.isEmpty(), qPrintable(tabs->tabText(t)));
            for (qsizetype i = 1; i < chain.size(); ++i) {
                // Positions are mapped to the sheet, because controls in different containers have
                // coordinates of their own that cannot be compared.
                const QRect a(chain[i - 1]->mapTo(sheet, QPoint(0, 0)), chain[i - 1]->size());
                const QRect b(chain[i]->mapTo(sheet, QPoint(0, 0)), chain[i]->size());
                const QString step = QStringLiteral("%1: %2 → %3").arg(tabs->tabText(t), describe(chain[i - 1]), describe(chain[i]));
                // Two controls share a row when their centres differ by no more than half the
                // height of the first. With a height of 24 and a centre at 100, a centre from 88
                // to 112 is the same row, which allows for labels and boxes of unequal height.
                const bool sameRow = qAbs(b.center().y() - a.center().y()) <= a.height() / 2;
                // Within a row Tab must go right. A step upwards must land wholly to the right of
                // the last control, while a step down to a lower row needs no further check.
                if (sameRow)
                    QVERIFY2(b.left() > a.left(), qPrintable(step));
                else if (b.top() < a.top())
                    QVERIFY2(b.left() > a.right(), qPrintable(step));
            }
        }
    }

    // Typed months are stored in the month form; what is no month is refused
    // with a message and the stored value stays.
    void monthFieldsTakeTypedMonths()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        showTab(editor, QStringLiteral("主要经历"));
        db::RecordSet *set = editor->dataSet(QStringLiteral("CDSExperience"));
        QVERIFY(set);
        auto *start = qobject_cast<widgets::DBPopupEdit *>(boxOf(editor, "CDSExperience", "开始年月"));
        auto *end = qobject_cast<widgets::DBPopupEdit *>(boxOf(editor, "CDSExperience", "结束年月"));
        QVERIFY(start && end);
        // The rows run in order against the same record, so each refused entry must keep what the
        // last accepted one left. 2001-11 stores 2001.11 in the start box, and the refused 至今
        // after it must leave 2001.11 there. 至今 is taken in the end box only.
        const struct {
            const char *typed;
            bool endField;
            const char *stored; // nullptr: refused
        } cases[] = {
            {"2001.3", false, "2001.3"},   {"2001.03", false, "2001.3"}, {"200103", false, "2001.3"},
            {"2001-11", false, "2001.11"}, {"1998.12", true, "1998.12"}, {"至今", true, "至今"},
            {"至今", false, nullptr},       {"2001.13", false, nullptr},  {"2001.0", true, nullptr},
            {"abc", false, nullptr},        {"2001", true, nullptr},      {"1850.1", false, nullptr},
        };
        for (const auto &c : cases) {
            widgets::DBPopupEdit *field = c.endField ? end : start;
            const char *column = c.endField ? "结束年月" : "开始年月";
            const QString before = set->value(QString::fromUtf8(column)).toString();
            Dialogs::clearShown();
            field->lineEdit()->setFocus();
            // With everything selected, the typed text replaces the old value instead of being
            // added to it.
            field->lineEdit()->selectAll();
            const QString typed = QString::fromUtf8(c.typed);
            // The first character decides how the text is entered: ASCII by key clicks, anything
            // else as an input method commit.
            if (typed.front().unicode() < 0x80) {
                QTest::keyClicks(field->lineEdit(), typed);
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(typed);
                QCoreApplication::sendEvent(field->lineEdit(), &commit);
            }
            QTest::keyClick(field->lineEdit(), Qt::Key_Tab); // leaving the box confirms it
            const QString what = QStringLiteral("%1 in %2").arg(typed, QString::fromUtf8(column));
            if (c.stored) {
                QVERIFY2(set->value(QString::fromUtf8(column)).toString() == QString::fromUtf8(c.stored), qPrintable(what));
                // The box itself must show the stored form too, so 200103 turns into 2001.3 on
                // leaving.
                QVERIFY2(field->text() == QString::fromUtf8(c.stored), qPrintable(what));
                QVERIFY2(Dialogs::shown().empty(), qPrintable(what));
            } else {
                QVERIFY2(set->value(QString::fromUtf8(column)).toString() == before, qPrintable(what));
                QVERIFY2(field->text() == before, qPrintable(what));
                // Exactly one warning is expected, so a refusal reported twice as the focus moves
                // would fail as well.
                QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Warning).size() == 1, qPrintable(what));
                QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Warning).front().startsWith(QStringLiteral("年月不正确")), qPrintable(what));
            }
        }
    }

    // F4 or Alt+Down opens the picker with the keyboard in it: a year typed,
    // Tab to a month, Enter chooses it.
    void monthPickerByKeyboard()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        showTab(editor, QStringLiteral("主要经历"));
        db::RecordSet *set = editor->dataSet(QStringLiteral("CDSExperience"));
        auto *end = qobject_cast<widgets::DBPopupEdit *>(boxOf(editor, "CDSExperience", "结束年月"));
        QVERIFY(end);
        end->lineEdit()->setFocus();
        QTest::keyClick(end->lineEdit(), Qt::Key_F4);
        QVERIFY(end->popupVisible());
        // Escape must close the picker without writing, so the value from the filled data is still
        // there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!end->popupVisible());
        QCOMPARE(set->value(QStringLiteral("结束年月")).toString(), QStringLiteral("至今"));

        // The focus is set anew, so the second opening does not depend on where Escape left it.
        end->lineEdit()->setFocus();
        QTest::keyClick(end->lineEdit(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(end->popupVisible());
        QSpinBox *year = picker->yearBox();
        QCOMPARE(QApplication::focusWidget(), year);
        // Select all first, so that the typed year replaces the one shown.
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(year, "2019");
        QTest::keyClick(year, Qt::Key_Tab); // to 1月
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Three Tabs from the year box pass months 1 and 2 and stop at 3; monthButton() takes the
        // month number itself. Enter then gives 2019.3, without a leading zero.
        QCOMPARE(QApplication::focusWidget(), picker->monthButton(3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!end->popupVisible());
        QCOMPARE(set->value(QStringLiteral("结束年月")).toString(), QStringLiteral("2019.3"));
        QVERIFY(Dialogs::shown().empty());
    }

    // A date box likewise: F4 opens the calendar, the arrows move the day, Enter takes it.
    void dateBoxByKeyboard()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 1);
        showTab(editor, QStringLiteral("基本资料"));
        auto *birth = qobject_cast<widgets::DBDateEdit *>(boxOf(editor, "CDSCandidate", "出生日期"));
        QVERIFY(birth);
        const QDate before = birth->date();
        // An invalid date would make the comparison with addDays(1) below meaningless.
        QVERIFY(before.isValid());
        birth->lineEdit()->setFocus();
        QTest::keyClick(birth->lineEdit(), Qt::Key_F4);
        QVERIFY(birth->popup()->isVisible());
        // The calendar is a window of its own, and the keys that follow reach it only if the focus
        // has moved there.
        QCOMPARE(QApplication::focusWidget()->window(), birth->popup());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!birth->popup()->isVisible());
        // Read from the record set and not from the box, so it proves that Enter stored the day;
        // the time part is dropped for the comparison.
        QCOMPARE(editor->dataSet(QStringLiteral("CDSCandidate"))->value(QStringLiteral("出生日期")).toDateTime().date(),
                 before.addDays(1));
    }

    // The photograph: Enter or Space on it asks for the file, as a double click does.
    void thePhotographByKeyboard()
    {
        auto *editor = open<TPageCandEdit>("编辑候选人", 2);
        showTab(editor, QStringLiteral("基本资料"));
        auto *photo = qobject_cast<widgets::DBImage *>(boxOf(editor, "CDSExtraInfo", "照片"));
        QVERIFY(photo);
        QVERIFY(photo->focusPolicy() & Qt::TabFocus);
        const QByteArray bytes = test::JpegWriter::encode(640, 480, [](int x, int y, std::uint8_t *bgr) {
            // The cast keeps the low byte, so the gradient repeats every 256 pixels: x = 300 gives
            // 44.
            bgr[0] = std::uint8_t(x);
            bgr[1] = std::uint8_t(y);
            bgr[2] = 90;
        });
        const QString path = files.filePath(QStringLiteral("photo.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        // Closing flushes the bytes to disk before the page reads the file.
        f.close();
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
            // Drops the picture taken in the first round, so that Space has to load it again from
            // an empty field.
            extra->cancelUpdates();
            QVERIFY(extra->value(QStringLiteral("照片")).isNull());
            photo->setFocus();
            Dialogs::queueFileName(path);
            QTest::keyClick(photo, key);
            // No answer left in the queue shows that the key really asked for a file name.
            QCOMPARE(Dialogs::pendingAnswers(), 0);
            QVERIFY2(!extra->value(QStringLiteral("照片")).isNull(), qPrintable(QString::number(key)));
        }
    }

    // 候选人列表 by keyboard: Enter opens the current row, Tab leaves the grid
    // for 编辑, which is on and opens it too.
    void theCandidateListByKeyboard()
    {
        auto *list = open<candidates::TPageCandList>("候选人列表", 0);
        // Two rows at least, or the first and the last candidate below would be the same one.
        QVERIFY(list && list->list()->recordCount() >= 2);
        widgets::DBGrid *grid = list->grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        test::GuiEnvironment::saveScreenshot(main.get(), QStringLiteral("候选人列表-键盘")); // the framed current row
        // The ID is noted while the list page is still open; the editor opened for it carries the
        // same number as its tag.
        const int last = int(list->list()->field(QStringLiteral("ID")).asInteger());
        widgets::Action::updateAll(); // the idle between two keys
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list->editButton());
        widgets::Action::updateAll();
        QVERIFY(list->editButton()->isEnabled());
        QTest::keyClick(list->editButton(), Qt::Key_Return);
        auto *editor = qobject_cast<TPageCandEdit *>(main->currentPage());
        QVERIFY(editor);
        QCOMPARE(editor->tag(), last);

        // The editor took the place of the list page, so the old list and grid pointers must not
        // be used again and are fetched anew.
        list = open<candidates::TPageCandList>("候选人列表", 0);
        grid = list->grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        const int first = int(list->list()->field(QStringLiteral("ID")).asInteger());
        QVERIFY(first != last);
        QTest::keyClick(grid, Qt::Key_Return);
        editor = qobject_cast<TPageCandEdit *>(main->currentPage());
        QVERIFY(editor);
        QCOMPARE(editor->tag(), first);
    }

    // A whole candidate with the keyboard alone: 新增 from the list, the
    // registration, one row of every list tab (a month of each kind typed, one
    // chosen in the picker), 保存; then the rows are in the database.
    void registersACandidateByKeyboardOnly()
    {
        open<candidates::TPageCandList>("候选人列表", 0);
        // Walks by Tab from wherever the new page put the focus, first to the grid and then on to
        // the button, so both must be within reach of the keyboard.
        QVERIFY(tabUntil([] { return qobject_cast<widgets::DBGrid *>(focus()) != nullptr; }));
        QVERIFY(tabUntil([] { auto *b = qobject_cast<QPushButton *>(focus()); return b && b->text() == QStringLiteral("新增"); }));
        press(Qt::Key_Return);
        QVERIFY(main->currentPage()->metaObject()->className() == QByteArray("ovra::candidates::TPageCandAdd"));

        QVERIFY(tabUntil([] { return focusedField() == QStringLiteral("姓名"); }));
        typeHan(QStringLiteral("林深"));
        press(Qt::Key_Tab);
        // Every step is compared with the field expected next, so this part also fixes the Tab
        // order of the registration page.
        QCOMPARE(focusedField(), QStringLiteral("性别"));
        press(Qt::Key_Down);
        press(Qt::Key_Tab);
        QCOMPARE(focusedField(), QStringLiteral("出生日期"));
        QTest::keyClicks(focus(), "1966/06/06");
        press(Qt::Key_Tab);
        QCOMPARE(focusedField(), QStringLiteral("证件类型")); // 身份证 already
        press(Qt::Key_Tab);
        QCOMPARE(focusedField(), QStringLiteral("证件号码"));
        // Digits 7 to 14 are 19660606, the same day as the birth date typed above.
        const QString number = identityNumber(QStringLiteral("11010519660606003"));
        QTest::keyClicks(focus(), number);
        press(Qt::Key_Tab);
        QCOMPARE(focusedField(), QStringLiteral("拟提名学部ID"));
        press(Qt::Key_Down);
        QVERIFY(tabUntil([] { auto *b = qobject_cast<QPushButton *>(focus()); return b && b->text() == QStringLiteral("保存并继续"); }));
        press(Qt::Key_Return);
        auto *editor = qobject_cast<TPageCandEdit *>(main->currentPage());
        // If saving failed, no editor has opened, and the error texts shown become the failure
        // message.
        QVERIFY2(editor, qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));
        // The tag of the editor is the ID of the new candidate, used below to look up the rows.
        const int id = editor->tag();
        QVERIFY(id > 0);

        widgets::PageControl *tabs = editor->pageControl();
        const QStringList lists = {QStringLiteral("所属党派"), QStringLiteral("主要学历"), QStringLiteral("主要经历"),
                                   QStringLiteral("主要兼职"), QStringLiteral("社会职务"), QStringLiteral("科技奖项"),
                                   QStringLiteral("发明专利"), QStringLiteral("论文专著"), QStringLiteral("重要成果")};
        // `picked` lets only the first suitable end box use the picker; `typed` counts the months
        // entered as text. Both are checked after the loop, so neither way can drop out unnoticed.
        bool picked = false;
        int typed = 0;
        for (const QString &caption : lists) {
            // Ctrl+PageDown turns the tabs only from inside the page control, so the focus is
            // brought there first.
            QVERIFY(tabUntil([tabs] { return tabs->isAncestorOf(focus()); }));
            // The number of presses is limited to the number of tabs, so a missing caption ends in
            // the comparison below and not in an endless loop.
            for (int i = 0; i < tabs->count() && tabs->tabText(tabs->currentIndex()) != caption; ++i)
                press(Qt::Key_PageDown, Qt::ControlModifier);
            QCOMPARE(tabs->tabText(tabs->currentIndex()), caption);
            QWidget *sheet = tabs->widget(tabs->currentIndex());
            // The button must lie on the current sheet, since its caption alone does not tell the
            // tabs apart.
            QVERIFY(tabUntil([sheet] {
                auto *b = qobject_cast<QPushButton *>(focus());
                return b && sheet->isAncestorOf(b) && b->text() == QStringLiteral("增加");
            }));
            QVERIFY2(focus()->isEnabled(), qPrintable(caption));
            press(Qt::Key_Return);
            // every editor of the new row, in Tab order, gets a value as a user gives it
            QSet<QString> done;
            // (增加 is off now: the focus has gone on by itself)
            for (int step = 0; step < 40; ++step, press(Qt::Key_Tab)) {
                // Outside the sheet or back in the grid, Tab has passed the editors of the new
                // row.
                if (!sheet->isAncestorOf(focus()) || qobject_cast<widgets::DBGrid *>(focus()))
                    break;
                widgets::DataEditor *e = focusedEditor();
                const QString field = focusedField();
                // The `continue` still presses Tab through the loop header. Passed over are
                // controls without a bound editor, fields already filled and editors bound to the
                // candidate's own record, which holds the registration just saved.
                if (!e || done.contains(field) || e->fieldLink()->dataSet() == editor->dataSet(QStringLiteral("CDSCandidate")))
                    continue;
                done.insert(field);
                QWidget *w = dynamic_cast<QWidget *>(e);
                if (auto *month = qobject_cast<widgets::DBPopupEdit *>(w)) {
                    // Boxes with tag 1 are ends that also take 至今. The first of them, on 所属党派, is
                    // filled from the picker; later ones get 至今 typed, which gives 2001.3~至今 for
                    // 主要经历.
                    if (month->property("tag").toInt() == 1 && !picked) { // an end: from the picker
                        press(Qt::Key_F4);
                        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClicks(focus(), "2005");
                        // Seven Tabs lead from the year box to month 7, so Enter chooses 2005.7.
                        for (int m = 0; m < 7; ++m)
                            press(Qt::Key_Tab); // 1月 … 7月
                        press(Qt::Key_Return);
                        QCOMPARE(month->text(), QStringLiteral("2005.7"));
                        picked = true;
                    } else if (month->property("tag").toInt() == 1) {
                        typeHan(QStringLiteral("至今"));
                        ++typed;
                    } else {
                        // Both texts differ from their stored form on purpose of the checks below:
                        // 2005.07 must be stored as 2005.7 and 200103 as 2001.3.
                        QTest::keyClicks(focus(), field.startsWith(QStringLiteral("结束")) ? "2005.07" : "200103");
                        ++typed;
                    }
                } else if (auto *box = qobject_cast<QComboBox *>(w)) {
                    // An editable box with tag 1 gets a year, any other editable one a character,
                    // and a fixed list moves to its next entry.
                    if (box->property("tag").toInt() == 1 && box->isEditable())
                        QTest::keyClicks(focus(), "2015");
                    else if (box->isEditable())
                        typeHan(QStringLiteral("甲"));
                    else
                        press(Qt::Key_Down);
                } else if (qobject_cast<QLineEdit *>(focus()) || qobject_cast<QPlainTextEdit *>(focus())) {
                    // The field name is part of the text, so 成果简介 gets 键盘成果简介, which is looked up
                    // at the end. Spin boxes are left alone, as this text is no number.
                    if (!qobject_cast<QAbstractSpinBox *>(w))
                        typeHan(QStringLiteral("键盘") + field);
                }
            }
            // A tab on which no editor was reached fails here under its caption.
            QVERIFY2(!done.isEmpty(), qPrintable(caption));
        }
        QVERIFY(picked);
        QVERIFY(typed >= 2);
        // The button is recognised by its action and not by its caption, so it is surely the one
        // that saves this editor.
        QVERIFY(tabUntil([editor] {
            auto *b = qobject_cast<widgets::ActionButton *>(focus());
            return b && b->action() == editor->saveAction();
        }));
        press(Qt::Key_Return);
        QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(), qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join('\n')));

        db::Connection &c = env->data().connection();
        const QVariantMap who{{QStringLiteral("ID"), id}};
        QCOMPARE(c.scalar(QStringLiteral("SELECT 姓名 || 证件号码 FROM 候选人 WHERE ID = :ID"), who).toString(),
                 QStringLiteral("林深") + number);
        // One table for each tab filled above, in the same order; the tab 重要成果 belongs to 候选人主要成果.
        // The single row added must carry the number 1.
        for (const char *table : {"候选人所属党派", "候选人主要学历", "候选人主要经历", "候选人主要兼职", "候选人社会职务",
                                  "候选人科技奖项", "候选人发明专利", "候选人论文专著", "候选人主要成果"})
            QVERIFY2(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 候选人ID = :ID AND 序号 = 1").arg(QString::fromUtf8(table)), who)
                         .toInt() == 1,
                     table);
        // the months in their stored form, typed and picked
        QCOMPARE(c.scalar(QStringLiteral("SELECT 起始日期 || '~' || 截止日期 FROM 候选人所属党派 WHERE 候选人ID = :ID"), who).toString(),
                 QStringLiteral("2001.3~2005.7"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT 开始年月 || '~' || 结束年月 FROM 候选人主要学历 WHERE 候选人ID = :ID"), who).toString(),
                 QStringLiteral("2001.3~2005.7"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT 开始年月 || '~' || 结束年月 FROM 候选人主要经历 WHERE 候选人ID = :ID"), who).toString(),
                 QStringLiteral("2001.3~至今"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT 成果简介 FROM 候选人主要成果 WHERE 候选人ID = :ID"), who).toString(),
                 QStringLiteral("键盘成果简介"));
    }
};

} // namespace

// The class sits in an unnamed namespace, so other files get the test through this function.
// Q_OBJECT in a .cpp file also needs the moc include that follows.
std::unique_ptr<QObject> makeKeyboardTest() { return std::make_unique<KeyboardTest>(); }

#include "KeyboardTest.moc"
