/*
 * Shows a list of units and, for the unit clicked, its candidates. The constructor opens two
 * read-only queries, builds both grids and picks the wording by the channel setting. Moving to
 * another row refreshes the name and person edits through showCurrentUnit, while a click runs
 * DBGrid1CellClick, which opens the candidate query again with that row's values. The candidate
 * grid stays hidden until the first such click.
 */
#include "TPageNamedUnitList.h"

#include "DBGrid.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "NamedUnits.h"
#include "PageRegistry.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ovra::management {

using shell::TGlobalData;
using widgets::GridColumn;

TPageNamedUnitList::TPageNamedUnitList(QWidget *owner, int tag) : TBasePage(owner, tag)
{
    TGlobalData *data = TGlobalData::instance();
    QueryDepList = new db::RecordSet(data->connection(), this);
    QueryDepList->setSql(NamedUnits::listSql());
    QueryDepList->setReadOnly(true);
    QueryCandList = new db::RecordSet(data->connection(), this);
    QueryCandList->setSql(NamedUnits::candidatesSql());
    // Both parameters get a value before the first open below, which happens before any unit has
    // been clicked.
    QueryCandList->setParam(QStringLiteral("推荐单位名称"), QString());
    QueryCandList->setParam(QStringLiteral("推荐单位负责人"), QString());
    QueryCandList->setReadOnly(true);

    GroupBoxList = new QGroupBox(QStringLiteral("学术团体列表"), this);
    DBGrid1 = new widgets::DBGrid(GroupBoxList);
    (new QVBoxLayout(GroupBoxList))->addWidget(DBGrid1);
    GroupBoxInfo = new QGroupBox(QStringLiteral("学术团体信息"), this);
    auto *info = new QVBoxLayout(GroupBoxInfo);
    auto *form = new QFormLayout;
    LabelName = new QLabel(QStringLiteral("学术团体名称"), GroupBoxInfo);
    LabelPerson = new QLabel(QStringLiteral("学术团体负责人"), GroupBoxInfo);
    EditName = new QLineEdit(GroupBoxInfo);
    EditPerson = new QLineEdit(GroupBoxInfo);
    EditName->setReadOnly(true);
    EditPerson->setReadOnly(true);
    form->addRow(LabelName, EditName);
    form->addRow(LabelPerson, EditPerson);
    info->addLayout(form);
    DBGrid2 = new widgets::DBGrid(GroupBoxInfo);
    info->addWidget(DBGrid2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxList, 1);
    layout->addWidget(GroupBoxInfo, 1);

    // Create
    QueryDepList->open();
    QueryCandList->open();
    DBGrid2->hide();
    QString nameTitle = QStringLiteral("学术团体名称");
    QString personTitle = QStringLiteral("学术团体负责人");
    // Only the wording depends on the channel. The titles set here go to the group boxes, the
    // labels and the column headers; the queries stay the same.
    if (shell::SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门类别ID"))) ==
        nomination::NominatingChannel::SpecialGroup) {
        GroupBoxList->setTitle(QStringLiteral("推荐部门（单位）列表"));
        GroupBoxInfo->setTitle(QStringLiteral("推荐部门（单位）信息"));
        nameTitle = QStringLiteral("推荐部门（单位）名称");
        personTitle = QStringLiteral("推荐部门（单位）负责人");
        LabelName->setText(nameTitle);
        LabelPerson->setText(personTitle);
    }
    // The first argument is the field name and stays the same for every channel; only the last
    // one, the header shown, follows nameTitle and personTitle.
    DBGrid1->setSource(QueryDepList, {GridColumn::plain(QStringLiteral("学术团体名称"), 20, nameTitle),
                                      GridColumn::plain(QStringLiteral("学术团体负责人"), 10, personTitle),
                                      GridColumn::plain(QStringLiteral("候选人人数"))});
    DBGrid2->setSource(QueryCandList, {GridColumn::plain(QStringLiteral("姓名"), 10),
                                       GridColumn::plain(QStringLiteral("性别"), 4),
                                       GridColumn::plain(QStringLiteral("出生日期"), 10)});
    // The query was opened before rowMoved is connected, so the first row has to be shown by hand.
    showCurrentUnit();
    connect(QueryDepList, &db::RecordSet::rowMoved, this, [this] { showCurrentUnit(); });
    // The handler reopens a query, which can fail, so it runs through ErrorReporter and not
    // straight from the signal.
    connect(DBGrid1, &QAbstractItemView::clicked, this,
            [this] { widgets::ErrorReporter::run([this] { DBGrid1CellClick(); }, this); });
    shell::PageRegistry::RenamePage(QStringLiteral("学术团体、推荐部门（单位）列表"),
                                    QStringLiteral("学术团体、推荐部门（单位）列表"));
}

// Copies the current row into the read-only edits. With an empty list both are cleared, so no
// field is read without a row.
void TPageNamedUnitList::showCurrentUnit()
{
    const bool any = !QueryDepList->isEmpty();
    EditName->setText(any ? QueryDepList->field(QStringLiteral("学术团体名称")).asString() : QString());
    EditPerson->setText(any ? QueryDepList->field(QStringLiteral("学术团体负责人")).asString() : QString());
}

void TPageNamedUnitList::DBGrid1CellClick()
{
    if (QueryDepList->isEmpty())
        return;
    // The set is closed first, so that the reopening below runs the query with the new parameters.
    QueryCandList->close();
    QueryCandList->setParam(QStringLiteral("推荐单位名称"), QueryDepList->value(QStringLiteral("学术团体名称")));
    // The person is passed along with the name, so the query receives both values of the clicked
    // row.
    QueryCandList->setParam(QStringLiteral("推荐单位负责人"), QueryDepList->value(QStringLiteral("学术团体负责人")));
    QueryCandList->open();
    DBGrid2->show();
}

} // namespace ovra::management
