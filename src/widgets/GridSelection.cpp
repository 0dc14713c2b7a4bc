/*
 * Reads and changes a grid's marks, pairing the row numbers from selectedRowIndexes() with a
 * record set. Those numbers go straight to valueAt(), so they must count the set's rows, not the
 * grid's filtered or sorted ones.
 */
#include "GridSelection.h"

#include "DBGrid.h"
#include "RecordSet.h"

#include <QItemSelectionModel>

namespace ovra::widgets {

int GridSelection::selectedCount(const DBGrid *grid) { return int(grid->selectedRowIndexes().size()); }

// A grid showing no rows counts as all selected, since 0 >= 0.
bool GridSelection::allSelected(const DBGrid *grid, const db::RecordSet *set)
{
    // the rows shown: a search text may hide some
    return set && set->isActive() && grid->model() && selectedCount(grid) >= grid->model()->rowCount();
}

void GridSelection::selectAll(DBGrid *grid, db::RecordSet *set)
{
    if (!set || !set->isActive())
        return;
    const QModelIndex current = grid->currentIndex();
    grid->selectAll();
    // NoUpdate moves the current row back without touching the marks just made.
    if (current.isValid())
        grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void GridSelection::selectNone(DBGrid *grid)
{
    if (grid->selectionModel())
        grid->selectionModel()->clearSelection();
}

QList<qint64> GridSelection::selectedIds(const DBGrid *grid, const db::RecordSet *set)
{
    QList<qint64> ids;
    // Looked up once, before the loop; set must not be null here, unlike in selectAll().
    const int id = set->requireColumn(QStringLiteral("ID"));
    for (int row : grid->selectedRowIndexes())
        ids << set->valueAt(row, id).toLongLong();
    return ids;
}

QStringList GridSelection::selectedTexts(const DBGrid *grid, const db::RecordSet *set, const QString &column)
{
    QStringList texts;
    const int c = set->requireColumn(column);
    for (int row : grid->selectedRowIndexes())
        texts << set->valueAt(row, c).toString();
    return texts;
}

} // namespace ovra::widgets
