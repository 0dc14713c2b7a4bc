#include "BackupPolicy.h"

#include "Connection.h"

#include <QFileInfo>

#include <memory>

namespace ovra::db {

namespace {
struct Enabled {
    BackupStore store;
    QString password;
};
std::unique_ptr<Enabled> &current()
{
    static std::unique_ptr<Enabled> enabled;
    return enabled;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo x(a);
    const QFileInfo y(b);
    return x.absoluteFilePath() == y.absoluteFilePath() ||
           (x.exists() && !x.canonicalFilePath().isEmpty() && x.canonicalFilePath() == y.canonicalFilePath());
}
} // namespace

void BackupPolicy::enable(const BackupStore &store, const QString &password)
{
    current() = std::make_unique<Enabled>(Enabled{store, password});
}

void BackupPolicy::disable() { current().reset(); }

void BackupPolicy::keyChanged(const QString &databasePath, const QString &password)
{
    if (current() && sameFile(current()->store.databasePath(), databasePath))
        current()->password = password;
}

std::optional<BackupStore> BackupPolicy::storeFor(const QString &databasePath)
{
    if (!current() || !sameFile(current()->store.databasePath(), databasePath))
        return std::nullopt;
    return current()->store;
}

QString BackupPolicy::beforeStep(Connection &connection, const QString &reason)
{
    auto store = storeFor(connection.path());
    if (!store)
        return {};
    return store->make(connection, current()->password, reason).path;
}

} // namespace ovra::db
