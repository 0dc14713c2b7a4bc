/*
 * Checks the page base class through a small derived page: the tag is in place before the derived
 * constructor body runs, the caption fitting resizes some buttons and leaves others, and combo
 * boxes fill from an open record set or from SQL text. Pages come from create<>() and not from a
 * plain constructor call, and the results are read on the finished page. The combo box test calls
 * the static functions without a page and builds a GuiEnvironment for its data.
 */
#include "GuiTestSupport.h"
#include "RecordSet.h"
#include "TBasePage.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace ovra;

namespace {

class TaggedPage : public shell::TBasePage {
public:
    // seenTag copies tag() in the initializer list, right after the base constructor, so a tag
    // assigned only once the object is complete would leave a different number here.
    TaggedPage(QWidget *owner, int tag) : TBasePage(owner, tag), seenTag(this->tag())
    {
        fits = new QPushButton(QStringLiteral("保存并继续"), this);
        empty = new QPushButton(this);
        tagged = new QPushButton(QStringLiteral("固定"), this);
        tagged->setProperty("tag", 5);
        // One common start size makes fitting visible: a button still at 77 x 33 was left alone.
        for (QPushButton *b : {fits, empty, tagged})
            b->resize(77, 33);
    }
    int seenTag;
    QPushButton *fits, *empty, *tagged;
};

class BasePageTest : public QObject {
    Q_OBJECT
private slots:
    void tagIsSetBeforeTheDerivedConstructorRuns()
    {
        std::unique_ptr<shell::TBasePage> page(shell::TBasePage::create<TaggedPage>(nullptr, 42));
        QCOMPARE(static_cast<TaggedPage *>(page.get())->seenTag, 42);
        QVERIFY(page->CloseQuery());
    }

    void onlyCaptionedButtonsWithTagZeroFitTheirCaption()
    {
        std::unique_ptr<shell::TBasePage> page(shell::TBasePage::create<TaggedPage>(nullptr, 0));
        auto *p = static_cast<TaggedPage *>(page.get());
        QCOMPARE(p->empty->size(), QSize(77, 33));
        QCOMPARE(p->tagged->size(), QSize(77, 33));
        QFont font(QStringLiteral("新宋体"));
        font.setPixelSize(16);
        // The expected size is worked out from the font again: a caption measuring 80 x 16 must
        // give a button of 120 x 32.
        const QRect text = QFontMetrics(font).boundingRect(p->fits->text());
        QCOMPARE(p->fits->size(), QSize(text.width() + 40, text.height() + 16));
    }

    void fillComboBoxFromDataSetAndStatement()
    {
        test::GuiEnvironment env;
        QComboBox items;
        db::RecordSet &q = *env.data().QueryTemp;
        q.setSql(QStringLiteral("SELECT ID, 名称 FROM 字典学部 WHERE ID <= 3 ORDER BY ID"));
        q.open();
        // Parks the cursor on the second row, so a fill that walks the rows and does not restore
        // it is noticed below.
        q.moveTo(1);
        shell::TBasePage::FillComboBox(&items, q, QStringLiteral("ID"), QStringLiteral("名称"), QStringLiteral("（手工填写）"));
        // The extra text takes entry 0 with data 0 and pushes the three rows down by one, so ID 3
        // sits at index 3.
        QCOMPARE(items.count(), 4);
        QCOMPARE(items.itemData(0).toInt(), 0);
        QCOMPARE(items.itemText(0), QStringLiteral("（手工填写）"));
        QCOMPARE(items.itemData(3).toInt(), 3);
        QCOMPARE(q.currentIndex(), 1); // a shared list's cursor stays where its user left it

        shell::TBasePage::FillComboBox(&items, QStringLiteral("SELECT ID, 名称 as Name FROM 字典省市地区 WHERE 属地ID=-5"),
                                       QString());
        // The four entries of the fill before must be gone even though this query brings no rows
        // to replace them.
        QCOMPARE(items.count(), 0);
        shell::TBasePage::FillComboBox(&items, QStringLiteral("SELECT ID, 名称 as Name FROM 字典省市地区 WHERE 属地ID=1"),
                                       QString());
        QVERIFY(items.count() > 5);
        QVERIFY(items.itemData(0).toInt() > 0);
        QVERIFY_THROWS_EXCEPTION(std::exception, shell::TBasePage::FillComboBox(
                                                     &items, QStringLiteral("SELECT ID, Name FROM 没有的表"), QString()));
    }
};

} // namespace

std::unique_ptr<QObject> makeBasePageTest() { return std::make_unique<BasePageTest>(); }

#include "BasePageTest.moc"
