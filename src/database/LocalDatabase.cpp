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
    // The engine's pages are small (1 KB, the file format of the packages too)
    // and each is decrypted when read: the indexes a national list reads stay
    // in memory between visits instead (taken as used, up to 64 MB).
    connection->execScript(QStringLiteral("PRAGMA cache_size = -65536"));
    return connection;
}

} // namespace ovra::db
