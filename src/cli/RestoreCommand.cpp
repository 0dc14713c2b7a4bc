/*
 * Restores a database from a backup file in two ways: execute works on an open connection,
 * executeOnDamaged on a path alone. Both insist on exactly one positional argument, resolve it
 * through backupFile and put their questions through TerminalQuestions, which --yes answers in
 * advance. A restore that was declined or did not take place returns Wanting, distinct from
 * Failure.
 */
#include "RestoreCommand.h"

#include "BackupRestore.h"
#include "BackupSettings.h"
#include "Connection.h"
#include "ExceptionText.h"
#include "TerminalQuestions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace ovra::cli {

QList<QCommandLineOption> RestoreCommand::commandOptions() const
{
    return {{QStringLiteral("yes"), QStringLiteral("不询问，直接恢复。")}};
}

QString RestoreCommand::backupFile(QCommandLineParser &parser, const QString &folder)
{
    // first() needs a non-empty list; both callers check the argument count beforehand.
    QString file = parser.positionalArguments().first();
    // a bare name is one of the list
    if (!QFileInfo::exists(file) && !file.contains(QLatin1Char('/')))
        file = QDir(folder).filePath(file);
    return QFileInfo(file).absoluteFilePath();
}

int RestoreCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    if (parser.positionalArguments().size() != 1)
        return usageError(name(), QStringLiteral("请给出一个备份文件。"));
    nomination::BackupStore store = shell::BackupSettings::current().storeFor(database.path());
    const QString file = backupFile(parser, store.folder());
    TerminalQuestions questions(parser.isSet(QStringLiteral("yes")));
    nomination::BackupRestore restore(database, localKey(), store);
    // False leads to the "nothing changed" message; backupOfToday is asked for only after a
    // successful run.
    if (!restore.run(file, questions)) {
        printOut(QStringLiteral("没有恢复，数据库保持原样。"));
        return Wanting;
    }
    printOut(QStringLiteral("恢复前的数据已备份到 %1").arg(QDir::toNativeSeparators(restore.backupOfToday())));
    printOut(QStringLiteral("已用备份 %1 恢复数据库。").arg(QDir::toNativeSeparators(file)));
    return Success;
}

int RestoreCommand::executeOnDamaged(QCommandLineParser &parser, const QString &path)
{
    if (parser.positionalArguments().size() != 1)
        return usageError(name(), QStringLiteral("请给出一个备份文件。"));
    const QString file = backupFile(parser, shell::BackupSettings::current().storeFor(path).folder());
    TerminalQuestions questions(parser.isSet(QStringLiteral("yes")));
    // With --yes the text is still printed, then the answer is yes at once.
    if (!questions.confirm(QStringLiteral("数据库 %1 已损坏（未通过完整性检查）。用备份 %2 替换它？损坏的文件会保留下来备查。")
                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(file)))) {
        printOut(QStringLiteral("没有恢复，数据库保持原样。"));
        return Wanting;
    }
    try {
        const QString aside = nomination::BackupRestore::replaceDamaged(path, file, localKey(), questions);
        // The returned path names the kept damaged file; an empty one means that no replacement
        // took place.
        if (aside.isEmpty()) {
            printOut(QStringLiteral("没有恢复，数据库保持原样。"));
            return Wanting;
        }
        printOut(QStringLiteral("损坏的数据库已保留为 %1").arg(QDir::toNativeSeparators(aside)));
        printOut(QStringLiteral("已用备份 %1 恢复数据库。").arg(QDir::toNativeSeparators(file)));
        return Success;
    } catch (const std::exception &) {
        printError(db::ExceptionText::current());
        return Failure;
    }
}

} // namespace ovra::cli
