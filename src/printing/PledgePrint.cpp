/*
 * Describes the pledge as a document print job and passes the result on in the shell's own outcome
 * type, so that the shell can print it through a plain function object.
 */
#include "PledgePrint.h"

#include "DocumentPrint.h"
#include "OfficeSession.h"
#include "TGlobalData.h"

namespace ovra::printing {

shell::PledgePrintOutcome PledgePrint::run(office::OfficeSession &session, db::RecordSet &query)
{
    DocumentPrintJob job;
    job.templateName = QStringLiteral("严肃纪律模板");
    job.outputBaseName = QStringLiteral("中国澄川院关于严肃院士增选纪律的“八不准”打印模板");
    job.errorCaption = shell::TGlobalData::applicationTitle();
    job.gotoStartBeforeSave = false; // the pledge is printed as it opens
    const DocumentPrintResult r = DocumentPrint::run(session, query, job);
    return {r.ok, r.savedPath, r.shown, r.errorText};
}

shell::PledgePrinter PledgePrint::printer()
{
    return [] {
        shell::TGlobalData *data = shell::TGlobalData::instance();
        // Checked at each call and not when the printer is made, since the database may be opened
        // or closed in between.
        if (!data || !data->isOpen() || !data->QueryTemp)
            return shell::PledgePrintOutcome{false, {}, false, QStringLiteral("数据库尚未打开，无法打印。")};
        return run(office::OfficeSession::shared(), *data->QueryTemp);
    };
}

} // namespace ovra::printing
