/*
 * Makes one backup of the connected database, in the store that the current settings give for its
 * path, and prints where it went and how many candidates it holds.
 */
#include "BackupCommand.h"

#include "BackupSettings.h"
#include "Connection.h"

#include <QDir>

namespace ovra::cli {

int BackupCommand::execute(QCommandLineParser &, db::Connection &database)
{
    nomination::BackupStore store = shell::BackupSettings::current().storeFor(database.path());
    const nomination::BackupEntry made = store.make(database, localKey(), QStringLiteral("手动备份"));
    printOut(QStringLiteral("已备份到 %1（%2 名候选人）").arg(QDir::toNativeSeparators(made.path)).arg(made.candidates));
    return Success;
}

} // namespace ovra::cli
