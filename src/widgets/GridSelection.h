#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ovra::db {
class RecordSet;
}

namespace ovra::widgets {

class DBGrid;

// The 全选 / 不选 commands of a multi-select grid and the values of its
// marked rows.
class GridSelection {
public:
    static int selectedCount(const DBGrid *grid);
    static bool allSelected(const DBGrid *grid, const db::RecordSet *set);
    // selects every row and keeps the row that was current
    static void selectAll(DBGrid *grid, db::RecordSet *set);
    static void selectNone(DBGrid *grid);
    static QList<qint64> selectedIds(const DBGrid *grid, const db::RecordSet *set);
    // a text column of the chosen rows (the 候选人UUID of a package's rows)
    static QStringList selectedTexts(const DBGrid *grid, const db::RecordSet *set, const QString &column);
};

} // namespace ovra::widgets
