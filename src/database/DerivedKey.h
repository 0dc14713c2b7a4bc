#pragma once
#include <QByteArray>

namespace ovra::db {

class Connection;

// The key a connection derived from the password for its main file, with
// the file's salt ("x'…'"): another connection to the same file, or to a
// byte copy of it, opens with it at once instead of deriving it again (tens
// of milliseconds each time). Empty when the connection holds none.
class DerivedKey {
public:
    static QByteArray of(Connection &connection);
};

} // namespace ovra::db
