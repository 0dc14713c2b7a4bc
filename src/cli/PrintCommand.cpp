/*
 * Turns the command line into a list of candidate IDs and an output folder, then makes the
 * nomination papers. Options are checked first, so a usage error ends the command before an office
 * session is started. Gaps in the declarations are reported next, and then the work splits:
 * several candidates or --all go to PdfBatchPrint, while a single one is handled here, as one PDF
 * or as separate files. Both ways receive the same callback that looks up the nominating-unit
 * setting.
 */
#include "PrintCommand.h"

#include "Connection.h"
#include "DeclarationGaps.h"
#include "FileUtilities.h"
#include "NominationDocument.h"
#include "OfficeSession.h"
#include "PdfBatchPrint.h"
#include "RecordSet.h"
#include "SettingValue.h"
#include "Statement.h"
#include "Terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ovra::cli {

namespace {

// As the page says before it prints; here nobody is asked and the print goes on.
void warnOfDeclarationGaps(db::Connection &database, const QList<qint64> &ids)
{
    db::RecordSet query(database);
    for (qint64 id : ids) {
        // An empty list means nothing to warn of, so the name is looked up just for candidates
        // with gaps.
        const QStringList gaps = printing::DeclarationGaps::of(query, id);
        if (gaps.isEmpty())
            continue;
        // ifnull turns a missing name into an empty text for the warning.
        const QString name = database.scalar(QStringLiteral("SELECT ifnull(姓名, '') FROM 候选人 WHERE ID = :id"),
                                             {{QStringLiteral("id"), id}})
                                 .toString();
        Terminal::error(printing::DeclarationGaps::warning(name, gaps));
    }
}

} // namespace

QList<QCommandLineOption> PrintCommand::commandOptions() const
{
    return {{QStringLiteral("id"), QStringLiteral("候选人 ID；与 --pdf 一起时可重复，也可用逗号分隔。"), QStringLiteral("N")},
            {QStringLiteral("all"), QStringLiteral("与 --pdf 一起：为全部未删除的候选人各生成一份 PDF。")},
            {QStringLiteral("pdf"), QStringLiteral("生成一份包含全部内容的 PDF 文件“<姓名>的提名书.pdf”（同名文件将被替换；"
                                                   "一次生成多名时，同名的后一名候选人的文件名后加序号 2、3……）。")},
            outFolderOption(QStringLiteral("保存文件的文件夹（默认为工作文件夹）。"))};
}

int PrintCommand::execute(QCommandLineParser &parser, db::Connection &database)
{
    const bool all = parser.isSet(QStringLiteral("all"));
    const bool pdf = parser.isSet(QStringLiteral("pdf"));
    if (!all && !parser.isSet(QStringLiteral("id")))
        return usageError(name(), QStringLiteral("请用 --id 给出一名候选人。"));
    QString error;
    QList<qint64> ids = candidateIds(parser, all, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    // Separate files are made for one candidate at a time, so two IDs, or --all whatever the
    // count, need --pdf.
    if ((all || ids.size() > 1) && !pdf)
        return usageError(name(), QStringLiteral("一次为多名候选人生成时请加 --pdf（每名候选人一份 PDF）。"));
    QString folder = outFolder(parser, &error);
    if (!error.isEmpty())
        return usageError(name(), error);
    // An empty folder means that none was given. Otherwise a slash is added to form a folder
    // prefix: "/tmp/x" becomes "/tmp/x/".
    folder = folder.isEmpty() ? shell::FileUtilities::GetDocumentFolder() : folder + QLatin1Char('/');

    // the setting decides whether the selection opinion belongs to the document
    const auto nominatingUnit = [&database] {
        // The lambda holds database by reference, so it must not be kept beyond this call. The
        // setting is read each time it is invoked, not when it is created.
        return shell::SettingValue::toInteger(database
                                                  .scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = :key"),
                                                          {{QStringLiteral("key"), QStringLiteral("是否提名单位")}})
                                                  .toString());
    };

    // The IDs for --all come from here, in ID order and without candidates marked deleted. An
    // empty result is a Failure rather than a batch of nothing.
    if (all) {
        db::Statement q(database, QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除 = '否' ORDER BY ID"));
        while (q.step())
            ids << q.value(0).toLongLong();
        if (ids.isEmpty()) {
            printError(QStringLiteral("数据库中没有候选人。"));
            return Failure;
        }
    }
    // Stands before the split so that the batch and the single candidate both get their warnings
    // ahead of the output.
    warnOfDeclarationGaps(database, ids);
    // --all takes the batch way even if it finds a single candidate, so the code below deals with
    // one explicitly given ID and uses ids.first().
    if (all || ids.size() > 1)
        return PdfBatchPrint::run(database, ids, folder, nominatingUnit);

    // documents are made, not shown: the office runs without windows here
    office::OfficeSession session(QStringLiteral("cli"), office::OfficeOptions{.headless = true});
    db::RecordSet query(database);
    printing::NominationDocument document(session, query, ids.first(), nominatingUnit);

    if (pdf) {
        // The notes are printed before the outcome is tested, so they appear for a failed PDF too.
        const auto outcome = document.writePdf(folder);
        for (const QString &note : outcome.notes)
            printOut(note);
        if (!outcome.ok) {
            printError(QStringLiteral("%1：%2").arg(outcome.errorCaption, outcome.errorText));
            return Failure;
        }
        printOut(QStringLiteral("提名书已保存：%1").arg(QDir::toNativeSeparators(outcome.path)));
        return Success;
    }
    // The first failed paper ends the command with Failure. Lines already printed for earlier
    // papers stand, and the outcomes after it are not reported.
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
