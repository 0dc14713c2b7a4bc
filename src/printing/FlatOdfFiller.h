#pragma once
#include "FillPlan.h"

#include <QByteArray>
#include <QString>

namespace ovra::printing {

// Applies a fill plan to a flat ODF text document (the templates' format)
// without an office: placeholders (each within one text run) get their
// values, texts go after their bookmarks as paragraphs of the bookmark's
// paragraph style, table rows are dropped. Values are written as the office
// reads them back: runs of spaces, tabs and line ends encoded, characters XML
// forbids left out; nothing written is searched again. The default paragraph
// style is marked simplified Chinese (see OdfLanguage). Bookmarks stay, so the
// office can still paste the plan's documents. Throws OfficeError for a
// bookmark the document lacks and for a placeholder left unfilled.
class FlatOdfFiller {
public:
    static QByteArray fill(const QByteArray &flatOdf, const FillPlan &plan);
    // Whether the bytes are a flat ODF document the filler can read.
    static bool isFlatOdf(const QByteArray &bytes);
};

} // namespace ovra::printing
