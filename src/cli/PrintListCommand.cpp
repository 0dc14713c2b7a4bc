/*
 * Saves a list of candidates as one document through a headless office session. The IDs come from
 * --id or, without it, from a query for the candidates not marked deleted. IDs and folder are
 * settled before the session starts, so wrong usage or an empty database ends the command early.
 */
#include "PrintListCommand.h"

#include "CandidateListPrint.h"
#include "Connection.h"
#include "LocalSettings.h"
#include "RecordSet.h"
#include "Statement.h"
#include "office/OfficeSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ovra::cli {

QList<QCommandLineOption> PrintListCommand::commandOptions() const
{
    return {outFolderOption(QStringLiteral("名单保存到的文件夹（默认为工作文件夹）；同名的旧名单被替换。")),
            {QStringLiteral("id"), QStringLiteral("要列入名单的候选人 ID，可重复，也可用逗号分隔；不给出时列入全部未删除的候选人。"),
             QStringLiteral("N")}};
}

int PrintListCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QList<qint64> ids;
    QString error;
    if (parser.isSet(QStringLiteral("id"))) {
        ids = candidateIds(parser, false, &error);
        if (!error.isEmpty())
            return usageError(name(), error);
    } else if (!parser.positionalArguments().isEmpty()) {
        // A bare "12" is refused, because it would otherwise be ignored and the list would hold
        // every candidate not marked deleted.
        return usageError(name(), QStringLiteral("候选人 ID 请用 --id 给出。"));
    } else {
        db::Statement q(database, QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
        while (q.step())
            ids << q.value(0).toLongLong();
        // Only the query can end here; given IDs are not checked against the deleted mark in this
        // command.
        if (ids.isEmpty()) {
            printError(QStringLiteral("数据库中没有候选人。"));
            return Failure;
        }
    }
    // error is reused: it is still empty at this point, as the --id branch returns on a non-empty
    // one.
    const QString folder = outFolder(parser, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    // a session of its own: the list is saved, never shown, and the office ends with the command
    office::OfficeSession session(QStringLiteral("cli"), office::OfficeOptions{.headless = true});
    db::RecordSet query(database);
    const auto result = printing::CandidateListPrint::make(
        session, query, exchange::LocalSettings::read(database, QStringLiteral("遴选部门类别ID")), ids, folder,
        false);
    printOut(QStringLiteral("候选人名单已保存：%1 名候选人，文件 %2")
                 .arg(result.rows)
                 .arg(QDir::toNativeSeparators(result.savedPath)));
    return Success;
}

} // namespace ovra::cli
