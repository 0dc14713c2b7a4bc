// The 打印 button of the pledge: the print of the discipline pledge through
// the real office (headless here, so the document is saved and not shown).
#include "ChineseEnvironment.h"
#include "Connection.h"
#include "Dialogs.h"
#include "FileUtilities.h"
#include "GuiTestSupport.h"
#include "OfficeGuiMain.h"
#include "OfficeSession.h"
#include "PledgePrint.h"
#include "TFormSplash.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using namespace ovra;
using widgets::Dialogs;

namespace {

// The tests remove or insert the row of 打印模板 under this name. The expected error text further down
// spells the name out again, so the two have to change together.
const QString kTemplate = QStringLiteral("严肃纪律模板");
// The stem of the saved file's name, without number or extension: the first print is expected at
// the stem plus ".doc", the second at the stem plus "2.doc".
const QString kOutput = QStringLiteral("中国澄川院关于严肃院士增选纪律的“八不准”打印模板");

// A flat OpenDocument file is a single XML text, so the template can stand here readable. The
// bytes have to be UTF-8, as the XML declaration says.
QByteArray pledgeTemplate()
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.text">
 <office:body><office:text><text:p>八不准</text:p><text:p>被提名人签字：</text:p></office:text></office:body>
</office:document>)")
        .toUtf8();
}

// Each test builds its own splash around the real printer. The layout test never presses the
// button and does without a GuiEnvironment; the other two create one first, because the press
// reads the template from the database.
class PledgePrintTest : public QObject {
    Q_OBJECT
private slots:
    void theButtonSitsBesideConfirmInTheSongFont()
    {
        shell::TFormSplash splash(printing::PledgePrint::printer());
        splash.show();
        splash.showPledge();
        // The geometry compared below is settled only after the pending layout events have run.
        QApplication::processEvents();
        QPushButton *print = splash.printButton();
        QCOMPARE(print->text(), QStringLiteral("打印"));
        QCOMPARE(print->font().family(), QStringLiteral("宋体"));
        QVERIFY(print->font().bold());
        QCOMPARE(print->font().pixelSize(), 19);
        QCOMPARE(print->geometry().center().y(), splash.okButton()->geometry().center().y());
        QVERIFY(print->geometry().left() > splash.okButton()->geometry().right());
        // the pair is centred in its row
        const int leftGap = splash.okButton()->geometry().left();
        // QRect::right() is the last pixel inside the rectangle, so a centred pair still differs
        // by one: in a row 300 wide with the buttons on pixels 50 to 249, the left gap is 50 and
        // this one 300 - 249 = 51. The tolerance of 2 below takes that in.
        const int rightGap = print->parentWidget()->width() - print->geometry().right();
        QVERIFY2(std::abs(leftGap - rightGap) <= 2, qPrintable(QStringLiteral("%1 %2").arg(leftGap).arg(rightGap)));
        // Only for the screenshot: the button is scrolled into view if the pledge sits in a scroll
        // area. No check depends on it.
        if (auto *area = splash.findChild<QScrollArea *>())
            area->ensureWidgetVisible(print);
        test::GuiEnvironment::saveScreenshot(&splash, QStringLiteral("splash-pledge-print"));
    }

    void aMissingTemplateShowsTheErrorAndLeavesTheSplashAsItWas()
    {
        test::GuiEnvironment env;
        // Makes the template missing whatever data the environment starts with.
        env.data().connection().exec(QStringLiteral("DELETE FROM 打印模板 WHERE 名称 = :n"), {{QStringLiteral("n"), kTemplate}});
        shell::TFormSplash splash(printing::PledgePrint::printer());
        splash.show();
        splash.showPledge();
        QTest::mouseClick(splash.printButton(), Qt::LeftButton);
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error),
                 QStringList{QStringLiteral("打印模板“严肃纪律模板”不存在。")});
        QVERIFY(splash.isVisible());
        QVERIFY(splash.pledgeShown());
        QCOMPARE(splash.size(), QSize(800, 500));
        // Hidden files are listed as well, so a hidden leftover of the failed print would also
        // fail the test.
        QVERIFY(QDir(shell::FileUtilities::GetDocumentFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void printingTwiceSavesTwoDocumentsAndSaysWhere()
    {
        test::GuiEnvironment env;
        auto &db = env.data().connection();
        // Deleting first leaves one row of this name, whether or not the environment already had
        // one.
        db.exec(QStringLiteral("DELETE FROM 打印模板 WHERE 名称 = :n"), {{QStringLiteral("n"), kTemplate}});
        db.exec(QStringLiteral("INSERT INTO 打印模板 (名称, 内容) VALUES (:n, :c)"),
                {{QStringLiteral("n"), kTemplate}, {QStringLiteral("c"), pledgeTemplate()}});
        shell::TFormSplash splash(printing::PledgePrint::printer());
        splash.show();
        splash.showPledge();
        // mouseClick delivers its events directly and nothing waits afterwards, so each print has
        // to be finished, message included, when its click returns.
        QTest::mouseClick(splash.printButton(), Qt::LeftButton);
        QTest::mouseClick(splash.printButton(), Qt::LeftButton);
        // Checked before the files, so that a failed print reports its own error text and not just
        // a missing document.
        QVERIFY2(Dialogs::shownTexts(Dialogs::Kind::Error).isEmpty(),
                 qPrintable(Dialogs::shownTexts(Dialogs::Kind::Error).join(QLatin1Char('\n'))));
        const QString folder = shell::FileUtilities::GetDocumentFolder();
        // Joined without a separator: the folder string is expected to end with one.
        const QString first = folder + kOutput + QStringLiteral(".doc");
        const QString second = folder + kOutput + QStringLiteral("2.doc");
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(QFileInfo::exists(second));
        const QStringList told = Dialogs::shownTexts(Dialogs::Kind::Information);
        QCOMPARE(told.size(), 2);
        // The messages are compared in order: the first names the plain file, the second the
        // numbered one.
        QVERIFY2(told.at(0).contains(first) && told.at(1).contains(second), qPrintable(told.join(QLatin1Char('\n'))));
        QVERIFY(splash.pledgeShown());
    }
};

} // namespace

int main(int argc, char **argv)
{
    // A factory is handed over and not a finished object, so the test is built only when
    // runOfficeGuiTest calls for it.
    return ovra::test::runOfficeGuiTest(argc, argv, [] { return std::make_unique<PledgePrintTest>(); });
}

#include "PledgePrintTest.moc"
