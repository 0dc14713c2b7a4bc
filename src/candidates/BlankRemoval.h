#pragma once
#include <QString>

namespace ovra::candidates {

// Names and document numbers never hold blanks: every U+0020 and every
// ideographic blank U+3000 is removed, wherever it stands.
struct BlankRemoval {
    static QString apply(const QString &text)
    {
        QString t = text;
        t.remove(QChar(0x0020));
        t.remove(QChar(0x3000));
        return t;
    }
};

} // namespace ovra::candidates
