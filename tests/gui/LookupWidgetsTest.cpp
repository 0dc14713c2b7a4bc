/*
 * Checks that a grid's lookup column and a bound lookup combo box resolve text keys in the same
 * way. Both read the same two record sets, a list of entries and a set of rows holding keys, and
 * are compared with the same expected names.
 */
#include "DBLookupComboBox.h"
#include "DataSource.h"
#include "GridColumn.h"
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "TGlobalData.h"

#include <QTest>

using namespace ovra;

namespace {

// Keys that are text: "A" and "B" are different entries, "01" is not 1.
class LookupWidgetsTest : public QObject {
    Q_OBJECT
private slots:
    void textKeysFindTheirOwnEntries()
    {
        test::GuiEnvironment env;
        db::Connection &c = env.data().connection();
        db::RecordSet list(c);
        list.setSql("SELECT 'A' AS 编码, '甲' AS 名称 UNION ALL SELECT 'B', '乙' UNION ALL SELECT '01', '零一'");
        list.open();
        db::RecordSet rows(c);
        rows.setSql("SELECT 'A' AS 键 UNION ALL SELECT 'B' UNION ALL SELECT '01' UNION ALL SELECT '1'");
        rows.open();

        widgets::RecordSetModel model(
            &rows, {widgets::GridColumn::lookup(QStringLiteral("名称"), QStringLiteral("键"), &list,
                                                QStringLiteral("编码"), QStringLiteral("名称"))});
        // The fourth key, '1', has no entry and must show nothing. A lookup that compared the keys
        // as numbers would match it with '01' and show 零一.
        const QStringList expected{"甲", "乙", "零一", ""};
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(model.displayText(r, 0), expected[r]);

        widgets::DataSource source(&rows);
        widgets::DBLookupComboBox box;
        box.setListSource(&list, QStringLiteral("编码"), {QStringLiteral("名称")});
        box.bind(&source, QStringLiteral("键"));
        for (int r = 0; r < expected.size(); ++r) {
            // Only the record set is moved; the box has to follow through its data source.
            rows.moveTo(r);
            QCOMPARE(box.currentText(), expected[r]);
        }
    }
};

} // namespace

std::unique_ptr<QObject> makeLookupWidgetsTest() { return std::make_unique<LookupWidgetsTest>(); }

#include "LookupWidgetsTest.moc"
