/*
 * Builds the tab for posts in academic societies: a list of the rows of DSPartTimeJob and editors
 * for the months, the body and the post. It follows the order of the other list tabs: data source,
 * controls, data sets, then form.bound() and showList().
 */
#include "TTabPartTimeJob.h"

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

static const EditorTabRegistration<TTabPartTimeJob> registration(70);

using widgets::GridColumn;

TTabPartTimeJob::TTabPartTimeJob(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSPartTimeJob = new widgets::DataSource(nullptr, this);
    DSPartTimeJob->setObjectName(QStringLiteral("DSPartTimeJob"));
    RecordTabForm form(this, this, DSPartTimeJob);
    form.heading(QStringLiteral("主要学术团体兼职（六项以内）"));
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("开始年月")), GridColumn::plain(QStringLiteral("结束年月")),
                         GridColumn::plain(QStringLiteral("单位名称"), RecordTabForm::chars(200)),
                         GridColumn::plain(QStringLiteral("职务"), RecordTabForm::chars(100))});
    // Both month editors must name the columns that the list above reads, 开始年月 and 结束年月. The last
    // argument is what sets them apart: false for the start, true for the end.
    StartMonth = form.month(QStringLiteral("开始年月"), QStringLiteral("开始年月"), false);
    EndMonth = form.month(QStringLiteral("结束年月"), QStringLiteral("结束年月"), true);
    form.text(QStringLiteral("单位名称"), QStringLiteral("单位名称"));
    form.text(QStringLiteral("职务"), QStringLiteral("职务"));

    bindDataSets(dataSets);
    form.bound();
    showList(DSPartTimeJob);
}

} // namespace ovra::candidates
