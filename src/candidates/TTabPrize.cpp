/*
 * Builds the prize tab: a list of the rows of DSPrize and editors for year, name, category, grade,
 * certificate, rank and contribution. Category, grade and rank share one text for the entry that
 * stands for typing by hand. After the controls are made, the data sets are bound, and
 * form.bound() and showList() finish the tab.
 */
#include "TTabPrize.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"

#include "ClearOnDelete.h"

namespace ovra::candidates {

static const EditorTabRegistration<TTabPrize> registration(100);

using widgets::GridColumn;

TTabPrize::TTabPrize(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    const QString manual = QStringLiteral("（手工填写）");
    DSPrize = new widgets::DataSource(nullptr, this);
    DSPrize->setObjectName(QStringLiteral("DSPrize"));
    RecordTabForm form(this, this, DSPrize);
    form.heading(QStringLiteral("重要科技奖项（六项以内）"));
    form.heading(QStringLiteral("包括国家三大奖，省部级一、二等奖等（同一成果及相关科技奖项只填写一项最高奖项）"), false);
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("获奖年份"), RecordTabForm::chars(80)),
                         GridColumn::plain(QStringLiteral("奖项名称"), RecordTabForm::chars(300)),
                         GridColumn::plain(QStringLiteral("获奖类别")), GridColumn::plain(QStringLiteral("获奖等级"))});
    Year = form.years(QStringLiteral("获奖年份"), QStringLiteral("获奖年份"));
    form.text(QStringLiteral("奖项名称"), QStringLiteral("奖项名称"));
    // The hand-typed entry goes last in this list and in the two below, after the fixed choices.
    Kind = form.list(QStringLiteral("获奖类别"), QStringLiteral("获奖类别"),
                     {QStringLiteral("国家自然科学奖"), QStringLiteral("国家技术发明奖"), QStringLiteral("国家科技进步奖"),
                      QStringLiteral("省部级"), manual},
                     true);
    Grade = form.list(QStringLiteral("获奖等级"), QStringLiteral("获奖等级"),
                      {QStringLiteral("特等奖"), QStringLiteral("一等奖"), QStringLiteral("二等奖"),
                       QStringLiteral("三等奖"), manual},
                      true);
    form.text(QStringLiteral("证书号码"), QStringLiteral("证书号码"));
    // Ranks past the ordinals are covered by 50名后, so that text and the argument 50 must change
    // together.
    Rank = form.list(QStringLiteral("本人排名"), QStringLiteral("排名"),
                     RecordTabForm::ordinals(50) << QStringLiteral("50名后") << manual, true);
    // Rank is the one list on this tab that gets this helper. The call needs the finished control
    // and so has to follow form.list().
    ClearOnDelete::install(Rank);
    form.text(QStringLiteral("主要合作者"), QStringLiteral("主要合作者"));
    Contribution = form.memo(QStringLiteral("本人作用和主要贡献（限100字）"), QStringLiteral("主要贡献"), 100);
    Remarks = form.memo(QStringLiteral("其他说明（限100字）"), QStringLiteral("有关情况"), 100);

    bindDataSets(dataSets);
    form.bound();
    showList(DSPrize);
}

} // namespace ovra::candidates
