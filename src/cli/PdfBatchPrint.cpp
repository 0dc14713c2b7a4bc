/*
 * Runs the batch over the given candidates with one headless office session and one record set,
 * then turns the returned items into terminal output and an exit code. During the run the batch
 * calls back with its progress; the report is written after it has finished.
 */
#include "PdfBatchPrint.h"

#include "CliCommand.h"
#include "NominationPdfBatch.h"
#include "OfficeSession.h"
#include "RecordSet.h"
#include "Terminal.h"

namespace ovra::cli {

int PdfBatchPrint::run(db::Connection &database, const QList<qint64> &ids, const QString &folder,
                       std::function<int()> nominatingUnit)
{
    office::OfficeSession session(QStringLiteral("cli"), office::OfficeOptions{.headless = true});
    db::RecordSet query(database);
    printing::NominationPdfBatch batch(session, query, std::move(nominatingUnit));
    batch.setProgress([](int done, int total, const QString &name) {
        // done counts the finished ones, so the line shows the one in work: done 0 of 3 reads 1/3.
        // At done 3 the progress line is ended instead.
        if (done < total)
            Terminal::progress(QStringLiteral("生成提名书 PDF：%1/%2 %3").arg(done + 1).arg(total).arg(name));
        else
            Terminal::endProgress();
        return true;
    });
    const QList<printing::NominationPdfBatch::Item> items = batch.run(ids, folder);
    Terminal::out(printing::NominationPdfBatch::headline(items, int(ids.size())));
    for (const QString &line : printing::NominationPdfBatch::writtenLines(items))
        Terminal::out(line);
    // The exit code rests on this list alone: one failed line is enough for Failure, even when
    // other PDFs were written.
    const QStringList failed = printing::NominationPdfBatch::failedLines(items);
    if (failed.isEmpty())
        return CliCommand::Success;
    Terminal::error(QStringLiteral("未能生成："));
    for (const QString &line : failed)
        Terminal::error(line);
    return CliCommand::Failure;
}

} // namespace ovra::cli
