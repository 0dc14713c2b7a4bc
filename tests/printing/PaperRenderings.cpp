// Pictures of every filled paper of a fixture candidate of channels 1, 2 and
// 5, for looking at: build/screens/papers/<channel>-<n>-<paper>-<page>.png,
// rendered from the office's PDF with pdftoppm, and the text of each beside
// them (<channel>-<n>-<paper>.txt, pdftotext -layout; a form feed ends each
// page), and the text of the whole nomination document as one PDF
// (<channel>-提名书.txt), to compare before and after a change. The texts
// are compared with the kept ones by scripts/compare-paper-texts.
#include "Connection.h"
#include "DocumentPrint.h"
#include "NominationDocument.h"
#include "NominationPapers.h"
#include "OfficeSession.h"
#include "PaperFixture.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace ovra;
using printing::PaperKind;

namespace {

// Makes the bytes of a real .doc by letting the office convert a flat ODF file with one paragraph.
// The paragraph goes into the XML as it stands, so it must be valid XML text without a bare < or
// &. Both files lie in `folder` under fixed names and are overwritten by the next call.
QByteArray wordDocument(office::OfficeSession &session, const QString &folder, const QString &paragraph)
{
    const QString source = folder + QStringLiteral("/a.fodt");
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
                           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                           "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
                           "<text:p>%1</text:p></office:text></office:body></office:document>")
                .arg(paragraph)
                .toUtf8());
    // The file is closed before the office opens it, because QFile buffers its writes and another
    // process could otherwise find the text cut short.
    f.close();
    auto document = session.openText(source, true);
    const QString doc = folder + QStringLiteral("/a.doc");
    document->saveAs(doc);
    // The office lets go of the document before its saved form is read back.
    document->close();
    QFile d(doc);
    d.open(QIODevice::ReadOnly);
    return d.readAll();
}

// Fills each paper through the same DocumentPrint path as a real print, then turns the result into
// PDF, pictures and text. The first failure ends the run with 1, and files written up to then stay
// in the folder.
int render()
{
    test::TestDatabase files;
    std::unique_ptr<db::Connection> db = files.delivered();
    db::RecordSet query(*db);
    test::PaperFixture fixture(*db);
    office::OfficeSession session(QStringLiteral("render-papers"), office::OfficeOptions{.headless = true});
    QTemporaryDir work;
    const QString folder = QStringLiteral(OVRA_SCREENS_DIR) + QStringLiteral("/papers");
    // The old folder goes first, so that no picture remains of a paper or page that is no longer
    // produced.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    int pictures = 0;
    for (int channel : {1, 2, 5}) {
        const qint64 id = fixture.add(QStringLiteral("林清远"), channel);
        fixture.setAchievementsDocument(id, wordDocument(session, work.path(), QStringLiteral("（主要成就文档的正文）")));
        // The group's identifier ends in the channel number. Each candidate therefore has a group
        // to itself, and the votes printed on its paper name nobody from another channel.
        const QString group = QStringLiteral("{DDDDDDDD-2222-3333-4444-55555555555%1}").arg(channel);
        fixture.setGroup(group, 21, {{QStringLiteral("委员甲"), 1, 1}, {QStringLiteral("委员乙"), 2, 37}});
        fixture.assign(id, group, 15);
        // With 0 as second argument channel 1 has four papers and channels 2 and 5 have five each,
        // so a complete run reports 14. The selection opinion is among those of 2 and 5.
        const QList<PaperKind> kinds = printing::NominationPapers::forChannel(channel, 0);
        for (int i = 0; i < kinds.size(); ++i) {
            auto paper = printing::NominationPapers::make(kinds.at(i), query, id);
            // The trailing slash makes the work folder a complete prefix for the file the job
            // saves. result.savedPath then gives the file to open for the PDF.
            const auto result = printing::DocumentPrint::run(session, query, paper->job(work.path() + QLatin1Char('/')));
            if (!result.ok) {
                std::fprintf(stderr, "%s\n", qPrintable(result.errorText));
                return 1;
            }
            // The number starts at 1 and follows the printing order, so the first paper of channel
            // 2 is 2-1-封面 and the files sort as they are printed.
            const QString base = QStringLiteral("%1/%2-%3-%4").arg(folder).arg(channel).arg(i + 1).arg(printing::NominationPapers::title(kinds.at(i)));
            auto document = session.openText(result.savedPath, false);
            document->saveAs(base + QStringLiteral(".pdf"), office::TextFormat::Pdf);
            document->close();
            QProcess pdftoppm;
            // pdftoppm takes the last argument as a prefix and adds the page number and .png to
            // it. 50 dots per inch is enough to judge the layout and keeps the pictures small.
            pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                        base + QStringLiteral(".pdf"), base});
            // waitForFinished gives false when the tool could not be started or needs more than a
            // minute. The exit code is checked separately, since a tool that fails still finishes.
            if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
                return 1;
            QProcess pdftotext;
            pdftotext.start(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                             base + QStringLiteral(".pdf"), base + QStringLiteral(".txt")});
            if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
                return 1;
            // The PDF is only a step on the way and goes once both tools have read it. The counter
            // counts papers, not pages.
            QFile::remove(base + QStringLiteral(".pdf"));
            ++pictures;
        }
        // The whole nomination document takes its own path through NominationDocument, so its text
        // is written separately. It has no paper number in its name.
        printing::NominationDocument whole(session, query, id, [] { return 0; });
        const auto pdf = whole.writePdf(work.path());
        if (!pdf.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(pdf.errorText));
            return 1;
        }
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf.path,
                                                      QStringLiteral("%1/%2-提名书.txt").arg(folder).arg(channel)});
        if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
            return 1;
        QFile::remove(pdf.path);
    }
    std::printf("%d papers rendered into %s\n", pictures, qPrintable(folder));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before processes are used. No event loop is started, since
    // render() blocks in waitForFinished for each tool.
    QCoreApplication app(argc, argv);
    return render();
}
