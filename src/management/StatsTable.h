#pragma once
#include <QList>
#include <QString>

namespace ovra::management {

// One grouping of the statistics: a row per group with the number of
// candidates and how many of them have complete material, and the totals.
struct StatsTable {
    struct Row {
        QString label;
        int count = 0;
        int complete = 0;
    };
    QString key;    // stable name for scripts: "division", "unit", …
    QString title;  // "按拟提名学部", …
    QString column; // caption of the group column: "拟提名学部", …
    QList<Row> rows;

    int total() const
    {
        int n = 0;
        for (const Row &r : rows)
            n += r.count;
        return n;
    }
    int totalComplete() const
    {
        int n = 0;
        for (const Row &r : rows)
            n += r.complete;
        return n;
    }
};

} // namespace ovra::management
