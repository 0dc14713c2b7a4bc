// 统计分析's 导出 as a spreadsheet, through the real office (headless): the
// tables one below the other, each with its title, header and totals.
#include "Action.h"
#include "Dialogs.h"
#include "GuiTestSupport.h"
#include "OfficeGuiMain.h"
#include "TFormMain.h"
#include "TPageStats.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ovra;
using widgets::Dialogs;

namespace {

class StatsSpreadsheetOfficeTest : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheTablesAsAWorkbook()
    {
        test::GuiEnvironment env;
        env.setChannel("2");
        shell::TFormMain main;
        main.NewPage(QStringLiteral("统计分析"), 0, false);
        auto *page = qobject_cast<management::TPageStats *>(main.currentPage());
        QVERIFY(page);
        // what goes into the cells: the fixture's two candidates
        const QList<QVariantList> rows = management::TPageStats::spreadsheetRows(page->tables());
        QCOMPARE(rows.first(), (QVariantList{QStringLiteral("按拟提名学部")}));
        QCOMPARE(rows.at(1), (QVariantList{QStringLiteral("拟提名学部"), QStringLiteral("人数"), QStringLiteral("材料齐全")}));
        QVERIFY(rows.contains(QVariantList{QStringLiteral("合计"), 2, 0}));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("统计分析.xls"));
        Dialogs::queueFileName(path);
        page->exportAction()->execute();
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Error), QStringList());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // an Excel 97 workbook is an OLE compound file
        QCOMPARE(file.read(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
        QCOMPARE(Dialogs::shownTexts(Dialogs::Kind::Information).size(), 1);
    }
};

} // namespace

int main(int argc, char **argv)
{
    return ovra::test::runOfficeGuiTest(argc, argv, [] { return std::make_unique<StatsSpreadsheetOfficeTest>(); });
}

#include "StatsSpreadsheetOfficeTest.moc"
