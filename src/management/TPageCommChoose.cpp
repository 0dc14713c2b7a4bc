/*
 * Shows all candidates not marked as deleted in one searchable grid where only the group column
 * can be edited. The column looks up names in QueryCommittee but stores the group's UUID in the
 * candidate row. Edits gather in the cached CDSCandList until the save or cancel action passes
 * that set to a SaveUnit. ActionSaveUpdate is the shared test for unsaved work: it enables both
 * actions and makes CloseQuery ask.
 */
#include "TPageCommChoose.h"

#include "Action.h"
#include "ActionBar.h"
#include "CommitteeKeeper.h"
#include "DBGrid.h"
#include "GridSearchBox.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "SaveUnit.h"
#include "TGlobalData.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace ovra::management {

using shell::TGlobalData;
using widgets::GridColumn;

TPageCommChoose::TPageCommChoose(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    CDSCandList = new db::RecordSet(data->connection(), this);
    CDSCandList->setSql(QStringLiteral("SELECT ID, 姓名, 性别 ,拟提名学部ID, 遴选委员会UUID\nFROM 候选人\nWHERE 是否删除='否'"));
    CDSCandList->setUpdateTable(QStringLiteral("候选人"));
    // Caching is what lets many rows be changed before one save; changeCount in ActionSaveUpdate
    // relies on it.
    CDSCandList->setCachedUpdates(true);
    // Leaves 遴选委员会UUID as the one selected column that can be written.
    for (const char *column : {"ID", "姓名", "性别", "拟提名学部ID"})
        CDSCandList->setColumnReadOnly(QString::fromUtf8(column));
    QueryCommittee = new db::RecordSet(data->connection(), this);
    QueryCommittee->setSql(QStringLiteral("Select * from 遴选委员会"));
    QueryCommittee->setReadOnly(true);

    auto *box = new QGroupBox(QStringLiteral("候选人列表"), this);
    DBGrid1 = new widgets::DBGrid(box);
    ActionSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this, [this] { ActionSaveExecute(); },
                                     [this] { return ActionSaveUpdate(); });
    ActionCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                       [this] { ActionCancelExecute(); }, [this] { return ActionSaveUpdate(); });
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(new widgets::GridSearchBox(DBGrid1, box));
    boxLayout->addWidget(DBGrid1);
    boxLayout->addLayout(widgets::ActionBar::create(box, {ActionSave, ActionCancel}));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);

    // Create
    CDSCandList->open();
    QueryCommittee->open();
    const QString grouping = data->ReadSetting(QStringLiteral("是否分组"));
    // The filter also narrows the lookup column below, since that column draws its names from this
    // set.
    QueryCommittee->setFilter([grouping](const db::RecordSet::RowView &row) {
        return CommitteeKeeper::groupShown(grouping, row.value(QStringLiteral("名称")).toString());
    });
    QueryCommittee->setFiltered(true);
    // The group lookup stores and matches 遴选委员会UUID while showing 名称; asEditable is set on this
    // column alone.
    DBGrid1->setSource(CDSCandList,
                       {GridColumn::plain(QStringLiteral("姓名"), 10), GridColumn::plain(QStringLiteral("性别"), 2),
                        GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
                                           data->QueryAllDepartment, QStringLiteral("ID"), QStringLiteral("名称"), 28),
                        GridColumn::lookup(QStringLiteral("委员会分组"), QStringLiteral("遴选委员会UUID"), QueryCommittee,
                                           QStringLiteral("遴选委员会UUID"), QStringLiteral("名称"), 20)
                            .asEditable()});
    // Comes last, because the enabling conditions read the record set opened above.
    widgets::Action::updateAll();
}

bool TPageCommChoose::ActionSaveUpdate() const
{
    // A row still in editing is tested apart from the cached changes, so the actions are enabled
    // during the first edit too.
    return CDSCandList->changeCount() > 0 || CDSCandList->state() == db::DataSetState::Edit ||
           CDSCandList->state() == db::DataSetState::Insert;
}

bool TPageCommChoose::CloseQuery()
{
    // Without unsaved work the page closes unasked; otherwise the user's answer is returned, and
    // nothing is saved here.
    if (!ActionSaveUpdate())
        return true;
    return widgets::Dialogs::confirm(QStringLiteral("委员会分组尚未保存，要继续吗？"), this);
}

void TPageCommChoose::ActionSaveExecute()
{
    db::SaveUnit unit(TGlobalData::instance()->connection());
    unit.add(CDSCandList);
    unit.save();
}

void TPageCommChoose::ActionCancelExecute()
{
    // Cancelling goes through a unit, as saving does, because the pending work is a set of cached
    // rows and not just the current one.
    db::SaveUnit unit(TGlobalData::instance()->connection());
    unit.add(CDSCandList);
    unit.cancel();
}

} // namespace ovra::management
