// Every paper of the nomination document filled from a real database into
// the real templates by the real office, read back from the saved file.
#include "Connection.h"
#include "DocumentPrint.h"
#include "NominationDocument.h"
#include "NominationPapers.h"
#include "OfficeTestSupport.h"
#include "PaperFixture.h"
#include "PersonalInformationPaper.h"
#include "RecordSet.h"
#include "TestDatabase.h"
#include "TextDocument.h"
#include "ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <csignal>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace ovra;
using printing::PaperKind;

namespace {

// What one print leaves for the checks. The caption is set on success and on failure, while text
// and note stay empty unless the print succeeded, so a test of a refused paper looks at result and
// caption only.
struct Printed {
    printing::DocumentPrintResult result;
    QString text;
    QString note;
    QString caption;
};


// A web server on 127.0.0.1 that only counts who comes: a document must not
// make the office call it.
class CountingListener {
public:
    // The listening socket and the port are settled before the thread starts and only read
    // afterwards, so neither needs a lock. If bind, listen or getsockname fails the port stays 0,
    // which the test using this class checks for before it builds any address.
    CountingListener()
    {
        // SOCK_CLOEXEC keeps the socket out of programs started later from this process by exec.
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves port 0, which lets the kernel choose a free port. getsockname
        // below reads back which one it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0 && listen(m_socket, 16) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                // The poll waits at most 50 ms, so the loop looks at m_stop again even when nobody
                // connects. A plain accept here would block and the join in the destructor would
                // never return.
                pollfd p{m_socket, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    continue;
                const int client = accept(m_socket, nullptr, nullptr);
                if (client < 0)
                    continue;
                // Counted on accept, before the answer goes out, so a client that has its answer
                // is already in the count. The request itself is not read: a connection for any
                // file name counts the same.
                ++m_requests;
                const char answer[] = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                // The size less one leaves out the string's closing zero byte. MSG_NOSIGNAL turns
                // a client that has already gone into an error return instead of a SIGPIPE that
                // would end the test program.
                [[maybe_unused]] const ssize_t sent = send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
                close(client);
            }
        });
    }
    // The order matters: the flag ends the loop, the join waits for the round in progress, and
    // only then is the socket closed, so the thread never polls a closed descriptor.
    ~CountingListener()
    {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    int port() const { return m_port; }
    int requests() const { return m_requests; }
    QString url(const char *file) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(QLatin1String(file)); }

private:
    int m_socket = -1;
    int m_port = 0;
    // Written by the test's thread and read by the server's, the other way round for the counter
    // below, hence both atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every test gets its own database and its own output folder, while the office session comes from
// OfficeEnvironment and is used by all of them. A test that changes a setting of the session has
// to put it back.
class PapersOfficeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record set and the fixture are both built on this one connection, so it has to exist
        // first.
        db = files.delivered();
        query = std::make_unique<db::RecordSet>(*db);
        fixture = std::make_unique<test::PaperFixture>(*db);
    }

    // Runs one paper through the same steps as a user's print: make it for the candidate, fill and
    // save it through the office, then open the saved file again for its text. The checks
    // therefore see what reached the disk. A failed print is returned, not reported here, because
    // some tests expect it.
    Printed print(PaperKind kind, qint64 id)
    {
        auto paper = printing::NominationPapers::make(kind, *query, id);
        Printed p;
        p.caption = paper->errorCaption();
        p.result = printing::DocumentPrint::run(test::OfficeEnvironment::session(), *query, paper->job(out.path() + QLatin1Char('/')));
        // Without a successful run there is no saved file to read back, so note and text are left
        // empty.
        if (p.result.ok) {
            p.note = paper->note();
            p.text = readBack(p.result.savedPath);
        }
        return p;
    }
    // Lets a test name the paper by its class; the class is turned into its kind and goes through
    // the overload above.
    template <class Paper> Printed print(qint64 id) { return print(printing::NominationPapers::kind<Paper>(), id); }
    // The text has to be fetched before the close, since it comes from the open document.
    static QString readBack(const QString &path)
    {
        auto document = test::OfficeEnvironment::session().openText(path, false);
        const QString text = document->plainText();
        document->close();
        return text;
    }
    // a small Word document as the achievements tab stores it
    QByteArray wordDocument(const QString &paragraph)
    {
        const QString source = out.filePath(QStringLiteral("achievements.fodt"));
        test::writeFlatText(source, QStringLiteral("<text:p>%1</text:p>").arg(paragraph));
        auto document = test::OfficeEnvironment::session().openText(source, true);
        const QString doc = out.filePath(QStringLiteral("achievements.doc"));
        document->saveAs(doc);
        document->close();
        QFile file(doc);
        // A method that returns a value cannot use ASSERT_TRUE, which returns without one, so a
        // failure here is reported and the method goes on with empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // Frees the name for the next call and keeps this helper file from being taken for a
        // printed paper in the same folder.
        QFile::remove(doc);
        return bytes;
    }
    // An empty text passes this check, so it says something only about a print that succeeded and
    // was read back.
    static void expectNoPlaceholderLeft(const Printed &p)
    {
        // Matches a dollar sign, 1 to 6 characters, a dollar sign, 1 to 12 characters and a
        // closing dollar sign, with no blanks inside: "$ab$name$" is found, "$5 or $6" is not.
        static const QRegularExpression placeholder(QStringLiteral("\\$[^$\\s]{1,6}\\$[^$\\s]{1,12}\\$"));
        EXPECT_FALSE(placeholder.match(p.text).hasMatch()) << placeholder.match(p.text).captured().toStdString();
    }

    test::TestDatabase files;
    std::unique_ptr<db::Connection> db;
    std::unique_ptr<db::RecordSet> query;
    std::unique_ptr<test::PaperFixture> fixture;
    QTemporaryDir out;
};

TEST_F(PapersOfficeTest, EveryPaperOfEveryChannelLeavesNoPlaceholder)
{
    // One fresh candidate per channel, and forChannel decides which papers that channel has, so a
    // paper added there is covered here without a change.
    for (int channel : {1, 2, 5}) {
        const qint64 id = fixture->add(QStringLiteral("林清远"), channel);
        for (PaperKind kind : printing::NominationPapers::forChannel(channel, 0)) {
            const Printed p = print(kind, id);
            ASSERT_TRUE(p.result.ok) << p.caption.toStdString() << ": " << p.result.errorText.toStdString();
            EXPECT_FALSE(p.result.shown);
            const bool cover = kind == printing::NominationPapers::kind<printing::CoverPaper>();
            // The condition only bites for the cover: any other paper passes whether or not it
            // carries the name. The name has three characters and so is expected unspaced.
            EXPECT_TRUE(p.text.contains(QStringLiteral("林清远")) || !cover) << channel;
            expectNoPlaceholderLeft(p);
        }
    }
}

TEST_F(PapersOfficeTest, TwoCharacterNamesAreSpacedOnTheCoverOnly)
{
    // The two-character name gets one ideographic space, U+3000, between its characters; the
    // four-character one has to come through unchanged.
    const struct {
        QString name, cover;
    } cases[] = {{QStringLiteral("林清"), QStringLiteral("林\u3000清")}, {QStringLiteral("欧阳清远"), QStringLiteral("欧阳清远")}};
    for (const auto &c : cases) {
        const qint64 id = fixture->add(c.name, 2);
        EXPECT_TRUE(print<printing::CoverPaper>(id).text.contains(c.cover)) << c.name.toStdString();
        const Printed info = print<printing::PersonalInformationPaper>(id);
        EXPECT_TRUE(info.text.contains(c.name));
        // The spacing belongs to the cover alone: the personal information of the same candidate
        // must keep the name as it was entered.
        EXPECT_FALSE(info.text.contains(QStringLiteral("林\u3000清")));
    }
}

TEST_F(PapersOfficeTest, CoverTemplatesByChannel)
{
    // The three channels are printed one after the other and their texts kept, so that the end of
    // the test can also compare them with each other.
    const qint64 academicians = fixture->add(QStringLiteral("林清远"), 1);
    const QString one = print<printing::CoverPaper>(academicians).text;
    for (const char *name : {"柏鸿章", "宁昭远"})
        EXPECT_TRUE(one.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(one.contains(QStringLiteral("★")));

    const qint64 special = fixture->add(QStringLiteral("林清远"), 5);
    // Level and period are two separate fields, and the cover joins them: "秘密" and "10" come out
    // as "秘密 ★ 10年", so the star and the word for years are not part of the stored values.
    fixture->set(special, QStringLiteral("候选人补充信息"), QStringLiteral("单位附件密级"), QStringLiteral("秘密"));
    fixture->set(special, QStringLiteral("候选人补充信息"), QStringLiteral("单位密级时限"), QStringLiteral("10"));
    const QString five = print<printing::CoverPaper>(special).text;
    EXPECT_TRUE(five.contains(QStringLiteral("秘密 ★ 10年"))) << five.toStdString();
    EXPECT_TRUE(five.contains(QStringLiteral("中国病理学会")));

    const qint64 association = fixture->add(QStringLiteral("林清远"), 2);
    const QString two = print<printing::CoverPaper>(association).text;
    // Nothing about secrecy was entered for this candidate, and the cover must then show neither a
    // star nor the words for not classified.
    EXPECT_FALSE(two.contains(QStringLiteral("★")));
    EXPECT_FALSE(two.contains(QStringLiteral("不涉密")));
    EXPECT_TRUE(two.contains(QStringLiteral("中国病理学会")));
    EXPECT_NE(one, two);
    EXPECT_NE(two, five);
}

TEST_F(PapersOfficeTest, DeclarationsTickTheirBoxes)
{
    // the four declarations give two boxes each (机关干部 and 军队干部 one box): 6 boxes
    const struct {
        const char *conduct, *office, *army, *sanctions;
        int ticked;
        const char *printed;
    } cases[] = {
        {"无", "无", "无", "无", 2, nullptr},          // first boxes of 学风道德 and 党政处分
        {"曾有署名争议", "无", "无", "", 1, "曾有署名争议"}, // second box; an empty value ticks neither
        {"", "", "", "", 0, nullptr},                    // nothing declared: nothing ticked
        {"无", "兼任市政府参事", "无", "无", 3, "兼任市政府参事"},
    };
    for (const auto &c : cases) {
        const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
        fixture->set(id, QStringLiteral("候选人"), QStringLiteral("学风道德"), QString::fromUtf8(c.conduct));
        fixture->set(id, QStringLiteral("候选人"), QStringLiteral("机关干部"), QString::fromUtf8(c.office));
        fixture->set(id, QStringLiteral("候选人"), QStringLiteral("军队干部"), QString::fromUtf8(c.army));
        fixture->set(id, QStringLiteral("候选人"), QStringLiteral("党政处分"), QString::fromUtf8(c.sanctions));
        const QString text = print<printing::PersonalInformationPaper>(id).text;
        EXPECT_EQ(text.count(QStringLiteral("☑")), c.ticked) << c.conduct << c.office;
        // Ticked and empty boxes together must stay 6, for example 2 ticked and 4 empty in the
        // first row. This catches a box that vanished or was printed twice, which the count of
        // ticks alone would not show.
        EXPECT_EQ(text.count(QStringLiteral("☑")) + text.count(QStringLiteral("□")), 6);
        if (c.printed) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed)));
        }
        // 机关干部 "无" prints an empty box and the word
        if (QString::fromUtf8(c.office) == QStringLiteral("无")) {
            EXPECT_TRUE(text.contains(QStringLiteral("□机关干部：无"))) << text.toStdString();
        }
    }
}

TEST_F(PapersOfficeTest, BirthplaceCountryOnlyAbroadAndThePartyText)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    QString text = print<printing::PersonalInformationPaper>(id).text;
    EXPECT_TRUE(text.contains(QStringLiteral("河北省石家庄市")));
    // The birthplace starts at the province for a candidate born in China; the country must not be
    // put in front.
    EXPECT_FALSE(text.contains(QStringLiteral("中国河北省")));
    // Each party is followed by a blank, the last one too, and the text looked for includes that
    // final blank.
    EXPECT_TRUE(text.contains(QStringLiteral("中共 九三学社 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("1965/03/08")));
    // With another country's ID the country's name goes directly before the province, with no
    // separator, while the rest of the birthplace stays the same.
    fixture->set(id, QStringLiteral("候选人"), QStringLiteral("出生地国家ID"), 2);
    text = print<printing::PersonalInformationPaper>(id).text;
    EXPECT_TRUE(text.contains(QStringLiteral("阿富汗河北省石家庄市")));
}

TEST_F(PapersOfficeTest, EducationRowsUpToTheTemplatesSix)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // One row more than the template holds. The print still succeeds and drops the seventh school,
    // unlike the seventh academician's opinion, which stops the print of its paper.
    fixture->setEducation(id, 7);
    QString text = print<printing::PersonalInformationPaper>(id).text;
    EXPECT_TRUE(text.contains(QStringLiteral("学校6")));
    EXPECT_FALSE(text.contains(QStringLiteral("学校7")));
    // The same candidate now has two schools: the third must be gone and the placeholders of the
    // four unused rows must be cleared.
    fixture->setEducation(id, 2);
    const Printed two = print<printing::PersonalInformationPaper>(id);
    EXPECT_TRUE(two.text.contains(QStringLiteral("学校2")));
    EXPECT_TRUE(two.text.contains(QStringLiteral("医学学士"))); // a degree typed by hand
    EXPECT_FALSE(two.text.contains(QStringLiteral("学校3")));
    expectNoPlaceholderLeft(two);
}

TEST_F(PapersOfficeTest, AchievementsDocumentPastedMissingOrUnreadable)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // No achievements document is stored yet. That is no error: the paper is printed and the note
    // tells the user what is missing.
    Printed p = print<printing::PersonalInformationPaper>(id);
    ASSERT_TRUE(p.result.ok);
    EXPECT_EQ(p.note, printing::PersonalInformationPaper::missingAchievementsNote());

    fixture->setAchievementsDocument(id, wordDocument(QStringLiteral("主要成就正文：发现了新的病理分型。")));
    p = print<printing::PersonalInformationPaper>(id);
    ASSERT_TRUE(p.result.ok) << p.result.errorText.toStdString();
    EXPECT_TRUE(p.note.isEmpty());
    EXPECT_TRUE(p.text.contains(QStringLiteral("主要成就正文：发现了新的病理分型。")));

    // the one PDF too, in its place: after the particulars, before the unit's review
    const qint64 other = fixture->add(QStringLiteral("苏雨桐"), 1);
    fixture->setAchievementsDocument(other, wordDocument(QStringLiteral("主要成就正文：发现了新的病理分型。")));
    printing::NominationDocument whole(test::OfficeEnvironment::session(), *query, other, [] { return 0; });
    const auto pdf = whole.writePdf(out.path());
    ASSERT_TRUE(pdf.ok) << pdf.errorText.toStdString();
    // Blanks are removed because text taken from a PDF can have them between characters, which
    // would break the search for whole sentences.
    const QString content = test::pdfText(pdf.path).remove(QLatin1Char(' '));
    const int personal = content.indexOf(QStringLiteral("一、候选人基本情况"));
    const int pasted = content.indexOf(QStringLiteral("主要成就正文：发现了新的病理分型。"));
    const int review = content.indexOf(QStringLiteral("同意推荐。"));
    // indexOf gives -1 for a text that is not there. Since personal must be at least 0 and each
    // position greater than the one before, the chain also proves that all three were found.
    EXPECT_TRUE(personal >= 0 && personal < pasted && pasted < review) << personal << " " << pasted << " " << review;

    // the office itself would take both without a word: a cut-off Word file
    // as nothing, random bytes as text
    QByteArray cut = wordDocument(QStringLiteral("x"));
    // 600 bytes leave the 512-byte header of the compound file that Word 97 documents are stored
    // in and 88 bytes after it. The data still starts like a Word file, so looking at the
    // signature alone would not be enough to refuse it.
    cut.truncate(600);
    for (const QByteArray &bytes : {cut, QByteArray(3000, '\x07')}) {
        fixture->setAchievementsDocument(id, bytes);
        p = print<printing::PersonalInformationPaper>(id);
        EXPECT_FALSE(p.result.ok);
        EXPECT_EQ(p.caption, QStringLiteral("打印提名书过程中发生错误"));
        EXPECT_TRUE(p.result.errorText.startsWith(QStringLiteral("无法打开该候选人的主要成就文档"))) << p.result.errorText.toStdString();
    }
}

// Achievements documents of other bodies: an object linked to a file, a linked
// section, pictures on a web server, include fields — printed inert, in every
// format the office reads, with the office really laying them out.
TEST_F(PapersOfficeTest, AchievementsFromOtherBodiesReachNothingOutside)
{
    CountingListener web;
    // Port 0 means the listener did not come up. No call could then be counted, and the final
    // comparison would prove nothing.
    ASSERT_GT(web.port(), 0);
    // The file the documents link to. Its mark occurs nowhere else, so finding it in a printed
    // paper means that the office followed a link and read the file.
    const QString secret = out.filePath(QStringLiteral("secret.txt"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SECRET-MARK-7Q first line\nsecond line\n");
    }
    const QString secretUrl = QUrl::fromLocalFile(secret).toString();
    const QString odfNs = QStringLiteral(
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
        R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3")");
    // Three links in one paragraph and one section: an object and a section pointing to the local
    // file, a picture on the web server. Both values go into one arg call, so a percent sign in
    // the first cannot be taken for a marker when the second is filled in.
    const QString odfBody = QStringLiteral(
        R"(<text:p>正文甲<draw:frame draw:name="o" text:anchor-type="as-char" svg:width="4cm" svg:height="2cm">)"
        R"(<draw:object xlink:href="%1" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame>)"
        R"(<draw:frame draw:name="i" text:anchor-type="as-char" svg:width="2cm" svg:height="2cm">)"
        R"(<draw:image xlink:href="%2" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame></text:p>)"
        R"(<text:section text:name="s"><text:section-source xlink:href="%1" xlink:type="simple"/><text:p>节</text:p></text:section>)")
                                .arg(secretUrl, web.url("a.png"));
    // A minimal package the office accepts as a text document. The mimetype entry comes first, as
    // the format wants it, and the manifest names the one content file.
    const QByteArray odt = printing::ZipPackage::write(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
         {QStringLiteral("META-INF/manifest.xml"),
          R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">)"
          R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
          R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"},
         {QStringLiteral("content.xml"), QStringLiteral("<office:document-content %1><office:body><office:text>%2"
                                                        "</office:text></office:body></office:document-content>")
                                             .arg(odfNs, odfBody)
                                             .toUtf8()}});

    const QString wordNs = QStringLiteral(
        R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
        R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
        R"(xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")");
    // The Word forms of the same links: an INCLUDETEXT field for the local file, an INCLUDEPICTURE
    // field for the web server, and a drawing whose picture is linked by relationship instead of
    // embedded. The fields also carry an old result, as Word stores it between updates.
    const QString wordBody = QStringLiteral(
        R"(<w:p><w:r><w:t>正文乙</w:t></w:r></w:p>)"
        R"(<w:p><w:fldSimple w:instr=" INCLUDETEXT &quot;%1&quot; "><w:r><w:t>旧结果</w:t></w:r></w:fldSimple></w:p>)"
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> INCLUDEPICTURE "%2" \d </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>图</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)"
        R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="720000" cy="720000"/><wp:docPr id="1" name="p"/><a:graphic>)"
        R"(<a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic><pic:nvPicPr><pic:cNvPr id="1" name="p"/>)"
        R"(<pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:link="rIdWeb"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>)"
        R"(<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="720000" cy="720000"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr>)"
        R"(</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)")
                                 .arg(secret, web.url("b.png"));
    // The drawing only names the id rIdWeb. The address stands in the relationships part, marked
    // External, so a look at document.xml alone would miss this link.
    const QByteArray docx = printing::ZipPackage::write(
        {{QStringLiteral("[Content_Types].xml"),
          R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
          R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
          R"(<Default Extension="xml" ContentType="application/xml"/>)"
          R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
         {QStringLiteral("_rels/.rels"),
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
          R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
         {QStringLiteral("word/_rels/document.xml.rels"),
          QStringLiteral(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                         R"(<Relationship Id="rIdWeb" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="%1" TargetMode="External"/></Relationships>)")
              .arg(web.url("c.png"))
              .toUtf8()},
         {QStringLiteral("word/document.xml"),
          QStringLiteral("<w:document %1><w:body>%2</w:body></w:document>").arg(wordNs, wordBody).toUtf8()}});

    // Word 97 as the office writes it: a linked picture becomes an INCLUDEPICTURE field
    const QString flat = out.filePath(QStringLiteral("linked.fodt"));
    {
        QFile file(flat);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document %1 "
                                  "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>"
                                  "<text:p>正文丙<draw:frame draw:name=\"i\" text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"2cm\">"
                                  "<draw:image xlink:href=\"%2\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>"
                                  "</draw:frame></text:p></office:text></office:body></office:document>")
                       .arg(odfNs, web.url("d.png"))
                       .toUtf8());
    }
    // Built by the office instead of by hand, because the format is binary. The flat file with the
    // linked picture is opened and saved again as .doc.
    QByteArray doc;
    {
        auto document = test::OfficeEnvironment::session().openText(flat, true);
        const QString path = out.filePath(QStringLiteral("linked.doc"));
        document->saveAs(path);
        document->close();
        doc = fileBytes(path);
    }
    // The case is worth something only if the link survived the conversion. Without this check an
    // office that embeds or drops the picture would make the Word 97 case pass with nothing to
    // block.
    ASSERT_TRUE(doc.contains(web.url("d.png").toLatin1())) << "the office no longer writes the link as a field";

    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // Taken after the Word 97 file was made: the office opened a document with a web picture there
    // and may have called the server. Only calls from here on belong to the printing.
    const int before = web.requests();
    const struct {
        const char *format;
        QByteArray bytes;
        QString paragraph;
    } cases[] = {
        {"zipped ODF", odt, QStringLiteral("正文甲")},
        {"Word 2007", docx, QStringLiteral("正文乙")},
        {"Word 97", doc, QStringLiteral("正文丙")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        fixture->setAchievementsDocument(id, c.bytes);
        const Printed p = print<printing::PersonalInformationPaper>(id);
        ASSERT_TRUE(p.result.ok) << p.result.errorText.toStdString();
        // The body of the foreign document still has to arrive; a paper that simply left it out
        // would pass all the checks for links below.
        EXPECT_TRUE(p.text.contains(c.paragraph)) << p.text.toStdString();
        EXPECT_FALSE(p.text.contains(QLatin1String("SECRET-MARK-7Q"))) << p.text.toStdString();
        // The saved bytes are searched as well as the text, since content held in an embedded
        // object would not show up in the document's plain text.
        EXPECT_FALSE(fileBytes(p.result.savedPath).contains("SECRET-MARK-7Q"));
        EXPECT_FALSE(fileBytes(p.result.savedPath).contains(web.url("d.png").toLatin1()));
    }
    EXPECT_EQ(web.requests(), before) << "the office called the web server while printing";

    // a zip bomb never reaches the office
    QByteArray bomb = printing::ZipPackage::write({{QStringLiteral("content.xml"), QByteArray(1 << 20, ' ')}});
    // The signature of an entry in the zip's central directory. The unpacked size is stored 24
    // bytes after its start, in four bytes.
    const qsizetype central = bomb.indexOf("PK\x01\x02");
    // Four bytes of F0 declare 4,042,322,160 bytes. The message expected below names the 128 MB
    // limit, so the refusal has to come from the declared size.
    for (int i = 0; i < 4; ++i)
        bomb[central + 24 + i] = char(0xF0); // declared: almost 4 GB
    fixture->setAchievementsDocument(id, bomb);
    const Printed refused = print<printing::PersonalInformationPaper>(id);
    EXPECT_FALSE(refused.result.ok);
    EXPECT_TRUE(refused.result.errorText.contains(QStringLiteral("解压后超过 128 MB"))) << refused.result.errorText.toStdString();
}

// The one PDF names the faces it embeds: the simplified Chinese ones, never
// the Japanese face whose name the font collections' shared outlines carry.
TEST_F(PapersOfficeTest, OnePdfEmbedsTheSimplifiedChineseFaces)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    printing::NominationDocument whole(test::OfficeEnvironment::session(), *query, id, [] { return 0; });
    const auto pdf = whole.writePdf(out.path());
    ASSERT_TRUE(pdf.ok) << pdf.errorText.toStdString();
    // each named after the face and one of its CID font dictionaries (…-Regular-VKana)
    const QStringList fonts = test::pdfFonts(pdf.path);
    const std::string list = fonts.join(QLatin1Char(' ')).toStdString();
    // The word boundary accepts the plain name as well as one that goes on with a hyphen, such as
    // -Regular-VKana.
    EXPECT_FALSE(fonts.filter(QRegularExpression(QStringLiteral("^NotoSerifCJKsc-Regular\\b"))).isEmpty()) << list;
    EXPECT_FALSE(fonts.filter(QRegularExpression(QStringLiteral("^NotoSerifCJKsc-Bold\\b"))).isEmpty()) << list;
    // This search has no anchor, so the Japanese face is found anywhere in a name.
    EXPECT_TRUE(fonts.filter(QStringLiteral("CJKjp")).isEmpty()) << list;
}

TEST_F(PapersOfficeTest, UnitReviewVolumesAndSecrecy)
{
    const qint64 none = fixture->add(QStringLiteral("林清远"), 2);
    QString text = print<printing::UnitReviewPaper>(none).text;
    // With no level entered the phrase about it is left out entirely, not printed with an empty
    // value.
    EXPECT_FALSE(text.contains(QStringLiteral("密级情况为")));
    EXPECT_TRUE(text.contains(QStringLiteral("无涉密内容")));
    EXPECT_TRUE(text.contains(QStringLiteral("同意推荐。该同志政治立场坚定，学风严谨。")));

    for (int channel : {2, 5}) {
        const qint64 id = fixture->add(QStringLiteral("林清远"), channel);
        fixture->set(id, QStringLiteral("候选人补充信息"), QStringLiteral("单位附件册数"), QStringLiteral("2"));
        fixture->set(id, QStringLiteral("候选人补充信息"), QStringLiteral("单位附件密级"), QStringLiteral("秘密"));
        text = print<printing::UnitReviewPaper>(id).text;
        EXPECT_TRUE(text.contains(QStringLiteral("，密级情况为：秘密"))) << channel;
        // Both channels state the level next to the volumes, but the sentence on the content
        // differs: channel 5 prints the level there, channel 2 keeps the words for no classified
        // content. Comparing with the channel checks presence and absence in one line.
        EXPECT_EQ(text.contains(QStringLiteral("密级为：秘密")), channel == 5) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("无涉密内容")), channel != 5);
    }
}

TEST_F(PapersOfficeTest, AcademicianSlotsAndTheSeventh)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 1);
    // Number of text lines of the printed paper, by the number of opinions in it.
    QMap<int, int> lines;
    for (int count : {3, 5, 6}) {
        fixture->setAcademicians(id, count);
        const Printed p = print<printing::AcademicianOpinionsPaper>(id);
        ASSERT_TRUE(p.result.ok) << p.result.errorText.toStdString();
        for (int k = 1; k <= count; ++k)
            EXPECT_TRUE(p.text.contains(QStringLiteral("院士意见第%1条").arg(k)));
        lines[count] = int(p.text.split(QLatin1Char('\n')).size());
    }
    // two rows less for each empty slot: the rows shrink by the same amount per slot
    EXPECT_LT(lines[3], lines[5]);
    EXPECT_LT(lines[5], lines[6]);
    // With six slots, three opinions leave three empty and five leave one. If every empty slot
    // takes away the same d lines, the first difference is 3d and the second d: for d = 4 that is
    // 12 = 3 * 4. The test does not depend on what d is.
    EXPECT_EQ((lines[6] - lines[3]), 3 * (lines[6] - lines[5]));

    // One opinion more than there are slots. The paper must be refused with a message, because
    // leaving out an academician's opinion silently would falsify the document.
    fixture->setAcademicians(id, 7);
    const Printed seven = print<printing::AcademicianOpinionsPaper>(id);
    EXPECT_FALSE(seven.result.ok);
    EXPECT_EQ(seven.caption, QStringLiteral("打印院士意见过程中发生错误"));
    EXPECT_TRUE(seven.result.errorText.contains(QStringLiteral("院士意见6"))) << seven.result.errorText.toStdString();
}

TEST_F(PapersOfficeTest, RecommendationsPrintLongOpinionsInFull)
{
    const QString opinion = QStringLiteral("经学会常务理事会审议，同意推荐。").repeated(30); // 480 characters
    for (int channel : {2, 5}) {
        const qint64 id = fixture->add(QStringLiteral("林清远"), channel);
        fixture->set(id, QStringLiteral("候选人补充信息"), QStringLiteral("推荐单位意见"), opinion);
        const QString text = print<printing::RecommendationPaper>(id).text;
        // Line breaks are taken out first so that one inside the opinion does not hide it. The
        // removal changes the string in place, hence the copy of the constant text.
        EXPECT_TRUE(QString(text).remove(QLatin1Char('\n')).contains(opinion)) << channel;
    }
}

TEST_F(PapersOfficeTest, SelectionVotesMembersAndNoGroup)
{
    const qint64 a = fixture->add(QStringLiteral("张立"), 2);
    const qint64 b = fixture->add(QStringLiteral("李明"), 2);
    const qint64 c = fixture->add(QStringLiteral("王强"), 2);
    const QString group = QStringLiteral("{BBBBBBBB-2222-3333-4444-555555555555}");
    // The members are given in the opposite order of their second value, so the check below, 委员甲
    // before 委员乙, proves that this value decides the order and not the order of entry.
    fixture->setGroup(group, 21, {{QStringLiteral("委员乙"), 2, 2}, {QStringLiteral("委员甲"), 1, 37}});
    fixture->assign(a, group, 9);
    fixture->assign(b, group, 12);
    fixture->assign(c, group, 9);
    const Printed p = print<printing::SelectionOpinionPaper>(a);
    ASSERT_TRUE(p.result.ok) << p.result.errorText.toStdString();
    // Votes go from high to low, 12 before the two with 9. The candidates with equal votes are
    // expected in a fixed order too, here the reverse of the one they were added in.
    EXPECT_TRUE(p.text.contains(QStringLiteral("李明(12票)   王强(9票)   张立(9票)"))) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("21")));
    EXPECT_LT(p.text.indexOf(QStringLiteral("委员甲")), p.text.indexOf(QStringLiteral("委员乙")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("特聘专家")));
    EXPECT_TRUE(p.text.contains(QStringLiteral("经遴选委员会投票，同意提名。")));

    // A candidate without a group still gets the paper: the places for votes and members are
    // emptied, and nothing of the group entered above may appear.
    const qint64 loose = fixture->add(QStringLiteral("赵云"), 2);
    const Printed none = print<printing::SelectionOpinionPaper>(loose);
    ASSERT_TRUE(none.result.ok);
    EXPECT_FALSE(none.text.contains(QStringLiteral("票)")));
    EXPECT_FALSE(none.text.contains(QStringLiteral("委员甲")));
    expectNoPlaceholderLeft(none);
}

TEST_F(PapersOfficeTest, PrintingTwiceNumbersTheSecondDocument)
{
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    // Both prints go to the same folder. The first file must stay, so the second gets a 2 before
    // the extension.
    const Printed first = print<printing::CoverPaper>(id);
    const Printed second = print<printing::CoverPaper>(id);
    EXPECT_EQ(QFileInfo(first.result.savedPath).fileName(), QStringLiteral("林清远的提名书封皮.doc"));
    EXPECT_EQ(QFileInfo(second.result.savedPath).fileName(), QStringLiteral("林清远的提名书封皮2.doc"));
    // the academicians' paper and the selection opinion share their base name
    const qint64 one = fixture->add(QStringLiteral("苏雨桐"), 1);
    const qint64 two = fixture->add(QStringLiteral("苏雨桐"), 2);
    // The order of the two prints counts: whichever paper comes second finds the name taken and
    // gets the number, although it is a different paper of a different candidate.
    EXPECT_EQ(QFileInfo(print<printing::AcademicianOpinionsPaper>(one).result.savedPath).fileName(),
              QStringLiteral("苏雨桐的提名意见.doc"));
    EXPECT_EQ(QFileInfo(print<printing::SelectionOpinionPaper>(two).result.savedPath).fileName(),
              QStringLiteral("苏雨桐的提名意见2.doc"));
}

} // namespace

namespace {

// Pictures of every paper of a readable candidate per channel, for people to
// look at: build/screens/papers/<channel>-<n>-<paper>-<page>.png.
// The office stops answering in the middle of 打印全部 (stopped as soon as
// the first paper reaches the disk) and is ended by the watchdog: the message
// names the papers written and the ones not, with the office's own text
// below; the next print starts a fresh office.
TEST_F(PapersOfficeTest, AnOfficeEndedDuringPrintAllSaysWhatWasWritten)
{
    using namespace std::chrono_literals;
    const qint64 id = fixture->add(QStringLiteral("林清远"), 2);
    auto &session = test::OfficeEnvironment::session();
    // Started explicitly so that its process id is known before the other thread needs it.
    session.start();
    // The watchdog's limit for one call, cut to three seconds so that the stopped office is given
    // up quickly.
    session.setCallLimit(3000ms);
    const pid_t group = pid_t(session.processId());
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        // Looks every 2 ms for the first .doc in the folder. The flag ends the loop if printing is
        // over before any appeared, otherwise the join below would wait forever.
        while (!done) {
            if (!QDir(out.path()).entryList({QStringLiteral("*.doc")}, QDir::Files).isEmpty()) {
                ::kill(-group, SIGSTOP);
                return;
            }
            usleep(2000);
        }
    });
    printing::NominationDocument document(session, *query, id, [] { return 0; });
    const auto outcomes = document.printEach(out.path() + QLatin1Char('/'));
    // The thread is joined before the first ASSERT, since that returns from the test on failure
    // and a thread destroyed while still joinable ends the whole program.
    done = true;
    stopper.join();
    // The session outlives this test, so the limit goes back up before anything can return early.
    session.setCallLimit(60000ms);
    ASSERT_FALSE(outcomes.isEmpty());
    ASSERT_FALSE(outcomes.last().result.ok);
    // Printing ends at the first paper that fails, so every outcome except the last stands for a
    // written one. How many there are depends on when the stop took effect; the expected message
    // is therefore built from this number.
    const int written = int(outcomes.size()) - 1;
    // The paper that was being made when the office was ended must not leave a file behind.
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("*.doc")}, QDir::Files).size(), written);
    // The papers of channel 2 in the order they are printed. With one written, the message lists
    // 封面 as done and the other four as not done; with none written, the first list is the word 无.
    const QStringList titles{QStringLiteral("封面"), QStringLiteral("个人信息"), QStringLiteral("单位审核意见"),
                             QStringLiteral("推荐意见"), QStringLiteral("遴选意见")};
    const QString lists = QStringLiteral("已生成：%1。\n未生成：%2。\n")
                              .arg(written == 0 ? QStringLiteral("无") : titles.mid(0, written).join(QStringLiteral("、")),
                                   titles.mid(written).join(QStringLiteral("、")));
    EXPECT_EQ(outcomes.last().result.errorText, lists + QStringLiteral("办公软件没有响应，已结束。请重新打印。"));

    const Printed again = print<printing::CoverPaper>(id);
    EXPECT_TRUE(again.result.ok) << again.result.errorText.toStdString();
    // A different process id shows that this print came from a newly started office, not from the
    // stopped one.
    EXPECT_NE(session.processId(), qint64(group));
}

} // namespace

namespace {

// The pages of a saved paper as the user prints it: the .doc laid out by the
// office, as text, one entry a page.
QStringList pagesOf(const QString &docPath, const QString &pdfPath)
{
    auto document = test::OfficeEnvironment::session().openText(docPath, false);
    document->saveAs(pdfPath, office::TextFormat::Pdf);
    document->close();
    // Pages are separated by form feeds. A text that also ends with one gives an empty last entry,
    // which is dropped: "A\fB\f" splits into three and leaves two pages.
    QStringList pages = test::pdfText(pdfPath).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A long opinion and a vote text at its full length put the selection
// paper's signature block at the foot of a page: whatever the opinion's
// length, the block goes on one page (the members' list on the next, the
// last), in the saved Word file and in the one PDF.
TEST_F(PapersOfficeTest, SelectionSignatureBlockNeverBreaksAcrossPages)
{
    const qint64 id = fixture->addMaximal(1, 2);
    const QString group = QStringLiteral("{EEEEEEEE-2222-3333-4444-555555555555}");
    QList<std::tuple<QString, int, int>> members;
    for (int k = 1; k <= 20; ++k)
        members.append({QStringLiteral("委员%1").arg(k), k, 1});
    fixture->setGroup(group, 25, members);
    fixture->assign(id, group, 20);
    // With votes of 0 to 23 and three blanks between entries, the first ten take 11 characters
    // each and the other fourteen 13 each: 110 + 182 = 292, already more than 254 without the
    // candidate's own entry.
    for (int k = 0; k < 24; ++k) // a vote text past the 254 of the cut
        fixture->assign(fixture->add(QStringLiteral("候选人%1").arg(k), 2), group, k);

    // The date is left blank to be filled in by hand, so only the three words are there, with any
    // amount of space between them.
    static const QRegularExpression date(QStringLiteral("年\\s*月\\s*日"));
    const QString sign = QStringLiteral("遴选委员会主任（签字）");
    // Index of the first page containing the text, from 0, or -1 if no page does. The argument may
    // be a string or a regular expression.
    const auto pageOf = [](const QStringList &pages, const auto &what) {
        for (int i = 0; i < pages.size(); ++i)
            if (pages[i].contains(what))
                return i;
        return -1;
    };
    const QString sentence = QStringLiteral("经遴选委员会投票，同意提名。"); // 14 characters
    QSet<int> signaturePages;
    // from a block well on the first page to one past it, in steps of two lines
    for (int n = 28; n <= 48; n += 2) {
        SCOPED_TRACE(n * 14);
        fixture->set(id, QStringLiteral("候选人补充信息"), QStringLiteral("遴选部门意见"), sentence.repeated(n));
        const Printed p = print<printing::SelectionOpinionPaper>(id);
        ASSERT_TRUE(p.result.ok) << p.result.errorText.toStdString();
        const QStringList pages = pagesOf(p.result.savedPath, out.filePath(QStringLiteral("selection.pdf")));
        const int signature = pageOf(pages, sign);
        ASSERT_GE(signature, 0);
        // The signature line and the date are the two ends of the block checked here; finding both
        // on one page means it was not split between them.
        EXPECT_EQ(pageOf(pages, date), signature);
        EXPECT_EQ(pageOf(pages, QStringLiteral("遴选委员会成员名单")), signature + 1);
        // The members' list is the last page: for a signature on index 0 there are two pages, on
        // index 1 three. An extra blank page would fail here.
        EXPECT_EQ(pages.size(), signature + 2);
        signaturePages.insert(signature);
    }
    // Both pages must have occurred. If all opinions left the block on the same page, the loop
    // would never have reached the page end and would have proved nothing about it.
    EXPECT_EQ(signaturePages, (QSet<int>{0, 1})) << "the opinions tried put the block at the foot of the first page";

    // the one PDF is laid out from the filled XML, not from the Word file
    fixture->set(id, QStringLiteral("候选人补充信息"), QStringLiteral("遴选部门意见"), sentence.repeated(40));
    printing::NominationDocument whole(test::OfficeEnvironment::session(), *query, id, [] { return 0; });
    const auto pdf = whole.writePdf(out.path());
    ASSERT_TRUE(pdf.ok) << pdf.errorText.toStdString();
    QStringList pages = test::pdfText(pdf.path).split(QLatin1Char('\f'));
    const int signature = pageOf(pages, sign);
    ASSERT_GE(signature, 0);
    // Looks at the signature's page directly instead of searching for the first date, because this
    // PDF holds the other papers too and an earlier one may have a date of its own.
    EXPECT_TRUE(date.match(pages[signature]).hasMatch()) << pages[signature].toStdString();
}

// The academicians' opinions of six take two pages: the second starts with
// the table's heading again, in the saved Word file.
TEST_F(PapersOfficeTest, AcademiciansTableRepeatsItsHeadingOnTheNextPage)
{
    const qint64 id = fixture->addMaximal(1, 1);
    const Printed p = print<printing::AcademicianOpinionsPaper>(id);
    ASSERT_TRUE(p.result.ok) << p.result.errorText.toStdString();
    const QStringList pages = pagesOf(p.result.savedPath, out.filePath(QStringLiteral("academicians.pdf")));
    // With a single page the loop below would pass without any heading having been repeated.
    ASSERT_GE(pages.size(), 2);
    static const QRegularExpression heading(QStringLiteral("提名院士\\s+推荐意见")); // the cells, not the title
    // Every page is checked, the first included, so the heading must be there from the start and
    // come again after each break.
    for (const QString &page : pages)
        EXPECT_TRUE(heading.match(page).hasMatch()) << page.toStdString();
    // The sixth opinion on the last page shows that the table itself ran on to it, and not just
    // some text after the table.
    EXPECT_TRUE(QString(pages.last()).remove(QLatin1Char(' ')).contains(QStringLiteral("院士意见第6条")));
}

} // namespace
