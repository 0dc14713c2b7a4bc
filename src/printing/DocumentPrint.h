#pragma once
#include "FillPlan.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ovra::office {
class OfficeSession;
class TextDocument;
} // namespace ovra::office
namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// One paper made by the document print sequence: template out of the
// database, opened in the office, filled, saved under a fresh output name in
// the work folder, shown.
struct DocumentPrintJob {
    QString templateName;          // row of 打印模板
    QString outputBaseName;        // MakeOutputDocName's base
    QString errorCaption;          // caption of the error box on failure
    bool gotoStartBeforeSave = true;
    bool removeTemplateAfterOpen = false;
    QString outputFolder;          // empty: the work folder
    std::function<void(office::TextDocument &)> fill; // may be empty
};

struct DocumentPrintResult {
    bool ok = false;
    QString savedPath;   // when ok
    bool shown = false;  // false without a display: tell the user savedPath
    QString errorText;   // when !ok: the text to show unchanged under errorCaption
};

// A paper filled in our code: the template's XML with the plan applied, and
// the documents the office still has to paste.
struct FilledTemplate {
    QByteArray xml;
    QList<FillPlan::Document> documents;
};

class DocumentPrint {
public:
    // The job's template filled without the office; nothing when the template
    // is not flat ODF or the filling needs the office. Throws.
    static std::optional<FilledTemplate> fillInOurCode(db::RecordSet &query, const DocumentPrintJob &job);
    // The job's template out of the database, filled and open in the office:
    // a flat-ODF template filled in our code when the whole filling is a
    // FillPlan (the office only pastes documents), else filled by the office.
    // The unpacked template is removed unless the job keeps it; then its
    // path goes to `keptTemplate`. Throws.
    static std::unique_ptr<office::TextDocument> openFilled(office::OfficeSession &session, db::RecordSet &query,
                                                            const DocumentPrintJob &job, QString *keptTemplate = nullptr);
    // Runs the sequence. On a failure the document being filled is closed
    // unsaved and nothing is left at the output path; the office process ends
    // too unless it still shows other documents to the user.
    static DocumentPrintResult run(office::OfficeSession &session, db::RecordSet &query, const DocumentPrintJob &job);
};

} // namespace ovra::printing
