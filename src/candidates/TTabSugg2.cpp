/*
 * Builds the opinion page with two groups, a written opinion of the recommending body and a list
 * of nominating academicians with their opinions, and then fits it to the candidate's nomination
 * channel. The channel is read once, after the data sets are bound, and decides which group stays
 * visible and what the tab is called. While the page is in use, the chosen department filters the
 * shared academician list and may clear an academician who does not belong to it. A second,
 * unfiltered record set supplies the grid's names and the check of that membership.
 */
#include "TTabSugg2.h"

#include "Connection.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "EditorTabRegistration.h"
#include "FieldLink.h"
#include "LookupKey.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "RecordTabForm.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ovra::candidates {

static const EditorTabRegistration<TTabSugg2> registration(160);

using widgets::GridColumn;

TTabSugg2::TTabSugg2(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    shell::TGlobalData *data = shell::TGlobalData::instance();
    DSAcadList = new widgets::DataSource(nullptr, this);
    DSAcadList->setObjectName(QStringLiteral("DSAcadList"));
    DSExtraInfo = new widgets::DataSource(nullptr, this);
    DSExtraInfo->setObjectName(QStringLiteral("DSExtraInfo"));
    DSCandidate = new widgets::DataSource(nullptr, this);
    DSCandidate->setObjectName(QStringLiteral("DSCandidate"));

    GroupA = new QGroupBox(QStringLiteral("推荐单位意见"), this);
    OpinionCaption = new QLabel(QStringLiteral("推荐意见（600字以内）"), GroupA);
    OpinionCaption->setWordWrap(true);
    RecommendOpinion = new widgets::DBMemo(GroupA);
    // The limit of 600 also stands in the caption above and in the one set for ScienceAssociation
    // below; the three have to change together.
    RecommendOpinion->setMaxLength(600);
    RecommendOpinion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RecommendOpinion->bind(DSExtraInfo, QStringLiteral("推荐单位意见"));
    auto *a = new QVBoxLayout(GroupA);
    a->addWidget(OpinionCaption);
    a->addWidget(RecommendOpinion, 1);

    // the department filter narrows the shared list; the grid names every academician
    m_names = new db::RecordSet(data->connection(), this);
    m_names->setObjectName(QStringLiteral("QueryAcadNames"));
    m_names->setSql(QStringLiteral("SELECT ID, 姓名, 学部ID FROM 院士"));
    m_names->setReadOnly(true);
    m_names->open();

    GroupB = new QGroupBox(QStringLiteral("院士提名意见"), this);
    RecordTabForm form(this, GroupB, DSAcadList);
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("提名院士所在学部"), RecordTabForm::chars(230)),
                         GridColumn::lookup(QStringLiteral("提名院士姓名"), QStringLiteral("提名院士ID"), m_names,
                                            QStringLiteral("ID"), QStringLiteral("姓名"))});
    cxDBLookupComboBox2 = form.lookup(QStringLiteral("院士所在学部"), QStringLiteral("提名院士所在学部ID"),
                                      data->QueryAllDepartment, QStringLiteral("名称"));
    Academician = form.lookup(QStringLiteral("院士姓名"), QStringLiteral("提名院士ID"), data->QueryAcad,
                              QStringLiteral("姓名"));
    AcadOpinion = form.memo(QStringLiteral("院士提名意见（限600字）"), QStringLiteral("提名院士意见"), 600);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupA, 1);
    layout->addWidget(GroupB, 2);

    bindDataSets(dataSets);
    form.bound();
    // The caption starts empty and stays so when no channel is set or the channel has no case in
    // the switch below.
    FTabCaption.clear();
    showList(DSAcadList);
    // the user's pick is written on activation, after the index changed
    connect(cxDBLookupComboBox2, &QComboBox::currentIndexChanged, this,
            &TTabSugg2::cxDBLookupComboBox2PropertiesEditValueChanged);
    connect(cxDBLookupComboBox2, &QComboBox::activated, this,
            &TTabSugg2::cxDBLookupComboBox2PropertiesEditValueChanged);
    // Binding came before the connections, so the filter for the department already in the record
    // is set here by a direct call.
    cxDBLookupComboBox2PropertiesEditValueChanged();

    db::RecordSet *candidate = DSCandidate->dataSet();
    // A missing, closed or empty candidate set counts as no channel, just like a null field. The
    // user is then warned and both groups stay visible.
    const QVariant channel = candidate && candidate->isActive() && !candidate->isEmpty()
                                 ? candidate->value(QStringLiteral("提名渠道ID"))
                                 : QVariant();
    if (db::NullRule::isNull(channel)) {
        widgets::Dialogs::warning(QStringLiteral("请先设置提名渠道"), this);
        return;
    }
    // Academicians leaves only the list of nominators, ScienceAssociation and SpecialGroup leave
    // only the written opinion, each of the two with its own title. Any other channel keeps both
    // groups as built.
    switch (channel.toInt()) {
    case nomination::NominatingChannel::Academicians:
        GroupA->hide();
        FTabCaption = QStringLiteral("院士意见");
        break;
    case nomination::NominatingChannel::ScienceAssociation:
        GroupA->setTitle(QStringLiteral("学术团体推荐意见"));
        OpinionCaption->setText(QStringLiteral("对被提名人成就、贡献和学风道德的评价，600字以内"));
        GroupB->hide();
        FTabCaption = QStringLiteral("推荐意见");
        break;
    case nomination::NominatingChannel::SpecialGroup:
        GroupA->setTitle(QStringLiteral("部门（单位）推荐意见"));
        GroupB->hide();
        FTabCaption = QStringLiteral("推荐意见");
        break;
    default:
        break;
    }
}

// Narrows the academician choices to the selected department, then drops a stored academician who
// is not in it. Reached from both combo box signals and once from the constructor.
void TTabSugg2::cxDBLookupComboBox2PropertiesEditValueChanged()
{
    const QVariant department = cxDBLookupComboBox2->currentKey();
    if (!department.isNull()) {
        const QString key = db::LookupKey::of(department);
        db::RecordSet *academicians = shell::TGlobalData::instance()->QueryAcad;
        // The key is captured by value because the filter outlives this call. Both sides go
        // through LookupKey, so the comparison is between keys in one form and not between raw
        // variants.
        academicians->setFilter([key](const db::RecordSet::RowView &row) {
            return db::LookupKey::of(row.value(QStringLiteral("学部ID"))) == key;
        });
        academicians->setFiltered(true);
    }
    // an academician of the former department is not kept
    widgets::FieldLink *academician = Academician->fieldLink();
    // Without a change by the user the stored academician is left alone, so merely showing a row
    // never alters it.
    if (!cxDBLookupComboBox2->editModified() || !academician->canRead() || academician->read().isNull())
        return;
    const QString chosen = db::LookupKey::of(academician->read());
    const int id = m_names->columnIndex(QStringLiteral("ID"));
    const int departmentColumn = m_names->columnIndex(QStringLiteral("学部ID"));
    // Looks for one row that has both the chosen ID and the new department. If academician 7
    // belongs to department 3, picking 3 again finds the row and keeps 7; picking 4 finds none and
    // falls through to the clearing. The search uses m_names because the filtered list no longer
    // holds the other departments.
    for (int r = 0; r < m_names->recordCount(); ++r)
        if (db::LookupKey::of(m_names->valueAt(r, id)) == chosen &&
            db::LookupKey::of(m_names->valueAt(r, departmentColumn)) == db::LookupKey::of(department))
            return;
    // The box is emptied only after the record accepted the null, so display and record stay in
    // step.
    if (academician->write(QVariant()))
        Academician->setCurrentIndex(-1);
}

} // namespace ovra::candidates
