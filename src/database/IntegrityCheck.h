#pragma once
#include <QString>

namespace ovra::db {

class Connection;

// Whether a database file is sound, by the engine's quick check (the
// structure of every page, without comparing indexes to their tables), and
// how a damaged one is told to the user.
class IntegrityCheck {
public:
    // an unreadable page counts as damage, not as an error of its own
    static bool sound(Connection &connection);
    // the file opened read-only on its own; false when it is missing or cannot be opened
    static bool soundFile(const QString &path, const QString &password);
    // "本地数据库…已损坏", with the way back: a dated backup, restored in the program or by the CLI
    static QString damagedText(const QString &path);
};

} // namespace ovra::db
