// Binding filled papers into one flat document: each paper keeps its page
// style and starts on a new page with it, names stay apart, Han text is
// simplified Chinese. Read back from the bound XML; the PDF itself is made by
// the office in the print command's test.
#include "FlatOdfBinder.h"

#include <QHash>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using ovra::printing::FlatOdfBinder;

namespace {

// Builds a small but complete paper. The title fills both %2 places, the font size and the
// paragraph's text, so it has to be a number. Papers made here share their style, page layout,
// master page and table names on purpose: two of them clash unless the binder renames. The three
// values go in with one arg() call, so a percent sign in one of them is not taken for a place of
// the next.
QByteArray paper(const QString &margin, const QString &title, const QString &bookmark)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3">
<office:font-face-decls><style:font-face style:name="宋体" svg:font-family="宋体" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/></office:font-face-decls>
<office:styles>
<style:default-style style:family="paragraph"><style:text-properties style:font-name-asian="宋体"/></style:default-style>
<style:style style:name="Title" style:family="paragraph"><style:text-properties fo:font-size="%2pt"/></style:style>
</office:styles>
<office:automatic-styles>
<style:page-layout style:name="A4"><style:page-layout-properties fo:margin-left="%1"/></style:page-layout>
<style:style style:name="T1" style:family="table"/>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="A4"/></office:master-styles>
<office:body><office:text>
<text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name="Table"/></text:sequence-decls>
<text:p text:style-name="Title">%2<text:bookmark text:name="%3"/></text:p>
<table:table table:name="表" table:style-name="T1"><table:table-column/><table:table-row><table:table-cell><text:p>格</text:p></table:table-cell></table:table-row></table:table>
</office:text></office:body></office:document>
)")
        .arg(margin, title, bookmark)
        .toUtf8();
}

TEST(FlatOdfBinderTest, EachPaperKeepsItsPageStyleAndStartsAPageWithIt)
{
    // The second argument names just one of the two bookmarks. The check further down expects that
    // one to remain in the bound document and 意见 to be gone.
    const QByteArray bound = FlatOdfBinder::bind(
        {paper(QStringLiteral("2.8cm"), QStringLiteral("20"), QStringLiteral("意见")),
         paper(QStringLiteral("2.5cm"), QStringLiteral("16"), QStringLiteral("主要成就"))},
        {QStringLiteral("主要成就")});

    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    // Links of one chain, followed once the whole document is read: a paragraph style names its
    // master page, that names its page layout, and the layout has the margin. Collecting first
    // makes the check independent of the order in which styles are written.
    QHash<QString, QString> layoutMargin, masterLayout, styleMaster, styleParent;
    // firstStyles takes the paragraphs whose style name ends in Start, so the test depends on that
    // suffix for the style the binder gives a paper's first paragraph.
    QStringList firstStyles, tables, bookmarks, titles;
    // The properties elements are children without a name of their own, so the name of the layout
    // or style read last is kept for them.
    QString language, currentLayout, currentStyle;
    // Both papers bring a default style and a block of sequence declarations; the bound document
    // may hold one of each.
    int defaults = 0, sequences = 0;
    QXmlStreamReader r(bound);
    while (!r.atEnd()) {
        // End tags and text are passed over. Malformed XML also ends the loop, which is why the
        // reader's error is checked before the collected values.
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Attributes are looked up by namespace URI, so the prefixes used in the bound XML do not
        // matter.
        const auto a = r.attributes();
        if (r.name() == QLatin1String("page-layout"))
            currentLayout = a.value(style, QStringLiteral("name")).toString();
        else if (r.name() == QLatin1String("page-layout-properties"))
            layoutMargin[currentLayout] = a.value(fo, QStringLiteral("margin-left")).toString();
        else if (r.name() == QLatin1String("master-page"))
            masterLayout[a.value(style, QStringLiteral("name")).toString()] = a.value(style, QStringLiteral("page-layout-name")).toString();
        else if (r.name() == QLatin1String("default-style"))
            ++defaults;
        else if (r.name() == QLatin1String("style") && r.namespaceUri() == style) {
            currentStyle = a.value(style, QStringLiteral("name")).toString();
            styleMaster[currentStyle] = a.value(style, QStringLiteral("master-page-name")).toString();
            styleParent[currentStyle] = a.value(style, QStringLiteral("parent-style-name")).toString();
        } else if (r.name() == QLatin1String("text-properties") && a.hasAttribute(style, QStringLiteral("language-asian")))
            language = a.value(fo, QStringLiteral("language")).toString() + QLatin1Char('-') +
                       a.value(fo, QStringLiteral("country")).toString() + QLatin1Char(' ') +
                       a.value(style, QStringLiteral("language-asian")).toString() + QLatin1Char('-') +
                       a.value(style, QStringLiteral("country-asian")).toString();
        else if (r.name() == QLatin1String("text-properties") && a.hasAttribute(fo, QStringLiteral("font-size")))
            titles << currentStyle + QLatin1Char('=') + a.value(fo, QStringLiteral("font-size")).toString();
        else if (r.name() == QLatin1String("sequence-decls"))
            ++sequences;
        else if (r.name() == QLatin1String("p") && r.namespaceUri() == text && a.value(text, QStringLiteral("style-name")).endsWith(QLatin1String("Start")))
            firstStyles << a.value(text, QStringLiteral("style-name")).toString();
        else if (r.name() == QLatin1String("table") && r.namespaceUri() == table)
            tables << a.value(table, QStringLiteral("name")).toString();
        else if (r.name() == QLatin1String("bookmark"))
            bookmarks << a.value(text, QStringLiteral("name")).toString();
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString();

    // paper by paper: its first paragraph opens its own page style with its own margins
    ASSERT_EQ(firstStyles.size(), 2);
    // Walks the chain from each first paragraph. QHash::value gives an empty string for an unknown
    // key, so a broken link anywhere shows up as an empty margin instead of 2.8cm or 2.5cm.
    QStringList margins;
    for (const QString &first : firstStyles)
        margins << layoutMargin.value(masterLayout.value(styleMaster.value(first)));
    EXPECT_EQ(margins, (QStringList{QStringLiteral("2.8cm"), QStringLiteral("2.5cm")}));
    // and keeps its own paragraph style under it
    EXPECT_NE(styleParent.value(firstStyles.at(0)), styleParent.value(firstStyles.at(1)));
    // Each entry is a style name with its font size. The parent of the first paper's opening style
    // must be the style with 20pt, the second's the one with 16pt, so neither title has taken the
    // other's look although both were called Title.
    EXPECT_EQ(titles, (QStringList{styleParent.value(firstStyles.at(0)) + QStringLiteral("=20pt"),
                                   styleParent.value(firstStyles.at(1)) + QStringLiteral("=16pt")}));
    // Both tables came in as 表; both must survive, under different names.
    EXPECT_EQ(tables.size(), 2);
    EXPECT_NE(tables.at(0), tables.at(1));
    EXPECT_EQ(bookmarks, QStringList{QStringLiteral("主要成就")});
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(sequences, 1);
    // Western language and country, then the Asian pair. The papers' default style sets none of
    // the four, so these values come from the binding.
    EXPECT_EQ(language, QStringLiteral("zh-CN zh-CN"));
}

} // namespace
