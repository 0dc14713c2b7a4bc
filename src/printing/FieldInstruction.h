#pragma once
#include <QString>

namespace ovra::printing {

// A field of Word's formats (or the office's import of them) whose
// instruction makes the office read a file or an address when it loads or
// lays out the document: INCLUDEPICTURE, INCLUDETEXT, LINK, DDE, DATABASE...
class FieldInstruction {
public:
    static bool reachesOutside(const QString &instruction);
};

} // namespace ovra::printing
