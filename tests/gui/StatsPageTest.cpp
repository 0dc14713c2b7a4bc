// 统计分析 on the fixture with two more candidates: its figures, its filters,
// that every body may open it, and the export of the charts.
#include "Action.h"
#include "CandidateFactory.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "NavigationBar.h"
#include "PageRegistry.h"
#include "TFormMain.h"
#include "TPageStats.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Drives the statistics page inside a main window and compares its grids, filter boxes and
// exported files with figures worked out by hand. Each test builds a GuiEnvironment first and sets
// the channel before it creates the window, so the window starts up under that channel. Grids are
// flattened into lists of strings, with a missing cell read as an empty text, so a whole table or
// row is compared at once. For the export, a file name is queued in Dialogs before the action
// runs, and the texts Dialogs recorded are counted afterwards.
QStringList rowOf(QTableWidget *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells;
}

QList<QStringList> rowsOf(QTableWidget *grid)
{
    QList<QStringList> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << rowOf(grid, r);
    return rows;
}

class StatsPageTest : public QObject {
    Q_OBJECT
private slots:
    void everyBodySeesThePageUnderNominationManagement()
    {
        test::GuiEnvironment env;
        for (const auto &[channel, unit] : {std::pair{"1", "0"}, std::pair{"2", "0"}, std::pair{"5", "1"}}) {
            env.setChannel(QString::fromLatin1(channel), QString::fromLatin1(unit));
            shell::TFormMain main;
            main.UpdateInterfaceForUserChange();
            // Stays null when no registered page has this ID. QVERIFY then leaves the test before
            // the pointer is used.
            const shell::TPageInfo *info = nullptr;
            for (int i = 0; i < shell::PageRegistry::count(); ++i)
                if (shell::PageRegistry::at(i).ID == QStringLiteral("统计分析"))
                    info = &shell::PageRegistry::at(i);
            QVERIFY(info);
            QCOMPARE(info->Parent, QStringLiteral("提名管理"));
            widgets::NavigationBar *bar = main.navigationBar();
            // Position 0 is a valid item, so -1 marks "not found" and the check below is for >= 0.
            int item = -1;
            for (int i = 0; i < bar->itemCount(); ++i)
                if (bar->itemCaption(i) == QStringLiteral("统计分析"))
                    item = i;
            QVERIFY(item >= 0);
            QVERIFY2(bar->itemEnabled(item), channel);
        }
    }

    void tablesShowTheFiguresAndFollowTheFilters()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        // the fixture's two (a man and a woman, both incomplete) and two complete women of division 1
        for (int seed : {1, 2})
            test::CandidateFactory(env.data().connection(), {16, 1, 2})
                .add(seed, {{QStringLiteral("性别"), QStringLiteral("女")}, {QStringLiteral("拟提名学部ID"), 1}});
        // The candidates are inserted before the window and page exist, because the test does not
        // ask for a refresh before it reads the figures.
        shell::TFormMain main;
        main.NewPage(QStringLiteral("统计分析"), 0, false);
        auto *page = qobject_cast<management::TPageStats *>(main.currentPage());
        QVERIFY(page);
        QCOMPARE(main.tabCaption(0), QStringLiteral("统计分析"));
        // This pointer is read again after each filter change, so the page has to refill the same
        // grid and not replace it.
        QTableWidget *sex = page->table(QStringLiteral("sex"));
        QVERIFY(sex);
        QCOMPARE(sex->horizontalHeaderItem(0)->text(), QStringLiteral("性别"));
        // Columns are label, count and complete count. The fixture's one woman plus the two added
        // give 3 with 2 complete, and with the one man the total is 4.
        QCOMPARE(rowsOf(sex), (QList<QStringList>{{"男", "1", "0"}, {"女", "3", "2"}, {"合计", "4", "2"}}));
        QCOMPARE(rowOf(page->table(QStringLiteral("complete")), 0), (QStringList{"齐全", "2", "2"}));
        QCOMPARE(rowOf(page->table(QStringLiteral("division")), 0), (QStringList{"机械与运载工程学部", "2", "2"}));
        QVERIFY(page->chart(QStringLiteral("sex"))->chart());

        struct Case {
            const char *what;
            QComboBox *box;
            QString choice;
            QList<QStringList> sexes;
        };
        // The boxes are not put back between cases, so the order matters: the third case runs with
        // 材料齐全 still chosen and combines both filters. A group without candidates loses its row,
        // while the 合计 row stays even at zero.
        const std::vector<Case> cases{
            {"材料不齐全", page->completenessBox(), QStringLiteral("材料不齐全"), {{"男", "1", "0"}, {"女", "1", "0"}, {"合计", "2", "0"}}},
            {"材料齐全", page->completenessBox(), QStringLiteral("材料齐全"), {{"女", "2", "2"}, {"合计", "2", "2"}}},
            {"特别提名小组", page->channelBox(), QStringLiteral("特别提名小组提名"), {{"合计", "0", "0"}}},
        };
        for (const Case &k : cases) {
            const int index = k.box->findText(k.choice);
            // Rejects -1 for a missing entry and also entry 0, so a real choice has to come after
            // the first entry of the box.
            QVERIFY2(index > 0, k.what);
            test::pick(k.box, index);
            QCOMPARE(rowsOf(sex), k.sexes);
        }
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
    }

    void exportWritesTheChartsAsPngOrPdf()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        shell::TFormMain main;
        main.show();
        main.NewPage(QStringLiteral("统计分析"), 0, false);
        auto *page = qobject_cast<management::TPageStats *>(main.currentPage());
        QVERIFY(page);
        // Lets the event loop run after the window is shown, so the charts can get their layout
        // before the image is compared with a chart's width.
        QTest::qWait(20);
        QTemporaryDir dir;
        // The counts of information and error texts below start from here.
        Dialogs::clearShown();

        const QString png = dir.filePath(QStringLiteral("统计.png"));
        Dialogs::queueFileName(png);
        page->exportAction()->execute();
        QImage image(png);
        // QImage is null when the file is missing or cannot be decoded, so this covers both.
        QVERIFY(!image.isNull());
        const QWidget *first = page->chart(QStringLiteral("division"));
        QCOMPARE(image.width(), first->width());
        QVERIFY(image.height() >= 7 * first->height()); // every chart, one below the other
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information).size(), 1);

        const QString pdf = dir.filePath(QStringLiteral("统计.pdf"));
        Dialogs::queueFileName(pdf);
        page->exportAction()->execute();
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");

        // no picture of another kind, and no file either
        const QString other = dir.filePath(QStringLiteral("统计.gif"));
        Dialogs::queueFileName(other);
        page->exportAction()->execute();
        // The successful exports gave information texts only, so the one error is from the refused
        // .gif.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error).size(), 1);
        QVERIFY(!QFile::exists(other));
        main.hide();
    }
};

} // namespace

std::unique_ptr<QObject> makeStatsPageTest() { return std::make_unique<StatsPageTest>(); }

#include "StatsPageTest.moc"
