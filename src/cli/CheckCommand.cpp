/*
 * Checks candidates for completeness and reports either log lines or JSON. execute settles the
 * format and the list of IDs first, then one CompletenessCheck serves both forms: run prints as it
 * goes, while evaluate and hints return results that writeJson assembles. In both forms an
 * incomplete record gives Wanting, and bad usage or an empty database gives Failure.
 */
#include "CheckCommand.h"

#include "CompletenessCheck.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "PlausibilityHints.h"
#include "Statement.h"
#include "TerminalProgress.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace ovra::cli {

QList<QCommandLineOption> CheckCommand::commandOptions() const
{
    return {{QStringLiteral("all"), QStringLiteral("校验全部未删除的候选人，按 ID 顺序。")},
            {QStringLiteral("id"), QStringLiteral("要校验的候选人 ID，可重复，也可用逗号分隔。"), QStringLiteral("N")},
            formatOption()};
}

int CheckCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QString error;
    const bool json = wantsJson(parser, &error);
    // The IDs are not read after a format error, so that the first complaint is the one reported.
    QList<qint64> ids = error.isEmpty() ? candidateIds(parser, parser.isSet(QStringLiteral("all")), &error) : QList<qint64>();
    if (!error.isEmpty())
        return usageError(name(), error);
    // candidateIds answers --all with an empty list and no error, which leaves the lookup of the
    // undeleted candidates to this place.
    if (ids.isEmpty()) {
        db::Statement q(database, QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
        while (q.step())
            ids << q.value(0).toLongLong();
        if (ids.isEmpty()) {
            // nothing checked is no success
            printError(QStringLiteral("数据库中没有候选人（未删除的），没有可校验的数据。"));
            return Failure;
        }
    }
    exchange::CompletenessCheck check(database, localKey());
    // This returns before the progress display is created, so the JSON form runs without one.
    if (json)
        return writeJson(check.evaluate(ids), check.hints(ids));

    TerminalProgress progress;
    // The check is given the address of a local object, which must stay alive until run has
    // returned.
    check.setProgress(&progress);
    // the hints follow the check's own lines and leave its verdict alone
    const bool passed = check.run(ids, [](const QString &line) { printOut(line); });
    return passed ? Success : Wanting;
}

int CheckCommand::writeJson(const std::vector<nomination::CandidateCompleteness> &results,
                            const QList<nomination::PlausibilityHint> &hints)
{
    QJsonArray candidates;
    bool allComplete = true;
    for (const nomination::CandidateCompleteness &c : results) {
        QJsonArray missing;
        for (const nomination::MissingItem &item : c.missing)
            missing.append(
                QJsonObject{{QStringLiteral("group"), nomination::CompletenessRules::groupName(item.group)},
                            {QStringLiteral("item"), nomination::CompletenessRules::displayName(item.column)},
                            {QStringLiteral("required"), item.makesFail}});
        QJsonArray own;
        // The hints of all candidates come in one flat list; each candidate picks out its own by
        // ID and keeps their order.
        for (const nomination::PlausibilityHint &hint : hints)
            if (hint.candidate == c.id)
                own.append(hint.text);
        candidates.append(QJsonObject{{QStringLiteral("ID"), c.id},
                                      {QStringLiteral("姓名"), c.name},
                                      {QStringLiteral("complete"), c.complete()},
                                      {QStringLiteral("missing"), missing},
                                      {QStringLiteral("hints"), own}});
        // Only complete() decides the status; a candidate with hints but a complete record still
        // counts as passed.
        allComplete = allComplete && c.complete();
    }
    printJson(candidates);
    return allComplete ? Success : Wanting;
}

} // namespace ovra::cli
