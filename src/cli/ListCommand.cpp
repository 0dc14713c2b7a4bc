/*
 * Reads the candidates not marked deleted in ID order and prints them as tab-separated lines or as
 * one JSON array.
 */
#include "ListCommand.h"

#include "Connection.h"
#include "NullRule.h"
#include "Statement.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>

namespace ovra::cli {

QList<QCommandLineOption> ListCommand::commandOptions() const { return {formatOption()}; }

int ListCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    QString error;
    const bool json = wantsJson(parser, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    db::Statement q(database, QStringLiteral("SELECT ID, 姓名, 证件号码 FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
    // NULL columns become empty strings in both formats.
    const auto text = [](const QVariant &v) { return db::NullRule::isNull(v) ? QString() : v.toString(); };
    QJsonArray rows;
    // Text lines go out as rows are read; JSON objects are collected first so that the output is a
    // single array.
    while (q.step()) {
        if (json)
            rows.append(QJsonObject{{QStringLiteral("ID"), q.value(0).toLongLong()},
                                    {QStringLiteral("姓名"), text(q.value(1))},
                                    {QStringLiteral("证件号码"), text(q.value(2))}});
        else
            printOut(QStringLiteral("%1\t%2\t%3").arg(text(q.value(0)), text(q.value(1)), text(q.value(2))));
    }
    // With no candidates JSON still prints an empty array, text prints nothing, and both succeed.
    if (json)
        printJson(rows);
    return Success;
}

} // namespace ovra::cli
