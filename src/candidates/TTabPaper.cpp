/*
 * Builds the tab for papers and books: a list of the rows of DSPaper, showing number, year and
 * title, and editors for these and the further columns except the number. RecordTabForm makes the
 * controls on the data source; the data sets are bound after that, and form.bound() and showList()
 * close the constructor.
 */
#include "TTabPaper.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"

namespace ovra::candidates {

static const EditorTabRegistration<TTabPaper> registration(120);

using widgets::GridColumn;

TTabPaper::TTabPaper(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSPaper = new widgets::DataSource(nullptr, this);
    DSPaper->setObjectName(QStringLiteral("DSPaper"));
    RecordTabForm form(this, this, DSPaper);
    form.heading(QStringLiteral("论文和著作（限填有代表性的论文和著作十篇/册）"));
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("发表年份"), RecordTabForm::chars(95)),
                         GridColumn::plain(QStringLiteral("著作名称"), RecordTabForm::chars(300))});
    Year = form.years(QStringLiteral("发表年份"), QStringLiteral("发表年份"));
    form.text(QStringLiteral("论文专著名称"), QStringLiteral("著作名称"));
    form.text(QStringLiteral("发表刊物或出版社"), QStringLiteral("发表刊物"));
    // The entry for typing a rank by hand is appended after the ordinals, so it stands last in the
    // list.
    Rank = form.list(QStringLiteral("本人排名"), QStringLiteral("排名"),
                     RecordTabForm::ordinals(100) << QStringLiteral("（手工填写）"), true);
    form.text(QStringLiteral("主要合作者"), QStringLiteral("主要合作者"));
    Corresponding = form.list(QStringLiteral("通讯作者"), QStringLiteral("通讯作者"),
                              {QStringLiteral("否"), QStringLiteral("是")}, false);
    form.text(QStringLiteral("第一作者"), QStringLiteral("第一作者"));
    Contribution = form.memo(QStringLiteral("本人作用和主要贡献（限100字）"), QStringLiteral("主要贡献"), 100);
    // Caption and column differ here: the remarks go into 有关情况. The patent tab stores a memo with
    // this same caption in 主要作用.
    Remarks = form.memo(QStringLiteral("其他说明（限100字）"), QStringLiteral("有关情况"), 100);

    bindDataSets(dataSets);
    form.bound();
    showList(DSPaper);
}

} // namespace ovra::candidates
