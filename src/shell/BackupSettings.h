#pragma once
#include "BackupStore.h"

#include <QString>

namespace ovra::shell {

// Where an installation keeps the dated backups of its database and how
// many: [backup] folder (absolute, or relative to the database's folder;
// "备份" beside it by default), keep_last (10) and keep_days (30) in the
// installation's ovra.ini.
class BackupSettings {
public:
    explicit BackupSettings(const QString &configFolder);
    static BackupSettings current();
    nomination::BackupStore storeFor(const QString &databasePath) const;
    // backups from now on before every step that removes or replaces data
    static void enableFor(const QString &databasePath, const QString &password);

private:
    QString m_folder;
    int m_keepLast;
    int m_keepDays;
};

} // namespace ovra::shell
