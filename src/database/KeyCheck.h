#pragma once
#include <QString>

namespace ovra::db {

// What a key does to a database file, learnt by trying it: nothing about a
// key is ever kept with the file or beside it.
class KeyCheck {
public:
    // the file opens with `key` (read-only, nothing written)
    static bool opensWith(const QString &path, const QString &key);
    // The file is there and is encrypted, but not with `installationKey`:
    // it carries a password of its own. A plain (unencrypted) file, a missing
    // one or one that opens with the key is not locked.
    static bool locked(const QString &path, const QString &installationKey);
    // An opening of `path` failed with the engine's result `code` because of
    // the key (the file is encrypted, just not with that key), not because it
    // is missing or a clear file. Saves a second opening where the first
    // has failed already.
    static bool wrongKey(int code, const QString &path);
};

} // namespace ovra::db
