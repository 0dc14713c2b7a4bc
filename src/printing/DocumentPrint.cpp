#include "DocumentPrint.h"

#include "DocumentHelpers.h"
#include "ExceptionText.h"
#include "FileUtilities.h"
#include "FillPlanRecorder.h"
#include "FlatOdfFiller.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "TemplateStore.h"
#include "TextDocument.h"

#include <QFile>
#include <QScopeGuard>

#include <memory>
#include <optional>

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

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw office::OfficeError(QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    return file.readAll();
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

// The plan of the job's filling, when all of it is one a plan can hold.
std::optional<FillPlan> planOf(const DocumentPrintJob &job)
{
    FillPlanRecorder recorder;
    try {
        if (job.fill)
            job.fill(recorder);
    } catch (const FillPlanRecorder::Unsupported &) {
        return std::nullopt;
    }
    return recorder.plan();
}

// The template filled in our code; the office only loads it and pastes the
// plan's documents.
std::unique_ptr<office::TextDocument> openFilledFlat(office::OfficeSession &session, const QByteArray &templateBytes,
                                                     const FillPlan &plan)
{
    const QString filled = writeWorkFile(FlatOdfFiller::fill(templateBytes, plan), QStringLiteral(".fodt"));
    std::unique_ptr<office::TextDocument> document;
    {
        const auto remove = qScopeGuard([&filled] { QFile::remove(filled); });
        document = session.openWorkText(filled);
    }
    try {
        for (const FillPlan::Document &d : plan.documents) {
            const QString path = writeWorkFile(d.bytes, QStringLiteral(".doc"));
            const auto remove = qScopeGuard([&path] { QFile::remove(path); });
            document->insertDocumentAtBookmark(d.bookmark, path);
        }
    } catch (...) {
        closeQuietly(*document);
        throw;
    }
    return document;
}

} // namespace

std::optional<FilledTemplate> DocumentPrint::fillInOurCode(db::RecordSet &query, const DocumentPrintJob &job)
{
    const QString templatePath = TemplateStore::ExtractTemplate(query, job.templateName, QStringLiteral(".dot"));
    if (templatePath.isEmpty())
        throw office::OfficeError(QStringLiteral("打印模板“%1”不存在。").arg(job.templateName));
    const auto removeTemplate = qScopeGuard([&templatePath] { QFile::remove(templatePath); });
    const QByteArray templateBytes = fileBytes(templatePath);
    if (!FlatOdfFiller::isFlatOdf(templateBytes))
        return std::nullopt;
    const std::optional<FillPlan> plan = planOf(job);
    if (!plan)
        return std::nullopt;
    return FilledTemplate{FlatOdfFiller::fill(templateBytes, *plan), plan->documents};
}

std::unique_ptr<office::TextDocument> DocumentPrint::openFilled(office::OfficeSession &session, db::RecordSet &query,
                                                                const DocumentPrintJob &job, QString *keptTemplate)
{
    QString templatePath = TemplateStore::ExtractTemplate(query, job.templateName, QStringLiteral(".dot"));
    if (templatePath.isEmpty())
        throw office::OfficeError(QStringLiteral("打印模板“%1”不存在。").arg(job.templateName));
    auto removeTemplate = qScopeGuard([&templatePath] { QFile::remove(templatePath); });
    std::unique_ptr<office::TextDocument> document;
    const QByteArray templateBytes = fileBytes(templatePath);
    const std::optional<FillPlan> plan = FlatOdfFiller::isFlatOdf(templateBytes) ? planOf(job) : std::nullopt;
    if (plan) {
        document = openFilledFlat(session, templateBytes, *plan);
    } else {
        // a template in another format, or a filling the office must do itself
        document = session.openText(templatePath, true);
        try {
            if (job.fill)
                job.fill(*document);
        } catch (...) {
            closeQuietly(*document);
            throw;
        }
    }
    if (!job.removeTemplateAfterOpen && keptTemplate) {
        removeTemplate.dismiss();
        *keptTemplate = templatePath;
    }
    return document;
}

DocumentPrintResult DocumentPrint::run(office::OfficeSession &session, db::RecordSet &query, const DocumentPrintJob &job)
{
    DocumentPrintResult result;
    std::unique_ptr<office::TextDocument> document;
    QString templatePath;
    QString outputPath;
    bool stored = false;
    try {
        session.start();
        outputPath = DocumentHelpers::MakeOutputDocName(job.outputBaseName, job.outputFolder);
        document = openFilled(session, query, job, &templatePath);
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
    // the temporary copy of the template is not needed once the document is open
    if (!templatePath.isEmpty())
        QFile::remove(templatePath);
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
