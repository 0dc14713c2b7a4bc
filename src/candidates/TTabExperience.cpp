/*
 * Builds the career tab: a list of the rows of DSExperience and the editors for their columns,
 * both made through a RecordTabForm. That helper lives only as long as the constructor, so the
 * controls needed later are kept in members. The controls come first, then the data sets, and
 * form.bound() and showList() follow once the data sets are handed over.
 */
#include "TTabExperience.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBPopupEdit.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"
#include "TGlobalData.h"

namespace ovra::candidates {

static const EditorTabRegistration<TTabExperience> registration(60);

using widgets::GridColumn;

TTabExperience::TTabExperience(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    shell::TGlobalData *data = shell::TGlobalData::instance();
    DSExperience = new widgets::DataSource(nullptr, this);
    DSExperience->setObjectName(QStringLiteral("DSExperience"));
    RecordTabForm form(this, this, DSExperience);
    form.heading(QStringLiteral("主要经历（十项以内）"));
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("开始年月")), GridColumn::plain(QStringLiteral("结束年月")),
                         GridColumn::plain(QStringLiteral("单位"), RecordTabForm::chars(180), QStringLiteral("单位名称")),
                         GridColumn::plain(QStringLiteral("行政职务"), RecordTabForm::chars(70)),
                         GridColumn::plain(QStringLiteral("技术职务"), RecordTabForm::chars(70)),
                         GridColumn::plain(QStringLiteral("技术职称"), RecordTabForm::chars(70))});
    StartMonth = form.month(QStringLiteral("开始年月"), QStringLiteral("开始年月"), false);
    EndMonth = form.month(QStringLiteral("结束年月"), QStringLiteral("结束年月"), true);
    // The country and title choices come from queries held by the shared TGlobalData. The row
    // stores an ID, 国家ID or 职称ID, and the user picks by 名称.
    form.lookup(QStringLiteral("国家*"), QStringLiteral("国家ID"), data->QueryCountry, QStringLiteral("名称"));
    form.text(QStringLiteral("单位名称"), QStringLiteral("单位"));
    form.text(QStringLiteral("行政职务"), QStringLiteral("行政职务"));
    form.text(QStringLiteral("技术职务"), QStringLiteral("技术职务"));
    form.breakRow();
    // The title editors write 职称ID and 职称其他, whereas the list of rows above reads a third column,
    // 技术职称.
    Title = form.lookup(QStringLiteral("技术职称"), QStringLiteral("职称ID"), data->QueryProfTitle, QStringLiteral("名称"));
    TitleOther = form.text(QStringLiteral("请填写："), QStringLiteral("职称其他"));

    bindDataSets(dataSets);
    form.bound();
    showList(DSExperience);
    // Links the free-text title box to the title list, so both must have been made before this
    // call.
    RecordTabForm::showWhileManual(Title, TitleOther);
}

} // namespace ovra::candidates
