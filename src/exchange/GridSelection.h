#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class DBGrid;
}

namespace ovra::exchange {

// The 全选 / 不选 commands of the exchange pages and the IDs of the
// chosen rows.
class GridSelection {
public:
    static int selectedCount(const widgets::DBGrid *grid);
    static bool allSelected(const widgets::DBGrid *grid, const db::RecordSet *set);
    // selects every row and keeps the row that was current
    static void selectAll(widgets::DBGrid *grid, db::RecordSet *set);
    static void selectNone(widgets::DBGrid *grid);
    static QList<qint64> selectedIds(const widgets::DBGrid *grid, const db::RecordSet *set);
    // a text column of the chosen rows (the 候选人UUID of a package's rows)
    static QStringList selectedTexts(const widgets::DBGrid *grid, const db::RecordSet *set, const QString &column);
    // the local candidates as export and the check list them
    static void showCandidates(widgets::DBGrid *grid, db::RecordSet *candidates, db::RecordSet *departments);
};

} // namespace ovra::exchange
