/*
 * Connects a grid's row selection with the record set behind it: counting, selecting, and reading
 * values from the selected rows. The grid supplies row indexes, which are used directly as row
 * numbers of the set, so both arguments must belong together.
 */
#include "GridSelection.h"

#include "DBGrid.h"
#include "GridColumn.h"
#include "RecordSet.h"

#include <QItemSelectionModel>

namespace ovra::exchange {

int GridSelection::selectedCount(const widgets::DBGrid *grid) { return int(grid->selectedRowIndexes().size()); }

bool GridSelection::allSelected(const widgets::DBGrid *grid, const db::RecordSet *set)
{
    // A missing or closed set counts as not all selected, while an open set without rows gives 0
    // >= 0 and so true.
    return set && set->isActive() && selectedCount(grid) >= set->recordCount();
}

void GridSelection::selectAll(widgets::DBGrid *grid, db::RecordSet *set)
{
    if (!set || !set->isActive())
        return;
    const QModelIndex current = grid->currentIndex();
    grid->selectAll();
    // Selecting everything may move the current cell, so it is put back; NoUpdate keeps this from
    // altering the new selection.
    if (current.isValid())
        grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void GridSelection::selectNone(widgets::DBGrid *grid)
{
    // A view has no selection model until it has been given a model.
    if (grid->selectionModel())
        grid->selectionModel()->clearSelection();
}

QList<qint64> GridSelection::selectedIds(const widgets::DBGrid *grid, const db::RecordSet *set)
{
    QList<qint64> ids;
    // The column is looked up once, before the loop. The set must not be null here, unlike in
    // selectAll.
    const int id = set->requireColumn(QStringLiteral("ID"));
    for (int row : grid->selectedRowIndexes())
        ids << set->valueAt(row, id).toLongLong();
    return ids;
}

QStringList GridSelection::selectedTexts(const widgets::DBGrid *grid, const db::RecordSet *set, const QString &column)
{
    QStringList texts;
    const int c = set->requireColumn(column);
    for (int row : grid->selectedRowIndexes())
        texts << set->valueAt(row, c).toString();
    return texts;
}

void GridSelection::showCandidates(widgets::DBGrid *grid, db::RecordSet *candidates, db::RecordSet *departments)
{
    using widgets::GridColumn;
    // The last column holds a department ID and is given the departments set, with the columns to
    // match and to show.
    grid->setSource(candidates,
                    {GridColumn::plain(QStringLiteral("姓名"), 20), GridColumn::plain(QStringLiteral("证件类型")),
                     GridColumn::plain(QStringLiteral("证件号码"), 18), GridColumn::plain(QStringLiteral("性别")),
                     GridColumn::lookup(QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"), departments,
                                        QStringLiteral("ID"), QStringLiteral("名称"), 20)});
}

} // namespace ovra::exchange
