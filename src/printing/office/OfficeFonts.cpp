/*
 * Writes a fontconfig configuration and finds the folder of .otf faces to offer in it. Both
 * functions list the faces through one helper, so a folder counts only if it holds a matching
 * file. Without one, the configuration has just its two includes.
 */
#include "OfficeFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ovra::office {

namespace {

QStringList faces(const QString &folder)
{
    // QDir takes an empty path as the current directory, whose fonts would then be listed.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
}

} // namespace

QString OfficeFonts::facesFolder()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // The first folder with a face wins; an empty or absent one is passed over.
    for (const QString &folder : {program.filePath(QStringLiteral("fonts")),
                                  program.filePath(QStringLiteral(OVRA_DATADIR_FROM_BINDIR "/fonts"))})
        if (!faces(folder).isEmpty())
            return QDir::cleanPath(folder);
    return {};
}

QByteArray OfficeFonts::config(const QString &baseConfig, const QString &aliases, const QString &facesFolder)
{
    // Both paths go into one arg() call, so a "%2" inside the first is not taken for a marker.
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n  <include ignore_missing=\"yes\">%1</include>\n"
                                  "  <include ignore_missing=\"yes\">%2</include>\n")
                       .arg(baseConfig.toHtmlEscaped(), aliases.toHtmlEscaped());
    const QStringList files = faces(facesFolder);
    if (!files.isEmpty()) {
        const QDir folder(facesFolder);
        // An extracted face matches the reject rule too, by its own name, but fontconfig lets an
        // accept match win. So accept goes by file path and reject by name: "Face-Bold.otf"
        // rejects other fonts named "Face-Bold".
        QString accept, reject;
        for (const QString &file : files) {
            accept += QStringLiteral("      <pattern><patelt name=\"file\"><string>%1</string></patelt></pattern>\n")
                          .arg(folder.absoluteFilePath(file).toHtmlEscaped());
            // the collection's face of the same name; the extracted one is accepted above
            reject += QStringLiteral("      <pattern><patelt name=\"postscriptname\"><string>%1</string></patelt></pattern>\n")
                          .arg(QFileInfo(file).completeBaseName().toHtmlEscaped());
        }
        text += QStringLiteral("  <dir>%1</dir>\n  <selectfont>\n    <acceptfont>\n%2    </acceptfont>\n"
                               "    <rejectfont>\n%3    </rejectfont>\n  </selectfont>\n")
                    .arg(folder.absolutePath().toHtmlEscaped(), accept, reject);
    }
    text += QStringLiteral("</fontconfig>\n");
    return text.toUtf8();
}

} // namespace ovra::office
