/*
 * Exercises the page that prints the papers of one candidate: its list, the buttons offered for
 * the candidate's channel, and the error raised by a setting that is no number. The helpers form
 * one path: open and show the page, click a row with the mouse, then read the captions of the
 * buttons that appeared. The environment, its settings and any changed rows have to be ready
 * before the page opens. The record of shown dialogs is shared between tests, so it is cleared
 * before each one.
 */
#include "DBGrid.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "TPagePrintOne.h"

#include "Connection.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// The caller owns the page and must drop it before its GuiEnvironment. The page is shown at a
// fixed size so that the grid is laid out and clickRow finds real cell rectangles.
std::unique_ptr<printing::TPagePrintOne> openPrintPage()
{
    auto *page = static_cast<printing::TPagePrintOne *>(shell::TBasePage::create<printing::TPagePrintOne>(nullptr, 0));
    page->resize(900, 600);
    page->show();
    return std::unique_ptr<printing::TPagePrintOne>(page);
}

// a click on the first cell of `row`, as the user does
void clickRow(printing::TPagePrintOne *page, int row)
{
    widgets::DBGrid *grid = page->grid();
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // grid, whose headers would shift the position.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Captions come back in the order of the names below, not in layout order. isVisibleTo() also
// takes a hidden parent into account, so a button inside a hidden box is left out.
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
        // No row has been clicked yet, so there is no candidate to print for.
        QVERIFY(!page->buttonBox()->isVisibleTo(page.get()));
        QAbstractItemModel *model = page->grid()->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"姓名", "证件类型", "证件号码", "性别", "拟提名学部"}));
        QCOMPARE(page->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(page->grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void buttonsByChannelAndSetting()
    {
        // With channels 2 and 5, a named unit of "1" takes away the last button. Channel 1 gives
        // the same four buttons for "0" and "x".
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
            test::GuiEnvironment env;
            // The channel setting stays "2" in every case, while candidate 2 gets the channel
            // under test. The buttons therefore have to follow the candidate's own channel, not
            // the setting.
            env.setChannel("2", QString::fromLatin1(c.namedUnit));
            env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 提名渠道ID = :c WHERE ID = 2"), {{"c", c.channel}});
            auto page = openPrintPage();
            // Row 1 is the second row, which holds candidate 2, the one updated above.
            clickRow(page.get(), 1);
            QCOMPARE(page->buttonBox()->title(), QStringLiteral("打印候选人 苏雨桐 的资料"));
            QVERIFY(page->buttonBox()->isVisibleTo(page.get()));
            QCOMPARE(shownButtons(page.get()), c.buttons);
            QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        }
    }

    void aSettingThatIsNoNumberIsTheConversionError()
    {
        test::GuiEnvironment env;
        // Here the named unit setting is read, unlike in the channel 1 case with "x". The box
        // title must still name the candidate although the conversion fails.
        env.setChannel("2", QStringLiteral("是"));
        auto page = openPrintPage();
        clickRow(page.get(), 0);
        QCOMPARE(page->buttonBox()->title(), QStringLiteral("打印候选人 林清远 的资料"));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("数值“是”不是有效的整数。\n'是' is not a valid integer value")});
    }
};

} // namespace

std::unique_ptr<QObject> makePrintPagesTest() { return std::make_unique<PrintPagesTest>(); }

#include "PrintPagesTest.moc"
