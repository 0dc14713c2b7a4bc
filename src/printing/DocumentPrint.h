#pragma once
#include "FillPlan.h"

#include <QString>

#include <functional>
#include <memory>

namespace ovra::office {
class OfficeSession;
class TextDocument;
} // namespace ovra::office
namespace ovra::db {
class RecordSet;
}

namespace ovra::printing {

// One paper made by the document print sequence: its template out of the
// database, filled in our code, loaded by the office, which pastes the
// plan's documents; saved under a fresh output name in the work folder, shown.
struct DocumentPrintJob {
    QString templateName;          // row of 打印模板
    QString outputBaseName;        // MakeOutputDocName's base
    QString errorCaption;          // caption of the error box on failure
    bool gotoStartBeforeSave = true;
    QString outputFolder;          // empty: the work folder
    std::function<FillPlan()> plan; // empty: the template as it stands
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
    // The job's template filled with its plan. A missing template, one that
    // is not flat ODF and a plan the template does not fit throw OfficeError.
    static FilledTemplate fill(db::RecordSet &query, const DocumentPrintJob &job);
    // The filled template loaded by the office with the documents pasted. Throws.
    static std::unique_ptr<office::TextDocument> open(office::OfficeSession &session, const FilledTemplate &filled);
    // Runs the sequence. On a failure the document being filled is closed
    // unsaved and nothing is left at the output path; the office process ends
    // too unless it still shows other documents to the user.
    static DocumentPrintResult run(office::OfficeSession &session, db::RecordSet &query, const DocumentPrintJob &job);
};

} // namespace ovra::printing
