#include "CheckCommand.h"

#include "CompletenessCheck.h"
#include "Connection.h"
#include "Statement.h"
#include "TerminalProgress.h"

#include <QCommandLineParser>

namespace ovra::cli {

QList<QCommandLineOption> CheckCommand::commandOptions() const
{
    return {{QStringLiteral("all"), QStringLiteral("校验全部未删除的候选人，按 ID 顺序。")},
            {QStringLiteral("id"), QStringLiteral("要校验的候选人 ID，可重复，也可用逗号分隔。"), QStringLiteral("N")}};
}

int CheckCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QString error;
    QList<qint64> ids = candidateIds(parser, parser.isSet(QStringLiteral("all")), &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    if (ids.isEmpty()) {
        db::Statement q(database.handle(), QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
        while (q.step())
            ids << q.value(0).toLongLong();
        if (ids.isEmpty()) {
            // nothing checked is no success
            printError(QStringLiteral("数据库中没有候选人（未删除的），没有可校验的数据。"));
            return Failure;
        }
    }
    TerminalProgress progress;
    exchange::CompletenessCheck check(database, password());
    check.setProgress(&progress);
    const bool passed = check.run(ids, [](const QString &line) { printOut(line); });
    return passed ? Success : Wanting;
}

} // namespace ovra::cli
