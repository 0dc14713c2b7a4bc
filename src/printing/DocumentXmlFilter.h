#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>

namespace ovra::printing {

// One XML part of a document (or a whole flat document), with everything that
// makes the office reach outside the document taken out: linked objects,
// pictures, sections and tables, frames and plug-ins, external relationships,
// attached templates, fields that include files or addresses, scripts and
// event listeners, database and DDE fields. What is left looks as before
// (a linked object keeps its stored picture, a field its last result).
class DocumentXmlFilter {
public:
    struct Result {
        QByteArray xml;
        QString problem; // set when the XML cannot be read
        int removed = 0; // what was taken out or unwrapped
    };
    // `flat`: the document is this XML alone, so no reference is inside it.
    // `removedParts`: members of the package left out (their entries in the
    // manifest, content types and relationships go too).
    static Result filter(const QByteArray &xml, bool flat, const QSet<QString> &removedParts = {});
    // Whether a reference stays inside the document's package.
    static bool isInside(const QString &href, bool flat);
};

} // namespace ovra::printing
