#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

struct ImportPlan;

// An import plan as a temporary table on the package's own read-only
// connection (the package file itself is never written), so that the
// package's candidate list can show each candidate's plan beside it by a
// join on 候选人UUID. Columns: 候选人UUID, 导入方式, 本地姓名, 本地修改时间
// and the package's 修改时间, times to the minute.
class ImportPlanTable {
public:
    static QString name(); // qualified, for the join
    static void write(db::Connection &package, const ImportPlan &plan);
};

} // namespace ovra::exchange
