#include "TPageSend.h"

#include "Action.h"
#include "ActionBar.h"
#include "DBGrid.h"
#include "Dialogs.h"
#include "GridSelection.h"
#include "InstallationConfig.h"
#include "PackageExport.h"
#include "PageProgress.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ovra::exchange {

using shell::TGlobalData;

TPageSend::TPageSend(QWidget *owner, int tag) : TBasePage(owner, tag)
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
    progressBar = new QProgressBar(this);
    progressBar->hide();

    ActionSelectAll = new widgets::Action(QStringLiteral("全选"), QStringLiteral("check"), this, [this] { ActionSelectAllExecute(); },
                                          [this] { return !GridSelection::allSelected(DBGrid1, QueryCandList); });
    ActionSelectNone = new widgets::Action(QStringLiteral("不选"), QStringLiteral("cancel"), this, [this] { ActionSelectNoneExecute(); },
                                           [this] { return GridSelection::selectedCount(DBGrid1) > 0; });
    ActionSave = new widgets::Action(QStringLiteral("导出"), QStringLiteral("export"), this, [this] { ActionSaveExecute(); },
                                     [this] { return GridSelection::selectedCount(DBGrid1) > 0; });
    QHBoxLayout *buttons = widgets::ActionBar::create(this, {ActionSelectAll, ActionSelectNone, ActionSave});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addWidget(progressBar);
    layout->addLayout(buttons);

    QueryCandList->open();
    GridSelection::showCandidates(DBGrid1, QueryCandList, data->QueryAllDepartment);
    for (widgets::Action *a : {ActionSelectAll, ActionSelectNone, ActionSave})
        a->evaluate();
}

void TPageSend::ActionSelectAllExecute() { GridSelection::selectAll(DBGrid1, QueryCandList); }

void TPageSend::ActionSelectNoneExecute() { GridSelection::selectNone(DBGrid1); }

void TPageSend::ActionSaveExecute()
{
    // the dialog adds the suffix, so its replace question names the file written
    const QString path = widgets::Dialogs::saveFileName(QStringLiteral("导出数据到文件"), QString(),
                                                        QStringLiteral("数据文件 (*.mdb);;全部文件 (*.*)"), this,
                                                        QStringLiteral("mdb"));
    if (path.isEmpty())
        return;
    const QList<qint64> ids = GridSelection::selectedIds(DBGrid1, QueryCandList);
    PageProgress progress(progressBar);
    PackageExport exporter(TGlobalData::instance()->connection(),
                           shell::InstallationConfig::current().databasePassword());
    exporter.setProgress(&progress);
    exporter.write(ids, path);
    widgets::Dialogs::information(QStringLiteral("数据导出成功"), this);
}

} // namespace ovra::exchange
