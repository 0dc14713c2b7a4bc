#include "DerivedKey.h"

#include "Connection.h"

#include <sqlite3.h>

// of the engine built into the program: the key a connection derived for its file
extern "C" {
void sqlcipherCodecGetKey(sqlite3 *db, int nDb, void **zKey, int *nKey);
void sqlcipher_free(void *p, sqlite3_uint64 n);
}

namespace ovra::db {

QByteArray DerivedKey::of(Connection &connection)
{
    void *key = nullptr;
    int size = 0;
    sqlcipherCodecGetKey(connection.handle(), 0, &key, &size);
    if (!key)
        return {};
    QByteArray derived(static_cast<const char *>(key), size);
    sqlcipher_free(key, sqlite3_uint64(size)); // wiped
    // only a key with its salt is bound to this file; anything else is the password again
    if (!derived.startsWith("x'")) {
        derived.fill('\0');
        return {};
    }
    return derived;
}

} // namespace ovra::db
