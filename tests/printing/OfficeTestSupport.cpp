/*
 * Gives the printing tests one shared office session, flat ODF input files, a wait that keeps the
 * Qt event loop running, and readers for finished PDFs. The session is created on first request
 * and dropped in TearDown. The PDF readers run the poppler command line tools and return an empty
 * result when a tool does not start or finish in time.
 */
#include "OfficeTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>

namespace ovra::test {

namespace {
std::unique_ptr<office::OfficeSession> g_session;
}

void OfficeEnvironment::TearDown()
{
    g_session.reset();
}

office::OfficeSession &OfficeEnvironment::session()
{
    // Creation is not locked, so the first call must not race with one from another thread.
    if (!g_session)
        g_session = std::make_unique<office::OfficeSession>(QStringLiteral("test"));
    return *g_session;
}

void writeFlatText(const QString &path, const QString &body, const QString &header)
{
    const QString headerXml =
        header.isEmpty() ? QString() : QStringLiteral("<style:header>%1</style:header>").arg(header);
    // Header and body go in as raw XML, so callers pass well-formed markup with special characters
    // already escaped. Both are filled in by one arg call, so a "%1" or "%2" inside the body stays
    // as it is.
    const QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="Bold" style:family="text">
   <style:text-properties fo:font-weight="bold" style:font-weight-asian="bold"/>
  </style:style>
  <style:page-layout style:name="Page">
   <style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin-top="2cm"
    fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/>
   <style:header-style/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="Page">%1</style:master-page>
 </office:master-styles>
 <office:body><office:text>%2</office:text></office:body>
</office:document>
)")
                            .arg(headerXml, body);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(xml.toUtf8());
}

bool waitUntil(const std::function<bool()> &done, int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < msecs) {
        // Queued signals and timers are delivered here, on the calling thread; without this, a
        // condition that depends on them would never become true.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // The condition is evaluated once more after the loop, so it should have no side effects, and
    // it may still succeed right at the time limit. A condition that is always false simply runs
    // the event loop for the given time.
    return done();
}

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                  QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QStringList pdfFonts(const QString &path)
{
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {path});
    if (!pdffonts.waitForFinished(30000) || pdffonts.exitCode() != 0)
        return {};
    // two heading lines, then one font a line, its name first
    QStringList names;
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
        // Keeps what follows the last plus sign: "ABCDEF+SimSun" becomes "SimSun", and a name
        // without a plus sign stays whole.
        names << name.section(QLatin1Char('+'), -1);
    }
    return names;
}

} // namespace ovra::test
