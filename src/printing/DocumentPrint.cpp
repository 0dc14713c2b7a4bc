#include "DocumentPrint.h"

#include "DocumentHelpers.h"
#include "ExceptionText.h"
#include "FileUtilities.h"
#include "FlatOdfFiller.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "TemplateStore.h"
#include "TextDocument.h"

#include <QFile>
#include <QScopeGuard>

#include <memory>

namespace ovra::printing {

namespace {

// A half-filled document goes unsaved; a failure to close it is not news.
void closeQuietly(office::TextDocument &document)
{
    try {
        document.close();
    } catch (...) {
    }
}

// A work file of ours under a fresh name; never one that exists already.
QString writeWorkFile(const QByteArray &bytes, const QString &suffix)
{
    const QString path = shell::FileUtilities::MakeTempFileName(suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) || file.write(bytes) != bytes.size() || !file.flush())
        throw office::OfficeError(QStringLiteral("无法写入临时文件 %1：%2").arg(path, file.errorString()));
    return path;
}

} // namespace

FilledTemplate DocumentPrint::fill(db::RecordSet &query, const DocumentPrintJob &job)
{
    const std::optional<QByteArray> stored = TemplateStore::TemplateBytes(query, job.templateName);
    if (!stored)
        throw office::OfficeError(QStringLiteral("打印模板“%1”不存在。").arg(job.templateName));
    const QByteArray &templateBytes = *stored;
    if (!FlatOdfFiller::isFlatOdf(templateBytes))
        throw office::OfficeError(
            QStringLiteral("打印模板“%1”不是平面 ODF 格式的文字文档（.fodt），无法填写。")
                .arg(job.templateName));
    const FillPlan plan = job.plan ? job.plan() : FillPlan();
    return FilledTemplate{FlatOdfFiller::fill(templateBytes, plan), plan.documents};
}

std::unique_ptr<office::TextDocument> DocumentPrint::open(office::OfficeSession &session, const FilledTemplate &filled)
{
    const QString path = writeWorkFile(filled.xml, QStringLiteral(".fodt"));
    std::unique_ptr<office::TextDocument> document;
    {
        const auto remove = qScopeGuard([&path] { QFile::remove(path); });
        document = session.openWorkText(path);
    }
    try {
        for (const FillPlan::Document &d : filled.documents) {
            const QString pasted = writeWorkFile(d.bytes, QStringLiteral(".doc"));
            const auto remove = qScopeGuard([&pasted] { QFile::remove(pasted); });
            document->insertDocumentAtBookmark(d.bookmark, pasted);
        }
    } catch (...) {
        closeQuietly(*document);
        throw;
    }
    return document;
}

DocumentPrintResult DocumentPrint::run(office::OfficeSession &session, db::RecordSet &query, const DocumentPrintJob &job)
{
    DocumentPrintResult result;
    std::unique_ptr<office::TextDocument> document;
    QString outputPath;
    bool stored = false;
    try {
        session.start();
        outputPath = DocumentHelpers::MakeOutputDocName(job.outputBaseName, job.outputFolder);
        const FilledTemplate filled = fill(query, job);
        document = open(session, filled);
        if (job.gotoStartBeforeSave)
            document->gotoStart();
        document->saveAs(outputPath);
        stored = true;
        result.savedPath = outputPath;
        result.shown = document->show();
        // A shown document now belongs to the user and stays open in the office.
        // Without a display nobody can see it: it is saved, so it is closed.
        if (!result.shown)
            document->close();
        result.ok = true;
    } catch (...) {
        result = {};
        result.errorText = db::ExceptionText::current();
    }
    if (result.ok)
        return result;

    // Only the filled document goes, unsaved; the office ends unless the user
    // still has other documents open in it.
    if (document) {
        try {
            document->close();
        } catch (const office::OfficeError &) {
            // gone with the office, or closed already
        }
        document.reset();
    }
    if (stored)
        QFile::remove(outputPath);
    if (!session.showsDocuments())
        session.quitWithoutSaving();
    return result;
}

} // namespace ovra::printing
