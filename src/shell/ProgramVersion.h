#pragma once
#include <QString>

namespace ovra::shell {

// What the programs say of their version: the release of the project and the
// version tag the window has always shown beside the postal code.
class ProgramVersion {
public:
    static QString release();    // 2027.1.0
    static QString windowTag();  // V20190101
    // "<program> 2027.1.0" and a Chinese line with both, for --version
    static QString text(const QString &program);
    // one line for the window's tooltip
    static QString summary();
};

} // namespace ovra::shell
