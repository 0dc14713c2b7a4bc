#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::printing {

// A Word 97 document made inert in place: the instruction of every field that
// includes a file or an address (INCLUDEPICTURE, INCLUDETEXT, LINK, DDE...,
// or any field naming an address) is overwritten with blanks, so the office
// keeps only the field's last result; the files and addresses it named are
// blanked in the data stream too (a linked picture keeps its address there). A document with an object linked to a
// file, or an encrypted one, is refused. The binary format's own field table
// and its attached-template name are not changed: the office decides what a
// field does from its instruction text, and does not load the template.
class WordBinaryFilter {
public:
    struct Result {
        QByteArray bytes;
        QString problem;
        int neutralized = 0; // fields blanked
    };
    static Result filter(const QByteArray &document);
};

} // namespace ovra::printing
