#include "Connection.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "EditorTabCatalog.h"
#include "GuiTestSupport.h"
#include "PageCatalog.h"
#include "PageControl.h"
#include "PageRegistry.h"
#include "TBaseTab.h"
#include "TFormMain.h"
#include "TFormSplash.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

// Rows of every list of the toured candidate, so that each tab shows content.
void fillLists(db::Connection &c)
{
    const char *rows[] = {
        "INSERT INTO 候选人所属党派 (候选人ID, 增选年度, 序号, 党派ID, 党派名称, 起始日期, 截止日期, 党内职务) "
        "VALUES (1, '2027', 1, 1, '中国共产党', '1988.6', '至今', '支部书记')",
        "INSERT INTO 候选人主要学历 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 国家ID, 学校, 专业) "
        "VALUES (1, '2027', 1, '1983.9', '1987.7', 1, '清华大学', '水利水电工程')",
        "INSERT INTO 候选人主要学历 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 国家ID, 学校, 专业) "
        "VALUES (1, '2027', 2, '1987.9', '1992.7', 1, '河海大学', '水工结构工程')",
        "INSERT INTO 候选人主要经历 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 国家ID, 单位, 行政职务, 技术职务) "
        "VALUES (1, '2027', 1, '1992.8', '至今', 1, '中国水利水电科学研究院', '副院长', '研究员')",
        "INSERT INTO 候选人主要兼职 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 单位名称, 职务) "
        "VALUES (1, '2027', 1, '2010.1', '至今', '中国水利学会', '副理事长')",
        "INSERT INTO 候选人社会职务 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 单位, 类别, 身份及职务) "
        "VALUES (1, '2027', 1, '2018.3', '2023.3', '政协', '全国', '委员')",
        "INSERT INTO 候选人科技奖项 (候选人ID, 增选年度, 序号, 获奖年份, 奖项名称, 获奖类别, 获奖等级, 排名, 主要贡献) "
        "VALUES (1, '2027', 1, '2015', '高坝抗震关键技术', '国家科技进步奖', '二等奖', '第一', '提出抗震设计方法并主持工程应用')",
        "INSERT INTO 候选人发明专利 (候选人ID, 增选年度, 序号, 年份, 名称, 专利类型, 专利号, 排名) "
        "VALUES (1, '2027', 1, '2012', '一种混凝土坝温控方法', '发明专利', 'ZL201210000001.X', '第一')",
        "INSERT INTO 候选人论文专著 (候选人ID, 增选年度, 序号, 发表年份, 著作名称, 发表刊物, 排名, 通讯作者) "
        "VALUES (1, '2027', 1, '2016', '高混凝土坝抗震分析', '水利学报', '第一', '是')",
        "INSERT INTO 候选人主要成果 (候选人ID, 增选年度, 序号, 成果简介, 个人主要贡献) "
        "VALUES (1, '2027', 1, '主持300米级高坝抗震设计', '技术负责人')",
    };
    for (const char *sql : rows)
        c.exec(QString::fromUtf8(sql));
}

// A screenshot of every tab of the editor.
void tourTabs(QWidget *window, candidates::TPageCandEdit *editor)
{
    widgets::PageControl *tabs = editor->pageControl();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QTest::qWait(10);
        test::GuiEnvironment::saveScreenshot(window, QStringLiteral("编辑候选人-") + tabs->tabText(i));
    }
    tabs->setCurrentIndex(0);
}

// What a page must look like in its screenshot.
void checkLooks(shell::TBasePage *page)
{
    if (auto *list = qobject_cast<candidates::TPageCandList *>(page)) {
        widgets::DBGrid *grid = list->grid();
        QVERIFY2(!grid->horizontalScrollBar()->isVisible(), "the candidate list scrolls sideways");
        const int digit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        QCOMPARE(grid->columnWidth(0), 10 * digit + 16); // 姓名, 10 characters
        QVERIFY(grid->horizontalHeader()->sectionViewportPosition(5) + grid->columnWidth(5) ==
                grid->viewport()->width()); // 拟提名学部 fills the rest
        for (int r = 0; r < grid->model()->rowCount(); ++r) // no department name cut
            QVERIFY(grid->columnWidth(5) > grid->fontMetrics().horizontalAdvance(grid->model()->index(r, 5).data().toString()));
    }
    if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(page)) {
        widgets::PageControl *tabs = editor->pageControl();
        QCOMPARE(tabs->count(), int(candidates::EditorTabCatalog::factories().size()));
        QSet<int> lines;
        for (int i = 0; i < tabs->count(); ++i) {
            const QAbstractButton *tab = tabs->tabButton(i);
            QVERIFY2(tab->isVisible() && tabs->tabStrip()->rect().contains(tab->geometry()), qPrintable(tab->text()));
            lines.insert(tab->y());
        }
        QVERIFY2(lines.size() > 1, "the tab strip does not wrap");
    }
}

// Opens every registered page, the setup dialog, the splash and the pledge
// on the fixture database and keeps a screenshot of each in build/screens.
class PageTourTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageOpensWithoutAnError()
    {
        test::GuiEnvironment env;
        app::PageCatalog::registerEditorTabs();
        fillLists(env.data().connection());
        env.setChannel("2");
        env.data().WriteSetting("遴选部门ID", "82");
        Dialogs::clearShown();
        shell::TFormMain main;
        main.show();
        QTest::qWait(50);
        for (int i = 0; i < shell::PageRegistry::count(); ++i) {
            const shell::TPageInfo &info = shell::PageRegistry::at(i);
            main.NewPage(info.ID, info.Tag < 0 ? 1 : info.Tag, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(20);
            QCOMPARE(main.tabCaption(0), info.Name);
            checkLooks(main.currentPage());
            test::GuiEnvironment::saveScreenshot(&main, info.ID);
            if (auto *editor = qobject_cast<candidates::TPageCandEdit *>(main.currentPage()))
                tourTabs(&main, editor);
        }
        bool shown = false;
        test::onNextModal([&](QWidget *dialog) {
            test::GuiEnvironment::saveScreenshot(dialog, QStringLiteral("系统设置-对话框"));
            shown = true;
            static_cast<QDialog *>(dialog)->reject();
        });
        main.ShowDialog(QStringLiteral("系统设置"));
        QVERIFY(shown);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        main.hide();
        candidates::EditorTabCatalog::clear();
    }

    void splashAndPledge()
    {
        shell::TFormSplash splash;
        splash.show();
        QTest::qWait(20);
        test::GuiEnvironment::saveScreenshot(&splash, QStringLiteral("splash"));
        splash.showPledge();
        QTest::qWait(20);
        test::GuiEnvironment::saveScreenshot(&splash, QStringLiteral("pledge"));
    }
};

} // namespace

std::unique_ptr<QObject> makePageTourTest() { return std::make_unique<PageTourTest>(); }

#include "PageTourTest.moc"
