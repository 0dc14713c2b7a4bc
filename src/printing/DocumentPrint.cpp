#include "DocumentPrint.h"

#include "AppError.h"
#include "DbError.h"
#include "DocumentHelpers.h"
#include "OfficeError.h"
#include "OfficeSession.h"
#include "TemplateStore.h"
#include "TextDocument.h"

#include <QFile>

#include <memory>

namespace ovra::printing {

namespace {

QString currentErrorText()
{
    try {
        throw;
    } catch (const office::OfficeError &e) {
        return e.message();
    } catch (const db::DbError &e) {
        return e.message();
    } catch (const shell::AppError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

} // namespace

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
        templatePath = TemplateStore::ExtractTemplate(query, job.templateName, QStringLiteral(".dot"));
        if (templatePath.isEmpty())
            throw office::OfficeError(QStringLiteral("打印模板“%1”不存在。").arg(job.templateName));
        document = session.openText(templatePath, true);
        if (job.removeTemplateAfterOpen) {
            QFile::remove(templatePath);
            templatePath.clear();
        }
        if (job.fill)
            job.fill(*document);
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
        result.errorText = currentErrorText();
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
