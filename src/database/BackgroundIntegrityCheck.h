#pragma once
#include <QString>

#include <future>

namespace ovra::db {

class Connection;

// The engine's quick check of the database on a read-only connection of its
// own, while the program starts on `connection`. Until the verdict every
// statement that would change the main database waits for it when it is
// prepared; once the file is found damaged, such statements are refused. So
// nothing is written to a damaged file, however early the user saves.
// Destroy it before the connection.
class BackgroundIntegrityCheck {
public:
    BackgroundIntegrityCheck(Connection &connection, const QString &password);
    ~BackgroundIntegrityCheck();
    BackgroundIntegrityCheck(const BackgroundIntegrityCheck &) = delete;
    BackgroundIntegrityCheck &operator=(const BackgroundIntegrityCheck &) = delete;

    bool finished() const;
    bool sound() const; // waits for the verdict

private:
    static int gate(void *self, int action, const char *first, const char *second, const char *database, const char *trigger);
    Connection &m_connection;
    std::shared_future<bool> m_verdict;
};

} // namespace ovra::db
