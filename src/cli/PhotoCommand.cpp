/*
 * Checks the arguments, then that the candidate is live, then converts the JPEG, and writes to the
 * database only as the last step, so a failure before that leaves the stored photograph as it was.
 * Argument mistakes end in usageError; later failures print a message and return Failure.
 */
#include "PhotoCommand.h"

#include "Connection.h"
#include "PhotoConversion.h"

#include <QCommandLineParser>

namespace ovra::cli {

QList<QCommandLineOption> PhotoCommand::commandOptions() const
{
    return {{QStringLiteral("id"), QStringLiteral("候选人 ID。"), QStringLiteral("N")}};
}

int PhotoCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    bool ok = false;
    const qint64 id = parser.value(QStringLiteral("id")).toLongLong(&ok);
    // toLongLong leaves ok false for an empty or non-numeric value. value() takes the last of
    // repeated options, so without the count check "--id 3 --id 4" would silently act on 4.
    if (!ok || id <= 0 || parser.values(QStringLiteral("id")).size() != 1)
        return usageError(name(), QStringLiteral("请用 --id 给出一个候选人 ID。"));
    if (parser.positionalArguments().size() != 1)
        return usageError(name(), QStringLiteral("请给出一个 JPEG 文件。"));
    const QString file = parser.positionalArguments().first();

    const QVariant live = database.scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE ID = :ID AND 是否删除 = '否'"),
                                          {{QStringLiteral("ID"), id}});
    if (live.toLongLong() == 0) {
        printError(QStringLiteral("找不到候选人（ID %1），或该候选人已删除。").arg(id));
        return Failure;
    }
    candidates::PhotoConversion::Refusal why{};
    const auto bitmap = candidates::PhotoConversion::fromJpegFile(file, &why);
    if (!bitmap) {
        printError(candidates::PhotoConversion::refusalText(why, file) + QStringLiteral("照片未保存。"));
        return Failure;
    }
    const int changed = database.exec(QStringLiteral("UPDATE 候选人补充信息 SET 照片 = :P WHERE 候选人ID = :ID"),
                                      {{QStringLiteral("P"), *bitmap}, {QStringLiteral("ID"), id}});
    // UPDATE creates no row, so zero changes means the candidate exists but has no 补充信息 row to
    // hold the picture.
    if (changed == 0) {
        printError(QStringLiteral("候选人（ID %1）没有补充信息记录，照片未保存。").arg(id));
        return Failure;
    }
    printOut(QStringLiteral("已保存候选人（ID %1）的照片。").arg(id));
    return Success;
}

} // namespace ovra::cli
