// The one candidate picker of the pages that work on chosen candidates.
#include "Action.h"
#include "ActionButton.h"
#include "CandidatePicker.h"
#include "Connection.h"
#include "DBGrid.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "TPagePrintList.h"
#include "TPageSend.h"
#include "TPageSendtoOvra.h"

#include <QItemSelectionModel>
#include <QTest>

#include <functional>

using namespace ovra;

namespace {

// One row of expectations per page class, so that a single test can hold pages from different
// modules to the same picker.
struct PageCase {
    const char *name;
    // Returns a new page without a parent, so the caller owns it. It is a function and not a ready
    // page because the page may be built only once the test's GuiEnvironment exists.
    std::function<shell::TCandidatePickerPage *()> make;
    QStringList buttons;
    bool startsMarked; // the grid's current row counts as marked until cleared
};

QList<PageCase> pageCases()
{
    return {
        {"数据存盘", [] { return new exchange::TPageSend(nullptr, 0); }, {"全选", "不选", "导出"}, true},
        {"数据校验", [] { return new exchange::TPageSendtoOvra(nullptr, 0); }, {"全选", "不选", "数据校验"}, true},
        {"打印候选人名单", [] { return new printing::TPagePrintList(nullptr, 0); }, {"全选", "不选", "打印"}, false},
    };
}

// Reads the titles from the model by column, so the comparison covers their order and number as
// well as the wording.
QStringList columnTitles(widgets::DBGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Adds to the marks already there, as the flags hold no Clear, and Rows extends the mark from
// column 0 to the whole row. The grid's current row is not moved.
void mark(widgets::DBGrid *grid, int row)
{
    grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

class CandidatePickerTest : public QObject {
    Q_OBJECT
private slots:
    void everyChoosingPageHasTheSamePicker()
    {
        for (const PageCase &c : pageCases()) {
            // A fresh environment per page, declared before the page so that it is destroyed after
            // it.
            test::GuiEnvironment env;
            std::unique_ptr<shell::TCandidatePickerPage> page(c.make());
            const QString name = QString::fromUtf8(c.name);
            widgets::CandidatePicker *picker = page->picker();
            QCOMPARE(page->findChildren<widgets::CandidatePicker *>().size(), 1);
            QCOMPARE(picker->title(), QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"));
            QCOMPARE(columnTitles(page->grid()), (QStringList{"姓名", "证件类型", "证件号码", "性别", "拟提名学部"}));
            QCOMPARE(page->grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
            QStringList captions;
            for (widgets::ActionButton *b : page->findChildren<widgets::ActionButton *>())
                captions << b->text();
            // The lists are compared whole, so a missing, extra or reordered button fails too. The
            // message names the page, as the loop would otherwise hide which one failed.
            QVERIFY2(captions == c.buttons, qPrintable(name + QLatin1Char(':') + captions.join(QLatin1Char(','))));
            QCOMPARE(picker->hasMarks(), c.startsMarked);
        }
    }

    void marksGiveIdsInListOrderAndKeepTheCurrentRow()
    {
        test::GuiEnvironment env;
        auto &c = env.data().connection();
        // the fixture holds a candidate marked deleted: never offered
        const qint64 deleted = c.scalar(QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除='是'")).toLongLong();
        QVERIFY(deleted > 0);
        printing::TPagePrintList page(nullptr, 0);
        widgets::CandidatePicker *picker = page.picker();
        db::RecordSet *list = picker->list();
        QCOMPARE(list->recordCount(), c.scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除='否'")).toInt());
        // Two rows are the least with which an order can be told apart below.
        QVERIFY(list->recordCount() >= 2);
        QList<qint64> shown;
        for (int r = 0; r < list->recordCount(); ++r)
            shown << list->valueAt(r, list->requireColumn(QStringLiteral("ID"))).toLongLong();
        QVERIFY(!shown.contains(deleted));

        QVERIFY(picker->markedIds().isEmpty());
        mark(page.grid(), 1);
        mark(page.grid(), 0); // marked in another order than listed
        // Row 1 was marked first, yet the IDs come in list order and not in the order of marking.
        QCOMPARE(picker->markedIds(), (QList<qint64>{shown.at(0), shown.at(1)}));

        // The cursor is put on the second row because selecting all could easily leave it on the
        // first or the last one; list and grid must both still be on row 1.
        list->moveTo(1);
        page.ActionSelectAllExecute();
        QCOMPARE(picker->markedIds(), shown);
        QCOMPARE(list->currentIndex(), 1);
        QCOMPARE(page.grid()->currentIndex().row(), 1);
        // With everything marked there is nothing left to select, so the action switches itself
        // off once it is evaluated.
        picker->selectAllAction()->evaluate();
        QVERIFY(!picker->selectAllAction()->isEnabled());
        page.ActionSelectNoneExecute();
        QVERIFY(!picker->hasMarks());
        // Clearing the marks removes the selection only, and the current row stays.
        QCOMPARE(list->currentIndex(), 1);
    }
};

} // namespace

// The test class sits in an unnamed namespace, so other source files can reach it only through
// this function.
std::unique_ptr<QObject> makeCandidatePickerTest() { return std::make_unique<CandidatePickerTest>(); }

#include "CandidatePickerTest.moc"
