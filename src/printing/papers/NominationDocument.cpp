#include "NominationDocument.h"

#include "OwnFiles.h"

#include "FlatOdfBinder.h"
#include "NominationPapers.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "PaperText.h"
#include "TemplateStore.h"
#include "TextDocument.h"
#include "WorkFolder.h"
#include "ExceptionText.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>

namespace ovra::printing {

namespace {

// A document of empty paragraphs, one bookmark each, every one after the
// first on a new page: the papers are inserted at the bookmarks. A4 with the
// margins of most templates.
QByteArray binderDocument(int papers)
{
    QByteArray body;
    for (int i = 0; i < papers; ++i)
        body += QStringLiteral("<text:p%1><text:bookmark text:name=\"纸%2\"/></text:p>\n")
                    .arg(i == 0 ? QString() : QStringLiteral(" text:style-name=\"NewPage\""))
                    .arg(i)
                    .toUtf8();
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"\n"
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"\n"
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"\n"
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"\n"
               " office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
               "<office:automatic-styles>\n"
               "<style:style style:name=\"NewPage\" style:family=\"paragraph\">"
               "<style:paragraph-properties fo:break-before=\"page\"/></style:style>\n"
               "<style:page-layout style:name=\"A4\"><style:page-layout-properties fo:page-width=\"21cm\""
               " fo:page-height=\"29.7cm\" fo:margin-top=\"2.5cm\" fo:margin-bottom=\"2.5cm\""
               " fo:margin-left=\"2.5cm\" fo:margin-right=\"2.5cm\"/></style:page-layout>\n"
               "</office:automatic-styles>\n"
               "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"/>"
               "</office:master-styles>\n"
               "<office:body><office:text>\n") +
           body + QByteArrayLiteral("</office:text></office:body></office:document>\n");
}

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
    const auto cover = NominationPapers::make(PaperKind::Cover, m_query, m_id);
    const int channel = cover->channel();
    return NominationPapers::forChannel(channel, channel == PaperText::AcademicianChannel ? 0 : m_nominatingUnit());
}

QList<NominationDocument::PaperOutcome> NominationDocument::printEach(const QString &folder)
{
    QList<PaperOutcome> outcomes;
    const QList<PaperKind> all = papers();
    for (PaperKind kind : all) {
        auto paper = NominationPapers::make(kind, m_query, m_id);
        PaperOutcome outcome{kind, paper->errorCaption(), DocumentPrint::run(m_session, m_query, paper->job(folder)),
                             QString()};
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
    const auto failure = [&](const QString &text) {
        return kinds.isEmpty() ? text : NominationPapers::progress(kinds, filledCount, true) + QLatin1Char('\n') + text;
    };
    // one step per paper, then the office's layout and export
    const auto tell = [&](const QString &step, int done) {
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
            outcome.errorCaption = paper->errorCaption();
            const std::optional<FilledTemplate> filled = DocumentPrint::fillInOurCode(m_query, paper->job());
            if (!filled)
                break;
            filledXml << filled->xml;
            documents << filled->documents;
            if (!paper->note().isEmpty())
                notes << paper->note();
            ++filledCount;
        }
        const QString layout = QStringLiteral("正在排版并生成 PDF……");
        if (filledXml.size() == kinds.size()) {
            tell(layout, int(kinds.size()));
            outcome.notes = notes;
            outcome.errorCaption = pdfErrorCaption();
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
        } else {
            // a paper the office must fill: each paper as a document, pasted into a binder
            filledCount = 0;
            QStringList filled;
            for (int i = 0; i < kinds.size(); ++i) {
                tell(QStringLiteral("正在填写%1……").arg(NominationPapers::title(kinds.at(i))), i);
                auto paper = NominationPapers::make(kinds.at(i), m_query, m_id);
                outcome.errorCaption = paper->errorCaption();
                OpenDocument document;
                document.document = DocumentPrint::openFilled(m_session, m_query, paper->job());
                filled << work.filePath(QStringLiteral("%1.doc").arg(i));
                document->saveAs(filled.last());
                document.close();
                ++filledCount;
                if (!paper->note().isEmpty())
                    outcome.notes << paper->note();
            }
            tell(layout, int(kinds.size()));
            outcome.errorCaption = pdfErrorCaption();
            const QString binderPath = work.filePath(QStringLiteral("binder.fodt"));
            writeFile(binderPath, binderDocument(int(filled.size())));
            binder.document = m_session.openWorkText(binderPath);
            for (int i = 0; i < filled.size(); ++i)
                binder->insertDocumentAtBookmark(QStringLiteral("纸%1").arg(i), filled.at(i));
        }

        const QDir target(folder);
        const QString finalPath = target.filePath(pdfBaseName(name) + QStringLiteral(".pdf"));
        const QString partPath = target.filePath(QStringLiteral(".%1.part.pdf").arg(pdfBaseName(name)));
        if (const QString own = db::OwnFiles::conflict(finalPath); !own.isEmpty())
            throw office::OfficeError(own);
        auto removePart = qScopeGuard([&partPath] { QFile::remove(partPath); });
        binder->saveAs(partPath, office::TextFormat::Pdf);
        binder.close();
        std::error_code error;
        std::filesystem::rename(partPath.toStdString(), finalPath.toStdString(), error);
        if (error)
            throw office::OfficeError(QStringLiteral("无法写入文件 %1：%2").arg(finalPath, QString::fromLocal8Bit(error.message().c_str())));
        removePart.dismiss();
        outcome.ok = true;
        outcome.path = finalPath;
        outcome.errorCaption.clear();
    } catch (const std::exception &) {
        outcome.errorText = failure(db::ExceptionText::current());
    }
    return outcome;
}

} // namespace ovra::printing
