#pragma once

struct sqlite3;

namespace ovra::db {

// The functions and the collation every statement of the program may use:
// IIf(c, a[, b]), CStr(x), Len(x), Digest(blob) (a fingerprint of its bytes,
// the same for the same bytes within one run of the program) and the collation PINYIN, which orders
// Chinese names the way users expect. Views and CHECK constraints stay free
// of them so that the plain sqlcipher tool still reads the file.
class SqlFunctions {
public:
    static void registerOn(sqlite3 *db);
};

} // namespace ovra::db
