/*
 * Settles which candidates to export, where the package goes and which password encrypts it, then
 * lets PackageExport write it. Usage errors are found before the candidate query and before a
 * password is asked for. The class answers true to both changesNothing and writesBeside, so the
 * database arrives opened by openAsItIs.
 */
#include "ExportCommand.h"

#include "Connection.h"
#include "PackageExport.h"
#include "PasswordInput.h"
#include "Statement.h"
#include "TerminalProgress.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace ovra::cli {

QList<QCommandLineOption> ExportCommand::commandOptions() const
{
    return {outFolderOption(QStringLiteral("数据包保存到的文件夹，与 --name 一起用（默认为当前文件夹）。不给 --name 时，"
                                           "--out 也可直接给出数据包文件（旧的写法）。")),
            {QStringLiteral("name"), QStringLiteral("数据包的文件名，例如 第一批.mdb；已有的文件只会被完整的数据包替换。"),
             QStringLiteral("文件名")},
            {QStringLiteral("all"), QStringLiteral("导出全部未删除的候选人。")},
            {QStringLiteral("id"), QStringLiteral("要导出的候选人 ID，可重复，也可用逗号分隔。"), QStringLiteral("N")},
            {QStringLiteral("password"), QStringLiteral("数据包用与接收方约定的密码加密，而不是本安装的数据库密码（在提示时输入两次，"
                                                        "或由 --password-fd 读入一行）。")}};
}

int ExportCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QString error;
    QList<qint64> ids = candidateIds(parser, parser.isSet(QStringLiteral("all")), &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    QString out = parser.value(QStringLiteral("out"));
    const QString fileName = parser.value(QStringLiteral("name"));
    // The names "." and ".." contain no slash but still mean folders, so they are compared
    // separately.
    if (!fileName.isEmpty()) {
        // --name is a name, not a path: the folder comes from --out alone
        if (fileName.contains(QLatin1Char('/')) || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
            return usageError(name(), QStringLiteral("--name 只给文件名，文件夹请用 --out 给出。"));
        const QString folder = outFolder(parser, &error);
        if (!error.isEmpty())
            return usageError(name(), error);
        // Folder /data with name a.mdb gives /data/a.mdb; an empty folder means the current one.
        out = QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(fileName);
    } else if (out.isEmpty()) {
        // Without --name the value of --out must itself be the package file, so a missing value
        // and an existing folder are both refused.
        return usageError(name(), QStringLiteral("请用 --out 文件夹 --name 文件名 给出数据包文件。"));
    } else if (QFileInfo(out).isDir()) {
        return usageError(name(), QStringLiteral("“%1”是文件夹：请用 --name 给出数据包的文件名。").arg(QDir::toNativeSeparators(out)));
    }
    // No ids and no error text means every candidate not marked deleted, in ID order.
    if (ids.isEmpty()) {
        db::Statement q(database, QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
        while (q.step())
            ids << q.value(0).toLongLong();
        // Checked again because the query may find nobody; stopping here leaves no empty package
        // behind.
        if (ids.isEmpty()) {
            printError(QStringLiteral("数据库中没有可导出的候选人。"));
            return Failure;
        }
    }
    QString key = packagePassword();
    if (parser.isSet(QStringLiteral("password"))) {
        key = PasswordInput::readNew(QStringLiteral("数据包密码："), QStringLiteral("再次输入数据包密码："));
        if (key.isEmpty()) {
            printError(QStringLiteral("数据包密码不能为空。"));
            return Failure;
        }
    }
    // Declared before the exporter, which holds a pointer to it, so that it is destroyed after the
    // exporter.
    TerminalProgress progress;
    exchange::PackageExport exporter(database, key);
    exporter.setProgress(&progress);
    exporter.write(ids, out);
    printOut(QStringLiteral("数据导出成功：%1 名候选人，文件 %2").arg(ids.size()).arg(out));
    if (parser.isSet(QStringLiteral("password")))
        printOut(QStringLiteral("数据包用约定的密码加密：请另行告知接收方（不要与数据包放在一起）。"));
    return Success;
}

} // namespace ovra::cli
