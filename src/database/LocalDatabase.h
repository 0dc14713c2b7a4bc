#pragma once
#include <QString>

#include <memory>

namespace ovra::db {

class Connection;

// The user's own database, opened for work: parts of files that a killed
// run left beside it are removed, and the indexes of the delivered schema
// and of the completeness rules that an earlier version did not make are added.
class LocalDatabase {
public:
    static std::unique_ptr<Connection> open(const QString &path, const QString &password);
};

} // namespace ovra::db
