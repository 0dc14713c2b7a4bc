/*
 * Writes the nomination PDFs of many candidates one after another, so that one failure does not
 * stop the rest. run() makes a hidden staging folder inside the target folder, looks up each name
 * and passes it to makeOne(), which has the PDF written into staging and then moved to its final
 * name. A count of equal names, restarted with each run, keeps namesakes apart. The static
 * functions build the user's message from the items and from how many candidates were asked for,
 * so a cancelled batch must return fewer items.
 */
#include "NominationPdfBatch.h"

#include "ExceptionText.h"
#include "Connection.h"
#include "NominationDocument.h"
#include "OfficeError.h"
#include "OwnFiles.h"
#include "PartFile.h"
#include "PaperText.h"
#include "RecordSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace ovra::printing {

NominationPdfBatch::NominationPdfBatch(office::OfficeSession &session, db::RecordSet &query,
                                       std::function<int()> nominatingUnit)
    : m_session(session), m_query(query), m_nominatingUnit(std::move(nominatingUnit))
{
}

int NominationPdfBatch::removeStaleStaging(const QString &folder)
{
    // Must match the folder name that run() builds: the process number, then the six characters
    // that replace XXXXXX. From ".ovra-pdf-4711-aBcDeF" it captures 4711.
    static const QRegularExpression form(QStringLiteral("^\\.ovra-pdf-(\\d+)-[A-Za-z0-9]{6}$"));
    int removed = 0;
    // The name starts with a dot, so without the Hidden filter these folders would not be listed.
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral(".ovra-pdf-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : found) {
        const auto m = form.match(info.fileName());
        // Only a real folder owned by this user is considered; links and other users' folders
        // stay, even if the name fits.
        if (!m.hasMatch() || info.isSymLink() || info.ownerId() != ::getuid())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // Digits too large for a qint64 convert to 0, and such a folder is left alone. One that
        // could not be removed completely is not counted.
        if (pid > 0 && db::PartFile::writerGone(pid, info.absoluteFilePath()) &&
            QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QList<NominationPdfBatch::Item> NominationPdfBatch::run(const QList<qint64> &ids, const QString &folder)
{
    m_usedNames.clear();
    removeStaleStaging(folder);
    // in the target folder, so that the last step is a rename on one file
    // system; named with our process number, so a batch that was killed
    // can be told from one still running
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".ovra-pdf-%1-XXXXXX").arg(qint64(::getpid()))));
    if (!staging.isValid())
        throw office::OfficeError(QStringLiteral("无法在文件夹 %1 中写入文件：%2")
                                      .arg(QDir::toNativeSeparators(folder), staging.errorString()));
    QList<Item> items;
    const int total = int(ids.size());
    for (qint64 id : ids) {
        QVariant name;
        QString failure;
        try {
            // ifnull turns a missing name into an empty text, so an invalid value can be taken
            // below to mean that no row was found. A candidate marked as deleted is treated as not
            // existing.
            name = m_query.connection().scalar(QStringLiteral("SELECT ifnull(姓名, '') FROM 候选人 WHERE ID = :id AND 是否删除 = '否'"),
                                               {{QStringLiteral("id"), id}});
        } catch (const std::exception &) {
            // Kept as text for now, so that the progress call below still comes first and can
            // cancel before this candidate is recorded as failed.
            failure = db::ExceptionText::current();
        }
        // A false answer ends the batch before this candidate gets an item. It and those after it
        // are then counted as cancelled in headline().
        if (m_progress && !m_progress(int(items.size()), total, PaperText::value(name)))
            break;
        if (failure.isEmpty() && !name.isValid())
            failure = QStringLiteral("没有 ID 为 %1 的候选人。").arg(id);
        if (!failure.isEmpty()) {
            Item item;
            item.id = id;
            item.errorCaption = NominationDocument::pdfErrorCaption();
            item.errorText = failure;
            items << item;
            continue;
        }
        items << makeOne(id, PaperText::value(name), staging.path(), folder);
    }
    // The closing call carries no name and its answer is ignored; after a cancel the number done
    // stays below the total.
    if (m_progress)
        m_progress(int(items.size()), total, QString());
    return items;
}

NominationPdfBatch::Item NominationPdfBatch::makeOne(qint64 id, const QString &name, const QString &staging,
                                                    const QString &folder)
{
    Item item;
    item.id = id;
    item.name = name;
    item.errorCaption = NominationDocument::pdfErrorCaption();
    try {
        // the n-th candidate of one name in this batch gets the number n, whether
        // or not the ones before it succeed: a run again names everyone alike
        const QString base = NominationDocument::pdfBaseName(item.name);
        const int seen = ++m_usedNames[base];

        NominationDocument document(m_session, m_query, id, m_nominatingUnit);
        const NominationDocument::PdfOutcome outcome = document.writePdf(staging);
        // Copied before the result is checked, so a failed item keeps its notes too, although
        // writtenLines() shows only those of successful ones.
        item.notes = outcome.notes;
        if (!outcome.ok) {
            item.errorCaption = outcome.errorCaption;
            item.errorText = outcome.errorText;
            return item;
        }
        const QFileInfo made(outcome.path);
        // The staged file has no number; it is added only here, and only from the second namesake
        // on. The third "甲的提名书.pdf" becomes "甲的提名书3.pdf". completeBaseName() cuts off just the
        // last suffix, so a dot inside a name survives.
        const QString finalPath = QDir(folder).filePath(
            made.completeBaseName() + (seen > 1 ? QString::number(seen) : QString()) + QStringLiteral(".pdf"));
        // The numbered path is a different one from the staged path that writePdf() checked, so it
        // needs its own check.
        if (const QString own = db::OwnFiles::conflict(finalPath); !own.isEmpty()) {
            QFile::remove(outcome.path);
            item.errorText = own;
            return item;
        }
        // the staged file is removed when the rename fails
        QString why;
        if (!db::PartFile::commit(outcome.path, finalPath, &why)) {
            item.errorText = QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(finalPath), why);
            return item;
        }
        item.ok = true;
        item.path = finalPath;
        item.errorCaption.clear();
    } catch (const std::exception &) {
        // The exception ends only this item; run() goes on with the next candidate.
        item.ok = false;
        item.errorText = db::ExceptionText::current();
    }
    return item;
}

int NominationPdfBatch::failedCount(const QList<Item> &items)
{
    return int(std::count_if(items.begin(), items.end(), [](const Item &i) { return !i.ok; }));
}

QString NominationPdfBatch::headline(const QList<Item> &items, int asked)
{
    const int failed = failedCount(items);
    // Candidates without an item were never begun. With 10 asked, 7 items and 2 of those failed,
    // the line reports 5 written, 2 failed and 3 cancelled.
    const int skipped = asked - int(items.size());
    QString head = QStringLiteral("共 %1 名候选人：已生成 %2 份提名书 PDF").arg(asked).arg(int(items.size()) - failed);
    if (failed > 0)
        head += QStringLiteral("，%1 名未能生成").arg(failed);
    if (skipped > 0)
        head += QStringLiteral("，%1 名因取消而未生成").arg(skipped);
    return head + QStringLiteral("。");
}

QStringList NominationPdfBatch::writtenLines(const QList<Item> &items)
{
    QStringList lines;
    for (const Item &i : items) {
        if (!i.ok)
            continue;
        lines << QStringLiteral("  ") + QDir::toNativeSeparators(i.path);
        for (const QString &note : i.notes)
            lines << QStringLiteral("    ") + note;
    }
    return lines;
}

QStringList NominationPdfBatch::failedLines(const QList<Item> &items)
{
    QStringList lines;
    for (const Item &i : items) {
        if (i.ok)
            continue;
        // The name is empty when the lookup failed, found nobody or found no name; the ID alone
        // then identifies the candidate.
        const QString who = i.name.isEmpty() ? QStringLiteral("ID %1").arg(i.id) : QStringLiteral("%1（ID %2）").arg(i.name).arg(i.id);
        // Line breaks in the error are replaced so that each failed candidate takes exactly one
        // line, which summary() relies on when it counts the lines left out as candidates.
        lines << QStringLiteral("  %1：%2：%3").arg(who, i.errorCaption, QString(i.errorText).replace(QLatin1Char('\n'), QStringLiteral("；")));
    }
    return lines;
}

QString NominationPdfBatch::summary(const QList<Item> &items, int asked, int linesPerList)
{
    // a box for a hundred candidates still fits on the screen
    const auto capped = [linesPerList](QStringList lines, const QString &rest) {
        // A limit of 0 or less means no limit. With a limit of 10, a list of 12 lines is cut to 10
        // and gets one more line saying that 2 were left out.
        if (linesPerList > 0 && lines.size() > linesPerList) {
            const int more = int(lines.size()) - linesPerList;
            lines = lines.mid(0, linesPerList);
            lines << rest.arg(more);
        }
        return lines;
    };
    QStringList lines{headline(items, asked)};
    // The rest is counted in lines here, not candidates, because the notes of a written PDF take
    // lines of their own.
    lines << capped(writtenLines(items), QStringLiteral("  ……另有 %1 行"));
    if (const QStringList failed = failedLines(items); !failed.isEmpty())
        lines << QStringLiteral("未能生成：") << capped(failed, QStringLiteral("  ……另有 %1 名"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace ovra::printing
