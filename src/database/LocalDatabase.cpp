/*
 * Opens the connection first, then registers the path as one that writers must not replace, clears
 * abandoned parts from its folder and adds indexes through the open connection.
 */
#include "LocalDatabase.h"

#include "CompletenessRules.h"
#include "Connection.h"
#include "OwnFiles.h"
#include "PartFile.h"
#include "Schema.h"

#include <QFileInfo>

namespace ovra::db {

std::unique_ptr<Connection> LocalDatabase::open(const QString &path, const QString &password)
{
    auto connection = Connection::open(path, password);
    OwnFiles::guard(path);
    PartFile::removeStale(QFileInfo(path).absolutePath());
    Schema::delivered().ensureIndexes(*connection);
    CompletenessRules::ensureIndexes(*connection);
    return connection;
}

} // namespace ovra::db
