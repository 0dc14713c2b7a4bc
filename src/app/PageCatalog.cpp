/*
 * Fills the page registry with the program's page tree and connects modules that do not call each
 * other directly. Each entry gives a page its name, the name of its parent, a text and a function
 * that creates it, so no page is built here. The menu pages come first and the working pages then
 * refer to them by name. The statistics page also receives its spreadsheet export here, and the
 * editor's tabs are set up by a separate call.
 */
#include "PageCatalog.h"

#include "EditorTabCatalog.h"
#include "PageRegistry.h"
#include "TPageBackup.h"
#include "TPageCandAdd.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TPageChooseSugg.h"
#include "TPageCommChoose.h"
#include "TPageCommInfo.h"
#include "TPageCommittee.h"
#include "TPageIndex.h"
#include "TPageNamedUnitList.h"
#include "TPagePrintOne.h"
#include "TPagePrintList.h"
#include "TPageReceive.h"
#include "TPageSend.h"
#include "TPageSendtoOvra.h"
#include "TPageSetup.h"
#include "TPageStats.h"
#include "TExcelReport.h"
#include "OfficeSession.h"

namespace ovra::app {

using shell::PageRegistry;
using shell::TBasePage;
using shell::TPageUsage;

void PageCatalog::registerAll()
{
    // The usage set of the pages that are not tied to a particular use; the menu pages and most
    // working pages share it.
    const auto any = shell::TPageUsages(TPageUsage::puAny);
    // A pointer to the creating function, not a page. The top page and the four menus below it
    // share this one, so they differ only in their registered names and texts.
    const auto index = &TBasePage::create<shell::TPageIndex>;
    // Starts from an empty registry, so a repeated call does not add the pages a second time.
    PageRegistry::clear();
    // The root of the tree: its parent name is empty, and the four menus that follow name "TOP" as
    // theirs.
    PageRegistry::RegisterPage(QStringLiteral("TOP"), QString(), QStringLiteral("首页"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("候选人提名"), QStringLiteral("TOP"), QStringLiteral("候选人提名"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("提名管理"), QStringLiteral("TOP"), QStringLiteral("提名管理"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("打印功能"), QStringLiteral("TOP"), QStringLiteral("打印功能"), index, -1, any, 0);
    // Name and text differ here. Pages below this menu must give 系统功能 as their parent, not the
    // 数据交互 of the text.
    PageRegistry::RegisterPage(QStringLiteral("系统功能"), QStringLiteral("TOP"), QStringLiteral("数据交互"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("新增候选人"), QStringLiteral("候选人提名"), QStringLiteral("新增候选人"),
                               &TBasePage::create<candidates::TPageCandAdd>, 1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("候选人列表"), QStringLiteral("候选人提名"), QStringLiteral("候选人列表"),
                               &TBasePage::create<candidates::TPageCandList>, 0, any, 0);
    // The only entry with -1 as its last argument; the others pass 0.
    PageRegistry::RegisterPage(QStringLiteral("编辑候选人"), QStringLiteral("候选人提名"), QStringLiteral("候选人信息"),
                               &TBasePage::create<candidates::TPageCandEdit>, -1, any, -1);
    // The pages of the later waves join here in their places as they are built.
    const auto choosing = shell::TPageUsages(TPageUsage::puUnit) | TPageUsage::puChoose;
    // The runs of spaces belong to the text alone; the name in the first argument has none, and a
    // lookup by name must leave them out.
    PageRegistry::RegisterPage(QStringLiteral("学术团体、推荐部门（单位）列表"), QStringLiteral("提名管理"),
                               QStringLiteral("      学术团体、      推荐部门（单位）列表"),
                               &TBasePage::create<management::TPageNamedUnitList>, 6, choosing, 0);
    PageRegistry::RegisterPage(QStringLiteral("遴选部门信息"), QStringLiteral("提名管理"), QStringLiteral("遴选部门信息"),
                               &TBasePage::create<management::TPageCommInfo>, 7, choosing, 0);
    PageRegistry::RegisterPage(QStringLiteral("提名（推荐）委员会"), QStringLiteral("提名管理"),
                               QStringLiteral("提名（推荐）委员会"), &TBasePage::create<management::TPageCommittee>, 8,
                               choosing, 0);
    PageRegistry::RegisterPage(QStringLiteral("委员会分组"), QStringLiteral("提名管理"), QStringLiteral("委员会分组"),
                               &TBasePage::create<management::TPageCommChoose>, 9, choosing, 0);
    PageRegistry::RegisterPage(QStringLiteral("提名意见"), QStringLiteral("提名管理"), QStringLiteral("提名意见"),
                               &TBasePage::create<management::TPageChooseSugg>, 10, choosing, 0);
    PageRegistry::RegisterPage(QStringLiteral("统计分析"), QStringLiteral("提名管理"), QStringLiteral("统计分析"),
                               &TBasePage::create<management::TPageStats>, 12, any, 0);
    // Hands the export to the statistics page as a function, so that page needs no knowledge of
    // the printing and office modules. The lambda captures nothing and can therefore be kept and
    // called at any later time.
    management::TPageStats::setSpreadsheetWriter([](const QString &path, const QList<QVariantList> &rows) {
        // Made anew for each export, and the shared office session is first asked for here, when
        // an export runs, not while the pages are registered.
        printing::TExcelReport report(office::OfficeSession::shared(), QString());
        report.FillSheet(1, rows, 1, 1);
        // Saved after filling and before showing, so the file at path already holds the rows when
        // the report is shown.
        report.SaveAs(path);
        report.Show();
    });
    // Despite its name this page hangs below 候选人提名, not below 系统功能; the second argument decides
    // the place, not the position in this list.
    PageRegistry::RegisterPage(QStringLiteral("系统设置"), QStringLiteral("候选人提名"), QStringLiteral("提名设置"),
                               &TBasePage::create<management::TPageSetup>, 3, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("打印候选人名单"), QStringLiteral("打印功能"), QStringLiteral("打印候选人名单"),
                               &TBasePage::create<printing::TPagePrintList>, 2, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("打印提名书"), QStringLiteral("打印功能"), QStringLiteral("打印提名书"),
                               &TBasePage::create<printing::TPagePrintOne>, 11, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("数据存盘"), QStringLiteral("系统功能"), QStringLiteral("数据存盘"),
                               &TBasePage::create<exchange::TPageSend>, 4, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("数据读取"), QStringLiteral("系统功能"), QStringLiteral("数据读取"),
                               &TBasePage::create<exchange::TPageReceive>, 5, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("数据校验"), QStringLiteral("系统功能"), QStringLiteral("数据校验"),
                               &TBasePage::create<exchange::TPageSendtoOvra>, 4, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("数据备份与恢复"), QStringLiteral("系统功能"), QStringLiteral("数据备份与恢复"),
                               &TBasePage::create<management::TPageBackup>, 13, any, 0);
}

// Not part of registerAll: a program that needs the editor's tabs has to call both.
void PageCatalog::registerEditorTabs() { candidates::EditorTabCatalog::useEnteredTabs(); }

} // namespace ovra::app
