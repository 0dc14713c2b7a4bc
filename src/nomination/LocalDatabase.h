#pragma once
#include <QString>

#include <memory>

namespace ovra::db {
class Connection;
}

namespace ovra::db {
class BackgroundIntegrityCheck;
}

namespace ovra::nomination {

// The user's own database, opened for work: a damaged file is refused at
// once (saying how to go back to a sound backup), parts of files that a
// killed run left beside it are removed, and the indexes of the delivered
// schema and of the completeness rules that an earlier version did not make
// are added. A file the user may not write is opened read-only and left as
// it is.
class LocalDatabase {
public:
    static std::unique_ptr<db::Connection> open(const QString &path, const QString &password);
    // The same for the program's window, where the quick check of a large
    // file would hold up every start: it runs in `check`, beside the work,
    // and nothing is written to the file before it finds it sound.
    static std::unique_ptr<db::Connection> open(const QString &path, const QString &password,
                                                std::unique_ptr<db::BackgroundIntegrityCheck> &check);
    // For work that only reads: the same check, and nothing written to the file.
    static std::unique_ptr<db::Connection> openReadOnly(const QString &path, const QString &password);
    // The same on a connection that may write other files it attaches (an
    // export); the database itself is left as it is.
    static std::unique_ptr<db::Connection> openAsItIs(const QString &path, const QString &password);

private:
    static std::unique_ptr<db::Connection> openFor(const QString &path, const QString &password,
                                                   std::unique_ptr<db::BackgroundIntegrityCheck> *aside);
};

} // namespace ovra::nomination
