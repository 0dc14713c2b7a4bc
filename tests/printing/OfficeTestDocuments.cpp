/*
 * Builds Word documents of a chosen length for tests: RTF text is written to disk, opened in the
 * office session and saved as .doc. Both makers share writeRtf and leave the .rtf beside the .doc
 * under the same base name, so names must differ within one folder.
 */
#include "OfficeTestDocuments.h"

#include "AchievementsDocument.h"
#include "office/OfficeSession.h"
#include "office/TextDocument.h"

#include <QDir>
#include <QFile>

namespace ovra::test {

namespace {
QString writeRtf(const QString &folder, const QString &name, int characters, int blankEvery, int perParagraph)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\\pard ";
    for (int i = 0; i < characters; ++i) {
        rtf += "\\u23383?"; // 字
        if (blankEvery > 0 && (i + 1) % blankEvery == 0)
            rtf += ' ';
        // The last character gets no break here because the closing \par ends its paragraph. With
        // 1000 characters and 500 per paragraph only character 500 breaks, giving two paragraphs.
        // perParagraph must not be 0, as it is a divisor.
        if ((i + 1) % perParagraph == 0 && i + 1 < characters)
            rtf += "\\par ";
    }
    rtf += "\\par}";
    const QString path = QDir(folder).filePath(name + QStringLiteral(".rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
} // namespace

QString makeTextDocument(office::OfficeSession &session, const QString &folder, const QString &name, int characters,
                         int blankEvery, int perParagraph)
{
    session.start();
    const QString rtf = writeRtf(folder, name, characters, blankEvery, perParagraph);
    auto doc = session.openText(rtf, false);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".doc"));
    doc->saveAs(path);
    doc->close();
    return path;
}

QString makePagedDocument(office::OfficeSession &session, const QString &folder, const QString &name, int pages)
{
    session.start();
    const QString rtf = writeRtf(folder, name, 10, 0, 50);
    auto doc = session.openText(rtf, false);
    doc->applyStandardFormatting();
    printing::AchievementsDocument::padToFourPages(*doc);
    // Pages are counted again after every added line, and the cap of 500 lines ends the loop if
    // the count never gets there.
    for (int added = 0; doc->statistics().pages < pages && added < 500; ++added)
        doc->appendEmptyLine();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".doc"));
    doc->saveAs(path);
    doc->close();
    return path;
}

} // namespace ovra::test
