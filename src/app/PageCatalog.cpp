#include "PageCatalog.h"

#include "EditorTabCatalog.h"
#include "PageRegistry.h"
#include "TPageCandAdd.h"
#include "TPageCandEdit.h"
#include "TPageCandList.h"
#include "TPageIndex.h"
#include "TPageSetup.h"
#include "TTabCompanySugg.h"
#include "TTabExperience.h"
#include "TTabFruit.h"
#include "TTabPaper.h"
#include "TTabPartTimeJob.h"
#include "TTabParty.h"
#include "TTabPatent.h"
#include "TTabPrize.h"
#include "TTabPromise.h"
#include "TTabSchoolRecord.h"
#include "TTabSocietyJob.h"
#include "TTabSugg2.h"

namespace ovra::app {

using shell::PageRegistry;
using shell::TBasePage;
using shell::TPageUsage;

void PageCatalog::registerAll()
{
    const auto any = shell::TPageUsages(TPageUsage::puAny);
    const auto index = &TBasePage::create<shell::TPageIndex>;
    PageRegistry::clear();
    PageRegistry::RegisterPage(QStringLiteral("TOP"), QString(), QStringLiteral("首页"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("候选人提名"), QStringLiteral("TOP"), QStringLiteral("候选人提名"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("提名管理"), QStringLiteral("TOP"), QStringLiteral("提名管理"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("打印功能"), QStringLiteral("TOP"), QStringLiteral("打印功能"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("系统功能"), QStringLiteral("TOP"), QStringLiteral("数据交互"), index, -1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("新增候选人"), QStringLiteral("候选人提名"), QStringLiteral("新增候选人"),
                               &TBasePage::create<candidates::TPageCandAdd>, 1, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("候选人列表"), QStringLiteral("候选人提名"), QStringLiteral("候选人列表"),
                               &TBasePage::create<candidates::TPageCandList>, 0, any, 0);
    PageRegistry::RegisterPage(QStringLiteral("编辑候选人"), QStringLiteral("候选人提名"), QStringLiteral("候选人信息"),
                               &TBasePage::create<candidates::TPageCandEdit>, -1, any, -1);
    // The pages of the later waves join here in their places as they are built.
    PageRegistry::RegisterPage(QStringLiteral("系统设置"), QStringLiteral("候选人提名"), QStringLiteral("提名设置"),
                               &TBasePage::create<management::TPageSetup>, 3, any, 0);
}

namespace {
template <class Tab>
candidates::TBaseTab *makeTab(QWidget *owner, const QList<db::RecordSet *> &dataSets)
{
    return new Tab(owner, dataSets);
}
} // namespace

void PageCatalog::registerEditorTabs()
{
    using candidates::EditorTabCatalog;
    EditorTabCatalog::clear();
    EditorTabCatalog::add(&makeTab<candidates::TTabParty>);
    EditorTabCatalog::add(&makeTab<candidates::TTabSchoolRecord>);
    EditorTabCatalog::add(&makeTab<candidates::TTabExperience>);
    EditorTabCatalog::add(&makeTab<candidates::TTabPartTimeJob>);
    EditorTabCatalog::add(&makeTab<candidates::TTabSocietyJob>);
    // "主要成就" joins here with the office suite
    EditorTabCatalog::add(&makeTab<candidates::TTabPrize>);
    EditorTabCatalog::add(&makeTab<candidates::TTabPatent>);
    EditorTabCatalog::add(&makeTab<candidates::TTabPaper>);
    EditorTabCatalog::add(&makeTab<candidates::TTabFruit>);
    EditorTabCatalog::add(&makeTab<candidates::TTabPromise>);
    EditorTabCatalog::add(&makeTab<candidates::TTabCompanySugg>);
    EditorTabCatalog::add(&makeTab<candidates::TTabSugg2>);
}

} // namespace ovra::app
