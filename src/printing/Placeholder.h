#pragma once
#include <QString>

class QRegularExpression;

namespace ovra::printing {

// The marks of the templates, "$group$field$": each part 1 to 30 characters
// without "$" and blanks, letter case ignored. Written and read only here.
class Placeholder {
public:
    static QString of(const QString &group, const QString &field);
    // a mark anywhere in a text
    static const QRegularExpression &pattern();
    // the whole text is one mark
    static bool is(const QString &text);
};

} // namespace ovra::printing
