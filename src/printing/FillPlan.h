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

    bool needsOffice() const { return !documents.isEmpty(); }
};

} // namespace ovra::printing
