#include "TPagePrintList.h"

#include "Action.h"
#include "ActionBar.h"
#include "CandidateListPrint.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "GridSelection.h"
#include "RecordSet.h"
#include "TGlobalData.h"
#include "office/OfficeSession.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ovra::printing {

using exchange::GridSelection;
using shell::TGlobalData;

TPagePrintList::TPagePrintList(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCandList = new db::RecordSet(data->connection(), this);
    QueryCandList->setSql(QStringLiteral("SELECT *\n  FROM 候选人\n WHERE 是否删除='否'"));
    QueryCandList->setReadOnly(true);

    auto *box = new QGroupBox(QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"), this);
    auto *boxLayout = new QVBoxLayout(box);
    DBGrid1 = new widgets::DBGrid(box);
    DBGrid1->setMultiSelect(true);
    boxLayout->addWidget(DBGrid1);

    ActionSelectAll = new widgets::Action(QStringLiteral("全选"), QStringLiteral("check"), this,
                                          [this] { ActionSelectAllExecute(); },
                                          [this] { return !GridSelection::allSelected(DBGrid1, QueryCandList); });
    ActionSelectNone = new widgets::Action(QStringLiteral("不选"), QStringLiteral("cancel"), this,
                                           [this] { ActionSelectNoneExecute(); },
                                           [this] { return GridSelection::selectedCount(DBGrid1) > 0; });
    ActionPrint = new widgets::Action(QStringLiteral("打印"), QStringLiteral("print"), this,
                                      [this] { ActionPrintExecute(); },
                                      [this] { return GridSelection::selectedCount(DBGrid1) > 0; });
    QHBoxLayout *buttons = widgets::ActionBar::create(this, {ActionSelectAll, ActionSelectNone, ActionPrint});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);

    QueryCandList->open();
    GridSelection::showCandidates(DBGrid1, QueryCandList, data->QueryAllDepartment);
    // the grid marks its current row; a list starts with nothing marked
    GridSelection::selectNone(DBGrid1);
    for (widgets::Action *a : {ActionSelectAll, ActionSelectNone, ActionPrint})
        a->evaluate();
}

void TPagePrintList::ActionSelectAllExecute() { GridSelection::selectAll(DBGrid1, QueryCandList); }

void TPagePrintList::ActionSelectNoneExecute() { GridSelection::selectNone(DBGrid1); }

void TPagePrintList::ActionPrintExecute()
{
    TGlobalData *data = TGlobalData::instance();
    const QList<qint64> ids = GridSelection::selectedIds(DBGrid1, QueryCandList);
    CandidateListPrint::Result result;
    const bool done = widgets::ErrorReporter::run(
        [&] {
            result = CandidateListPrint::make(office::OfficeSession::shared(), *data->QueryTemp,
                                              data->ReadSetting(QStringLiteral("遴选部门类别ID")), ids, m_folder);
        },
        this);
    if (!done)
        return;
    m_lastSaved = result.savedPath;
    if (!result.shown)
        widgets::Dialogs::information(
            QStringLiteral("候选人名单已保存到“%1”。").arg(QDir::toNativeSeparators(result.savedPath)), this);
}

} // namespace ovra::printing
