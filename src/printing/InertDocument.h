#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::printing {

// A stored document as the office may see it: nothing in it reads a file,
// calls an address or runs a script when the office loads, lays out or saves
// it. Documents come from other bodies inside packages, so this runs on every
// stored document before the office gets it.
//   zipped ODF and Word 2007 (.docx): every XML part filtered (see
//     DocumentXmlFilter), macros and their storages left out, the package
//     written anew; refused when it would unpack beyond kMaxUnpacked;
//   flat XML (ODF, Word 2003, flat OPC): the same filter;
//   Word 97 (.doc): see WordBinaryFilter; RTF: see RtfFieldScan.
class InertDocument {
public:
    static constexpr qint64 kMaxUnpacked = qint64(128) << 20;

    struct Result {
        QByteArray bytes;
        QString problem; // for the user; set when the document is refused
    };
    static Result make(const QByteArray &stored);
};

} // namespace ovra::printing
