#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::printing {

// RTF is refused rather than changed when a field instruction includes a file
// or an address, or an object is a link (\objautlink, \objlink).
class RtfFieldScan {
public:
    // Empty when nothing in the document reaches outside it.
    static QString problem(const QByteArray &rtf);
};

} // namespace ovra::printing
