/*
 * Lets the user pick a committee group, then a candidate in it, and enter that candidate's vote
 * count and opinion. Three record sets form a chain: the current group feeds the UUID parameter of
 * the candidate query, and the current candidate's ID feeds the opinion query. followGroup and
 * DBGrid1CellClick re-open the next link, posting pending edits before they close it. Counts are
 * checked while typing, on save and in a BeforePost hook, against the shared m_voteLimit that
 * setLimitFromGroup refreshes. Row signals keep the chain in step; those of the group list are
 * connected only after the first followGroup call.
 */
#include "TPageChooseSugg.h"

#include "Action.h"
#include "ActionBar.h"
#include "Barcode.h"
#include "CommitteeKeeper.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataEditor.h"
#include "DataSource.h"
#include "DbError.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "HalfWidth.h"
#include "RecordSet.h"
#include "SaveUnit.h"
#include "SettingValue.h"
#include "TGlobalData.h"
#include "VoteRange.h"
#include "NominatingChannel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace ovra::management {

using shell::TGlobalData;
using widgets::GridColumn;

namespace {
// The vote column, shared by the edit binding, the checks and the grid; the candidate SQL spells
// the same name out.
const QString kVotes = QStringLiteral("遴选得票数");

// A closed set counts as not editing. QueryDetailInfo stays closed until a candidate is clicked,
// yet the save condition asks about it at any time.
bool editing(const db::RecordSet *set)
{
    return set->isActive() &&
           (set->state() == db::DataSetState::Edit || set->state() == db::DataSetState::Insert);
}
} // namespace

TPageChooseSugg::TPageChooseSugg(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryCommittee = new db::RecordSet(data->connection(), this);
    // The group key is selected a second time as UUID, the name followGroup reads and the
    // candidate query uses for its parameter.
    QueryCommittee->setSql(QStringLiteral("Select *,遴选委员会UUID AS UUID\nFROM 遴选委员会\nOrder by 序号"));
    QueryCommittee->setReadOnly(true);
    QueryCandlist = new db::RecordSet(data->connection(), this);
    QueryCandlist->setSql(QStringLiteral("SELECT ID, 姓名, 性别 ,拟提名学部ID,遴选委员会UUID, 遴选得票数\nFROM 候选人\n"
                                         "WHERE 是否删除='否' and 遴选委员会UUID=:UUID"));
    QueryCandlist->setUpdateTable(QStringLiteral("候选人"));
    // With these five read-only, the vote count is the one selected column left to write.
    for (const char *column : {"ID", "姓名", "性别", "拟提名学部ID", "遴选委员会UUID"})
        QueryCandlist->setColumnReadOnly(QString::fromUtf8(column));
    QueryDetailInfo = new db::RecordSet(data->connection(), this);
    QueryDetailInfo->setSql(
        QStringLiteral("select 候选人ID,遴选部门意见,遴选意见条形码\nfrom 候选人补充信息\nwhere 候选人ID=:ID"));
    // The select has no ID column, so 候选人ID is named as the key for writing back.
    QueryDetailInfo->setUpdateTable(QStringLiteral("候选人补充信息"), {QStringLiteral("候选人ID")});
    DSCandlist = new widgets::DataSource(QueryCandlist, this);
    DSDetailInfo = new widgets::DataSource(QueryDetailInfo, this);

    auto *groupBox = new QGroupBox(QStringLiteral("选择 委员会分组"), this);
    DBGridCommittee = new widgets::DBGrid(groupBox);
    (new QVBoxLayout(groupBox))->addWidget(DBGridCommittee);
    auto *candidateBox = new QGroupBox(QStringLiteral("选择 候选人"), this);
    DBGrid1 = new widgets::DBGrid(candidateBox);
    (new QVBoxLayout(candidateBox))->addWidget(DBGrid1);

    GroupBoxOpinion = new QGroupBox(QStringLiteral("提名意见（限600字）*"), this);
    DBMemoOpinion = new widgets::DBMemo(GroupBoxOpinion);
    DBMemoOpinion->setMaxLength(600);
    DBMemoOpinion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemoOpinion->bind(DSDetailInfo, QStringLiteral("遴选部门意见"));
    DBEditVotes = new widgets::DBTextEdit(GroupBoxOpinion);
    DBEditVotes->setMaximumWidth(120);
    DBEditVotes->bind(DSCandlist, kVotes);
    // a count typed with a Chinese input method's full-width digits is that count
    DBEditVotes->setTextFilter([](const QString &typed) { return db::HalfWidth::of(typed); });
    ActionSave = new widgets::Action(QStringLiteral("保存"), QStringLiteral("save"), this, [this] { ActionSaveExecute(); },
                                     [this] { return ActionSaveUpdate(); });
    // Cancel shares Save's condition, so both are enabled exactly while a count or an opinion is
    // being edited.
    ActionCancel = new widgets::Action(QStringLiteral("取消"), QStringLiteral("cancel"), this,
                                       [this] { ActionCancelExecute(); }, [this] { return ActionSaveUpdate(); });
    auto *voteRow = new QHBoxLayout;
    voteRow->addWidget(new QLabel(QStringLiteral("提名得票数*"), GroupBoxOpinion));
    voteRow->addWidget(DBEditVotes);
    voteRow->addStretch(1);
    voteRow->addLayout(widgets::ActionBar::create(GroupBoxOpinion, {ActionSave, ActionCancel}));
    auto *opinionLayout = new QVBoxLayout(GroupBoxOpinion);
    opinionLayout->addWidget(DBMemoOpinion);
    opinionLayout->addLayout(voteRow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(groupBox, 2);
    layout->addWidget(candidateBox, 3);
    layout->addWidget(GroupBoxOpinion, 3);

    // a count outside the range is never stored, however the row is left
    QueryCandlist->addHook(db::RecordSetHook::BeforePost, [this](db::RecordSet &set) { checkVotes(set); });
    // the opinion carries its barcode, as it does when written in the editor
    QueryDetailInfo->addFieldHook(QStringLiteral("遴选部门意见"), [](db::RecordSet &rs, int) {
        // The barcode is another field than the one this hook watches, so the write does not set
        // the hook off again.
        rs.setValue(QStringLiteral("遴选意见条形码"), nomination::Barcode::make(4));
    });
    // a key that makes no number is refused as typed: the count shown before stays
    connect(DBEditVotes, &QLineEdit::textEdited, this, [this](const QString &typed) { refuseNoNumber(db::HalfWidth::of(typed)); });
    // Skips a row in editing, so m_acceptedVotes keeps the count from before the typing: with 5
    // stored and "5x" typed it is still 5. After a post or a cancel the state change picks up the
    // value then in the row. An empty list leaves the old value in place.
    const auto remember = [this] {
        if (QueryCandlist->isActive() && !QueryCandlist->isEmpty() && !editing(QueryCandlist))
            m_acceptedVotes = QueryCandlist->value(kVotes);
    };
    connect(QueryCandlist, &db::RecordSet::rowMoved, this, remember);
    connect(QueryCandlist, &db::RecordSet::rowsReset, this, remember);
    connect(QueryCandlist, &db::RecordSet::stateChanged, this, remember);

    // Create
    m_recommending = shell::SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门类别ID"))) ==
                     nomination::NominatingChannel::SpecialGroup;
    QueryCommittee->open();
    const QString grouping = data->ReadSetting(QStringLiteral("是否分组"));
    // The setting is copied into the filter once, when the page is built; a later change of the
    // setting does not reach this filter.
    QueryCommittee->setFilter([grouping](const db::RecordSet::RowView &row) {
        return CommitteeKeeper::groupShown(grouping, row.value(QStringLiteral("名称")).toString());
    });
    QueryCommittee->setFiltered(true);
    // The group signals are not connected yet, so the first candidates have to be loaded by hand.
    followGroup();
    GroupBoxOpinion->hide();
    connect(QueryCommittee, &db::RecordSet::rowMoved, this,
            [this] { widgets::ErrorReporter::run([this] { followGroup(); }, this); });
    connect(QueryCommittee, &db::RecordSet::rowsReset, this,
            [this] { widgets::ErrorReporter::run([this] { followGroup(); }, this); });
    // Acts only while an opinion is open, and then loads the opinion of the row moved to. The ID
    // comparison ignores a signal for the candidate whose opinion is already loaded.
    connect(QueryCandlist, &db::RecordSet::rowMoved, this, [this] {
        // the opinion shown belongs to the candidate that was clicked; another row hides it
        if (QueryDetailInfo->isActive() &&
            QueryDetailInfo->param(QStringLiteral("ID")) != QueryCandlist->value(QStringLiteral("ID")))
            widgets::ErrorReporter::run([this] { DBGrid1CellClick(); }, this);
    });

    DBGridCommittee->setSource(QueryCommittee, {GridColumn::plain(QStringLiteral("序号"), 4),
                                                GridColumn::plain(QStringLiteral("名称"), 20),
                                                GridColumn::plain(QStringLiteral("投票人数"), 4)});
    // The count column is not marked editable: counts are entered in DBEditVotes, where the typing
    // is checked.
    DBGrid1->setSource(QueryCandlist,
                       {GridColumn::plain(QStringLiteral("姓名"), 10), GridColumn::plain(QStringLiteral("性别"), 4),
                        GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
                                           data->QueryValidDepartment, QStringLiteral("ID"), QStringLiteral("名称"), 28),
                        GridColumn::plain(kVotes, 0, QStringLiteral("提名得票数"))});
    connect(DBGridCommittee, &QAbstractItemView::clicked, this, [this] { DBGridCommitteeCellClick(); });
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            [this] { widgets::ErrorReporter::run([this] { DBGrid1CellClick(); }, this); });
    setLimitFromGroup();
    widgets::Action::updateAll();
}

// Takes the limit from the current group row. With no group, or one without an ID, the previous
// limit stays in force; before the first group is read that is 0.
void TPageChooseSugg::setLimitFromGroup()
{
    if (!QueryCommittee->isEmpty() && !QueryCommittee->isNull(QStringLiteral("ID")))
        m_voteLimit = VoteRange::limitOf(QueryCommittee->value(QStringLiteral("投票人数")));
}

// Loads the candidates of the current group and returns early if they are already loaded, so both
// row signals can call it freely. An exception from either checkBrowseMode leaves the method
// before anything is closed, with the old candidates still open.
void TPageChooseSugg::followGroup()
{
    const QVariant uuid = QueryCommittee->isEmpty() ? QVariant() : QueryCommittee->value(QStringLiteral("UUID"));
    if (QueryCandlist->isActive()) {
        if (QueryCandlist->param(QStringLiteral("UUID")) == uuid)
            return;
        // The opinion is posted first, while the candidate it belongs to is still the current row.
        if (QueryDetailInfo->isActive())
            QueryDetailInfo->checkBrowseMode();
        QueryCandlist->checkBrowseMode(); // a row being edited is saved as it stands, within the range
    }
    // The opinion closes before the list is re-opened, so the candidate list's rowMoved handler
    // finds it inactive and does not load an opinion nobody clicked for.
    QueryDetailInfo->close();
    GroupBoxOpinion->hide();
    QueryCandlist->close();
    QueryCandlist->setParam(QStringLiteral("UUID"), uuid.isNull() ? QVariant(QString()) : uuid);
    QueryCandlist->open();
    setLimitFromGroup();
}

// Hook run before a candidate row is posted; throwing is what refuses the post. A null count skips
// the number test and is judged by VoteRange::accepts alone.
void TPageChooseSugg::checkVotes(db::RecordSet &set)
{
    // the limit of the group the candidate belongs to, whatever was clicked last
    setLimitFromGroup();
    const QVariant votes = set.value(kVotes);
    // code 0: the message is ours and shown as it stands
    if (!votes.isNull() && !VoteRange::isNumber(votes.toString()))
        throw db::DbError(VoteRange::noNumber(votes.toString(), m_voteLimit), 0);
    if (!VoteRange::accepts(votes, m_voteLimit))
        throw db::DbError(VoteRange::refusal(m_voteLimit), 0);
}

// Gets each user edit, already turned to half width. Text that may still grow into a number is
// left alone; for other text the user is told, and both the record and the box go back to the last
// accepted count.
void TPageChooseSugg::refuseNoNumber(const QString &typed)
{
    if (VoteRange::mayBecomeNumber(typed))
        return;
    setLimitFromGroup();
    widgets::Dialogs::error(VoteRange::noNumber(typed, m_voteLimit), this);
    if (editing(QueryCandlist))
        QueryCandlist->setValue(kVotes, m_acceptedVotes);
    // setText emits textChanged, so signals are blocked while the box is put back. textEdited
    // comes from user typing only, so this method does not call itself again.
    const QSignalBlocker block(DBEditVotes);
    DBEditVotes->setText(m_acceptedVotes.isNull() ? QString() : m_acceptedVotes.toString());
}

// A click on the group that is already current need not move the row, so the limit is read here as
// well as in followGroup.
void TPageChooseSugg::DBGridCommitteeCellClick() { setLimitFromGroup(); }

// Opens the current candidate's opinion and shows its box. Serves both a click and a row move
// while an opinion is open, and does nothing on an empty list.
void TPageChooseSugg::DBGrid1CellClick()
{
    if (QueryCandlist->isEmpty() || QueryCandlist->isNull(QStringLiteral("ID")))
        return;
    // An opinion still being edited is posted before its set is closed and pointed at another
    // candidate.
    if (QueryDetailInfo->isActive())
        QueryDetailInfo->checkBrowseMode();
    QueryDetailInfo->close();
    QueryDetailInfo->setParam(QStringLiteral("ID"), QueryCandlist->field(QStringLiteral("ID")).asInteger());
    QueryDetailInfo->open();
    GroupBoxOpinion->show();
    const QString name = QueryCandlist->field(QStringLiteral("姓名")).asString();
    // m_recommending is set once in the constructor, so a memo hidden here never has to be shown
    // again by the other branch.
    if (m_recommending) {
        GroupBoxOpinion->setTitle(QStringLiteral("候选人 %1 提名得票数").arg(name));
        DBMemoOpinion->hide();
    } else {
        GroupBoxOpinion->setTitle(QStringLiteral("候选人 %1 提名意见（限600字）").arg(name));
    }
}

// True lets the page close. With unsaved edits the user's answer decides; nothing is saved or
// cancelled here.
bool TPageChooseSugg::CloseQuery()
{
    if (!ActionSaveUpdate())
        return true;
    return widgets::Dialogs::confirm(
        m_recommending ? QStringLiteral("提名得票数尚未保存，要继续吗？") : QStringLiteral("提名得票数和提名意见尚未保存，要继续吗？"),
        this);
}

bool TPageChooseSugg::ActionSaveUpdate() const { return editing(QueryCandlist) || editing(QueryDetailInfo); }

// Checks the text in the box, then saves. With a limit of 9, a 9 goes on to the save, while 12 is
// refused: box and record are set to 0 and the method returns with nothing saved. Text that is no
// number brings back the last accepted count instead of 0.
void TPageChooseSugg::ActionSaveExecute()
{
    // The flush has to come before the box is read and the editing states are tested.
    widgets::DataEditor::flushEditors(this);
    setLimitFromGroup();
    const QString text = DBEditVotes->text();
    if (!VoteRange::isNumber(text)) {
        // told in our words; the count goes back to the one shown before
        widgets::Dialogs::error(VoteRange::noNumber(text, m_voteLimit), this);
        if (editing(QueryCandlist))
            QueryCandlist->setValue(kVotes, m_acceptedVotes);
        const QSignalBlocker block(DBEditVotes);
        DBEditVotes->setText(m_acceptedVotes.isNull() ? QString() : m_acceptedVotes.toString());
        return;
    }
    const int votes = text.trimmed().toInt();
    if (votes < 0 || votes > m_voteLimit) {
        widgets::Dialogs::error(VoteRange::refusal(m_voteLimit), this);
        DBEditVotes->setText(QStringLiteral("0"));
        if (editing(QueryCandlist))
            QueryCandlist->setValue(kVotes, 0); // what the box shows is what a later post stores
        return;
    }
    // Count and opinion are saved through one unit; the opinion joins only if a candidate's
    // opinion is open.
    db::SaveUnit unit(TGlobalData::instance()->connection());
    unit.add(QueryCandlist);
    if (QueryDetailInfo->isActive())
        unit.add(QueryDetailInfo);
    unit.save();
}

void TPageChooseSugg::ActionCancelExecute()
{
    QueryCandlist->cancel();
    // The opinion set may still be closed, so it alone is tested first.
    if (QueryDetailInfo->isActive())
        QueryDetailInfo->cancel();
}

} // namespace ovra::management
