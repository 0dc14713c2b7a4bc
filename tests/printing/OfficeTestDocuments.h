#pragma once
#include <QString>

namespace ovra::office {
class OfficeSession;
}

namespace ovra::test {

// Word documents of a known size, made by the office from RTF: `characters`
// CJK characters that count, a blank after every `blankEvery` of them (0:
// none), in paragraphs of `perParagraph` characters. Returns the .doc path.
QString makeTextDocument(office::OfficeSession &session, const QString &folder, const QString &name, int characters,
                         int blankEvery = 0, int perParagraph = 500);
// A document of exactly `pages` pages with the standard formatting (a line
// of text, then empty lines).
QString makePagedDocument(office::OfficeSession &session, const QString &folder, const QString &name, int pages);

} // namespace ovra::test
