#include "ExportCommand.h"

#include "Connection.h"
#include "PackageExport.h"
#include "Statement.h"
#include "TerminalProgress.h"

#include <QCommandLineParser>

namespace ovra::cli {

QList<QCommandLineOption> ExportCommand::commandOptions() const
{
    return {{QStringLiteral("out"), QStringLiteral("数据包文件；已有的文件只会被完整的数据包替换。"), QStringLiteral("文件")},
            {QStringLiteral("all"), QStringLiteral("导出全部未删除的候选人。")},
            {QStringLiteral("id"), QStringLiteral("要导出的候选人 ID，可重复，也可用逗号分隔。"), QStringLiteral("N")}};
}

int ExportCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QString error;
    QList<qint64> ids = candidateIds(parser, parser.isSet(QStringLiteral("all")), &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    const QString out = parser.value(QStringLiteral("out"));
    if (out.isEmpty())
        return usageError(name(), QStringLiteral("请用 --out 给出数据包文件。"));
    if (ids.isEmpty()) {
        db::Statement q(database.handle(), QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
        while (q.step())
            ids << q.value(0).toLongLong();
        if (ids.isEmpty()) {
            printError(QStringLiteral("数据库中没有可导出的候选人。"));
            return Failure;
        }
    }
    TerminalProgress progress;
    exchange::PackageExport exporter(database, password());
    exporter.setProgress(&progress);
    exporter.write(ids, out);
    printOut(QStringLiteral("数据导出成功：%1 名候选人，文件 %2").arg(ids.size()).arg(out));
    return Success;
}

} // namespace ovra::cli
