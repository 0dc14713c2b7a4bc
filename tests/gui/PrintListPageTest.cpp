// The print pages and the achievements tab without the office: what the
// user can do before anything is handed to it.
#include "Action.h"
#include "Connection.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "GuiTestSupport.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "RecordSet.h"
#include "TPageCandEdit.h"
#include "TPagePrintList.h"
#include "TTabWord.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Each test builds its own GuiEnvironment as its first local, so the environment outlives the
// pages that read its data, and rows deleted or channels set in one test are gone before the next.
class PrintListPageTest : public QObject {
    Q_OBJECT
private:
    // Returns the states in the order select all, select none, print. Each action is evaluated
    // first, so isEnabled() answers for the marks as they are now and not for an earlier
    // evaluation.
    static QList<bool> enabled(printing::TPagePrintList &page)
    {
        QList<bool> states;
        for (widgets::Action *a : {page.selectAllAction(), page.selectNoneAction(), page.printAction()}) {
            a->evaluate();
            states << a->isEnabled();
        }
        return states;
    }

private slots:
    // achievementsTabIdle builds a real editor, whose tabs come from this catalogue. The catalogue
    // is static, so cleanupTestCase empties it again and RecordTabsTest can register the tabs
    // afresh.
    void initTestCase() { app::PageCatalog::registerEditorTabs(); }
    void cleanupTestCase() { candidates::EditorTabCatalog::clear(); }

    void listPageEnablesItsCommandsByTheMarks()
    {
        test::GuiEnvironment env;
        printing::TPagePrintList page(nullptr, 0);
        QVERIFY(page.findChild<QGroupBox *>()->title() == QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"));
        const int rows = page.list()->recordCount();
        // Two rows are the minimum for the middle state. With a single row, marking it would
        // already mark the whole list and select all would switch off.
        QVERIFY(rows >= 2);
        using L = QList<bool>;
        QCOMPARE(enabled(page), (L{true, false, false})); // nothing marked
        // The Rows flag widens the one index to its full row, so row 1 counts as marked while row
        // 0 stays free.
        page.grid()->selectionModel()->select(page.grid()->model()->index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(enabled(page), (L{true, true, true})); // one of several
        page.ActionSelectAllExecute();
        QCOMPARE(page.grid()->selectedRowIndexes().size(), rows);
        QCOMPARE(enabled(page), (L{false, true, true})); // every row
        page.ActionSelectNoneExecute();
        QCOMPARE(enabled(page), (L{true, false, false}));

        // an empty list: nothing to mark
        env.data().connection().exec(QStringLiteral("UPDATE 候选人 SET 是否删除='是'"));
        // The page is built after the UPDATE because its list is filled on construction. With zero
        // rows, even select all has nothing to do and is disabled.
        printing::TPagePrintList empty(nullptr, 0);
        QCOMPARE(enabled(empty), (L{false, false, false}));
    }

    void listPageShowsTheConversionErrorOfABadCategory()
    {
        test::GuiEnvironment env;
        // The channel is kept as text, so "x" is accepted here and fails only when printing turns
        // it into an integer.
        env.setChannel(QStringLiteral("x"));
        printing::TPagePrintList page(nullptr, 0);
        // Printing is disabled while nothing is marked, so the rows have to be marked before the
        // action can reach the conversion.
        page.ActionSelectAllExecute();
        page.printAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList{QStringLiteral("数值“x”不是有效的整数。\n'x' is not a valid integer value")});
        QVERIFY(page.lastSaved().isEmpty());
    }

    void achievementsTabIdle()
    {
        test::GuiEnvironment env;
        env.setChannel(QStringLiteral("2"));
        auto &c = env.data().connection();
        // The two bytes are written before the editor opens, so its record starts with a document
        // that can be cleared.
        c.exec(QStringLiteral("UPDATE 候选人补充信息 SET 主要成就文档 = x'0102' WHERE 候选人ID = 1"));
        std::unique_ptr<candidates::TPageCandEdit> editor(
            static_cast<candidates::TPageCandEdit *>(shell::TBasePage::create<candidates::TPageCandEdit>(nullptr, 1)));
        candidates::TTabWord *tab = nullptr;
        // The cast result is assigned on every pass, so tab is null after the loop unless a match
        // ended it, and the QVERIFY below catches that.
        for (candidates::TBaseTab *t : editor->tabs())
            if ((tab = qobject_cast<candidates::TTabWord *>(t)))
                break;
        QVERIFY(tab);
        QCOMPARE(tab->TabCaption(), QStringLiteral("主要成就"));
        // Index 8 ties the test to the registration order: this tab has to be the ninth.
        QCOMPARE(editor->pageControl()->tabText(8), QStringLiteral("主要成就"));
        QStringList texts;
        for (QLabel *l : tab->findChildren<QLabel *>())
            texts << l->text();
        for (const char *t : {"“主要成就和贡献”内容限填写4页，文字不超过3000字（含字母不含空格字符数）。",
                              "点击下方按钮可编辑文字内容（请勿调整word页边距），保存关闭后系统将自动调整格式。",
                              "文档格式： 1.标题、正文宋体四号，标题加粗",
                              "           2.各级标题序号：一级标题“一、XXXXX”；二级标题“(一)XXXXX”",
                              "           三级标题“1.XXXXXXX”；四级标题（1）XXXXXX”"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        QCOMPARE(tab->editButton()->text(), QStringLiteral("单击此按钮编辑“主要成就和贡献”"));
        QCOMPARE(tab->clearButton()->text(), QStringLiteral("清空当前文档"));
        // Idle means that no count is shown, the timer has its interval of 60000 ms but is not
        // running, and closing is allowed without a dialog.
        QVERIFY(tab->countLabel()->text().isEmpty());
        QVERIFY(tab->editButton()->isEnabled());
        QVERIFY(!tab->timer()->isActive());
        QCOMPARE(tab->timer()->interval(), 60000);
        QVERIFY(tab->CloseQuery());
        QCOMPARE(Dialogs::shown().size(), size_t(0));

        // clearing asks; No keeps the document, Yes empties it in the editor's record only
        db::RecordSet *extra = editor->dataSet(QStringLiteral("CDSExtraInfo"));
        // The answer is queued before the click, because the question is asked and answered while
        // click() runs.
        Dialogs::queueAnswer(false);
        tab->clearButton()->click();
        QCOMPARE(extra->value(QStringLiteral("主要成就文档")).toByteArray(), QByteArray("\x01\x02"));
        Dialogs::queueAnswer(true);
        tab->clearButton()->click();
        // The record of dialogs keeps growing, so both questions are expected here, the declined
        // one and the accepted one.
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Question),
                 QStringList(2, QStringLiteral("您确定要清空已经填写的主要成就与贡献文档吗？")));
        QVERIFY(extra->value(QStringLiteral("主要成就文档")).toByteArray().isEmpty());
        editor->saveAction()->evaluate();
        QVERIFY(editor->saveAction()->isEnabled());
        // The editor's record is already empty, yet the table still holds the old bytes. Only the
        // save below carries the change over, and it stores NULL, not an empty blob.
        QCOMPARE(c.scalar(QStringLiteral("SELECT hex(主要成就文档) FROM 候选人补充信息 WHERE 候选人ID = 1")).toString(),
                 QStringLiteral("0102"));
        editor->ActionSaveExecute();
        QVERIFY(c.scalar(QStringLiteral("SELECT 主要成就文档 FROM 候选人补充信息 WHERE 候选人ID = 1")).isNull());
    }
};

} // namespace

// The test class has internal linkage, so other source files can create it only through this
// function.
std::unique_ptr<QObject> makePrintListPageTest() { return std::make_unique<PrintListPageTest>(); }

#include "PrintListPageTest.moc"
