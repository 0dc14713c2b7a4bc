#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

// A selecting department as people know it: its name in this database's
// 视图省市部委, "遴选部门ID n" when the database does not know that ID.
class DepartmentName {
public:
    static QString of(db::Connection &local, const QString &id);
};

} // namespace ovra::exchange
