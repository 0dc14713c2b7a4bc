#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ovra::printing {

// What a paper puts into its template, as data: the values of placeholders
// ("$group$field$", letter case ignored, the first value given counts), the
// texts after bookmarks (in order; line ends start paragraphs of the
// bookmark's style), the table rows to drop (the row holding the bookmark and
// the ones after it) and the documents the office pastes at bookmarks.
struct FillPlan {
    // a longer value is cut: the papers' cells were made for this much
    static constexpr int MaxValueLength = 254;

    struct Rows {
        QString bookmark;
        int count = 0;
    };
    struct Document {
        QString bookmark;
        QByteArray bytes; // a Word document as stored
    };

    QList<QPair<QString, QString>> placeholders;
    QList<QPair<QString, QString>> texts;
    QList<Rows> rowsToDrop;
    QList<Document> documents;

    // The placeholder's value, cut to MaxValueLength characters (a character
    // outside the basic plane is one, never cut in half). A placeholder given
    // before keeps its first value. Throws OfficeError for a text that is no
    // placeholder.
    void put(const QString &placeholder, const QString &value);
    void after(const QString &bookmark, const QString &text) { texts.append({bookmark, text}); }
    void dropRows(const QString &bookmark, int count)
    {
        if (count > 0)
            rowsToDrop.append({bookmark, count});
    }
    void paste(const QString &bookmark, const QByteArray &bytes) { documents.append({bookmark, bytes}); }

    bool needsOffice() const { return !documents.isEmpty(); }
};

} // namespace ovra::printing
