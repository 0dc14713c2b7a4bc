#pragma once
#include <QString>

namespace ovra::shell {

// Settings of one installation that must not live in its database: the
// database password, which protects the local file and every package.
// Read from `ovra.ini` in the installation's folder ([database] password);
// when absent the installation uses the default. Never logged or shown.
class InstallationConfig {
public:
    explicit InstallationConfig(const QString &folder);
    const QString &databasePassword() const { return m_password; }
    static QString fileName();

private:
    QString m_password;
};

} // namespace ovra::shell
