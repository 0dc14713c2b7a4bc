#pragma once
#include <QList>
#include <QString>

namespace ovra::db {

// The other processes of this user that hold a file open, found through
// /proc by file identity (device and inode). A file replaced by renaming
// another over it must have no other users: they would go on writing into
// the file that was replaced, and what they write would be lost.
class FileUsers {
public:
    static QList<qint64> otherProcesses(const QString &path);
};

} // namespace ovra::db
