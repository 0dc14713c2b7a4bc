#pragma once
#include "office/TextDocument.h"

#include <QString>

namespace ovra::printing {

// The rules of the main achievements document: at most 4 pages and 3000
// characters (blanks not counted), the standard formatting, and the padding
// of a document that may close to exactly four pages.
class AchievementsDocument {
public:
    static constexpr int MaxPages = 4;
    static constexpr int MaxCharacters = 3000;

    static bool withinLimits(const office::TextStatistics &s);
    static QString statusText(const office::TextStatistics &s);
    static QString overLimitMessage(const office::TextStatistics &s);

    // The periodic count while the user edits: saves, then counts.
    static office::TextStatistics saveAndCount(office::TextDocument &document);

    // Appends empty lines while the document has fewer than 5 pages, then
    // takes lines back while it has more than 4: it ends with as many empty
    // lines as still fit on page 4. Returns the final counts.
    static office::TextStatistics padToFourPages(office::TextDocument &document);

    struct CloseDecision {
        bool keepOpen = false;
        office::TextStatistics stats;
    };
    // Before the document closes: standard formatting, save, count. Over the
    // limits the document must stay open; otherwise it is padded to four
    // pages, counted and saved, ready to close.
    static CloseDecision beforeClose(office::TextDocument &document);
};

} // namespace ovra::printing
