// Finding a candidate as one types, and sorting a grid by a column title,
// on the candidate list and on a page with the candidate picker.
#include "Action.h"
#include "CandidateFactory.h"
#include "CandidatePicker.h"
#include "Connection.h"
#include "DBGrid.h"
#include "GridSearchBox.h"
#include "GuiTestSupport.h"
#include "PinyinKey.h"
#include "RecordSet.h"
#include "TFormMain.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TPagePrintList.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QTest>

using namespace ovra;

namespace {

// Reads through the grid's model, so the rows come narrowed and sorted as the grid has them, not
// in the order of the record set. The list is a copy: one taken earlier still holds the former
// order after a search or a sort. Column 0 holds the name on both pages tested.
QStringList shownColumn(widgets::DBGrid *grid, int column = 0)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString();
    return texts;
}

// The header paints its titles on a viewport, which is what has to get the click. The point is the
// middle of the title: a section 80 wide that starts at 100 is hit at 140, well away from the
// edges, where a drag resizes the column.
void clickTitle(widgets::DBGrid *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

// `row` counts the rows shown, which after a sort or a search is not the row number in the record
// set.
void clickRow(widgets::DBGrid *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}

// keys for ASCII, the input method's commit for Chinese, as users type them
void type(QWidget *w, const QString &text)
{
    // One QChar at a time, so the box's text changes once for each character, as under a user's
    // hands. A character outside the basic plane would be split in two; the texts used here have
    // none.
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

// Asks the record set, not the grid, so a test can tell whether the two stand on the same
// candidate.
QString currentName(db::RecordSet *set) { return set->value(QStringLiteral("姓名")).toString(); }

// The main window shown and active, on the candidate list; null when it is not.
candidates::TPageCandList *openList(shell::TFormMain &main)
{
    // The window has to be active before a page opens, because the tests go on to check which
    // widget has the keyboard focus.
    main.show();
    QApplication::setActiveWindow(&main);
    if (!QTest::qWaitForWindowActive(&main))
        return nullptr;
    main.NewPage(QStringLiteral("候选人列表"), 0, false);
    // The cast also yields null when some other page is in front, so the caller's one check of the
    // pointer covers both failures.
    return qobject_cast<candidates::TPageCandList *>(main.currentPage());
}

// 林清远 of the fixture and two more whose names, pinyin and 证件号码 tell them apart
QHash<QString, qint64> addNamed(db::Connection &c)
{
    // Maps each name to its ID, so that tests can compare the IDs of marks and editors without
    // knowing their values.
    QHash<QString, qint64> ids;
    ids.insert(QStringLiteral("林清远"), c.scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 姓名='林清远'")).toLongLong());
    test::CandidateFactory factory(c, {16, 1, 1});
    int seed = 40;
    // Each candidate gets a seed of its own, 40 and then 41. Only the name and the number are set
    // here; the searches by digits rely on the two numbers having different birth dates and
    // endings.
    for (const auto &[name, number] : {std::pair{"张三丰", "320102196203040022"}, std::pair{"李青", "440103197005060033"}}) {
        ids.insert(QString::fromUtf8(name), factory.add(seed++, {{QStringLiteral("姓名"), QString::fromUtf8(name)},
                                                                  {QStringLiteral("证件号码"), QString::fromUtf8(number)}}));
    }
    return ids;
}

// The tests that use a grid each build their own GuiEnvironment, so the candidates added, the
// marks and the sort order of one do not reach the next.
class GridSearchTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with the slot of the same name without `_data` and runs that slot once
    // per row. The umlaut of 吕绿 goes along with the tones, giving "lulu", and the dot in "Anna·Li"
    // parts two words without leaving a character of its own.
    void namesAsTypedOnALatinKeyboard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("initials");
        QTest::newRow("three syllables") << "林清远" << "linqingyuan" << "lqy";
        QTest::newRow("two") << "张伟" << "zhangwei" << "zw";
        QTest::newRow("tone marks go") << "吕绿" << "lulu" << "ll";
        QTest::newRow("a foreign name") << "Anna·Li" << "annali" << "al";
        QTest::newRow("empty") << "" << "" << "";
    }
    void namesAsTypedOnALatinKeyboard()
    {
        QFETCH(QString, name);
        QFETCH(QString, full);
        QFETCH(QString, initials);
        const widgets::PinyinKey key = widgets::PinyinKey::of(name);
        QCOMPARE(key.full, full);
        QCOMPARE(key.initials, initials);
    }

    void candidateListFindsSortsAndEditsTheRowSeen()
    {
        test::GuiEnvironment env;
        // The channel is set before the main window is built. The window is declared after the
        // environment and therefore destroyed before it, while the database is still open.
        env.setChannel("1");
        const QHash<QString, qint64> ids = addNamed(env.data().connection());
        shell::TFormMain main;
        auto *page = openList(main);
        QVERIFY(page);
        widgets::DBGrid *grid = page->grid();
        db::RecordSet *list = page->list();
        auto *box = page->findChild<widgets::GridSearchBox *>();
        QVERIFY(box);
        const int all = list->recordCount();
        QCOMPARE(all, 4);
        // The list's own order, kept to check that clearing the box brings it back, and as the
        // starting point for the sorted orders.
        const QStringList listed = shownColumn(grid);

        // the 拟提名学部 of 林清远, as the grid shows it
        const QString department = grid->model()->index(int(listed.indexOf(QStringLiteral("林清远"))), 6).data().toString();
        // An empty department would make the later search by department prove nothing. This also
        // fails if 林清远 is not listed, as row -1 gives an invalid index and so an empty text.
        QVERIFY(!department.isEmpty());
        // Counted from the full list before anything is typed; the search for the department must
        // later leave exactly this many rows.
        int inDepartment = 0;
        for (int r = 0; r < all; ++r)
            inDepartment += grid->model()->index(r, 6).data().toString() == department;

        struct Case {
            QString typed;
            QStringList names; // empty: by 学部
        };
        // Covers initials, part of the full pinyin, mixed case with a blank, a Chinese character,
        // a syllable two names share, and digits from the middle or end of 证件号码. "zzzz" has to
        // stay last: the check after the loop needs a grid with no rows.
        const QList<Case> cases = {
            {"lqy", {"林清远"}},          {"linqing", {"林清远"}},   {"LinQing Yuan", {"林清远"}},
            {"青", {"李青"}},   {"qing", {"林清远", "李青"}}, {"zsf", {"张三丰"}},
            {"19620304", {"张三丰"}},     {"0033", {"李青"}},       {"zzzz", {}},
        };
        for (const Case &c : cases) {
            box->clear();
            box->setFocus();
            type(box, c.typed);
            // Both sides are sorted before they are compared, as only the set of rows found
            // matters here; their order is checked further down.
            QStringList seen = shownColumn(grid);
            seen.sort();
            QStringList expected = c.names;
            expected.sort();
            QVERIFY2(seen == expected, qPrintable(c.typed + QLatin1String(": ") + box->text() + QLatin1Char(' ') + seen.join(QLatin1Char(','))));
            // the set stands on a row that is shown, or none is
            QCOMPARE(grid->currentRowShown(), !c.names.isEmpty());
            // With rows left, the record set must have moved to one of them, or 编辑 would open a
            // candidate the user cannot see.
            if (!c.names.isEmpty())
                QVERIFY(c.names.contains(currentName(list)));
        }
        // nothing shown: 编辑 is off even with the grid in focus
        grid->setFocus();
        widgets::Action::updateAll();
        QVERIFY(!page->editAction()->isEnabled());

        box->clear();
        type(box, department);
        QCOMPARE(grid->model()->rowCount(), inDepartment);
        box->clear();
        QCOMPARE(shownColumn(grid), listed);

        // by name in pinyin order, then the other way round; the default is the list's own
        QCollator zh{QLocale(QLocale::Chinese, QLocale::China)};
        QStringList byPinyin = listed;
        // Collation for Chinese orders by pinyin, where a plain QString comparison would go by
        // code point.
        std::sort(byPinyin.begin(), byPinyin.end(), [&](const QString &a, const QString &b) { return zh.compare(a, b) < 0; });
        clickTitle(grid, 0);
        QCOMPARE(shownColumn(grid), byPinyin);
        clickTitle(grid, 0);
        // Reversing stands for a downward sort as long as no two names compare equal.
        std::reverse(byPinyin.begin(), byPinyin.end());
        QCOMPARE(shownColumn(grid), byPinyin);

        // a sorted and narrowed grid: the row clicked is the one edited
        box->setFocus();
        QTest::keyClicks(box, "qing");
        QCOMPARE(shownColumn(grid), (QStringList{"林清远", "李青"})); // l-i-n after l-i, reversed
        // Row 1 of the reversed and narrowed grid. If a shown row were taken for a row of the set,
        // another candidate would become current here.
        clickRow(grid, 1);
        QCOMPARE(currentName(list), QStringLiteral("李青"));
        test::GuiEnvironment::saveScreenshot(&main, QStringLiteral("candidate-list-search"));
        widgets::Action::updateAll();
        QVERIFY(page->editAction()->isEnabled());
        page->editAction()->execute();
        auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage());
        QVERIFY(editor);
        // The editor's tag is the ID of the candidate it was opened for.
        QCOMPARE(editor->tag(), int(ids.value(QStringLiteral("李青"))));
        main.hide();
    }

    // typed, then Down or Enter: on into the grid, on the row found, and Enter there opens it
    void keysFromTheBoxGoOnIntoTheGridAtTheRowFound_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void keysFromTheBoxGoOnIntoTheGridAtTheRowFound()
    {
        QFETCH(int, key);
        test::GuiEnvironment env;
        env.setChannel("1");
        const QHash<QString, qint64> ids = addNamed(env.data().connection());
        shell::TFormMain main;
        auto *page = openList(main);
        QVERIFY(page);
        auto *box = page->findChild<widgets::GridSearchBox *>();
        box->setFocus();
        QTest::keyClicks(box, "zsf");
        QCOMPARE(shownColumn(page->grid()), QStringList{QStringLiteral("张三丰")});
        // A real keypad Enter arrives with the keypad modifier, so the test sends it too.
        QTest::keyClick(box, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(page->grid()->hasFocus());
        // The text stays, and with it the narrowed grid; that is why the row found is row 0 below.
        QCOMPARE(box->text(), QStringLiteral("zsf"));
        QCOMPARE(currentName(page->list()), QStringLiteral("张三丰"));
        QCOMPARE(page->grid()->currentIndex().row(), 0);
        QTest::keyClick(page->grid(), Qt::Key_Return);
        auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage());
        QVERIFY(editor);
        QCOMPARE(editor->tag(), int(ids.value(QStringLiteral("张三丰"))));
        main.hide();
    }

    // nothing found: the keys stay in the box
    void keysFromTheBoxStayWhenNothingIsFound()
    {
        // The page stands alone here, without a main window, so it must itself become active
        // before focus can be checked.
        test::GuiEnvironment env;
        addNamed(env.data().connection());
        printing::TPagePrintList page(nullptr, 0);
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *box = page.picker()->findChild<widgets::GridSearchBox *>();
        box->setFocus();
        QTest::keyClicks(box, "zzzz");
        QCOMPARE(page.grid()->model()->rowCount(), 0);
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(box->hasFocus());
        // a shown row: the picker's grid takes the focus on the same key
        box->clear();
        // "qing" leaves two rows, so the same Down key that stayed in the box above now has
        // somewhere to go.
        QTest::keyClicks(box, "qing");
        QTest::keyClick(box, Qt::Key_Down);
        QVERIFY(page.grid()->hasFocus());
        QVERIFY(page.grid()->currentRowShown());
    }

    // While "zsf" leaves only 张三丰, the record set is moved by code to 李青, a hidden row. The box
    // must then empty itself, so that all rows return and the grid's current row is the one
    // located.
    void pageChoosingARowTheTextHidesShowsItAgain()
    {
        test::GuiEnvironment env;
        addNamed(env.data().connection());
        printing::TPagePrintList page(nullptr, 0);
        page.show();
        widgets::CandidatePicker *picker = page.picker();
        auto *box = picker->findChild<widgets::GridSearchBox *>();
        QVERIFY(box);
        QTest::keyClicks(box, "zsf");
        QCOMPARE(page.grid()->model()->rowCount(), 1);
        db::RecordSet *list = picker->list();
        QVERIFY(list->locate(QStringLiteral("姓名"), QStringLiteral("李青")));
        QVERIFY(box->text().isEmpty());
        QCOMPARE(page.grid()->model()->rowCount(), list->recordCount());
        QCOMPARE(page.grid()->model()->index(page.grid()->currentIndex().row(), 0).data().toString(), QStringLiteral("李青"));
    }

    void pickerMarksTheRowsSeenInTheirOrder()
    {
        test::GuiEnvironment env;
        const QHash<QString, qint64> ids = addNamed(env.data().connection());
        printing::TPagePrintList page(nullptr, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        widgets::CandidatePicker *picker = page.picker();
        widgets::DBGrid *grid = page.grid();
        auto *box = picker->findChild<widgets::GridSearchBox *>();

        QTest::keyClicks(box, "qing");
        page.ActionSelectAllExecute();
        const QList<qint64> marked = picker->markedIds();
        // Compared as sets, since only which rows were marked counts here; 全选 must reach the two
        // rows shown and none of the hidden ones.
        QCOMPARE(QSet<qint64>(marked.begin(), marked.end()),
                 (QSet<qint64>{ids.value(QStringLiteral("林清远")), ids.value(QStringLiteral("李青"))}));
        picker->selectAllAction()->evaluate();
        QVERIFY(!picker->selectAllAction()->isEnabled()); // all that is shown is marked

        // marks on the rows still shown stay as the text grows
        QTest::keyClick(box, 'y');
        // The box now reads "qingy", which is found in linqingyuan but not in liqing, so one of
        // the two marked rows drops out.
        QCOMPARE(shownColumn(grid), QStringList{QStringLiteral("林清远")});
        QCOMPARE(picker->markedIds(), QList<qint64>{ids.value(QStringLiteral("林清远"))});

        // a mark on a row the text then hides is gone with it
        box->clear();
        page.ActionSelectNoneExecute();
        const int zhang = int(shownColumn(grid).indexOf(QStringLiteral("张三丰")));
        // Select without Clear adds the row to the marks already there; Rows extends it over the
        // whole row.
        grid->selectionModel()->select(grid->model()->index(zhang, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(picker->markedIds(), QList<qint64>{ids.value(QStringLiteral("张三丰"))});
        QTest::keyClicks(box, "qing");
        QVERIFY(!picker->markedIds().contains(ids.value(QStringLiteral("张三丰"))));

        // sorted by name downwards: marks come in the order the grid shows them
        box->clear();
        clickTitle(grid, 0);
        clickTitle(grid, 0);
        page.ActionSelectNoneExecute();
        for (const char *name : {"张三丰", "林清远", "李青"}) {
            // Looked up by name each time, as the sort has moved the rows.
            const int row = int(shownColumn(grid).indexOf(QString::fromUtf8(name)));
            QVERIFY(row >= 0);
            grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // A list this time, because the order counts: zhang, lin, li is pinyin order downwards.
        QCOMPARE(picker->markedIds(), (QList<qint64>{ids.value(QStringLiteral("张三丰")), ids.value(QStringLiteral("林清远")),
                                                    ids.value(QStringLiteral("李青"))}));
    }
};

} // namespace

// The class is local to this file, so this function is how the test list gets hold of it.
std::unique_ptr<QObject> makeGridSearchTest() { return std::make_unique<GridSearchTest>(); }

#include "GridSearchTest.moc"
