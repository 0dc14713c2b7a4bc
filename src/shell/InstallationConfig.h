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
    // The settings of the running program (see InstallationLayout).
    static InstallationConfig current();
    const QString &databasePassword() const { return m_password; }
    // the election office shown under the navigation bar ([office] address, postcode)
    const QString &officeAddress() const { return m_address; }
    const QString &officePostalCode() const { return m_postcode; }
    static QString fileName();

private:
    QString m_password;
    QString m_address;
    QString m_postcode;
};

} // namespace ovra::shell
