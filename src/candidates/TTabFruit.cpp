/*
 * Builds the tab for important results: a list of the rows of DSFruit and two memos for the
 * summary and the candidate's own part. The controls are made first, then the data sets are bound,
 * and form.bound() and showList() come last.
 */
#include "TTabFruit.h"

#include "DBComboBox.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "DBTextEdit.h"
#include "DataSource.h"
#include "EditorTabRegistration.h"
#include "RecordTabForm.h"

namespace ovra::candidates {

static const EditorTabRegistration<TTabFruit> registration(130);

using widgets::GridColumn;

TTabFruit::TTabFruit(QWidget *owner, const QList<db::RecordSet *> &dataSets) : TBaseTab(owner)
{
    DSFruit = new widgets::DataSource(nullptr, this);
    DSFruit->setObjectName(QStringLiteral("DSFruit"));
    RecordTabForm form(this, this, DSFruit);
    form.heading(QStringLiteral("重要成果（工程设计、建设、运行、管理方面的重要成果，限填五项以内）"));
    Grid = form.addList({GridColumn::plain(QStringLiteral("序号"), RecordTabForm::chars(40)),
                         GridColumn::plain(QStringLiteral("成果简介"), RecordTabForm::chars(300))});
    // The limit stands twice, in the caption and as the last argument; change both together.
    Summary = form.memo(QStringLiteral("成果简介（限100字）"), QStringLiteral("成果简介"), 100);
    Contribution = form.memo(QStringLiteral("本人作用和主要贡献（限100字）"), QStringLiteral("个人主要贡献"), 100);

    bindDataSets(dataSets);
    form.bound();
    showList(DSFruit);
}

} // namespace ovra::candidates
