/*
 * Builds the patent tab: a list of the rows of DSPatent and editors for the patent, the
 * candidate's rank and the contribution. Unlike the prize and paper tabs, which call form.years(),
 * it computes its year choices itself. The data sets are bound after all controls exist, then
 * form.bound() and showList() run.
 */
#include "TTabPatent.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"

#include <QDate>

namespace ovra::candidates {

static const EditorTabRegistration<TTabPatent> registration(110);

using widgets::GridColumn;

TTabPatent::TTabPatent(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSPatent = new widgets::DataSource(nullptr, this);
    DSPatent->setObjectName(QStringLiteral("DSPatent"));
    RecordTabForm form(this, this, DSPatent);
    form.heading(QStringLiteral("发明专利（六项以内）"));
    form.heading(QStringLiteral("填写本人在发明专利和实施中的主要贡献。如无实施证明材料则视为专利未实施。"), false);
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("年份"), RecordTabForm::chars(60)),
                         GridColumn::plain(QStringLiteral("名称"), RecordTabForm::chars(300))});
    QStringList years;
    const int thisYear = QDate::currentDate().year();
    // Newest year first, both ends included, which gives 61 entries: in 2024 the list runs from
    // 2024 down to 1964. It is computed when the tab is made and does not change afterwards.
    for (int year = thisYear; year >= thisYear - 60; --year)
        years << QString::number(year);
    Year = form.list(QStringLiteral("批准年份"), QStringLiteral("年份"), years, true);
    form.text(QStringLiteral("专利名称"), QStringLiteral("名称"));
    Kind = form.list(QStringLiteral("专利类型"), QStringLiteral("专利类型"),
                     {QStringLiteral("发明专利"), QStringLiteral("实用新型专利"), QStringLiteral("外观设计专利"),
                      QStringLiteral("（手工填写）")},
                     true);
    form.text(QStringLiteral("专利号"), QStringLiteral("专利号"));
    Rank = form.list(QStringLiteral("本人排名"), QStringLiteral("排名"), RecordTabForm::ordinals(10), false);
    // Several captions here are not the column names: the first inventor is stored in 发明人, and the
    // remarks below in 主要作用, not in a column called 其他说明.
    form.text(QStringLiteral("第一发明（设计）人"), QStringLiteral("发明人"));
    form.text(QStringLiteral("主要合作者"), QStringLiteral("主要合作者"));
    Contribution = form.memo(QStringLiteral("本人作用和主要贡献（限100字）"), QStringLiteral("主要贡献"), 100);
    Remarks = form.memo(QStringLiteral("其他说明（限100字）"), QStringLiteral("主要作用"), 100);

    bindDataSets(dataSets);
    form.bound();
    showList(DSPatent);
}

} // namespace ovra::candidates
