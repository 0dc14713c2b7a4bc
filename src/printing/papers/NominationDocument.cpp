/*
 * Turns all papers of one candidate into separate documents or into a single PDF. Both ways first
 * ask papers() which papers apply and then make each paper anew from the database. printEach()
 * hands them one by one to the print sequence, while writePdf() fills them, binds the results into
 * one flat document, lets the office paste the attached documents and export, and puts the PDF in
 * place as the last step. Both use the one record set, so the papers are handled strictly one
 * after another.
 */
#include "NominationDocument.h"

#include "OwnFiles.h"
#include "PartFile.h"

#include "ExceptionText.h"
#include "FlatOdfBinder.h"
#include "NominatingChannel.h"
#include "NominationPapers.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "PaperText.h"
#include "TextDocument.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace ovra::printing {

namespace {

// NewOnly makes the open fail if the path already exists, so each file in the work folder needs
// its own name. The flush pushes out Qt's buffer, so a write error is raised here and not met
// later by the office.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) || file.write(bytes) != bytes.size() || !file.flush())
        throw office::OfficeError(QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString()));
}

// Closes a document on every path out; a failure while closing is not news.
struct OpenDocument {
    std::unique_ptr<office::TextDocument> document;
    ~OpenDocument()
    {
        if (document) {
            try {
                document->close();
            } catch (...) {
            }
        }
    }
    office::TextDocument *operator->() const { return document.get(); }
    void close()
    {
        // Moved out first, so the destructor finds nothing to close again even if this close
        // throws. Unlike the destructor, this lets the error through.
        auto d = std::move(document);
        d->close();
    }
};

} // namespace

NominationDocument::NominationDocument(office::OfficeSession &session, db::RecordSet &query, qint64 candidateId,
                                       std::function<int()> nominatingUnit)
    : m_session(session), m_query(query), m_id(candidateId), m_nominatingUnit(std::move(nominatingUnit))
{
}

QString NominationDocument::pdfBaseName(const QString &candidateName)
{
    return PaperText::fileNamePart(candidateName + QStringLiteral("的提名书"));
}

QString NominationDocument::pdfErrorCaption() { return QStringLiteral("生成提名书PDF过程中发生错误"); }

QList<PaperKind> NominationDocument::papers() const
{
    // The cover is made only to learn the channel; its constructor throws when there is no such
    // candidate.
    const auto cover = NominationPapers::make(NominationPapers::kind<CoverPaper>(), m_query, m_id);
    const int channel = cover->channel();
    // The 0 for academicians has no effect, because the one paper that looks at this value is
    // refused to that channel anyway.
    return NominationPapers::forChannel(
        channel, channel == nomination::NominatingChannel::Academicians ? 0 : m_nominatingUnit());
}

QList<NominationDocument::PaperOutcome> NominationDocument::printEach(const QString &folder)
{
    QList<PaperOutcome> outcomes;
    const QList<PaperKind> all = papers();
    for (PaperKind kind : all) {
        auto paper = NominationPapers::make(kind, m_query, m_id);
        PaperOutcome outcome{kind, paper->errorCaption(), DocumentPrint::run(m_session, m_query, paper->job(folder)),
                             QString()};
        // The current paper is not in outcomes yet, so its size is the number of papers that
        // succeeded. If the third of five fails, progress() gets 2 and names the third as the
        // first one missing.
        if (outcome.result.ok) {
            outcome.note = paper->note();
        } else {
            // the user learns what he has and what is missing, the office's own text below
            outcome.result.errorText = NominationPapers::progress(all, int(outcomes.size())) + QLatin1Char('\n') +
                                       outcome.result.errorText;
        }
        outcomes << outcome;
        if (!outcome.result.ok)
            break;
    }
    return outcomes;
}

NominationDocument::PdfOutcome NominationDocument::writePdf(const QString &folder)
{
    PdfOutcome outcome;
    outcome.errorCaption = pdfErrorCaption();
    QList<PaperKind> kinds;
    int filledCount = 0;
    // kinds is still empty when papers() itself failed; there is no progress to tell then, only
    // the error. Both variables are captured by reference, so the text shows the state at the
    // moment of failure.
    const auto failure = [&](const QString &text) {
        return kinds.isEmpty() ? text : NominationPapers::progress(kinds, filledCount, true) + QLatin1Char('\n') + text;
    };
    // one step per paper, then the office's layout and export
    const auto tell = [&](const QString &step, int done) {
        // The extra step is the layout and export. With five papers the first call reports 0 of 6
        // and the last one 5 of 6.
        if (m_progress)
            m_progress(step, done, int(kinds.size()) + 1);
    };
    try {
        kinds = papers();
        QTemporaryDir work(shell::WorkFolder::path() + QStringLiteral("/print-XXXXXX"));
        if (!work.isValid())
            throw office::OfficeError(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
        m_session.start();

        QString name;
        // Declared after the work folder, so on an exception the document is closed before the
        // folder holding its file is deleted.
        OpenDocument binder;
        // every paper filled in our code and bound into one flat document,
        // each with its own page style
        QList<QByteArray> filledXml;
        QList<FillPlan::Document> documents;
        QStringList notes;
        for (PaperKind kind : kinds) {
            tell(QStringLiteral("正在填写%1……").arg(NominationPapers::title(kind)), filledCount);
            auto paper = NominationPapers::make(kind, m_query, m_id);
            name = paper->candidateName();
            // If filling throws, the caption of the paper being filled is already in the outcome.
            // It is set back to the PDF's own caption after the loop, since later failures belong
            // to no single paper.
            outcome.errorCaption = paper->errorCaption();
            const FilledTemplate filled = DocumentPrint::fill(m_query, paper->job());
            filledXml << filled.xml;
            documents << filled.documents;
            // The note can be read only after the fill, which is what sets it.
            if (!paper->note().isEmpty())
                notes << paper->note();
            ++filledCount;
        }
        tell(QStringLiteral("正在排版并生成 PDF……"), int(kinds.size()));
        // Notes are handed over only once all papers are filled; a failure after this point still
        // returns them.
        outcome.notes = notes;
        outcome.errorCaption = pdfErrorCaption();
        // These bookmarks are needed again after the binding, as the places where the documents
        // are pasted, so the binder is told their names.
        QSet<QString> pasted;
        for (const auto &d : std::as_const(documents))
            pasted.insert(d.bookmark);
        const QString boundPath = work.filePath(QStringLiteral("bound.fodt"));
        writeFile(boundPath, FlatOdfBinder::bind(filledXml, pasted));
        binder.document = m_session.openWorkText(boundPath);
        for (int i = 0; i < documents.size(); ++i) {
            const QString path = work.filePath(QStringLiteral("pasted%1.doc").arg(i));
            writeFile(path, documents.at(i).bytes);
            binder->insertDocumentAtBookmark(documents.at(i).bookmark, path);
        }

        const QString finalPath = QDir(folder).filePath(pdfBaseName(name) + QStringLiteral(".pdf"));
        // A non-empty text is the reason why this path may not be used; it ends the run before the
        // export starts.
        if (const QString own = db::OwnFiles::conflict(finalPath); !own.isEmpty())
            throw office::OfficeError(own);
        const QString partPath = db::PartFile::temporaryFor(finalPath);
        // Covers a throw from the export, the close or a failed commit. It is dismissed only after
        // the commit has succeeded.
        auto removePart = qScopeGuard([&partPath] { QFile::remove(partPath); });
        binder->saveAs(partPath, office::TextFormat::Pdf);
        // Closed here and not left to the destructor, so that an error on closing stops the commit
        // and an older PDF stays as it is.
        binder.close();
        QString why;
        if (!db::PartFile::commit(partPath, finalPath, &why))
            throw office::OfficeError(QStringLiteral("无法写入文件 %1：%2").arg(finalPath, why));
        removePart.dismiss();
        outcome.ok = true;
        outcome.path = finalPath;
        outcome.errorCaption.clear();
    } catch (const std::exception &) {
        // The error becomes part of the result and does not reach the caller; errorCaption still
        // names the step that failed.
        outcome.errorText = failure(db::ExceptionText::current());
    }
    return outcome;
}

} // namespace ovra::printing
