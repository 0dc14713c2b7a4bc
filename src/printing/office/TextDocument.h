#pragma once
#include "OfficeError.h"

#include <QString>

namespace ovra::office {

enum class TextFormat {
    Word97, // "MS Word 97" .doc
    Pdf,    // the office suite's own PDF export
    FlatOdf, // a copy as flat ODF XML (.fodt); the document keeps its place
};

struct TextStatistics {
    int pages = 0;               // page number of the end of the content, after repagination
    int charactersNoBlanks = 0;  // the suite's character statistic without blanks
};

// The character and paragraph format at a place of the text (for checks and tests).
struct TextFormatAt {
    QString fontName, fontNameAsian;
    double height = 0, heightAsian = 0; // points
    bool bold = false, boldAsian = false;
    bool exactLineSpacing = false;
    int lineHeight = 0;                 // 1/100 mm when exact
    QString paragraph;                  // the whole paragraph that holds the text
};

// A word-processor document opened in the office session: what the office
// still does once our code has filled a template (paste documents, save,
// show), and the editing of the achievements document. Every call may throw
// OfficeError. Calls are made from the GUI thread (or a command-line thread);
// the object must not outlive its OfficeSession.
class TextDocument {
public:
    virtual ~TextDocument() = default;

    // Inserts the whole content of another document file at the bookmark,
    // keeping that document's own formatting. A missing bookmark throws
    // OfficeError naming it.
    virtual void insertDocumentAtBookmark(const QString &bookmark, const QString &path) = 0;
    // Moves the view's selection to the top of page 1.
    virtual void gotoStart() = 0;

    // 宋体 14 pt (Western and Asian variants) and exactly 24 pt lines, on the whole text.
    virtual void applyStandardFormatting() = 0;
    // Repaginates, then counts.
    virtual TextStatistics statistics() = 0;
    // Appends one empty line after the end of the last section (padding).
    virtual void appendEmptyLine() = 0;
    // Takes back the last action (used to remove a padding line again).
    virtual void undo() = 0;

    // Body paragraphs and table cells as plain text, one per line (for checks and tests).
    virtual QString plainText() = 0;
    // The format of the first occurrence of `text` (literal, letter case
    // matters); throws OfficeError when the text is not there. Not pure, so
    // that fakes of this class need not provide it.
    virtual TextFormatAt formatAt(const QString &text)
    {
        throw OfficeError(QStringLiteral("无法读取“%1”的格式。").arg(text));
    }

    // Stores under `path`; for Word97 the document takes that location (as "Save As").
    virtual void saveAs(const QString &path, TextFormat format = TextFormat::Word97) = 0;
    // Stores at the document's location.
    virtual void save() = 0;
    // Makes the document's window visible and brings it to the front. Without a
    // display nothing is shown and false is returned; the caller tells the user
    // where the saved file is.
    virtual bool show() = 0;
    // Closes without saving. After close() only the destructor may be called.
    virtual void close() = 0;
};

} // namespace ovra::office
