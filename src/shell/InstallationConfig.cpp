#include "InstallationConfig.h"

#include "InstallationLayout.h"

#include <QDir>
#include <QSettings>

namespace ovra::shell {

namespace {
// The value every installation had before the password became a setting;
// packages from other installations are encrypted with it.
const char *const kDefaultPassword = "482915";
} // namespace

QString InstallationConfig::fileName() { return QStringLiteral("ovra.ini"); }

InstallationConfig InstallationConfig::current() { return InstallationConfig(InstallationLayout::current().configFolder()); }

InstallationConfig::InstallationConfig(const QString &folder)
{
    const QSettings settings(QDir(folder).filePath(fileName()), QSettings::IniFormat);
    m_password = settings.value(QStringLiteral("database/password"), QString::fromLatin1(kDefaultPassword)).toString();
    m_address = settings.value(QStringLiteral("office/address"), QStringLiteral("澄川市明理路 8 号")).toString();
    m_postcode = settings.value(QStringLiteral("office/postcode"), QStringLiteral("100871")).toString();
    if (m_password.isEmpty())
        m_password = QString::fromLatin1(kDefaultPassword); // an empty key would mean a clear file
}

} // namespace ovra::shell
