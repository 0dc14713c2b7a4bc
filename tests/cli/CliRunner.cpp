/*
 * Starts the ovra-cli whose path is compiled in, waits for it and hands back its exit status and
 * output as UTF-8 text; the database password comes from the configuration in that program's
 * folder.
 */
#include "CliRunner.h"

#include "InstallationConfig.h"

#include <QFileInfo>
#include <QProcess>

namespace ovra::test {

CliRun runCli(const QStringList &arguments, int timeoutMs, const QProcessEnvironment &environment)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(OVRA_CLI), arguments);
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString cliInstallationPassword()
{
    return shell::InstallationConfig(QFileInfo(QStringLiteral(OVRA_CLI)).absolutePath()).databasePassword();
}

} // namespace ovra::test
