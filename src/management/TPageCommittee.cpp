/*
 * Maintains the committee groups and their members, and switches between grouped and single-group
 * mode. QueryCommittee is the master: its row signals call followGroup, which re-opens QueryMember
 * for the current group's CommID. Inserts, edits and saves go through the two record sets, whose
 * hooks fill new rows and check rows before a post. Deletes and the mode switch go through
 * CommitteeKeeper instead, so the affected set has to be re-read afterwards. The 是否分组 setting
 * drives the row filter, the checks and which actions are enabled.
 */
#include "TPageCommittee.h"

#include "Action.h"
#include "ActionBar.h"
#include "CommitteeKeeper.h"
#include "ConstraintText.h"
#include "DBGrid.h"
#include "DbError.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovra::management {

using shell::TGlobalData;
using widgets::Dialogs;
using widgets::GridColumn;

namespace {
const QString kName = QStringLiteral("名称");

// Reads the setting at each call, so the action conditions and checks see a switched mode without
// the page keeping a copy.
QString setting(const char *key) { return TGlobalData::instance()->ReadSetting(QString::fromUtf8(key)); }

// a refused post in the user's words; the row stays in editing
template <class Work>
void postTranslated(const QString &table, const db::ConstraintText::Captions &captions, Work work)
{
    // Only db::DbError is caught; other exceptions pass through unchanged. The error is thrown
    // again with new text, so whatever the caller does after the post is skipped.
    try {
        work();
    } catch (const db::DbError &e) {
        // a missing value keeps the page's own wording; a refused one is explained
        const QString text = e.message().contains(QLatin1String("constraint failed"))
                                 ? db::ConstraintText::withExplanation(TGlobalData::instance()->connection(),
                                                                       e.message(), table, captions)
                                 : e.message();
        // code 0: the box shows the text as it stands
        throw db::DbError(CommitteeKeeper::translatePostError(text), 0);
    }
}
} // namespace

TPageCommittee::TPageCommittee(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCommittee = new db::RecordSet(data->connection(), this);
    // the key once, under its alias: a column shown twice could not be written back
    QueryCommittee->setSql(QStringLiteral(
        "SELECT ID AS CommID, 遴选委员会UUID, 增选年度, 遴选部门ID, 序号, 名称, 投票人数\nFROM 遴选委员会\nORDER BY 序号"));
    QueryCommittee->setUpdateTable(QStringLiteral("遴选委员会"));
    QueryCommittee->setEngineAssignedKeys(true);
    QueryMember = new db::RecordSet(data->connection(), this);
    // CommID is the alias under which the group query returns its key; followGroup copies it into
    // this parameter.
    QueryMember->setSql(QStringLiteral("SELECT * \nFROM 遴选委员会成员 \nWHERE 遴选委员会ID=:CommID\nORDER BY 序号"));
    QueryMember->setUpdateTable(QStringLiteral("遴选委员会成员"));
    QueryMember->setEngineAssignedKeys(true);

    GroupBoxMode = new QGroupBox(QStringLiteral("提名委员会是否分组"), this);
    RBDoGroup = new QRadioButton(QStringLiteral("分组"), GroupBoxMode);
    RBNotGroup = new QRadioButton(QStringLiteral("不分组"), GroupBoxMode);
    // Enabled only when the chosen button differs from the stored setting. With "1" stored,
    // checking 不分组 enables it, and going back to 分组 disables it again.
    ActionIsGroupingSave = new widgets::Action(
        QStringLiteral("保存"), QStringLiteral("save"), this, [this] { ActionIsGroupingSaveExecute(); }, [this] {
            const bool grouping = setting("是否分组") == QLatin1String("1");
            return (RBDoGroup->isChecked() && !grouping) || (RBNotGroup->isChecked() && grouping);
        });
    auto *modeRow = new QHBoxLayout(GroupBoxMode);
    modeRow->addWidget(RBDoGroup);
    modeRow->addWidget(RBNotGroup);
    modeRow->addStretch(1);
    modeRow->addLayout(widgets::ActionBar::create(GroupBoxMode, {ActionIsGroupingSave}));

    ActionGroupAppend = new widgets::Action(QStringLiteral("新增"), QStringLiteral("add"), this,
                                            [this] { ActionGroupAppendExecute(); },
                                            [this] { return ActionGroupAppendUpdate(); });
    // Deleting needs all that appending needs, and a row. The default group therefore cannot be
    // deleted here, nor can any group in single-group mode or during an edit.
    ActionGroupDelete = new widgets::Action(
        QStringLiteral("删除"), QStringLiteral("delete"), this, [this] { ActionGroupDeleteExecute(); },
        [this] { return ActionGroupAppendUpdate() && !QueryCommittee->isEmpty(); });
    ActionGroupSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this,
                                          [this] { ActionGroupSaveExecute(); },
                                          [this] { return editing(QueryCommittee); });
    ActionGroupCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                            [this] { ActionGroupCancelExecute(); },
                                            [this] { return editing(QueryCommittee); });
    ActionMemberAppend = new widgets::Action(QStringLiteral("新增"), QStringLiteral("add"), this,
                                             [this] { ActionMemberAppendExecute(); },
                                             [this] { return ActionMemberAppendUpdate(); });
    // Builds on the append condition too: the group must be saved, and no member may be in
    // editing.
    ActionMemberDelete = new widgets::Action(
        QStringLiteral("删除"), QStringLiteral("delete"), this, [this] { ActionMemberDeleteExecute(); },
        [this] { return ActionMemberAppendUpdate() && !QueryMember->isEmpty(); });
    ActionMemberSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this,
                                           [this] { ActionMemberSaveExecute(); },
                                           [this] { return editing(QueryMember); });
    ActionMemberCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                             [this] { ActionMemberCancelExecute(); },
                                             [this] { return editing(QueryMember); });

    GroupBoxGroup = new QGroupBox(QStringLiteral("提名委员会"), this);
    DBGridGroup = new widgets::DBGrid(GroupBoxGroup);
    // a small window scrolls the page rather than squeeze a grid to one row
    DBGridGroup->setMinimumRows(3);
    auto *groupLayout = new QVBoxLayout(GroupBoxGroup);
    groupLayout->addWidget(DBGridGroup);
    groupLayout->addLayout(widgets::ActionBar::create(
        GroupBoxGroup, {ActionGroupAppend, ActionGroupDelete, ActionGroupSave, ActionGroupCancel}));

    GroupBoxMember = new QGroupBox(QStringLiteral("提名委员会成员"), this);
    DBGridMember = new widgets::DBGrid(GroupBoxMember);
    DBGridMember->setMinimumRows(4);
    auto *memberLayout = new QVBoxLayout(GroupBoxMember);
    memberLayout->addWidget(DBGridMember);
    memberLayout->addLayout(widgets::ActionBar::create(
        GroupBoxMember, {ActionMemberAppend, ActionMemberDelete, ActionMemberSave, ActionMemberCancel}));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxMode);
    layout->addWidget(GroupBoxGroup, 2);
    layout->addWidget(GroupBoxMember, 3);

    // new rows and the checks before a post
    QueryCommittee->addHook(db::RecordSetHook::OnNewRecord, [](db::RecordSet &set) {
        // Runs when a group row is appended. The UUID is made here, before the row is stored,
        // while CommID is not set because the engine assigns it.
        CommitteeKeeper keeper(*TGlobalData::instance());
        set.setValue(QStringLiteral("增选年度"), setting("提名年份"));
        set.setValue(QStringLiteral("遴选部门ID"), setting("遴选部门ID"));
        set.setValue(QStringLiteral("遴选委员会UUID"), CommitteeKeeper::newUuid());
        set.setValue(QStringLiteral("序号"), keeper.nextGroupNumber());
    });
    QueryCommittee->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &set) { checkGroup(set); });
    QueryMember->addHook(db::RecordSetHook::OnNewRecord, [this](db::RecordSet &set) {
        // Copies both the key and the UUID of the current group into the new member. This needs a
        // group that is already stored, which ActionMemberAppendUpdate ensures by refusing while a
        // group is in editing.
        const QVariant group = QueryCommittee->value(QStringLiteral("CommID"));
        set.setValue(QStringLiteral("增选年度"), setting("提名年份"));
        set.setValue(QStringLiteral("遴选委员会ID"), group);
        set.setValue(QStringLiteral("遴选委员会UUID"), QueryCommittee->value(QStringLiteral("遴选委员会UUID")));
        set.setValue(QStringLiteral("序号"),
                     CommitteeKeeper(*TGlobalData::instance()).nextMemberNumber(group.toLongLong()));
    });
    QueryMember->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &set) { checkMember(set); });

    // Create: in single-group mode the default group must be there, or no
    // member could be added and a new group would vanish behind the filter
    CommitteeKeeper(*data).ensureDefaultGroup();
    QueryCommittee->open();
    const QString grouping = setting("是否分组");
    (grouping == QLatin1String("1") ? RBDoGroup : RBNotGroup)->setChecked(true);
    // Filter and members are set up by direct calls, as the row signals are connected only below.
    applyModeFilter();
    followGroup();
    connect(QueryCommittee, &db::RecordSet::rowMoved, this,
            [this] { widgets::ErrorReporter::run([this] { followGroup(); }, this); });
    connect(QueryCommittee, &db::RecordSet::rowsReset, this,
            [this] { widgets::ErrorReporter::run([this] { followGroup(); }, this); });
    // once a group was chosen the caption names the current one, also after
    // a key move or the save of a new group
    connect(QueryCommittee, &db::RecordSet::rowMoved, this, [this] {
        if (m_memberCaptionFollows)
            DBGridGroupCellClick();
    });

    m_recommending =
        shell::SettingValue::toInteger(setting("遴选部门类别ID")) == nomination::NominatingChannel::SpecialGroup;
    if (m_recommending) {
        GroupBoxMode->setTitle(QStringLiteral("推荐委员会是否分组"));
        GroupBoxGroup->setTitle(QStringLiteral("推荐委员会"));
        GroupBoxMember->setTitle(QStringLiteral("推荐委员会成员"));
    }

    // 序号 is not editable: the new-row hook fills it, and checkGroup may replace it.
    DBGridGroup->setSource(QueryCommittee, {GridColumn::plain(QStringLiteral("序号"), 4),
                                            GridColumn::plain(kName, 24).asEditable(),
                                            GridColumn::plain(QStringLiteral("投票人数")).asEditable()});
    // The widths drop the fraction: 32 / 8 = 4, 128 / 8 = 16, and 100 / 8 = 12.5 becomes 12. The
    // last column stores 技术职称其他 under the bare caption ".".
    DBGridMember->setSource(
        QueryMember,
        // widths in pixels / 8: 序号 32, 工作单位 100, 专业 128, 技术职称 128, 委员会职务 128, "." 100
        {GridColumn::plain(QStringLiteral("序号"), 4), GridColumn::plain(QStringLiteral("姓名"), 10).asEditable(),
         GridColumn::plain(QStringLiteral("工作单位"), 12).asEditable(),
         GridColumn::plain(QStringLiteral("专业"), 16).asEditable(),
         GridColumn::lookup(QStringLiteral("技术职称"), QStringLiteral("技术职称ID"), data->QueryHighProfTitle,
                            QStringLiteral("ID"), QStringLiteral("名称"), 16)
             .asEditable(),
         GridColumn::plain(QStringLiteral("遴选委员会职务"), 16, QStringLiteral("委员会职务")).asEditable(),
         GridColumn::plain(QStringLiteral("技术职称其他"), 12, QStringLiteral(".")).asEditable()});
    connect(DBGridGroup, &QAbstractItemView::clicked, this, [this] { DBGridGroupCellClick(); });
    // Left to the end because the conditions read the sets, the buttons and the member grid
    // created above.
    widgets::Action::updateAll();
}

bool TPageCommittee::editing(const db::RecordSet *set)
{
    return set->state() == db::DataSetState::Edit || set->state() == db::DataSetState::Insert;
}

// Re-reads the set and returns to the same position, not to the same record. After deleting index
// 4 of five rows, four remain and clamp(4, 0, 3) gives 3, the new last row. An empty set is
// skipped, as std::clamp must not get an upper bound of -1 below its lower bound of 0.
void TPageCommittee::reopenAt(db::RecordSet *set, int index)
{
    set->close();
    set->open();
    if (!set->isEmpty())
        set->moveTo(std::clamp(index, 0, set->recordCount() - 1));
}

// The filter holds a copy of the mode read here, so this must be called again after each switch of
// the mode.
void TPageCommittee::applyModeFilter()
{
    const QString grouping = setting("是否分组");
    QueryCommittee->setFilter([grouping](const db::RecordSet::RowView &row) {
        return CommitteeKeeper::groupShown(grouping, row.value(kName).toString());
    });
    QueryCommittee->setFiltered(true);
}

// Points the member list at the current group and leaves it alone if that group is already loaded.
// The extra isNull comparison keeps a null key from passing as equal to a real one.
void TPageCommittee::followGroup()
{
    const QVariant group = QueryCommittee->isEmpty() ? QVariant() : QueryCommittee->value(QStringLiteral("CommID"));
    if (QueryMember->isActive() && QueryMember->param(QStringLiteral("CommID")) == group &&
        QueryMember->param(QStringLiteral("CommID")).isNull() == group.isNull())
        return;
    // Posting comes before closing and runs checkMember. If that throws, the old group's members
    // stay open and the parameter is unchanged.
    if (QueryMember->isActive())
        QueryMember->checkBrowseMode(); // a member being edited is saved as it stands
    QueryMember->close();
    // No group, or a group without a key yet, becomes -1. As -1 never equals a null key, the
    // members are read again at each call until a real key is there.
    QueryMember->setParam(QStringLiteral("CommID"), group.isNull() ? QVariant(qlonglong(-1)) : group);
    QueryMember->open();
}

// Runs before each post of a group. A missing name or a negative number of voters is refused by
// throwing, while a reserved number or name is replaced and the post may go on.
void TPageCommittee::checkGroup(db::RecordSet &set)
{
    if (set.field(kName).asString().isEmpty())
        throw db::DbError(CommitteeKeeper::translatePostError(QStringLiteral("Field '名称' must have a value")));
    // the number of voters bounds the votes: below 0 no count could be stored
    if (!set.isNull(QStringLiteral("投票人数")) && set.field(QStringLiteral("投票人数")).asInteger() < 0)
        throw db::DbError(QStringLiteral("投票人数不能为负数，请重新输入。"), 0);
    // Outside grouping mode number 0 and the name 不分组 are allowed, so the default group itself can
    // be posted.
    if (setting("是否分组") != QLatin1String("1"))
        return;
    // Null is tested first, so a missing number is not taken for 0.
    const bool zero = !set.isNull(QStringLiteral("序号")) && set.field(QStringLiteral("序号")).asInteger() == 0;
    const bool reserved = set.field(kName).asString() == CommitteeKeeper::defaultGroupName();
    if (!zero && !reserved)
        return;
    // Only a notice. A row with number 0 and the name 不分组 gets both replacements, 999 and 请输入名称; a
    // row with one of them keeps its other value.
    Dialogs::plain(QStringLiteral("分组模式下序号不能为'0'且组名不能为'不分组'"), this);
    if (zero)
        set.setValue(QStringLiteral("序号"), 999);
    if (reserved)
        set.setValue(kName, QStringLiteral("请输入名称"));
}

// The name is the one member item checked here; other refusals come from the post itself and are
// worded by postTranslated.
void TPageCommittee::checkMember(db::RecordSet &set)
{
    if (set.field(QStringLiteral("姓名")).asString().isEmpty())
        throw db::DbError(CommitteeKeeper::translatePostError(QStringLiteral("Field '姓名' must have a value")));
}

// Also the base of the delete condition, so a change here affects both buttons.
bool TPageCommittee::ActionGroupAppendUpdate() const
{
    // Looks at the current row only: in grouping mode the action goes off while the default group
    // is selected.
    const bool defaultGroup =
        !QueryCommittee->isEmpty() && QueryCommittee->value(kName).toString() == CommitteeKeeper::defaultGroupName();
    // single-group mode shows only the default group: a new one would not be seen
    const bool singleGroup = setting("是否分组") == QLatin1String("0");
    return !defaultGroup && !singleGroup && !editing(QueryCommittee);
}

// Besides answering, it switches the member grid on or off, so the grid follows each update of the
// actions. Members can be edited only under a group that exists and is not itself in editing.
bool TPageCommittee::ActionMemberAppendUpdate() const
{
    const bool enabled = !QueryCommittee->isEmpty() && !editing(QueryCommittee);
    DBGridMember->setEnabled(enabled);
    return enabled && !editing(QueryMember);
}

void TPageCommittee::ActionGroupAppendExecute()
{
    // append runs the new-row hook, so year, department, UUID and number are filled before the
    // user types.
    QueryCommittee->append();
    DBGridGroup->setFocus();
}

void TPageCommittee::ActionGroupDeleteExecute()
{
    if (!Dialogs::question(QStringLiteral("您确定要删除该条委员会分组信息吗？"), this))
        return;
    // The position is taken before the delete, as the re-read loses it. The keeper deletes by key
    // behind the record set, which shows the change only once it is opened again.
    const int index = QueryCommittee->currentIndex();
    CommitteeKeeper(*TGlobalData::instance()).deleteGroup(QueryCommittee->value(QStringLiteral("CommID")).toLongLong());
    reopenAt(QueryCommittee, index);
}

void TPageCommittee::ActionGroupSaveExecute()
{
    const int index = QueryCommittee->currentIndex();
    // A refused post throws here, so the re-read below is not reached and the typed row is not
    // lost.
    postTranslated(QStringLiteral("遴选委员会"), {}, [this] { QueryCommittee->post(); });
    reopenAt(QueryCommittee, index); // the new row's key comes with the reread
    // the member box is now the saved group's
    DBGridGroupCellClick();
}

void TPageCommittee::ActionGroupCancelExecute() { QueryCommittee->cancel(); }

// Asks once for both sets. The wording follows m_recommending, like the titles of the boxes.
bool TPageCommittee::CloseQuery()
{
    if (!editing(QueryCommittee) && !editing(QueryMember))
        return true;
    return Dialogs::confirm(QStringLiteral("%1信息尚未保存，要继续吗？")
                                .arg(m_recommending ? QStringLiteral("推荐委员会") : QStringLiteral("提名委员会")),
                            this);
}

// Asks, switches, then rebuilds the view. The radio buttons already show the wanted mode while the
// setting still holds the old one, and that difference also enables the action.
void TPageCommittee::ActionIsGroupingSaveExecute()
{
    // the switch rewrites every candidate: asked first, as nothing brings it back
    const QString question = RBNotGroup->isChecked()
                                 ? QStringLiteral("改为不分组后，所有候选人都将归入“不分组”，所有候选人的提名得票数都将被清除。要继续吗？")
                                 : QStringLiteral("改为分组后，所有候选人的委员会分组和提名得票数都将被清除，需重新分组和录入得票数。要继续吗？");
    if (!Dialogs::confirm(question, this)) {
        (setting("是否分组") == QLatin1String("1") ? RBDoGroup : RBNotGroup)->setChecked(true);
        return;
    }
    // The keeper carries out the switch; the page changes only its view afterwards.
    CommitteeKeeper keeper(*TGlobalData::instance());
    if (RBNotGroup->isChecked())
        keeper.switchToSingleGroup();
    else
        keeper.switchToGrouping();
    // The order matters: the filter still holds the old mode, so it is replaced before the groups
    // are read again, and the members follow last. Going to row 0 avoids keeping a position from
    // the other mode's list.
    applyModeFilter();
    reopenAt(QueryCommittee, 0);
    // Returns at once if the row signals of the re-read have already loaded this group's members.
    followGroup();
}

void TPageCommittee::ActionMemberAppendExecute()
{
    QueryMember->append();
    DBGridMember->setFocus();
}

void TPageCommittee::ActionMemberDeleteExecute()
{
    if (!Dialogs::question(QStringLiteral("您确定要从小组中删除吗？"), this))
        return;
    const int index = QueryMember->currentIndex();
    CommitteeKeeper(*TGlobalData::instance()).deleteMember(QueryMember->value(QStringLiteral("ID")).toLongLong());
    // Works as for groups: the member was deleted by key, so the list is read again and the
    // nearest position restored.
    reopenAt(QueryMember, index);
}

void TPageCommittee::ActionMemberSaveExecute()
{
    // The map gives the caption the grid uses for this column, so an explained refusal can name it
    // as the user sees it. Unlike a saved group, the member list is not read again here.
    postTranslated(QStringLiteral("遴选委员会成员"), {{QStringLiteral("遴选委员会职务"), QStringLiteral("委员会职务")}},
                   [this] { QueryMember->post(); });
}

void TPageCommittee::ActionMemberCancelExecute() { QueryMember->cancel(); }

// Puts the current group's number and name into the caption of the member box. It is called for a
// click, after a saved group and, once it has succeeded a first time, for each row move.
void TPageCommittee::DBGridGroupCellClick()
{
    if (QueryCommittee->isEmpty() || QueryCommittee->isNull(QStringLiteral("CommID")))
        return;
    // Set only past the check above, so an empty list or a group without a key does not start the
    // following.
    m_memberCaptionFollows = true;
    const QString committee = m_recommending ? QStringLiteral("推荐委员会") : QStringLiteral("提名委员会");
    const QString number = QueryCommittee->field(QStringLiteral("序号")).asString();
    const QString name = QueryCommittee->field(kName).asString();
    // a box is as wide as its caption: a long name is shortened to the room
    // its grid and buttons leave, and shown whole in the tip
    const QString whole = QStringLiteral("%1 %2-%3 分组成员").arg(committee, number, name);
    const QFontMetrics metrics(GroupBoxMember->font());
    // Room for the name is the layout's minimum width less the fixed text and 24 pixels. With a
    // minimum of 400 and fixed text of 150 that is 400 - 150 - 24 = 226.
    const int room = GroupBoxMember->layout()->minimumSize().width() -
                     metrics.horizontalAdvance(QStringLiteral("%1 %2- 分组成员").arg(committee, number)) - 24;
    // The same 24 pixels count in the test: at a minimum of 400, a whole caption of 376 stays as
    // it is, and one of 420 has its name cut to the room. If the fixed text alone is too wide,
    // room is negative and is raised to 0.
    const QString shortName = metrics.horizontalAdvance(whole) + 24 <= GroupBoxMember->layout()->minimumSize().width()
                                  ? name
                                  : metrics.elidedText(name, Qt::ElideRight, std::max(room, 0));
    // The three values are filled in by one arg call, so a percent sign and digit inside a group
    // name are not taken for a placeholder.
    GroupBoxMember->setTitle(QStringLiteral("%1 %2-%3 分组成员").arg(committee, number, shortName));
    // An uncut name clears the tip, so the tip of a longer name shown before does not remain.
    GroupBoxMember->setToolTip(shortName == name ? QString() : whole);
}

} // namespace ovra::management
