/*
 * Shows the candidates not marked deleted in a read-only list, under a multi-select grid with its
 * search box. The marks are nothing but the grid's selection: GridSelection sets them and turns
 * them into a count or IDs on request. The rules of the two commands ask it again whenever Action
 * evaluates them.
 */
#include "CandidatePicker.h"

#include "Action.h"
#include "DBGrid.h"
#include "GridColumn.h"
#include "GridSearchBox.h"
#include "GridSelection.h"
#include "RecordSet.h"

#include <QVBoxLayout>

namespace ovra::widgets {

CandidatePicker::CandidatePicker(db::Connection &connection, db::RecordSet *departments, QWidget *parent)
    : QGroupBox(QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"), parent)
{
    m_list = new db::RecordSet(connection, this);
    m_list->setSql(QStringLiteral("SELECT *\n  FROM 候选人\n WHERE 是否删除='否'"));
    m_list->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    m_grid = new DBGrid(this);
    m_grid->setMultiSelect(true);
    layout->addWidget(new GridSearchBox(m_grid, this));
    layout->addWidget(m_grid);

    // The commands are only created here; no button is made for them in this box.
    m_selectAll = new Action(QStringLiteral("全选"), QStringLiteral("check"), this, [this] { selectAll(); },
                             [this] { return !GridSelection::allSelected(m_grid, m_list); });
    m_selectNone = new Action(QStringLiteral("不选"), QStringLiteral("cancel"), this, [this] { selectNone(); },
                              [this] { return hasMarks(); });

    // Opened before the grid gets it, because setSource() fits the columns without a given width,
    // such as 性别, to the rows present at that moment.
    m_list->open();
    m_grid->setSource(m_list,
                      {GridColumn::plain(QStringLiteral("姓名"), 20), GridColumn::plain(QStringLiteral("证件类型")),
                       GridColumn::plain(QStringLiteral("证件号码"), 18), GridColumn::plain(QStringLiteral("性别")),
                       GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"), departments,
                                          QStringLiteral("ID"), QStringLiteral("名称"), 20)});
}

void CandidatePicker::selectAll() { GridSelection::selectAll(m_grid, m_list); }

void CandidatePicker::selectNone() { GridSelection::selectNone(m_grid); }

bool CandidatePicker::hasMarks() const { return GridSelection::selectedCount(m_grid) > 0; }

QList<qint64> CandidatePicker::markedIds() const { return GridSelection::selectedIds(m_grid, m_list); }

void CandidatePicker::addBelowGrid(QWidget *widget, int gridStretch, int widgetStretch)
{
    // The cast relies on the constructor having installed a QVBoxLayout. With stretches 3 and 1
    // the grid gets about three parts of the height to the widget's one, while the search box
    // keeps stretch 0.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->setStretchFactor(m_grid, gridStretch);
    layout->addWidget(widget, widgetStretch);
}

} // namespace ovra::widgets
