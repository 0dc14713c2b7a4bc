/*
 * Checks that input which should do nothing to a candidate's data does nothing, and that pasted,
 * typed or pressed input arrives as it should. Before each test a fresh fixture database is filled
 * and the main window opened on it; afterwards the windows are taken down before the database.
 * Tests on the candidate editor walk its tabs and look for unsaved changes in its record sets,
 * while others build a small window of their own. Events are sent straight to the widgets, so
 * results can be checked on the next line.
 */
#include "Action.h"
#include "ActionButton.h"
#include "CandidateRows.h"
#include "DBDateEdit.h"
#include "DBLookupComboBox.h"
#include "EditorTabCatalog.h"
#include "DBMemo.h"
#include "DBSpinEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "FieldLink.h"
#include "FilledCandidate.h"
#include "GuiTestSupport.h"
#include "LengthSign.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "PlainTextEdit.h"
#include "RecordSet.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TPageCandEdit.h"
#include "TPopUpMonthEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace ovra;
using candidates::TPageCandEdit;
using widgets::Dialogs;

namespace {

// A delta of 120 is one notch of a common wheel, negative when turned towards the user, which
// scrolls down. QApplication offers an event the widget ignores to its parents, and that is how a
// scroll area gets to move.
void sendWheel(QWidget *w, int dy = -120)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(w, &wheel);
}

// What a clipboard may hold when a user pastes.
struct ClipboardCase {
    // Goes into the failure message.
    const char *name;
    // Run again before each box, so that every paste starts from the same clipboard.
    std::function<void()> fill;
};

// The list is built once, but each call of a filler makes a new QMimeData: the clipboard takes
// ownership of the one it is given, so an object could not be used twice.
const std::vector<ClipboardCase> &emptyishClipboards()
{
    static const std::vector<ClipboardCase> list = {
        {"cleared", [] { QGuiApplication::clipboard()->clear(); }},
        // what an X11 clipboard hands out once the program that copied has ended
        {"no formats", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
        {"empty text", [] { QGuiApplication::clipboard()->setText(QString()); }},
        {"image only",
         [] {
             QImage image(16, 16, QImage::Format_RGB32);
             image.fill(Qt::red);
             auto *data = new QMimeData;
             data->setImageData(image);
             QGuiApplication::clipboard()->setMimeData(data);
         }},
    };
    return list;
}

// The three ways a user pastes: Ctrl+V, Shift+Insert and the context menu's 粘贴.
void pasteAllWays(QWidget *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    // Called by name because single-line and multi-line boxes share only QWidget as a base, which
    // has no paste of its own.
    QMetaObject::invokeMethod(box, "paste");
}

// The widgets a user pastes into: single-line boxes (also inside date, month
// and combo boxes) and multi-line boxes.
QList<QWidget *> pasteTargets(QWidget *root)
{
    // Boxes on tabs not in front are not visible and are left out, so the tab has to be chosen
    // before this is called. The line edit inside a spin box is skipped by looking at its parent.
    QList<QWidget *> targets;
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            targets << e;
    for (QPlainTextEdit *e : root->findChildren<QPlainTextEdit *>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly())
            targets << e;
    return targets;
}

class InputGuardTest : public QObject {
    Q_OBJECT
private:
    // The windows work on this environment's database, so it is made first and released last.
    std::unique_ptr<test::GuiEnvironment> env;
    std::unique_ptr<candidates::TPopUpMonthEdit> picker;
    std::unique_ptr<shell::TFormMain> main;

    // Returns null when the page now in front is not a candidate editor.
    TPageCandEdit *openEditor(int id)
    {
        main->NewPage(QStringLiteral("编辑候选人"), id, false);
        // Pages given to deleteLater would otherwise linger until the event loop runs; this
        // deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return qobject_cast<TPageCandEdit *>(main->currentPage());
    }
    static bool saveEnabled(TPageCandEdit *editor)
    {
        // The enabled state is worked out afresh first, otherwise the answer could date from
        // before the last input.
        editor->saveAction()->evaluate();
        return editor->saveAction()->isEnabled();
    }
    // Zero means nothing is unsaved in any open set. A set that is being edited or inserted into
    // adds one to its changes: two changes and an edit under way give 3. Sets that are not open
    // are passed over.
    static int pending(TPageCandEdit *editor)
    {
        int changes = 0;
        for (db::RecordSet *set : editor->findChildren<db::RecordSet *>())
            if (set->isActive())
                changes += set->changeCount() + (set->state() != db::DataSetState::Browse);
        return changes;
    }

private slots:
    // The editor tabs are registered once for the whole class and taken out again at the end, so
    // the tests that follow do not find them.
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }
    void init()
    {
        env = std::make_unique<test::GuiEnvironment>();
        env->setChannel("2");
        // The rows are written before the main window exists, so the editor loads filled fields;
        // on empty ones, a paste that wiped a value would go unnoticed.
        test::FilledCandidate::fill(env->data().connection(), 1);
        test::fillCandidateLists(env->data().connection(), 1);
        picker = std::make_unique<candidates::TPopUpMonthEdit>();
        main = std::make_unique<shell::TFormMain>();
        main->show();
        QApplication::setActiveWindow(main.get());
        // Tests compare the number of dialogs shown with zero, so those from earlier must not
        // count.
        Dialogs::clearShown();
    }
    void cleanup()
    {
        // The reverse of the order in init: windows first, then the database under them.
        main.reset();
        picker.reset();
        env.reset();
        // The clipboard belongs to the application and would carry its content into the next test.
        QGuiApplication::clipboard()->clear();
    }

    // A paste with nothing to paste, into every box of every tab, changes
    // nothing and ends nothing (Qt 6.4 crashed on the empty X11 data).
    void pastingNothingChangesNothing()
    {
        TPageCandEdit *editor = openEditor(1);
        QVERIFY(editor);
        widgets::PageControl *tabs = editor->pageControl();
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            // Lets the events of the tab change run before the visible boxes are gathered.
            QTest::qWait(5);
            for (QPlainTextEdit *memo : editor->findChildren<QPlainTextEdit *>())
                QVERIFY2(qobject_cast<widgets::PlainTextEdit *>(memo), "a multi-line box without the paste guard");
            for (const ClipboardCase &clip : emptyishClipboards())
                for (QWidget *box : pasteTargets(editor)) {
                    clip.fill();
                    pasteAllWays(box);
                    // Checked after each box and not once at the end, so a failure names the tab,
                    // the clipboard and the class of the box.
                    QVERIFY2(pending(editor) == 0,
                             qPrintable(tabs->tabText(t) + QLatin1Char(' ') + QString::fromLatin1(clip.name) + QLatin1Char(' ') +
                                        box->metaObject()->className()));
                }
        }
        QVERIFY(!saveEnabled(editor));
        QCOMPARE(Dialogs::shown().size(), size_t(0));
    }

    // Only the text of what was copied: no markup, no picture; a memo keeps
    // its lines, a single-line box gets one blank for each run of breaks and tabs.
    void pastedTextIsPlainAndSingleLineWhereItMustBe()
    {
        widgets::DataSource source(nullptr);
        db::RecordSet set(env->data().connection());
        set.setSql(QStringLiteral("SELECT ID, 专业专长, 技术职称其他 FROM 候选人 WHERE ID = 1"));
        set.setUpdateTable(QStringLiteral("候选人"));
        set.open();
        source.setDataSet(&set);
        // Declared after the source and the set, so the window and its bound boxes are destroyed
        // before them.
        QWidget window;
        auto *line = new widgets::DBTextEdit(&window);
        line->bind(&source, QStringLiteral("技术职称其他"));
        auto *memo = new widgets::DBMemo(&window);
        memo->bind(&source, QStringLiteral("专业专长"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(memo);
        window.show();
        QApplication::setActiveWindow(&window);

        // Offers markup and plain text together, as a browser or word processor does; the boxes
        // must take the plain text.
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<b>高坝</b><img src=\"x.png\">"));
        data->setText(QStringLiteral("高坝\r\n\t抗震\n\n设计"));
        QGuiApplication::clipboard()->setMimeData(data);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        // The break with the tab after it is one run and becomes one blank, and so do the two
        // breaks before 设计.
        QCOMPARE(line->text(), QStringLiteral("高坝 抗震 设计"));
        // The value has reached the record set although the box still has the focus.
        QCOMPARE(set.value(QStringLiteral("技术职称其他")).toString(), QStringLiteral("高坝 抗震 设计"));

        memo->setFocus();
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        // Only the carriage return is gone; the tab and the empty line stay.
        QCOMPARE(memo->toPlainText(), QStringLiteral("高坝\n\t抗震\n\n设计"));
        QCOMPARE(set.value(QStringLiteral("专业专长")).toString(), QStringLiteral("高坝\n\t抗震\n\n设计"));
    }

    // Text cut at the column's length says so, typed or pasted, in a brief tip.
    void cutTextShowsASign()
    {
        TPageCandEdit *editor = openEditor(1);
        // Finds a box by the column it is bound to: each FieldLink is a child of its widget, so
        // the link's parent is the box. Null when no box shows the column.
        const auto boxOf = [editor](const char *column) -> QWidget * {
            for (widgets::FieldLink *link : editor->findChildren<widgets::FieldLink *>())
                if (link->field() == QString::fromUtf8(column))
                    return qobject_cast<QWidget *>(link->parent());
            return nullptr;
        };
        editor->pageControl()->setCurrentIndex(0);
        auto *speciality = qobject_cast<widgets::DBTextEdit *>(boxOf("专业专长"));
        QVERIFY(speciality);
        const int limit = speciality->maxLength();
        // A line edit without a limit of its own allows 32767 characters, so this makes sure that
        // the column's length was really applied.
        QVERIFY2(limit > 0 && limit < 1000, qPrintable(QString::number(limit)));
        const QString sign = widgets::LengthSign::text(limit);

        // pasted
        QGuiApplication::clipboard()->setText(QString(limit + 5, QChar(0x5B57)));
        speciality->setFocus();
        speciality->selectAll();
        QTest::keyClick(speciality, Qt::Key_V, Qt::ControlModifier);
        // With a limit of 50, 55 characters are pasted and 50 stay.
        QCOMPARE(speciality->text().size(), limit);
        QCOMPARE(widgets::LengthSign::lastShown(), sign);
        QCOMPARE(editor->dataSet(QStringLiteral("CDSCandidate"))->value(QStringLiteral("专业专长")).toString().size(), limit);
        // typed one too many; nothing is cut while there is room
        QTest::keyClick(speciality, Qt::Key_End);
        // Makes room for exactly one character: the A fits and the B is one too many.
        QTest::keyClick(speciality, Qt::Key_Backspace);
        QCOMPARE(speciality->text().size(), limit - 1);
        QTest::keyClick(speciality, Qt::Key_A);
        QCOMPARE(speciality->text().size(), limit);
        QTest::keyClick(speciality, Qt::Key_B);
        QCOMPARE(widgets::LengthSign::lastShown(), sign);
        QCOMPARE(speciality->text().size(), limit);

        // a memo, pasted into and typed into
        widgets::DBMemo *memo = nullptr;
        // Stops at the first tab with a suitable memo and leaves that tab in front, as the memo
        // must be visible to take the focus and the keys.
        for (int t = 0; t < editor->pageControl()->count() && !memo; ++t) {
            editor->pageControl()->setCurrentIndex(t);
            for (widgets::DBMemo *m : editor->findChildren<widgets::DBMemo *>())
                if (m->isVisible() && m->maxLength() > 0 && m->maxLength() < 2000)
                    memo = m;
        }
        QVERIFY(memo);
        QGuiApplication::clipboard()->setText(QString(memo->maxLength() + 3, QLatin1Char('x')));
        memo->setFocus();
        memo->selectAll();
        // Emptied first and given one typed "y", so the paste has room for the limit less one. The
        // text must still start with "y": what is cut is the end of the paste, not what was there.
        QTest::keyClick(memo, Qt::Key_Delete);
        QTest::keyClick(memo, Qt::Key_Y);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText().size(), memo->maxLength());
        QVERIFY(memo->toPlainText().startsWith(QLatin1Char('y')));
        QCOMPARE(widgets::LengthSign::lastShown(), widgets::LengthSign::text(memo->maxLength()));
        QCOMPARE(Dialogs::shown().size(), size_t(0)); // a tip, never a box
    }

    // A wheel turn over any drop-down of the editor, its top bar included,
    // changes no value: it scrolls what holds the drop-down.
    void theWheelChangesNoDropDown()
    {
        TPageCandEdit *editor = openEditor(1);
        // At the smallest size the tabs no longer fit, which gives the scroll areas a range to
        // move in.
        main->resize(shell::TFormMain::minimumWindowSize()); // the page scrolls
        QTest::qWait(10);
        widgets::PageControl *tabs = editor->pageControl();
        int scrolled = 0;
        int boxes = 0;
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            QTest::qWait(5);
            for (QComboBox *box : editor->findChildren<QComboBox *>()) {
                if (!box->isVisible() || !box->isEnabled())
                    continue;
                ++boxes;
                QVERIFY2(box->focusPolicy() != Qt::WheelFocus, "a wheel turn would take the focus");
                QScrollBar *bar = nullptr;
                // Climbs to the nearest scroll area that has something to scroll; `bar` stays null
                // when no parent does.
                for (QWidget *w = box->parentWidget(); w && !bar; w = w->parentWidget())
                    if (auto *area = qobject_cast<QScrollArea *>(w); area && area->verticalScrollBar()->maximum() > 0)
                        bar = area->verticalScrollBar();
                // Starting from the top, any movement shows as a value above zero.
                if (bar)
                    bar->setValue(0);
                const QString text = box->currentText();
                for (bool focused : {false, true}) {
                    if (focused)
                        box->setFocus();
                    // Down, up, down: a list standing on its first or last entry could change in
                    // one direction only, so both are tried. The turns add up to one notch down,
                    // which leaves the scroll bar off the top.
                    sendWheel(box, -120);
                    sendWheel(box, 120);
                    sendWheel(box, -120);
                    QVERIFY2(box->currentText() == text, // the district lists refill on entering: the text counts
                             qPrintable(tabs->tabText(t) + QStringLiteral(": ") + text));
                }
                if (bar && bar->value() > 0)
                    ++scrolled;
            }
        }
        // Without these two checks the test would also pass if it found no drop-downs or if the
        // wheel events went nowhere.
        QVERIFY(boxes > 20);
        QVERIFY2(scrolled > 0, "no wheel turn reached a scroll area");
        QCOMPARE(pending(editor), 0);
        QVERIFY(!saveEnabled(editor));
        // the top bar's 拟提名学部: no department chosen, no subject emptied
        QCOMPARE(editor->departmentBox()->focusPolicy(), Qt::StrongFocus);
    }

    // A spin box turns with the wheel only while it has the focus.
    void aSpinBoxTurnsOnlyWithTheFocus()
    {
        QScrollArea area;
        auto *sheet = new QWidget;
        // Ten times the height of the area below, so there is always something to scroll.
        sheet->setMinimumHeight(2000);
        auto *spin = new widgets::DBSpinEdit(sheet);
        spin->setRange(-1, 99);
        spin->setValue(5);
        auto *other = new QLineEdit(sheet);
        other->move(0, 40);
        area.setWidget(sheet);
        area.resize(200, 200);
        area.show();
        QApplication::setActiveWindow(&area);
        // Puts the focus elsewhere for certain, so the first turn meets a spin box without it.
        other->setFocus();
        // A turn taken by the spin box would give 4; it keeps 5 and the area scrolls instead.
        sendWheel(spin, -120);
        QCOMPARE(spin->value(), 5);
        QVERIFY(area.verticalScrollBar()->value() > 0);
        QVERIFY(!spin->hasFocus()); // the wheel took no focus
        spin->setFocus();
        sendWheel(spin, 120);
        QCOMPARE(spin->value(), 6);
    }

    // Enter on a focused button presses it, like Space.
    void enterPressesTheFocusedButton()
    {
        QWidget window;
        // The two counters keep the buttons apart: `runs` for the one driven by an action,
        // `clicks` for the plain one.
        int runs = 0;
        int clicks = 0;
        auto *action = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), &window, [&] { ++runs; });
        auto *actionButton = new widgets::ActionButton(action, &window);
        auto *plain = new QPushButton(QStringLiteral("清空数据"), &window);
        connect(plain, &QPushButton::clicked, &window, [&] { ++clicks; });
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(actionButton);
        layout->addWidget(plain);
        window.show();
        QApplication::setActiveWindow(&window);
        actionButton->setFocus();
        QTest::keyClick(actionButton, Qt::Key_Return);
        QCOMPARE(runs, 1);
        plain->setFocus();
        QTest::keyClick(plain, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(plain, Qt::Key_Space);
        // One click from the keypad's Enter and one from Space; a key that pressed twice would
        // show here.
        QCOMPARE(clicks, 2);
        action->setEnabled(false);
        actionButton->setFocus();
        QTest::keyClick(actionButton, Qt::Key_Return);
        // Still 1 from the first press: Enter must not run an action that is disabled.
        QCOMPARE(runs, 1);
    }
};

} // namespace

std::unique_ptr<QObject> makeInputGuardTest() { return std::make_unique<InputGuardTest>(); }

#include "InputGuardTest.moc"
