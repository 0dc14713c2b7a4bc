#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::fonts {

// One face of an OpenType font collection (.ttc) as a font file of its own.
// The faces of a CJK collection share one CFF outline table, named after the
// first face (the Japanese one): a PDF that embeds any face of it names the
// Japanese font. The copy's outline table carries the face's own PostScript
// name instead; glyphs and every other table stay as they are.
class CollectionFace {
public:
    // The face whose family (name id 1) is `family`, as a standalone font.
    // Empty with `*error` set when there is none or the collection is not one
    // we can rewrite (a name of another length would move the CFF's offsets).
    static QByteArray extract(const QByteArray &collection, const QString &family, QString *error);
    // The PostScript name (name id 6) of a standalone font; empty if unreadable.
    static QString postScriptName(const QByteArray &font);
    // The font name in the first entry of the font's CFF Name INDEX.
    static QByteArray outlineName(const QByteArray &font);
};

} // namespace ovra::fonts
