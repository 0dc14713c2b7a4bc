#pragma once
#include "OfficeError.h"

#include <QList>
#include <QPair>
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

// A word-processor document opened in the office session. Every call may throw
// OfficeError. Calls are made from the GUI thread (or a command-line thread);
// the object must not outlive its OfficeSession.
// The character and paragraph format at a place of the text (for checks and tests).
struct TextFormatAt {
    QString fontName, fontNameAsian;
    double height = 0, heightAsian = 0; // points
    bool bold = false, boldAsian = false;
    bool exactLineSpacing = false;
    int lineHeight = 0;                 // 1/100 mm when exact
    QString paragraph;                  // the whole paragraph that holds the text
};

class TextDocument {
public:
    virtual ~TextDocument() = default;

    // Replaces every occurrence of `find`, literally (no wildcards), in the body,
    // tables, headers and footers. Letter case is ignored unless matchCase.
    // A text the document does not contain changes nothing.
    virtual void replaceAll(const QString &find, const QString &replaceWith, bool matchCase = false) = 0;
    // Only the first occurrence (forward from the start).
    virtual void replaceFirst(const QString &find, const QString &replaceWith, bool matchCase = false) = 0;
    // Many placeholders of the form "$group$field$" at once, letter case
    // ignored, with the reach of replaceAll: each placeholder of the document
    // that `values` names gets its value (the first one given); the others
    // stay. The texts put in are not searched again. This version replaces
    // one after the other; the office's own finds every mark in one pass.
    virtual void replacePlaceholders(const QList<QPair<QString, QString>> &values)
    {
        for (const auto &v : values)
            replaceAll(v.first, v.second, false);
    }

    // Puts `text` right after the bookmark; several calls on one bookmark keep
    // their order. A missing bookmark throws OfficeError naming it.
    virtual void insertAfterBookmark(const QString &bookmark, const QString &text) = 0;
    virtual bool hasBookmark(const QString &bookmark) = 0;
    // Removes `rows` table rows: the row that holds the bookmark and the ones
    // after it (fewer when the table ends). A bookmark outside a table or a
    // missing one throws OfficeError.
    virtual void deleteTableRowsAtBookmark(const QString &bookmark, int rows) = 0;
    // Inserts the whole content of another document file at the bookmark,
    // keeping that document's own formatting.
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
