#include "RestoreCommand.h"

#include "BackupRestore.h"
#include "BackupSettings.h"
#include "Connection.h"
#include "TerminalQuestions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace ovra::cli {

QList<QCommandLineOption> RestoreCommand::commandOptions() const
{
    return {{QStringLiteral("yes"), QStringLiteral("不询问，直接恢复。")}};
}

int RestoreCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    if (parser.positionalArguments().size() != 1)
        return usageError(name(), QStringLiteral("请给出一个备份文件。"));
    QString file = parser.positionalArguments().first();
    db::BackupStore store = shell::BackupSettings::current().storeFor(database.path());
    // a bare name is one of the list
    if (!QFileInfo::exists(file) && !file.contains(QLatin1Char('/')))
        file = QDir(store.folder()).filePath(file);
    TerminalQuestions questions(parser.isSet(QStringLiteral("yes")));
    db::BackupRestore restore(database, password(), store);
    if (!restore.run(QFileInfo(file).absoluteFilePath(), questions)) {
        printOut(QStringLiteral("没有恢复，数据库保持原样。"));
        return Wanting;
    }
    printOut(QStringLiteral("恢复前的数据已备份到 %1").arg(QDir::toNativeSeparators(restore.backupOfToday())));
    printOut(QStringLiteral("已用备份 %1 恢复数据库。").arg(QDir::toNativeSeparators(file)));
    return Success;
}

} // namespace ovra::cli
