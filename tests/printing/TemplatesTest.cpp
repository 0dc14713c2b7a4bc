// The print templates of the delivered database: each one, unpacked under the
// extension the prints give it, opens in the office suite and carries exactly
// the placeholders and bookmarks its paper fills.
#include "Connection.h"
#include "FillPlan.h"
#include "FlatOdfFiller.h"
#include "InstallationConfig.h"
#include "OfficeSession.h"
#include "OfficeTestSupport.h"
#include "Spreadsheet.h"
#include "Statement.h"
#include "TextDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace ovra;

namespace {

// "$prefix$field<row>$" for every row and field of a repeated table.
QStringList rows(const QString &prefix, int count, const QStringList &fields)
{
    // Row numbers start at 0 and the fields of one row stay together: prefix 学 with 6 rows of four
    // fields gives 24 marks, from $学$起止年月0$ to $学$学位5$.
    QStringList out;
    for (int k = 0; k < count; ++k)
        for (const QString &f : fields)
            out << QStringLiteral("$%1$%2%3$").arg(prefix, f).arg(k);
    return out;
}

// The same for marks without a row number: prefix 候 and field 姓名 give $候$姓名$.
QStringList marks(const QString &prefix, const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << QStringLiteral("$%1$%2$").arg(prefix, f);
    return out;
}

struct Paper {
    QString name;
    QStringList placeholders; // exactly these, no others
    // Each must be there; unlike with the placeholders, further ones are tolerated, except 院士意见6.
    QStringList bookmarks;
};

// The four marks that the three covers share; each cover adds its own to them.
const QStringList kCover = marks(QStringLiteral("候选人"), {QStringLiteral("姓名"), QStringLiteral("技术职务"),
                                                          QStringLiteral("专业专长"), QStringLiteral("拟提名学部")});

std::vector<Paper> papers()
{
    // The marks of the two nomination histories begin with 侯, not with the 候 of the others. The
    // check compares literally, so the two characters must stay apart here.
    const QStringList personal =
        marks(QStringLiteral("候"),
              {"姓名", "性别", "出生日期", "民族", "学风道德1", "学风道德2", "学风道德", "领导干部", "机关干部1",
               "机关干部", "军队干部1", "军队干部", "党政处分1", "党政处分2", "党政处分", "出生地", "籍贯", "证件类型",
               "证件号码", "专业专长", "专业技术职务", "接受提名", "提名渠道", "党派", "手机", "住宅电话", "传真",
               "电子信箱", "工作单位", "单位电话", "行政职务", "单位所属部门", "单位通讯地址", "单位所在地", "单位邮编",
               "单位"})
        + marks(QStringLiteral("侯"), {"澄川院提名历史", "溪岭院提名历史"})
        + rows("学", 6, {"起止年月", "学校", "专业", "学位"}) + rows("经", 10, {"起止年月", "工作单位", "职务职称"})
        + rows("兼", 6, {"起止年月", "团体名称", "兼职职称"}) + rows("科", 6, {"序号", "基本信息", "作用贡献"})
        + rows("专", 6, {"序号", "基本信息", "作用贡献"}) + rows("论", 10, {"序号", "基本信息", "作用贡献"})
        + rows("成", 5, {"序号", "简介", "作用贡献"});
    // 2 marks and 20 rows of 3 fields make 62, the same for both selection papers.
    const QStringList selection = marks(QStringLiteral("遴选"), {"投票人数", "得票数"})
                                  + rows("遴选", 20, {"姓名", "职务", "工作单位"});
    const QStringList opinion{QStringLiteral("意见")};
    // An empty placeholder list is a demand too: the template must then contain no mark at all.
    return {
        {"提名书封皮院士", kCover + rows("候", 6, {"院"}), {}},
        {"提名书封皮特别", kCover + marks("候选人", {"推荐部门学术团体", "密级和时限"}), {}},
        {"提名书封皮科协", kCover + marks("候选人", {"推荐部门学术团体"}), {}},
        {"提名书个人信息", personal, {"主要成就"}},
        {"提名书单位审核意见", marks("提", {"附件", "密级"}) + marks("候", {"密级1", "密级2"}), opinion},
        {"提名书院士推荐意见", {}, {"院士意见0", "院士意见1", "院士意见2", "院士意见3", "院士意见4", "院士意见5"}},
        {"提名书部门推荐意见", {}, opinion},
        {"提名书学术团体推荐意见", {}, opinion},
        {"提名书特别小组评审意见", selection, opinion},
        {"提名书科协遴选意见", selection, opinion},
        {"提名书主要成就", {}, {}},
        {"严肃纪律模板", {}, {}},
    };
}

// The list templates: title in row 1, headings in row 4 (the system writes from row 5).
const QMap<QString, QString> kListLastColumn{
    {QStringLiteral("提名名单院士"), QStringLiteral("提名院士")},
    {QStringLiteral("提名名单特别"), QStringLiteral("推荐单位")},
    {QStringLiteral("提名名单科协"), QStringLiteral("推荐单位")},
};

QSet<QString> placeholdersIn(const QString &text)
{
    QSet<QString> found;
    // Both parts must be non-empty and free of $ and white space, so a mark broken by a space in
    // the template counts as absent. Matching goes on after the closing $, which keeps adjacent
    // marks such as $提$附件$$提$密级$ apart.
    static const QRegularExpression mark(QStringLiteral("\\$[^$\\s]+\\$[^$\\s]+\\$"));
    for (auto it = mark.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// the names of the bookmarks of a flat ODF document
QSet<QString> bookmarksIn(const QByteArray &xml)
{
    QSet<QString> names;
    QXmlStreamReader reader(xml);
    // A bookmark is either a point or a start and end pair, and both openings carry the name, so
    // the end elements can be passed over. atEnd is also true after a parse error; the names read
    // so far are then returned, and a damaged document shows up as missing bookmarks.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            (reader.name() == QLatin1String("bookmark") || reader.name() == QLatin1String("bookmark-start")))
            names.insert(reader.attributes().value(QLatin1String("text:name")).toString());
    return names;
}

// A QSet has no fixed order; as sorted lists, two sets can be compared and a failure prints
// readably.
QStringList sorted(QSet<QString> set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

// Loads the stored templates once for the suite and shares them, the office session and one
// temporary folder among the tests. A test unpacks the bytes it needs into that folder and opens
// the file in the office; none of them changes stored.
class Templates : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = &test::OfficeEnvironment::session();
        // a fresh office: one started by an earlier case may have inherited a
        // temporary folder (TMPDIR) that is gone now
        session->quitWithoutSaving();
        session->start();
        dir = new QTemporaryDir;
        const QString db = QStringLiteral(OVRA_DELIVERED_DB);
        auto connection =
            db::Connection::open(db, shell::InstallationConfig(QFileInfo(db).absolutePath()).databasePassword());
        // Declared after the connection, so the statement is finished before the connection goes.
        db::Statement q(*connection, QStringLiteral("SELECT 名称, 内容 FROM 打印模板"));
        while (q.step())
            stored.insert(q.value(0).toString(), q.value(1).toByteArray());
    }
    static void TearDownTestSuite()
    {
        session = nullptr;
        // Deleting the QTemporaryDir removes the unpacked files with it.
        delete dir;
        stored.clear();
    }

    // an earlier case of the program may have ended the office
    void SetUp() override { session->start(); }

    // The template's bytes in a file with the extension the prints unpack it with.
    static QString unpack(const QString &name, const QString &extension)
    {
        // An empty path reports that the file could not be opened or written in full. A name that
        // is not stored is no failure here: value gives empty bytes and the file is just empty.
        const QString path = dir->filePath(name + extension);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(stored.value(name)) != stored.value(name).size())
            return {};
        // f closes on return, so the buffered bytes are written out before the office opens the
        // path.
        return path;
    }

    static office::OfficeSession *session;
    // A pointer, so that the folder lives from the start to the end of the suite and not as long
    // as the program.
    static QTemporaryDir *dir;
    static QMap<QString, QByteArray> stored;
};

office::OfficeSession *Templates::session = nullptr;
QTemporaryDir *Templates::dir = nullptr;
QMap<QString, QByteArray> Templates::stored;

} // namespace

TEST_F(Templates, TheDatabaseHoldsEveryTemplateThePrintsUnpack)
{
    QStringList expected = kListLastColumn.keys();
    for (const Paper &p : papers())
        expected << p.name;
    // keys() of a QMap is ascending, so the expected 12 papers and 3 lists are sorted to match.
    // Equality works both ways: a template too many fails as well.
    expected.sort();
    EXPECT_EQ(stored.keys(), expected);
}

TEST_F(Templates, EachPaperCarriesExactlyItsPlaceholdersAndBookmarks)
{
    for (const Paper &paper : papers()) {
        SCOPED_TRACE(paper.name.toStdString());
        ASSERT_TRUE(stored.contains(paper.name));
        // Placeholders are looked for in the text as the office sees it, bookmarks in the stored
        // XML, where they stand as elements with a name.
        auto doc = session->openText(unpack(paper.name, QStringLiteral(".dot")));
        const QString text = doc->plainText();
        EXPECT_EQ(sorted(placeholdersIn(text)), sorted(QSet<QString>(paper.placeholders.begin(), paper.placeholders.end())));
        const QSet<QString> marks = bookmarksIn(stored.value(paper.name));
        for (const QString &b : paper.bookmarks)
            EXPECT_TRUE(marks.contains(b)) << b.toStdString();
        EXPECT_FALSE(marks.contains(QStringLiteral("院士意见6")));
        doc->close();
    }
}

TEST_F(Templates, EveryPaperHasItsChineseHeading)
{
    // The spaces in the cover heading are full-width ones (U+3000); with ordinary spaces contains
    // would find nothing.
    const QMap<QString, QString> headings{
        {"提名书封皮院士", "提　名　书"}, {"提名书封皮特别", "提　名　书"}, {"提名书封皮科协", "提　名　书"},
        {"提名书个人信息", "主要成就和贡献"}, {"提名书单位审核意见", "单位审核意见"},
        {"提名书院士推荐意见", "提名院士推荐意见"}, {"提名书部门推荐意见", "推荐部门（单位）意见"},
        {"提名书学术团体推荐意见", "学术团体推荐意见"}, {"提名书特别小组评审意见", "特别提名小组评审意见"},
        {"提名书科协遴选意见", "中国科协遴选意见"}, {"提名书主要成就", "主要成就和贡献"},
        {"严肃纪律模板", "不准拉票贿选"}};
    for (auto it = headings.begin(); it != headings.end(); ++it) {
        auto doc = session->openText(unpack(it.key(), QStringLiteral(".dot")));
        EXPECT_TRUE(doc->plainText().contains(it.value())) << it.key().toStdString();
        doc->close();
    }
}

TEST_F(Templates, AnEmptyAcademicianSlotGoesWithItsTwoRows)
{
    printing::FillPlan plan;
    plan.after(QStringLiteral("院士意见0"), QStringLiteral("同意提名。"));
    // Slots 1 to 5 have no opinion, so each drops two table rows, ten in all.
    for (int j = 1; j <= 5; ++j)
        plan.dropRows(QStringLiteral("院士意见%1").arg(j), 2);
    const QByteArray filled = printing::FlatOdfFiller::fill(stored.value(QStringLiteral("提名书院士推荐意见")), plan);
    const QString path = dir->filePath(QStringLiteral("院士意见.fodt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(filled);
    // The file object lives to the end of the test, so it is closed by hand to flush it before the
    // office reads the path.
    file.close();
    auto doc = session->openText(path, true);
    const QString text = doc->plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("同意提名。")));
    EXPECT_TRUE(text.contains(QStringLiteral("提名院士一")));
    EXPECT_EQ(text.count(QStringLiteral("提名院士签名")), 1) << "the first slot keeps its signature row";
    // The printed numbers run one ahead of the bookmarks: 院士意见1 belongs to 提名院士二. Both must be
    // gone.
    EXPECT_FALSE(text.contains(QStringLiteral("提名院士二")));
    EXPECT_FALSE(bookmarksIn(filled).contains(QStringLiteral("院士意见1")));
    EXPECT_NO_THROW(doc->saveAs(dir->filePath(QStringLiteral("院士意见.doc"))));
    doc->close();
}

TEST_F(Templates, TheAchievementsDocumentIsPastedUnderItsSection)
{
    // the stored achievements document is a Word 97 file made from its template
    const QString achievements = dir->filePath(QStringLiteral("主要成就.doc"));
    {
        auto start = session->openText(unpack(QStringLiteral("提名书主要成就"), QStringLiteral(".dot")));
        start->saveAs(achievements);
        start->close();
    }
    auto doc = session->openText(unpack(QStringLiteral("提名书个人信息"), QStringLiteral(".dot")));
    doc->insertDocumentAtBookmark(QStringLiteral("主要成就"), achievements);
    const QString text = doc->plainText();
    const qsizetype section = text.indexOf(QStringLiteral("主要成就和贡献"));
    // Stops here on -1, since a negative start makes indexOf count from the end of the text.
    ASSERT_GE(section, 0);
    EXPECT_GT(text.indexOf(QStringLiteral("四级标题"), section), section) << "the pasted instruction follows the heading";
    doc->close();
}

TEST_F(Templates, ListsHaveTheirHeadingsAboveTheFirstDataRow)
{
    const QStringList first{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("专业专长"),
                            QStringLiteral("技术职称"), QStringLiteral("拟提名学部")};
    for (auto it = kListLastColumn.begin(); it != kListLastColumn.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(stored.contains(it.key()));
        auto book = session->openSpreadsheet(unpack(it.key(), QStringLiteral(".xlt")));
        EXPECT_EQ(book->sheetCount(), 1);
        EXPECT_TRUE(book->cell(1, 1, 1).toString().contains(QStringLiteral("提名名单")));
        // Cells count from 1 and the list from 0: first[0] belongs in column 1, first[4] in column
        // 5. Column 6 differs between the lists and is checked on its own.
        for (int c = 0; c < first.size(); ++c)
            EXPECT_EQ(book->cell(1, 4, c + 1).toString(), first[c]);
        EXPECT_EQ(book->cell(1, 4, 6).toString(), it.value());
        for (int c = 1; c <= 6; ++c)
            EXPECT_TRUE(book->cell(1, 5, c).toString().isEmpty()) << "row 5 is for the data";
        book->close();
    }
}

TEST_F(Templates, TheAchievementsTemplateStartsInTheStandardFormat)
{
    auto doc = session->openText(unpack(QStringLiteral("提名书主要成就"), QStringLiteral(".dot")));
    for (const QString &text : {QStringLiteral("主要成就和贡献"), QStringLiteral("四级标题")}) {
        const office::TextFormatAt f = doc->formatAt(text);
        // The office keeps separate fonts for Asian and Western text, so both names are checked;
        // digits and Latin letters follow fontName.
        EXPECT_EQ(f.fontNameAsian, QStringLiteral("宋体")) << text.toStdString();
        EXPECT_EQ(f.fontName, QStringLiteral("宋体"));
        EXPECT_DOUBLE_EQ(f.heightAsian, 14.0);
        EXPECT_TRUE(f.exactLineSpacing);
        // 24 * 2540 / 72 = 846.7 hundredths of a millimetre; the tolerance of 2 takes up rounding.
        EXPECT_NEAR(f.lineHeight, 847, 2) << "24 pt in 1/100 mm";
    }
    EXPECT_TRUE(doc->formatAt(QStringLiteral("主要成就和贡献")).boldAsian) << "the heading is bold";
    doc->close();
}

TEST_F(Templates, PapersAreSetInTheSongTypeface)
{
    const std::pair<const char *, const char *> samples[] = {
        {"提名书封皮院士", "$候选人$姓名$"}, {"提名书个人信息", "$候$姓名$"}, {"提名书单位审核意见", "$提$附件$"},
        {"提名书科协遴选意见", "$遴选$姓名0$"}, {"严肃纪律模板", "不准拉票贿选"}};
    for (const auto &[name, text] : samples) {
        auto doc = session->openText(unpack(QString::fromUtf8(name), QStringLiteral(".dot")));
        const office::TextFormatAt f = doc->formatAt(QString::fromUtf8(text));
        EXPECT_EQ(f.fontNameAsian, QStringLiteral("宋体")) << name;
        EXPECT_GE(f.heightAsian, 10.5) << name;
        doc->close();
    }
}

// What the papers' 宋体 prints as in a PDF: the simplified Chinese shapes of
// the face it stands for, never the Japanese ones that the same font
// collection also holds (直 and 骨 differ), compared page against page as
// poppler renders them; and the PDF names the face it embeds (the collection's
// faces share one outline table named after the Japanese face).
TEST_F(Templates, SongTypefacePrintsSimplifiedChineseShapes)
{
    // The style name is put together here exactly as in the loop below; if the two differ, the
    // paragraph loses its font and page break.
    const auto page = [](const char *family, const char *language, const char *country) {
        return QStringLiteral(R"(<text:p text:style-name="%1">直骨没写</text:p>)")
            .arg(QString::fromUtf8(family) + QLatin1Char('-') + QLatin1String(language) + QLatin1Char('-') + QLatin1String(country));
    };
    // The first entry is under test, the second is what it should look like, the third is the
    // control with other shapes.
    const char *faces[][3] = {{"宋体", "zh", "CN"}, {"Noto Serif CJK SC", "zh", "CN"}, {"Noto Serif CJK JP", "ja", "JP"}};
    QString styles, body;
    for (const auto &f : faces) {
        const QString name = QString::fromUtf8(f[0]) + QLatin1Char('-') + QLatin1String(f[1]) + QLatin1Char('-') + QLatin1String(f[2]);
        // The page break gives each face its own page, so page n shows entry n - 1.
        styles += QStringLiteral(R"(<style:style style:name="%1" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/>)"
                                 R"(<style:text-properties style:font-name-asian="%2" style:font-size-asian="28pt" fo:font-size="28pt")"
                                 R"( style:language-asian="%3" style:country-asian="%4"/></style:style>)")
                      .arg(name, QString::fromUtf8(f[0]), QLatin1String(f[1]), QLatin1String(f[2]));
        body += page(f[0], f[1], f[2]);
    }
    // font-name-asian refers to a declared font face by its name, so each family needs a
    // declaration.
    QString faceDecls;
    for (const auto &f : faces)
        faceDecls += QStringLiteral(R"(<style:font-face style:name="%1" svg:font-family="%1"/>)").arg(QString::fromUtf8(f[0]));
    const QString source = dir->filePath(QStringLiteral("shapes.fodt"));
    {
        // The block ends the life of the file object, so its content is flushed before the office
        // opens the path.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>%1</office:font-face-decls><office:automatic-styles>%2</office:automatic-styles>
<office:body><office:text>%3</office:text></office:body></office:document>
)").arg(faceDecls, styles, body).toUtf8());
    }
    const QString pdf = dir->filePath(QStringLiteral("shapes.pdf"));
    auto doc = session->openText(source);
    doc->saveAs(pdf, office::TextFormat::Pdf);
    doc->close();
    QList<QByteArray> pages;
    for (int n = 1; n <= 3; ++n) {
        QProcess render;
        // -f and -l with the same number pick one page; without an output name pdftoppm writes the
        // image to standard output.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("100"),
                                                  QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                                  QString::number(n), pdf});
        ASSERT_TRUE(render.waitForFinished(30000));
        pages << render.readAllStandardOutput();
        // Empty output would make the first comparison below succeed for nothing.
        ASSERT_GT(pages.last().size(), 1000);
    }
    EXPECT_EQ(pages[0], pages[1]) << "宋体 is not printed in the simplified Chinese shapes";
    // Without this control, two equal pages could also mean that the rendering shows no difference
    // between the faces.
    EXPECT_NE(pages[1], pages[2]) << "the comparison cannot tell the shapes apart";
    // one font a face (the PDF keeps one set of fonts for all pages), each named
    // after its face and one of its CID font dictionaries (…-Regular-VKana)
    const QStringList fonts = test::pdfFonts(pdf);
    const std::string list = fonts.join(QLatin1Char(' ')).toStdString();
    // Two for three pages: 宋体 and the SC face share one font, the JP face is the other.
    EXPECT_EQ(fonts.size(), 2) << list;
    EXPECT_EQ(fonts.filter(QRegularExpression(QStringLiteral("^NotoSerifCJKsc-Regular\\b"))).size(), 1) << list;
    EXPECT_EQ(fonts.filter(QRegularExpression(QStringLiteral("^NotoSerifCJKjp-Regular\\b"))).size(), 1) << list;
}
