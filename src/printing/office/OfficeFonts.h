#pragma once
#include <QByteArray>
#include <QString>

namespace ovra::office {

// The fontconfig set-up of our office: the system's, our aliases of the
// Chinese face names the templates use (宋体, 黑体, ...), and the SC faces the
// build extracts from the Noto CJK collections in place of the collections'
// own, so that a PDF names the face it embeds. Each extracted face is a file
// named after its PostScript name; the office sees it and not the
// collection's face of that name.
class OfficeFonts {
public:
    // Where the extracted faces lie: beside the program (a build folder) or in
    // its installed data folder. Empty when there is none.
    static QString facesFolder();
    // The text of a fonts.conf that includes `baseConfig` and `aliases` and
    // takes the faces of `facesFolder` (may be empty).
    static QByteArray config(const QString &baseConfig, const QString &aliases, const QString &facesFolder);
};

} // namespace ovra::office
