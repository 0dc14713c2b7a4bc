/*
 * Settles on one candidate and one output folder, then has NominationDocument save either a single
 * PDF or the separate papers through an office session. Option mistakes end in usageError before
 * the environment is touched or the session is constructed. Failures while making the papers are
 * printed as caption and text and return Failure.
 */
#include "PrintCommand.h"

#include "Connection.h"
#include "FileUtilities.h"
#include "NominationDocument.h"
#include "OfficeSession.h"
#include "RecordSet.h"
#include "SettingValue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ovra::cli {

QList<QCommandLineOption> PrintCommand::commandOptions() const
{
    return {{QStringLiteral("id"), QStringLiteral("候选人 ID。"), QStringLiteral("N")},
            {QStringLiteral("pdf"), QStringLiteral("生成一份包含全部内容的 PDF 文件“<姓名>的提名书.pdf”（同名文件将被替换）。")},
            outFolderOption(QStringLiteral("保存文件的文件夹（默认为工作文件夹）。"))};
}

int PrintCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    if (!parser.isSet(QStringLiteral("id")))
        return usageError(name(), QStringLiteral("请用 --id 给出一名候选人。"));
    QString error;
    const QList<qint64> ids = candidateIds(parser, false, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    // A single --id can still yield several IDs, and the document is built for ids.first() only,
    // so another count is refused rather than cut down to one.
    if (ids.size() != 1)
        return usageError(name(), QStringLiteral("请用 --id 给出一名候选人。"));
    QString folder = outFolder(parser, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    // An empty folder without an error stands for the default, which is used as returned; a chosen
    // folder gets a slash, so /tmp/a becomes /tmp/a/.
    folder = folder.isEmpty() ? shell::FileUtilities::GetDocumentFolder() : folder + QLatin1Char('/');

    // the setting decides whether the selection opinion belongs to the document
    const auto nominatingUnit = [&database] {
        // The query runs when the lambda is called, not here. A missing setting gives a null
        // value, which reaches toInteger as an empty string. The connection is captured by
        // reference and must outlive the document.
        return shell::SettingValue::toInteger(database
                                                  .scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = :key"),
                                                          {{QStringLiteral("key"), QStringLiteral("是否提名单位")}})
                                                  .toString());
    };

    // documents are made, not shown: the office runs without windows here
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    // Removed before the session is constructed, so that a process started from here on inherits
    // an environment naming no X11 or Wayland display.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    office::OfficeSession session(QStringLiteral("cli"));
    db::RecordSet query(database);
    printing::NominationDocument document(session, query, ids.first(), nominatingUnit);

    if (parser.isSet(QStringLiteral("pdf"))) {
        const auto outcome = document.writePdf(folder);
        // Notes are printed before the outcome is tested, so they appear for a failed PDF too.
        for (const QString &note : outcome.notes)
            printOut(note);
        if (!outcome.ok) {
            printError(QStringLiteral("%1：%2").arg(outcome.errorCaption, outcome.errorText));
            return Failure;
        }
        printOut(QStringLiteral("提名书已保存：%1").arg(QDir::toNativeSeparators(outcome.path)));
        return Success;
    }
    // Outcomes are reported in order and the first failed one ends the command; papers before it
    // have already been announced as saved.
    for (const auto &outcome : document.printEach(folder)) {
        if (!outcome.result.ok) {
            printError(QStringLiteral("%1：%2").arg(outcome.errorCaption, outcome.result.errorText));
            return Failure;
        }
        printOut(QStringLiteral("已保存：%1").arg(QDir::toNativeSeparators(outcome.result.savedPath)));
        if (!outcome.note.isEmpty())
            printOut(outcome.note);
    }
    return Success;
}

} // namespace ovra::cli
