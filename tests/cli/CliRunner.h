#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace ovra::test {

struct CliRun {
    int status; // -1 when the program crashed
    QString out;
    QString err;
};

// Runs the ovra-cli this test was built with (OVRA_CLI); `environment`
// replaces the inherited one when given.
CliRun runCli(const QStringList &arguments, int timeoutMs,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// ovra-cli opens databases with the password of its own installation
QString cliInstallationPassword();

} // namespace ovra::test
