// The word-processor operations against the real office.
#include "OfficeError.h"
#include "OfficeTestSupport.h"
#include "TextDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovra;
using ovra::office::OfficeError;
using ovra::office::TextFormat;
using ovra::test::OfficeEnvironment;

namespace {

// These tests drive one shared office session through opening, inserting, formatting, counting,
// saving and reopening. Each test gets its own folder and a template written from this body plus a
// page header, and closes the documents it opens. The text below is tied to the expectations:
// searches such as 第三行 pick the place whose format is read, bookmarks such as 附件 and 意见 mark
// insertion points, and the body has to fit on one page for the padding test to begin. Changing a
// paragraph here can therefore shift results in several tests.
const QString kTemplateBody = QStringLiteral(
    "<text:p>候选人：$候$姓名$，再次：$候$姓名$</text:p>"
    "<text:p>大小写：$候$Name$ / $候$NAME$ / $候$name$</text:p>"
    "<text:p>通配：a.c a*c</text:p>"
    "<text:p>推荐意见：<text:bookmark text:name=\"意见\"/></text:p>"
    "<table:table table:name=\"名单\"><table:table-column table:number-columns-repeated=\"2\"/>"
    "<table:table-row><table:table-cell><text:p>表头</text:p></table:table-cell>"
    "<table:table-cell><text:p>$候$姓名$</text:p></table:table-cell></table:table-row>"
    "<table:table-row><table:table-cell><text:p>第一行<text:bookmark text:name=\"行0\"/></text:p></table:table-cell>"
    "<table:table-cell><text:p>甲</text:p></table:table-cell></table:table-row>"
    "<table:table-row><table:table-cell><text:p>第二行</text:p></table:table-cell>"
    "<table:table-cell><text:p>乙</text:p></table:table-cell></table:table-row>"
    "<table:table-row><table:table-cell><text:p>第三行</text:p></table:table-cell>"
    "<table:table-cell><text:p>丙</text:p></table:table-cell></table:table-row>"
    "<table:table-row><table:table-cell><text:p>第四行<text:bookmark text:name=\"末行\"/></text:p></table:table-cell>"
    "<table:table-cell><text:p>丁</text:p></table:table-cell></table:table-row>"
    "</table:table>"
    "<text:p>附件：<text:bookmark text:name=\"附件\"/></text:p>"
    "<text:p>结束。</text:p>");

class TextDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with an unusable
        // folder.
        ASSERT_TRUE(dir.isValid());
        // flat XML under a Word template's name: the content decides the format
        templatePath = dir.filePath(QStringLiteral("模板.dot"));
        // The header text takes part in the character count that the statistics test expects, so
        // the two have to change together.
        test::writeFlatText(templatePath, kTemplateBody, QStringLiteral("<text:p>页眉 $候$姓名$</text:p>"));
    }
    // Opens a fresh document on each call; the caller closes it.
    std::unique_ptr<office::TextDocument> openTemplate()
    {
        return OfficeEnvironment::session().openText(templatePath);
    }

    // Deletes the folder and everything saved in it when the fixture is destroyed after each test.
    QTemporaryDir dir;
    QString templatePath;
};

TEST_F(TextDocumentTest, InsertedDocumentKeepsItsFormatting)
{
    // a Word document, as the achievements document is
    const QString flat = dir.filePath(QStringLiteral("附件.fodt"));
    // One bold run mixes Chinese and Latin letters because the office keeps separate font
    // properties for the two scripts, and both are checked below.
    test::writeFlatText(flat, QStringLiteral("<text:p><text:span text:style-name=\"Bold\">加粗标题 BOLD</text:span></text:p>"
                                             "<text:p>普通正文</text:p>"));
    const QString part = dir.filePath(QStringLiteral("附件.doc"));
    {
        auto source = OfficeEnvironment::session().openText(flat, false);
        // The office itself converts the flat XML to the Word file that is inserted; closing the
        // source first leaves only the finished file in play.
        source->saveAs(part);
        source->close();
    }
    auto doc = openTemplate();
    doc->insertDocumentAtBookmark(QStringLiteral("附件"), part);
    const QString text = doc->plainText();
    // the office starts the inserted paragraphs on a line of their own
    EXPECT_TRUE(text.contains(QStringLiteral("附件：\n加粗标题 BOLD\n普通正文\n结束。"))) << text.toStdString();
    EXPECT_TRUE(doc->formatAt(QStringLiteral("加粗标题")).boldAsian);
    EXPECT_TRUE(doc->formatAt(QStringLiteral("BOLD")).bold);
    // The plain paragraph shows that bold stays on the run that had it and does not spread over
    // the whole insertion.
    EXPECT_FALSE(doc->formatAt(QStringLiteral("普通正文")).boldAsian);
    // No file was written under this name, so the insertion must throw. It comes last, after the
    // checks on the good insertion.
    EXPECT_THROW(doc->insertDocumentAtBookmark(QStringLiteral("附件"), dir.filePath(QStringLiteral("无.doc"))),
                 OfficeError);
    doc->close();
}

TEST_F(TextDocumentTest, StandardFormattingStatisticsAndPadding)
{
    auto doc = openTemplate();
    doc->applyStandardFormatting();
    // Two samples are body paragraphs and 第三行 sits in a table cell, so formatting that skipped
    // tables would be noticed.
    for (const QString &where : {QStringLiteral("候选人"), QStringLiteral("第三行"), QStringLiteral("通配")}) {
        const auto f = doc->formatAt(where);
        EXPECT_EQ(f.fontName, QStringLiteral("宋体")) << where.toStdString();
        EXPECT_EQ(f.fontNameAsian, QStringLiteral("宋体")) << where.toStdString();
        EXPECT_DOUBLE_EQ(f.height, 14.0);
        EXPECT_DOUBLE_EQ(f.heightAsian, 14.0);
        EXPECT_TRUE(f.exactLineSpacing);
        EXPECT_EQ(f.lineHeight, 847);
    }

    const auto before = doc->statistics();
    // The padding loop below runs only while there is one page, so this is its starting condition.
    EXPECT_EQ(before.pages, 1);
    QString text = doc->plainText();
    // Paragraph breaks and spaces go, to match a count without blanks. The size is in UTF-16
    // units, which equals the number of characters only while the template has none that need a
    // surrogate pair.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // Without its space the header is 页, 眉, $, 候, $, 姓, 名, $, which makes 8.
    const int header = 8; // the office counts the page header "页眉 $候$姓名$" too
    EXPECT_EQ(before.charactersNoBlanks, text.size() + header);

    // pad with empty lines until a second page begins, then take the last one back
    int added = 0;
    // The limit of 80 ends the loop if the page count never changes; the assertion after it then
    // fails and prints how many lines were added.
    while (doc->statistics().pages == 1 && added < 80) {
        doc->appendEmptyLine();
        ++added;
    }
    ASSERT_EQ(doc->statistics().pages, 2) << added;
    EXPECT_GT(added, 10);
    // One undo must take back exactly the line that opened the second page. The character count
    // also has to match, as empty lines add nothing to it.
    doc->undo();
    EXPECT_EQ(doc->statistics().pages, 1);
    EXPECT_EQ(doc->statistics().charactersNoBlanks, before.charactersNoBlanks);
    doc->gotoStart();
    doc->close();
}

TEST_F(TextDocumentTest, SavesWordDocumentThatReopensAndSavesAgain)
{
    // The space and the Chinese letters in the name check that such paths survive the way to the
    // office and back.
    const QString path = dir.filePath(QStringLiteral("输出 文档.doc"));
    auto doc = openTemplate();
    doc->applyStandardFormatting();
    doc->gotoStart();
    doc->saveAs(path);
    ASSERT_TRUE(QFileInfo::exists(path));
    // the document now lives there: a plain save writes the same file
    const QString flat = dir.filePath(QStringLiteral("added.fodt"));
    test::writeFlatText(flat, QStringLiteral("<text:p>后加的意见</text:p>"));
    const QString added = dir.filePath(QStringLiteral("added.doc"));
    {
        auto source = OfficeEnvironment::session().openText(flat, false);
        source->saveAs(added);
        source->close();
    }
    doc->insertDocumentAtBookmark(QStringLiteral("意见"), added);
    // No path is passed, so the insertion reaches the file only if saveAs made it the document's
    // own location. Reopening below proves that it did.
    doc->save();
    doc->close();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(8), QByteArray::fromHex("D0CF11E0A1B11AE1")); // a compound file, as Word 97 writes
    file.close();

    // Reads from the file instead of the document in memory: the placeholder, the later insertion
    // and the formatting must all have been stored.
    auto again = OfficeEnvironment::session().openText(path, false);
    const QString text = again->plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("候选人：$候$姓名$"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("后加的意见"))) << text.toStdString();
    const auto f = again->formatAt(QStringLiteral("候选人"));
    EXPECT_EQ(f.fontNameAsian, QStringLiteral("宋体"));
    EXPECT_EQ(f.lineHeight, 847);
    again->close();
}

TEST_F(TextDocumentTest, OpeningFailsWithTheReason)
{
    auto &session = OfficeEnvironment::session();
    EXPECT_THROW(session.openText(QString()), OfficeError);
    // A plain try block is used because the message is examined too: it has to name the missing
    // file.
    try {
        session.openText(dir.filePath(QStringLiteral("没有.dot")));
        ADD_FAILURE() << "a missing file must fail";
    } catch (const OfficeError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("没有.dot"))) << e.message().toStdString();
    }
}

} // namespace
