/*
 * Reads the backup folder and the retention limits from the installation's settings file and
 * builds the backup store of a database from them. current() reads the file again at each call,
 * and enableFor() goes through it, so the policy gets the settings as they are at that moment.
 */
#include "BackupSettings.h"

#include "BackupPolicy.h"
#include "InstallationConfig.h"
#include "InstallationLayout.h"

#include <QDir>
#include <QSettings>

namespace ovra::shell {

BackupSettings::BackupSettings(const QString &configFolder)
{
    const QSettings settings(QDir(configFolder).filePath(InstallationConfig::fileName()), QSettings::IniFormat);
    m_folder = settings.value(QStringLiteral("backup/folder")).toString();
    // The defaults apply when the key is absent.
    m_keepLast = settings.value(QStringLiteral("backup/keep_last"), 10).toInt();
    m_keepDays = settings.value(QStringLiteral("backup/keep_days"), 30).toInt();
}

BackupSettings BackupSettings::current() { return BackupSettings(InstallationLayout::current().configFolder()); }

nomination::BackupStore BackupSettings::storeFor(const QString &databasePath) const
{
    return nomination::BackupStore(databasePath, m_folder, nomination::BackupRetention(m_keepLast, m_keepDays));
}

void BackupSettings::enableFor(const QString &databasePath, const QString &password)
{
    nomination::BackupPolicy::enable(current().storeFor(databasePath), password);
}

} // namespace ovra::shell
