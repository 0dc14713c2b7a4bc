/*
 * Drives the print page with simulated clicks and key presses over a fixture database, and checks
 * the chosen candidate, the buttons on offer and the dialogs raised. Every test builds its
 * environment and adjusts the rows or the setting before it opens the page, so the page starts on
 * prepared data. The environment is declared ahead of the page and therefore outlives it. Dialogs
 * are read back from a record shared by the whole program, which is emptied before each test.
 */
#include "DBGrid.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "TPagePrintOne.h"

#include "Connection.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// The returned pointer owns the page, so the page goes when the test's scope ends, on an early
// return from a failed check as well.
std::unique_ptr<printing::TPagePrintOne> openPrintPage()
{
    // The static_cast is unchecked; it relies on the template argument naming the same class as
    // the cast.
    auto *page = static_cast<printing::TPagePrintOne *>(shell::TBasePage::create<printing::TPagePrintOne>(nullptr, 0));
    // Clicks are aimed at cell positions, so the page gets a size and is shown before any test
    // looks for a cell.
    page->resize(900, 600);
    page->show();
    return std::unique_ptr<printing::TPagePrintOne>(page);
}

// a click on the first cell of `row`, as the user does
void clickRow(printing::TPagePrintOne *page, int row)
{
    widgets::DBGrid *grid = page->grid();
    // visualRect answers in viewport coordinates, which is why the click goes to the viewport and
    // not to the grid itself. Rows count from 0.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Returns captions in the order of the names below, not in screen order, so expected lists must
// follow that order. isVisibleTo also counts a hidden box between the button and the page, so
// buttons inside a hidden box drop out.
QStringList shownButtons(printing::TPagePrintOne *page)
{
    QStringList out;
    for (const char *name : {"btnPrintCover", "btnPrintAcad", "btnPrintInfo", "btnDepSelect", "btnPrintVouch", "btnPrintSelect"})
        if (QPushButton *b = page->button(QString::fromLatin1(name)); b->isVisibleTo(page))
            out << b->text();
    return out;
}

class PrintPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Dialogs::clearShown(); }

    void listColumnsAndHiddenBox()
    {
        test::GuiEnvironment env;
        auto page = openPrintPage();
        QVERIFY(!page->buttonBox()->isVisibleTo(page.get()));
        QAbstractItemModel *model = page->grid()->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(titles, (QStringList{"姓名", "证件类型", "证件号码", "性别", "拟提名学部"}));
        QCOMPARE(page->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(page->grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void buttonsByChannelAndSetting()
    {
        // The setting stays at channel "2" throughout while the candidate's own row changes, so
        // the buttons must follow the row. For channels 5 and 2, "0" as the second value adds
        // 打印提名意见 and "1" leaves it out.
        const struct {
            int channel;
            const char *namedUnit;
            QStringList buttons;
        } cases[] = {
            {1, "0", {"打印提名书封面", "打印院士意见", "打印个人信息", "打印单位审核意见"}},
            {1, "x", {"打印提名书封面", "打印院士意见", "打印个人信息", "打印单位审核意见"}}, // the setting is not read
            {5, "0", {"打印提名书封面", "打印个人信息", "打印部门（单位）推荐意见", "打印单位审核意见", "打印提名意见"}},
            {5, "1", {"打印提名书封面", "打印个人信息", "打印部门（单位）推荐意见", "打印单位审核意见"}},
            {2, "0", {"打印提名书封面", "打印个人信息", "打印学术团体推荐意见", "打印单位审核意见", "打印提名意见"}},
            {2, "1", {"打印提名书封面", "打印个人信息", "打印学术团体推荐意见", "打印单位审核意见"}},
        };
        for (const auto &c : cases) {
            // A fresh environment for each case keeps one case's UPDATE from reaching the next.
            test::GuiEnvironment env;
            env.setChannel("2", QString::fromLatin1(c.namedUnit));
            env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 提名渠道ID = :c WHERE ID = 2"), {{"c", c.channel}});
            auto page = openPrintPage();
            // Row 1 is the second line of the grid and holds the candidate with ID 2, the one just
            // updated.
            clickRow(page.get(), 1);
            QCOMPARE(page->buttonBox()->title(), QStringLiteral("打印候选人 苏雨桐 的资料"));
            QVERIFY(page->buttonBox()->isVisibleTo(page.get()));
            QCOMPARE(shownButtons(page.get()), c.buttons);
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        }
    }

    void keyMovesChooseTheCandidateTheHeadingNames()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "0");
        // The added candidates make the list long enough for the moves below, which go as far as
        // row 2 and to last - 1.
        for (const char *name : {"新人503", "新人504"})
            env.data().connection().exec(QStringLiteral("INSERT INTO 候选人 (姓名, 证件类型, 证件号码, 提名渠道ID) VALUES (:n, '身份证', :n, 2)"),
                                         {{"n", QString::fromUtf8(name)}});
        auto page = openPrintPage();
        db::RecordSet *set = page->candidates();
        // Moves the set's cursor as a side effect; the loop below depends on that when it reads
        // the ID of the same row.
        const auto nameAt = [set](int row) {
            set->moveTo(row);
            return set->value(QStringLiteral("姓名")).toString();
        };
        const int last = set->recordCount() - 1;
        QVERIFY(last >= 2);
        QStringList names;
        QList<qint64> ids;
        for (int r = 0; r <= last; ++r) {
            names << nameAt(r);
            ids << set->value(QStringLiteral("ID")).toLongLong();
        }
        // Collecting the names left the cursor on the last row, so it goes back to the start
        // before the page is used.
        set->first();
        clickRow(page.get(), 1);
        // Each row is the position expected after the key, counted on from the click on row 1.
        // With last = 3 the path is 0, 1, 2, 3, 0, 3, 2.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int row;
        } moves[] = {{Qt::Key_Up, {}, 0}, {Qt::Key_Down, {}, 1}, {Qt::Key_Down, {}, 2}, {Qt::Key_End, Qt::ControlModifier, last},
                     {Qt::Key_Home, Qt::ControlModifier, 0}, {Qt::Key_End, Qt::ControlModifier, last}, {Qt::Key_Up, {}, last - 1}};
        for (const auto &m : moves) {
            QTest::keyClick(page->grid(), m.key, m.modifiers);
            QCOMPARE(page->buttonBox()->title(), QStringLiteral("打印候选人 %1 的资料").arg(names.at(m.row)));
            QCOMPARE(page->chosenId(), ids.at(m.row));
        }
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
    }

    void theKeyboardAloneChoosesACandidate()
    {
        test::GuiEnvironment env;
        auto page = openPrintPage();
        QVERIFY(!page->buttonBox()->isVisibleTo(page.get()));
        // A widget reports focus only in the active window, so the window is activated before
        // setFocus.
        QApplication::setActiveWindow(page.get());
        page->grid()->setFocus();
        QVERIFY(page->grid()->hasFocus());
        QTest::keyClick(page->grid(), Qt::Key_Down);
        QVERIFY(page->buttonBox()->isVisibleTo(page.get()));
        // No fixed row is expected here, only that the chosen ID and the set's current row agree.
        QCOMPARE(page->chosenId(), page->candidates()->value(QStringLiteral("ID")).toLongLong());
    }

    void emptyDeclarationsAreToldBeforeThePrint()
    {
        test::GuiEnvironment env;
        env.setChannel("2", "0");
        // NULL and a lone blank both count as not filled in, while '无' is an answer. Of the four
        // columns only 学风道德 and 军队干部 may therefore appear in the question.
        env.data().connection().exec(
            QStringLiteral("UPDATE 候选人 SET 学风道德 = NULL, 机关干部 = '无', 军队干部 = ' ', 党政处分 = '无' WHERE ID = 2"));
        auto page = openPrintPage();
        clickRow(page.get(), 1);
        QCOMPARE(page->chosenId(), 2);
        // The answer has to be queued first, because the question comes up while the click is
        // being handled.
        Dialogs::queueAnswer(false); // 否: nothing is printed
        QTest::mouseClick(page->button(QStringLiteral("btnPrintInfo")), Qt::LeftButton);
        // An empty queue proves that the question was really asked and took the answer.
        QCOMPARE(Dialogs::pendingAnswers(), 0);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question),
                 QStringList{QStringLiteral("候选人 苏雨桐 的个人声明尚未填写：学风道德声明、军队任职情况。\n"
                                            "提名书中这些栏目将不勾选任何一项。要继续打印吗？")});
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information), QStringList());
        // the whole document asks the same
        for (const char *button : {"btnPrintAll", "btnPrintPdf", "btnPreview"}) {
            // Clearing for each button makes the count of one question belong to that button
            // alone.
            Dialogs::clearShown();
            Dialogs::queueAnswer(false);
            QTest::mouseClick(page->button(QString::fromLatin1(button)), Qt::LeftButton);
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question).size(), 1);
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information), QStringList());
        }
    }

    // The heading still names the candidate although the setting cannot be read as a number, and
    // the error is reported exactly once.
    void aSettingThatIsNoNumberIsTheConversionError()
    {
        test::GuiEnvironment env;
        env.setChannel("2", QStringLiteral("是"));
        auto page = openPrintPage();
        clickRow(page.get(), 0);
        QCOMPARE(page->buttonBox()->title(), QStringLiteral("打印候选人 林清远 的资料"));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("数值“是”不是有效的整数。\n'是' is not a valid integer value")});
    }
};

} // namespace

// The class sits in an unnamed namespace, so this function is how other sources get an instance;
// the caller owns it.
std::unique_ptr<QObject> makePrintPagesTest() { return std::make_unique<PrintPagesTest>(); }

#include "PrintPagesTest.moc"
