#include "TPageSendtoOvra.h"

#include "Action.h"
#include "ActionBar.h"
#include "CompletenessCheck.h"
#include "DBGrid.h"
#include "GridSelection.h"
#include "InstallationConfig.h"
#include "PageProgress.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ovra::exchange {

using shell::TGlobalData;

TPageSendtoOvra::TPageSendtoOvra(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCandList = new db::RecordSet(data->connection(), this);
    QueryCandList->setSql(QStringLiteral("SELECT *\n  FROM 候选人\n WHERE 是否删除='否'"));
    QueryCandList->setReadOnly(true);

    auto *box = new QGroupBox(QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"), this);
    auto *boxLayout = new QVBoxLayout(box);
    DBGrid1 = new widgets::DBGrid(box);
    DBGrid1->setMultiSelect(true);
    memoLog = new QPlainTextEdit(box);
    memoLog->setReadOnly(true);
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    boxLayout->addWidget(DBGrid1, 3);
    boxLayout->addWidget(memoLog, 2);
    progressBar = new QProgressBar(this);
    progressBar->hide();

    ActionSelectAll = new widgets::Action(QStringLiteral("全选"), QStringLiteral("check"), this, [this] { ActionSelectAllExecute(); },
                                          [this] { return !GridSelection::allSelected(DBGrid1, QueryCandList); });
    ActionSelectNone = new widgets::Action(QStringLiteral("不选"), QStringLiteral("cancel"), this, [this] { ActionSelectNoneExecute(); },
                                           [this] { return GridSelection::selectedCount(DBGrid1) > 0; });
    // the command is 验证数据; its button reads 数据校验
    ActionSave = new widgets::Action(QStringLiteral("数据校验"), QStringLiteral("ok"), this, [this] { ActionSaveExecute(); },
                                     [this] { return GridSelection::selectedCount(DBGrid1) > 0; });
    ActionSave->setToolTip(QStringLiteral("验证数据"));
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

void TPageSendtoOvra::ActionSelectAllExecute() { GridSelection::selectAll(DBGrid1, QueryCandList); }

void TPageSendtoOvra::ActionSelectNoneExecute() { GridSelection::selectNone(DBGrid1); }

void TPageSendtoOvra::ActionSaveExecute()
{
    memoLog->clear();
    const QList<qint64> ids = GridSelection::selectedIds(DBGrid1, QueryCandList);
    PageProgress progress(progressBar);
    CompletenessCheck check(TGlobalData::instance()->connection(),
                            shell::InstallationConfig::current().databasePassword());
    check.setProgress(&progress);
    check.run(ids, [this](const QString &line) { memoLog->appendPlainText(line); });
}

} // namespace ovra::exchange
