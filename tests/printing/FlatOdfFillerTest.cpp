// The flat-ODF filler on a small template: what the office reads back from
// the filled XML (white space as ODF defines it), one table of cases.
#include "FlatOdfFiller.h"
#include "OdfReading.h"
#include "OfficeError.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// gtest finds PrintTo by argument-dependent lookup, so it must sit in the namespace of QString,
// which these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace ovra;
using printing::FillPlan;
using printing::FlatOdfFiller;

namespace {

// Paragraphs are read back in document order, and the tests index by it: 0 is the header, 1 the
// line with both marks, 2 the opinion, 3 to 5 the table rows, 6 the end. Moving a paragraph shifts
// the at() and mid() calls below. The bookmark 意见 has text on both sides and sits in a span; 行0
// marks the first row.
const QByteArray kTemplate = QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.3">
<office:master-styles><style:master-page style:name="Standard"><style:header><text:p>页眉 $候$姓名$</text:p></style:header></style:master-page></office:master-styles>
<office:body><office:text>
<text:p text:style-name="P1">姓名：$候$姓名$，性别：$候$性别$。</text:p>
<text:p text:style-name="Opinion" xml:id="p9">意见：<text:span text:style-name="B"><text:bookmark text:name="意见"/></text:span>（完）</text:p>
<table:table table:name="T"><table:table-column/>
<table:table-row><table:table-cell><text:p>行0<text:bookmark text:name="行0"/></text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>行1</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>行2</text:p></table:table-cell></table:table-row>
</table:table>
<text:p text:style-name="P1">末</text:p>
</office:text></office:body></office:document>
)");

// Gives one string for each paragraph, with the style name and a colon in front where the
// paragraph has a style. A read error is only an EXPECT, as ASSERT cannot return from a function
// with a result.
QStringList paragraphs(const QByteArray &xml)
{
    QString error;
    const QStringList out = test::odfParagraphs(xml, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return out;
}

// A null opinion leaves the bookmark out of the plan, while an empty one still puts an empty text
// there; so the default argument and QStringLiteral("") are different inputs.
FillPlan plan(const QString &name, const QString &opinion = {})
{
    FillPlan p;
    p.placeholders = {{QStringLiteral("$候$姓名$"), name}, {QStringLiteral("$候$性别$"), QStringLiteral("男")}};
    if (!opinion.isNull())
        p.texts = {{QStringLiteral("意见"), opinion}};
    return p;
}

TEST(FlatOdfFillerTest, FillCases)
{
    struct Case {
        const char *what;
        QString name, opinion;
        QStringList expected; // paragraphs after the header's
    };
    const QString end = QStringLiteral("P1:末");
    // ODF folds runs of white space, so the double blanks come back only if the filler encodes
    // them. In the third case the text before the bookmark stays with the first paragraph and （完）
    // moves behind the last one. In the fourth the name is itself the other mark: replacing one
    // mark after the other over the whole text would turn it into 男.
    const Case cases[] = {
        {"plain values, case of the mark ignored", QStringLiteral("林清远"), QStringLiteral("同意。"),
         {QStringLiteral("P1:姓名：林清远，性别：男。"), QStringLiteral("Opinion:意见：同意。（完）"), QStringLiteral("行0"),
          QStringLiteral("行1"), QStringLiteral("行2"), end}},
        {"spaces kept, tabs and line ends in a value", QStringLiteral("  林  清\t远\r\n甲 "), QStringLiteral(""),
         {QStringLiteral("P1:姓名：  林  清\t远\n甲 ，性别：男。"), QStringLiteral("Opinion:意见：（完）"),
          QStringLiteral("行0"), QStringLiteral("行1"), QStringLiteral("行2"), end}},
        {"an opinion of several lines: paragraphs of the bookmark's style", QStringLiteral("甲"),
         QStringLiteral("第一段。\r\n  第二段\n第三段"),
         {QStringLiteral("P1:姓名：甲，性别：男。"), QStringLiteral("Opinion:意见：第一段。"), QStringLiteral("Opinion:  第二段"),
          QStringLiteral("Opinion:第三段（完）"), QStringLiteral("行0"), QStringLiteral("行1"), QStringLiteral("行2"), end}},
        {"user text holding marks is never searched", QStringLiteral("$候$性别$"), QStringLiteral("附件见$候$姓名$。"),
         {QStringLiteral("P1:姓名：$候$性别$，性别：男。"), QStringLiteral("Opinion:意见：附件见$候$姓名$。（完）"),
          QStringLiteral("行0"), QStringLiteral("行1"), QStringLiteral("行2"), end}},
        {"characters XML forbids are left out", QStringLiteral("甲\u0001乙\uFFFE"), QStringLiteral("丙\u0008丁"),
         {QStringLiteral("P1:姓名：甲乙，性别：男。"), QStringLiteral("Opinion:意见：丙丁（完）"), QStringLiteral("行0"),
          QStringLiteral("行1"), QStringLiteral("行2"), end}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList got = paragraphs(FlatOdfFiller::fill(kTemplate, plan(c.name, c.opinion)));
        // first() needs an element, so an empty result has to end the test here.
        ASSERT_FALSE(got.isEmpty());
        // The header holds the name too. Its expected text is worked out from the input: the two
        // forbidden characters used in names go, and \r\n counts as one line end.
        EXPECT_EQ(got.first(), QStringLiteral("页眉 ") + QString(c.name).remove(QChar(1)).remove(QChar(0xFFFE)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(got.mid(1), c.expected);
    }
}

// A blank of the template beside a placeholder prints as it stands in the
// template, whatever the value: an empty value at the start of a paragraph
// or after a blank must not make the office fold it away.
TEST(FlatOdfFillerTest, TemplateBlanksBesideAValueStay)
{
    // Blanks that belong to the template still fold among themselves: three before 人 print as one,
    // and one at the very start of a paragraph vanishes. A blank from the value and one from the
    // template do not fold together, so "中共 " gives two. With two empty marks the blank between
    // them and the one after both stay, again two.
    const struct {
        const char *paragraph; // content of <text:p>, the mark is $甲$乙$
        const char *value;
        const char *printed;
    } cases[] = {
        {"$甲$乙$ 人", "", " 人"},
        {"$甲$乙$ 人", "21", "21 人"},
        {"$甲$乙$   人", "", " 人"},
        {"$甲$乙$ 人", "中共 ", "中共  人"},
        {"共 $甲$乙$ 人", "", "共  人"},
        {"$甲$乙$<text:span> 人</text:span>", "", " 人"},
        {"$甲$乙$ <text:span> 人</text:span>", "", " 人"},
        {"$甲$乙$<text:s/>人", "", " 人"},
        {"$甲$乙$ $甲$乙$ 人", "", "  人"},
        {"$甲$乙$人 甲", "", "人 甲"},
        {" 人$甲$乙$", "", "人"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paragraph);
        // The second paragraph repeats the mark, which shows that the white space handling starts
        // afresh there and that a value is filled in at more than one place.
        const QByteArray xml =
            QByteArrayLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text><text:p>") +
            QByteArray(c.paragraph) +
            QByteArrayLiteral("</text:p><text:p>$甲$乙$ 末</text:p></office:text></office:body></office:document>");
        FillPlan p;
        p.placeholders = {{QStringLiteral("$甲$乙$"), QString::fromUtf8(c.value)}};
        const QStringList got = paragraphs(FlatOdfFiller::fill(xml, p));
        EXPECT_EQ(got, (QStringList{QString::fromUtf8(c.printed), QString::fromUtf8(c.value) + QStringLiteral(" 末")}));
    }
}

TEST(FlatOdfFillerTest, RowsCutsAndFailures)
{
    // the bookmark's row and the next go; a second text at one bookmark follows the first
    FillPlan p = plan(QStringLiteral("甲"), QStringLiteral("一"));
    p.texts << qMakePair(QStringLiteral("意见"), QStringLiteral("二"));
    // The number counts rows from the bookmark's own: 2 takes 行0 and 行1.
    p.rowsToDrop = {{QStringLiteral("行0"), 2}};
    EXPECT_EQ(paragraphs(FlatOdfFiller::fill(kTemplate, p)).mid(2),
              (QStringList{QStringLiteral("Opinion:意见：一二（完）"), QStringLiteral("行2"), QStringLiteral("P1:末")}));

    // a row element the office wrote once for three equal rows counts as three
    QByteArray repeated = kTemplate;
    // The table now stands for five rows in three elements: 行0, three times 行1, 行2.
    repeated.replace(QByteArrayLiteral("<table:table-row><table:table-cell><text:p>行1"),
                     QByteArrayLiteral("<table:table-row table:number-rows-repeated=\"3\"><table:table-cell><text:p>行1"));
    // Dropping 2 takes 行0 and one of the three, so the element stays with a count of 2. Dropping 4
    // uses up all three, and 5 empties the table. A repeated row is still listed once in rows,
    // since its paragraph stands in the XML once.
    const struct {
        int drop;
        QStringList rows;
        int repeat; // of the 行1 element left, 0 when gone
    } rowCases[] = {{2, {QStringLiteral("行1"), QStringLiteral("行2")}, 2},
                    {4, {QStringLiteral("行2")}, 0},
                    {5, {}, 0}};
    for (const auto &c : rowCases) {
        SCOPED_TRACE(c.drop);
        FillPlan r = plan(QStringLiteral("甲"), QStringLiteral("一"));
        r.rowsToDrop = {{QStringLiteral("行0"), c.drop}};
        const QByteArray filled = FlatOdfFiller::fill(repeated, r);
        // Skips the header, the names and the opinion, so that only the table's rows and the last
        // paragraph remain.
        QStringList rows = paragraphs(filled).mid(3);
        rows.removeLast(); // 末
        EXPECT_EQ(rows, c.rows);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("number-rows-repeated=\"(\\d+)\"")).match(QString::fromUtf8(filled));
        // Without the attribute an element stands for one row, or for none if 行1 is gone.
        EXPECT_EQ(m.hasMatch() ? m.captured(1).toInt() : (c.rows.contains(QStringLiteral("行1")) ? 1 : 0), c.repeat);
    }

    // the cut of a replacement counts characters: a pair of surrogates stays whole
    FillPlan cut;
    // The character lies outside the basic plane and takes two UTF-16 units, so the value is 600
    // units long. left() counts units, hence 2 * 254 for the 254 characters kept; a cut by units
    // would leave just 127.
    const QString wide = QString::fromUcs4(U"\U00020000").repeated(300);
    cut.put(QStringLiteral("$候$姓名$"), wide);
    cut.put(QStringLiteral("$候$性别$"), QStringLiteral("女"));
    const QString printed = paragraphs(FlatOdfFiller::fill(kTemplate, cut)).at(1);
    EXPECT_EQ(printed, QStringLiteral("P1:姓名：") + wide.left(2 * 254) + QStringLiteral("，性别：女。"));

    // Returns a null string when nothing is thrown, so a plan that is wrongly accepted fails the
    // comparison with the expected message.
    const auto failure = [](const FillPlan &plan) {
        try {
            FlatOdfFiller::fill(kTemplate, plan);
        } catch (const office::OfficeError &e) {
            return e.message();
        }
        return QString();
    };
    // The template still has the mark for 性别 but the plan has no value for it; the message must
    // name that mark.
    FillPlan missing = plan(QStringLiteral("甲"));
    missing.placeholders.removeLast();
    EXPECT_EQ(failure(missing), QStringLiteral("打印模板中的标记没有全部填写：$候$性别$"));
    FillPlan noMark = plan(QStringLiteral("甲"));
    noMark.texts = {{QStringLiteral("院士意见6"), QStringLiteral("x")}};
    EXPECT_EQ(failure(noMark), QStringLiteral("文档中没有书签“院士意见6”。"));
    // This bookmark exists, but in a plain paragraph, so there is no row to count from.
    FillPlan notInTable = plan(QStringLiteral("甲"));
    notInTable.rowsToDrop = {{QStringLiteral("意见"), 1}};
    EXPECT_EQ(failure(notInTable), QStringLiteral("书签“意见”不在表格中。"));
    EXPECT_TRUE(FlatOdfFiller::isFlatOdf(kTemplate));
    // The blank after \xE0 ends the hex escape; without it the letter a would be read as a further
    // digit.
    EXPECT_FALSE(FlatOdfFiller::isFlatOdf(QByteArrayLiteral("\xD0\xCF\x11\xE0 a Word file")));
}

// The office lays out text that switches between two languages several times
// slower: the default paragraph style says simplified Chinese for both.
TEST(FlatOdfFillerTest, TheTextIsMarkedSimplifiedChinese)
{
    // The control: the default style of another family has to come back with its own language.
    const QByteArray cell = QByteArrayLiteral(
        "<style:default-style style:family=\"table-cell\"><style:text-properties fo:language=\"en\"/></style:default-style>");
    // The first case has values to overwrite and a font size that must survive. The second has no
    // text-properties at all, so the filler must add the element, or the list below would lack the
    // paragraph entry.
    const struct {
        QByteArray paragraphDefaults;
        QStringList languages; // family: Western / Asian, other properties
    } cases[] = {
        {QByteArrayLiteral("<style:default-style style:family=\"paragraph\"><style:text-properties fo:language=\"en\" "
                           "fo:country=\"US\" style:language-asian=\"ja\" style:country-asian=\"JP\" fo:font-size=\"12pt\"/>"
                           "</style:default-style>"),
         {QStringLiteral("paragraph: zh-CN / zh-CN 12pt"), QStringLiteral("table-cell: en- / - ")}},
        {QByteArrayLiteral("<style:default-style style:family=\"paragraph\"><style:paragraph-properties/></style:default-style>"),
         {QStringLiteral("paragraph: zh-CN / zh-CN "), QStringLiteral("table-cell: en- / - ")}},
    };
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    for (const auto &c : cases) {
        QByteArray t = kTemplate;
        // The template does not declare the fo prefix, so it is declared on the inserted element,
        // whose children use it.
        t.replace(QByteArrayLiteral("<office:master-styles>"),
                  QByteArrayLiteral("<office:styles xmlns:fo=\"") + fo.toUtf8() + QByteArrayLiteral("\">") +
                      c.paragraphDefaults + cell + QByteArrayLiteral("</office:styles><office:master-styles>"));
        QXmlStreamReader r(FlatOdfFiller::fill(t, plan(QStringLiteral("甲"))));
        QStringList languages;
        QString family;
        // A text-properties element is a child of its default-style, so the family seen last is
        // the one it belongs to.
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = r.attributes();
            if (r.name() == QLatin1String("default-style"))
                family = a.value(style, QStringLiteral("family")).toString();
            else if (r.name() == QLatin1String("text-properties"))
                languages << QStringLiteral("%1: %2-%3 / %4-%5 %6")
                                 .arg(family, a.value(fo, QStringLiteral("language")), a.value(fo, QStringLiteral("country")),
                                      a.value(style, QStringLiteral("language-asian")),
                                      a.value(style, QStringLiteral("country-asian")), a.value(fo, QStringLiteral("font-size")));
        }
        // atEnd() is also true after a parse error, so the loop alone would not tell broken XML
        // from a finished document.
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
        EXPECT_EQ(languages, c.languages);
    }
}

} // namespace
