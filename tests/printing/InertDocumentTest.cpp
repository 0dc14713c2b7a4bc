// Documents from other bodies: what reaches outside is taken out or refused
// before the office sees them (crafted files; the real office in PapersOfficeTest).
#include "DocumentXmlFilter.h"
#include "FieldInstruction.h"
#include "InertDocument.h"
#include "ZipPackage.h"

#include <QFile>
#include <QMap>

#include <random>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace ovra::printing;

namespace {

// An open root element with every prefix the ODF bodies below use; odfContent() closes it. A body
// with a prefix not declared here would be refused as broken XML, not for what it holds.
const char kOdfHead[] =
    R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
    R"(xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:script="urn:oasis:names:tc:opendocument:xmlns:script:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.3">)";

// The result has no XML declaration. It serves both as content.xml in a package and, with a
// declaration put in front, as a flat document.
QByteArray odfContent(const QString &body)
{
    return QByteArray(kOdfHead) + "<office:body><office:text>" + body.toUtf8() + "</office:text></office:body>" +
           "</office:document-content>";
}

// Reads the result back by member name. The limit of 1 GiB is far above what these tests pack, so
// it does not get in the way; a map would hide two members of one name, which have a test of their
// own below.
QMap<QString, QByteArray> unzip(const QByteArray &zip)
{
    QString problem;
    QMap<QString, QByteArray> out;
    for (auto &e : ZipPackage::read(zip, qint64(1) << 30, &problem))
        out.insert(e.name, e.data);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return out;
}

// Attributes to be set inside a start tag; the Word document and its settings share them.
const char kWordNs[] = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                       R"(xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")";

} // namespace

TEST(FieldInstruction, FieldsThatIncludeFilesOrAddresses)
{
    // The name is matched in any case and after leading blanks, as the includetext row shows. An
    // address is enough to make another field count as outside, as with PAGE and MERGEFIELD, but
    // HYPERLINK may carry one, since a link is followed only when someone opens it.
    const struct {
        const char *instruction;
        bool outside;
    } cases[] = {
        {R"(INCLUDEPICTURE "http://127.0.0.1/a.png" \d)", true},
        {R"(  includetext "C:\\docs\\a.doc")", true},
        {R"(LINK Excel.Sheet.8 "book.xls" "Sheet1!R1C1" \a)", true},
        {"DDEAUTO excel x", true},
        {"DATABASE \\d \"x.mdb\"", true},
        {" PAGE ", false},
        {R"(REF _Ref123 \h)", false},
        {R"(HYPERLINK "https://example.org/")", false},
        // the binary format's own number may say INCLUDEPICTURE whatever the text says
        {R"(PAGE "http://127.0.0.1/a.png")", true},
        {R"(MERGEFIELD "file:///etc/passwd")", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldInstruction::reachesOutside(QString::fromUtf8(c.instruction)), c.outside) << c.instruction;
}

TEST(InertDocument, OdfKeepsItsOwnContentAndLosesWhatReachesOutside)
{
    // Each element has a counterpart in the lists of gone and kept strings below. Where an element
    // wraps text, the wrapper or its source goes and the text stays: 节乙 in the section, 字段丙 in the
    // database field, 戊 in the script link. The path ../beside.png is relative but leaves the
    // package, so being relative is not enough to be kept. The web link 丁 stays whole.
    const QString body = QStringLiteral(
        "<text:p>正文甲</text:p>"
        // an object linked to a file keeps only its stored picture
        R"(<draw:frame><draw:object xlink:href="file:///etc/passwd"/>)"
        R"(<draw:image xlink:href="./ObjectReplacements/Object 1"/></draw:frame>)"
        R"(<draw:frame><draw:object-ole xlink:href="./Object 2"/><draw:image xlink:href="Pictures/a.png"/></draw:frame>)"
        R"(<draw:frame><draw:image xlink:href="http://127.0.0.1:9/a.png"/></draw:frame>)"
        R"(<draw:frame><draw:image xlink:href="../beside.png"/></draw:frame>)"
        R"(<text:section text:name="s"><text:section-source xlink:href="file:///etc/passwd"/><text:p>节乙</text:p></text:section>)"
        R"(<text:p><text:database-display text:database-name="db">字段丙</text:database-display></text:p>)"
        R"(<text:p><text:a xlink:href="https://example.org/">链接丁</text:a>)"
        R"(<text:a xlink:href="vnd.sun.star.script:Standard.Module1.Main?language=Basic">戊</text:a></text:p>)"
        R"(<office:event-listeners><script:event-listener script:event-name="dom:load"/></office:event-listeners>)"
        R"(<table:table table:name="t"><table:table-source xlink:href="file:///etc/passwd"/></table:table>)");
    // The macro module is listed here as well as packed, so taking it out means changing two
    // places: a manifest that still named it would point to a member that is gone.
    const QByteArray manifest =
        R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
        R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
        R"(<manifest:file-entry manifest:full-path="Basic/Standard/Module1.xml" manifest:media-type="text/xml"/>)"
        R"(</manifest:manifest>)";
    const QByteArray zip = ZipPackage::write({{QStringLiteral("content.xml"), odfContent(body)},
                                              {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                                              {QStringLiteral("META-INF/manifest.xml"), manifest},
                                              {QStringLiteral("Basic/Standard/Module1.xml"), "<x/>"},
                                              {QStringLiteral("Pictures/a.png"), "png"}});
    // On success problem is empty and bytes holds the new document; on refusal it is the other way
    // round.
    const InertDocument::Result r = InertDocument::make(zip);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    // The fixed part of a zip's local header is 30 bytes long and the name follows, so bytes 30 to
    // 37 are the first member's name. ODF wants mimetype there, although the input lists
    // content.xml first.
    ASSERT_TRUE(r.bytes.startsWith("PK\x03\x04mimetype") || r.bytes.mid(30, 8) == "mimetype");
    const QMap<QString, QByteArray> parts = unzip(r.bytes);
    EXPECT_FALSE(parts.contains(QStringLiteral("Basic/Standard/Module1.xml")));
    EXPECT_EQ(parts.value(QStringLiteral("Pictures/a.png")), "png");
    EXPECT_FALSE(parts.value(QStringLiteral("META-INF/manifest.xml")).contains("Basic/"));
    const QString content = QString::fromUtf8(parts.value(QStringLiteral("content.xml")));
    // passwd stands for three elements at once: the linked object, the section source and the
    // table source.
    for (const char *gone : {"passwd", "object-ole", "127.0.0.1", "beside.png", "section-source", "database-display",
                             "vnd.sun.star.script", "event-listener", "table-source"})
        EXPECT_FALSE(content.contains(QLatin1String(gone))) << gone << "\n" << content.toStdString();
    // The replacement picture is not among the members packed above, and its reference is still
    // expected to stay.
    for (const char *kept : {"正文甲", "ObjectReplacements/Object 1", "Pictures/a.png", "节乙", "字段丙",
                             "https://example.org/", "链接丁", "戊", "text:section"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(kept))) << kept << "\n" << content.toStdString();
}

TEST(InertDocument, FlatOdfHasNothingInsideButItself)
{
    // The same Pictures/a.png that a package may keep has to go here, because a flat document has
    // no members it could name. The picture stored as binary data and the link to a place in the
    // document itself both stay.
    const QByteArray flat = odfContent(QStringLiteral(
        R"(<draw:frame><draw:image xlink:href="Pictures/a.png"/></draw:frame>)"
        R"(<draw:frame><draw:image><office:binary-data>iVBO</office:binary-data></draw:image></draw:frame>)"
        R"(<text:p><text:a xlink:href="#目录">目录</text:a></text:p>)"));
    const InertDocument::Result r = InertDocument::make("<?xml version=\"1.0\"?>" + flat);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    const QString xml = QString::fromUtf8(r.bytes);
    EXPECT_FALSE(xml.contains(QLatin1String("Pictures/a.png"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QLatin1String("iVBO")));
    EXPECT_TRUE(xml.contains(QStringLiteral("#目录")));
}

TEST(InertDocument, WordPackageLosesExternalPartsIncludeFieldsAndMacros)
{
    // A field's instruction may be split over runs, so the filter has to join the pieces between
    // begin and separate before it can judge them. Both include fields lose their instruction and
    // keep their result text, 结果乙 and 结果丙. The page number field has the same structure and must
    // come through whole. In the object, the preview picture stays by its relationship id, but its
    // src address and the linked OLE object go.
    const QByteArray document = QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document )") +
        kWordNs + R"(><w:body>)"
        R"(<w:p><w:r><w:t>正文甲</w:t></w:r></w:p>)"
        // a simple field that includes a file: only its last result stays
        R"(<w:p><w:fldSimple w:instr=" INCLUDETEXT &quot;/etc/passwd&quot; "><w:r><w:t>结果乙</w:t></w:r></w:fldSimple></w:p>)"
        // a complex field whose name is split over two runs
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>INCLUDE</w:instrText></w:r>)"
        R"(<w:r><w:instrText xml:space="preserve">PICTURE "http://127.0.0.1:9/b.png" \d</w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>结果丙</w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)"
        // a page number stays a field
        R"(<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>)"
        R"(<w:p><w:r><w:object><v:shape id="s1"><v:imagedata r:id="rIdPreview" o:title="" src="http://127.0.0.1:9/c.png"/></v:shape>)"
        R"(<o:OLEObject Type="Link" ProgID="Excel.Sheet.8" ShapeID="s1" r:id="rIdLink"/></w:object></w:r></w:p>)"
        R"(</w:body></w:document>)";
    // An external target alone does not decide: the hyperlink rIdWeb is external and stays, while
    // the linked object and picture go. rIdVba points inside the package and goes too, because the
    // part it names is taken out.
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rIdPreview" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image1.png"/>)"
        R"(<Relationship Id="rIdLink" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/oleObject" Target="file:///etc/passwd" TargetMode="External"/>)"
        R"(<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="http://127.0.0.1:9/d.png" TargetMode="External"/>)"
        R"(<Relationship Id="rIdWeb" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="https://example.org/" TargetMode="External"/>)"
        R"(<Relationship Id="rIdVba" Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" Target="vbaProject.bin"/>)"
        R"(</Relationships>)";
    const QByteArray settingsRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/attachedTemplate" Target="file:///C:/Normal.dotm" TargetMode="External"/>)"
        R"(</Relationships>)";
    // The template is named in two parts, by an element here and by the relationship it refers to.
    // Both must go, or one would be left pointing at nothing; the zoom setting shows that the rest
    // of the part is kept.
    const QByteArray settings = QByteArray("<w:settings ") + kWordNs + R"(><w:attachedTemplate r:id="rId1"/><w:zoom w:percent="100"/></w:settings>)";
    // The override for the macro part has to go with the part, so that the list of types does not
    // name a missing member.
    const QByteArray types =
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.ms-word.document.macroEnabled.main+xml"/>)"
        R"(<Override PartName="/word/vbaProject.bin" ContentType="application/vnd.ms-office.vbaProject"/></Types>)";
    const QByteArray zip = ZipPackage::write({{QStringLiteral("[Content_Types].xml"), types},
                                              {QStringLiteral("word/document.xml"), document},
                                              {QStringLiteral("word/_rels/document.xml.rels"), rels},
                                              {QStringLiteral("word/settings.xml"), settings},
                                              {QStringLiteral("word/_rels/settings.xml.rels"), settingsRels},
                                              {QStringLiteral("word/vbaProject.bin"), "macros"},
                                              {QStringLiteral("word/media/image1.png"), "png"}});
    const InertDocument::Result r = InertDocument::make(zip);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    const QMap<QString, QByteArray> parts = unzip(r.bytes);
    EXPECT_FALSE(parts.contains(QStringLiteral("word/vbaProject.bin")));
    EXPECT_FALSE(parts.value(QStringLiteral("[Content_Types].xml")).contains("vbaProject"));
    // Checked by id, as each id stands for one relationship; the web link is checked by its
    // address.
    const QByteArray newRels = parts.value(QStringLiteral("word/_rels/document.xml.rels"));
    EXPECT_TRUE(newRels.contains("rIdPreview") && newRels.contains("https://example.org/")) << newRels.toStdString();
    for (const char *gone : {"rIdLink", "rIdImg", "rIdVba"})
        EXPECT_FALSE(newRels.contains(gone)) << gone;
    EXPECT_FALSE(parts.value(QStringLiteral("word/_rels/settings.xml.rels")).contains("Normal.dotm"));
    EXPECT_FALSE(parts.value(QStringLiteral("word/settings.xml")).contains("attachedTemplate"));
    EXPECT_TRUE(parts.value(QStringLiteral("word/settings.xml")).contains("zoom"));
    const QString text = QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")));
    // The two halves are searched for on their own: the name is split over two runs, so the whole
    // word INCLUDEPICTURE does not occur even in the input and its absence would prove nothing.
    for (const char *gone : {"INCLUDE", "PICTURE", "passwd", "127.0.0.1", "OLEObject", "fldSimple"})
        EXPECT_FALSE(text.contains(QLatin1String(gone))) << gone << "\n" << text.toStdString();
    // PAGE is searched for with its blanks, just as the instruction was written. The input has six
    // field marks, three for each complex field, which gives the three expected below.
    for (const char *kept : {"正文甲", "结果乙", "结果丙", " PAGE ", "rIdPreview"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept << "\n" << text.toStdString();
    // the page field keeps its three marks; the include field lost its own
    EXPECT_EQ(text.count(QLatin1String("fldCharType")), 3) << text.toStdString();
}

TEST(InertDocument, RtfWithAnOutwardFieldOrLinkIsRefused)
{
    // Unlike the zip formats, RTF is not rewritten here but refused as a whole. The first case
    // splits the field name over two groups, INCLUDE and PICTURE, so the instruction has to be put
    // together before it is judged. The second is an object that links by its control word,
    // without any field.
    const struct {
        const char *rtf;
        bool refused;
    } cases[] = {
        {R"({\rtf1 {\field{\*\fldinst {INCLUDE}{PICTURE "http://127.0.0.1:9/a.png" \\d}}{\fldrslt x}}})", true},
        {R"({\rtf1 {\object\objautlink {\*\objdata 0105}}})", true},
        {R"({\rtf1 {\field{\*\fldinst { PAGE }}{\fldrslt 1}} text})", false},
    };
    for (const auto &c : cases) {
        const InertDocument::Result r = InertDocument::make(c.rtf);
        EXPECT_EQ(!r.problem.isEmpty(), c.refused) << c.rtf << " " << r.problem.toStdString();
        // A refusal must not hand out bytes, and an accepted text must have some.
        EXPECT_EQ(r.bytes.isEmpty(), c.refused);
    }
}

TEST(InertDocument, ZipsThatUnpackBeyondTheLimitAreRefusedBeforeUnpacking)
{
    // 200 MB of zeros, deflated to a fraction of a megabyte, in slices
    QByteArray packed;
    // Negative window bits make zlib write a raw deflate stream without its own header and
    // trailer, which is the form a zip member holds.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    char buffer[1 << 16];
    // 200 MiB, that is 200 turns of the loop with a slice of 1 MiB each, so the test itself never
    // holds the unpacked data.
    const qint64 unpacked = qint64(200) << 20;
    for (qint64 done = 0; done < unpacked; done += zeros.size()) {
        // next_in is not a pointer to const unless zlib is built so; deflate only reads the input.
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(zeros.size());
        // The last slice has to end the stream. At done = 199 MiB the sum reaches 200 MiB and the
        // flush becomes Z_FINISH.
        const int flush = done + zeros.size() >= unpacked ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room; only then is the slice used up and next_in free to be set anew.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            packed.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // The file itself has to be small, so that a refusal can only come from what it unpacks to.
    ASSERT_LT(packed.size(), 1 << 20);

    // a zip with one member of the given declared size holding that stream
    const auto bomb = [&packed](quint32 declared) {
        // A proper zip with a tiny member supplies the headers, so that only sizes and offsets
        // have to be patched.
        QByteArray zip = ZipPackage::write({{QStringLiteral("content.xml"), QByteArray("x")}});
        // the written member is replaced by the bomb's stream, sizes patched
        const qsizetype dir = zip.indexOf("PK\x01\x02");
        // 30 bytes of fixed local header and the 11 letters of content.xml; the member's own data
        // is left behind.
        QByteArray local = zip.left(30 + 11);
        // The same for the central directory, whose fixed part is 46 bytes.
        QByteArray central = zip.mid(dir, 46 + 11);
        // Writes a 32-bit number with the lowest byte first, as zip stores them: 4096 becomes 00
        // 10 00 00.
        const auto put = [](QByteArray &b, int at, quint32 v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        // The packed and unpacked sizes stand in both headers, at 18 and 22 in the local one and
        // at 20 and 24 in the central one. They are patched alike, so that a mismatch between the
        // headers is not what gets the file refused.
        put(local, 18, quint32(packed.size()));
        put(local, 22, declared);
        put(central, 20, quint32(packed.size()));
        put(central, 24, declared);
        QByteArray out = local + packed;
        // The directory now begins behind the long stream. Its new offset goes into the end record
        // at 16 and its size at 12, or a reader could not find the member at all.
        const quint32 start = quint32(out.size());
        out += central;
        QByteArray end = zip.mid(zip.indexOf("PK\x05\x06"));
        put(end, 12, quint32(central.size()));
        put(end, 16, start);
        return out + end;
    };
    // declared as what it is: refused by the sizes alone
    InertDocument::Result r = InertDocument::make(bomb(quint32(unpacked)));
    // 200 MB is above the limit of 128 MB that the message names.
    EXPECT_TRUE(r.problem.contains(QStringLiteral("解压后超过 128 MB"))) << r.problem.toStdString();
    // declared small: unpacking stops at the declared size
    r = InertDocument::make(bomb(4096));
    // The true stream is far longer than the 4096 bytes declared, so the member contradicts its
    // own header and counts as damaged, not as too large.
    EXPECT_EQ(r.problem, QStringLiteral("文件已损坏"));
    EXPECT_TRUE(r.bytes.isEmpty());
}

TEST(InertDocument, DamagedOrStrangeZipsAreRefused)
{
    // The intact file from which the first three cases are made.
    const QByteArray good = ZipPackage::write({{QStringLiteral("content.xml"), odfContent(QStringLiteral("<text:p>x</text:p>"))}});
    QByteArray flipped = good;
    // The packed data begins at 41, after 30 bytes of header and 11 of name, so 45 is its fifth
    // byte.
    flipped[45] = char(flipped[45] ^ 0x55); // inside the packed data: the checksum no longer fits
    QByteArray encrypted = good;
    // Bit 0 of the flags says that a member is encrypted. The flags are at 6 in the local header
    // and at 8 in the central one; both are set so that the headers agree.
    encrypted[6] = 1;
    encrypted[good.indexOf("PK\x01\x02") + 8] = 1;
    QByteArray twice = ZipPackage::write({{QStringLiteral("a.xml"), "<a/>"}, {QStringLiteral("b.xml"), "<b/>"}});
    // Both names have the same length, so no offset or size changes, and the replacement reaches
    // the local header and the directory alike.
    twice.replace("b.xml", "a.xml");
    // An empty problem marks the case whose zip is in order but whose XML is not; there only the
    // beginning of the message is compared. Cutting 10 bytes damages the end record, which is 22
    // bytes long.
    const struct {
        QByteArray zip;
        QString problem;
    } cases[] = {
        {good.left(good.size() - 10), QStringLiteral("文件已损坏")},
        {flipped, QStringLiteral("文件已损坏")},
        {encrypted, QStringLiteral("文档已加密")},
        {twice, QStringLiteral("文件中有同名的成员“a.xml”")},
        {ZipPackage::write({{QStringLiteral("content.xml"), "<a><b></a>"}}), {}},
    };
    for (const auto &c : cases) {
        const InertDocument::Result r = InertDocument::make(c.zip);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(r.problem.startsWith(QStringLiteral("文档的 XML 有误"))) << r.problem.toStdString();
        } else {
            EXPECT_EQ(r.problem, c.problem);
        }
        EXPECT_TRUE(r.bytes.isEmpty());
    }
}

// A Word 97 file as the office writes a linked picture: an INCLUDEPICTURE
// field (here to 127.0.0.1:59579, nothing listens there).
TEST(InertDocument, Word97FieldsThatIncludeAreBlankedInPlace)
{
    QFile file(QStringLiteral(OVRA_DOCUMENTS_DIR "/include-picture.doc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray doc = file.readAll();
    // Word keeps this text as UTF-16, so 14 letters make 28 bytes. The array copies them, as the
    // temporary string is gone after this statement.
    const QByteArray wide(reinterpret_cast<const char *>(QStringLiteral("INCLUDEPICTURE").utf16()), 28);
    // Without this check a file that never had the field would pass the test below.
    ASSERT_TRUE(doc.contains(wide));

    const InertDocument::Result r = InertDocument::make(doc);
    ASSERT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    // The format refers to its parts by position, so the field has to be overwritten, not cut out;
    // a changed length would shift everything behind it.
    EXPECT_EQ(r.bytes.size(), doc.size());
    EXPECT_FALSE(r.bytes.contains(wide));
    // 15 characters in UTF-16, hence 30 bytes.
    EXPECT_FALSE(r.bytes.contains(QByteArray(reinterpret_cast<const char *>(QStringLiteral("127.0.0.1:59579").utf16()), 30)));
    // nor is the address left in the linked picture's own data
    ASSERT_TRUE(doc.contains("http://127.0.0.1:59579/d.png"));
    // The one-byte spelling is searched for on its own, since the UTF-16 search above cannot match
    // it.
    EXPECT_FALSE(r.bytes.contains("127.0.0.1:59579"));
    // the rest of the text is untouched
    const QByteArray text(reinterpret_cast<const char *>(QStringLiteral("正文丙").utf16()), 6);
    // Three characters of ordinary text, 6 bytes, show that the blanking stopped at the field.
    EXPECT_TRUE(r.bytes.contains(text));
    // a second pass finds nothing more to blank
    EXPECT_EQ(InertDocument::make(r.bytes).bytes, r.bytes);
}

// Hostile files are read by our own parsers first: damaged copies of each
// format end in a verdict, never in a read outside the file (the sanitizer
// run watches); a package that is still accepted has lost its link.
TEST(InertDocument, DamagedCopiesOfEachFormatEndInAVerdict)
{
    QFile file(QStringLiteral(OVRA_DOCUMENTS_DIR "/include-picture.doc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray word = file.readAll();
    // Carries one outside picture, whose address is what the check at the end looks for.
    const QByteArray odt = ZipPackage::write(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
         {QStringLiteral("content.xml"),
          odfContent(QStringLiteral(R"(<text:p>正文<draw:frame><draw:image xlink:href="http://127.0.0.1:9/a.png"/></draw:frame></text:p>)"))}});
    const QByteArray rtf = R"({\rtf1 {\field{\*\fldinst {INCLUDEPICTURE "http://127.0.0.1:9/a.png"}}{\fldrslt x}} text})";
    // A fixed seed gives the same damage in every run, so a failing round can be repeated. All
    // three formats draw from this one generator: changing their order or the number of rounds
    // changes the damage that follows.
    std::mt19937 random(20270102);
    for (const QByteArray &original : {word, odt, rtf}) {
        for (int round = 0; round < 1500; ++round) {
            QByteArray damaged = original;
            // One to eight changes, which add up on the same copy.
            const int changes = 1 + int(random() % 8);
            for (int i = 0; i < changes; ++i) {
                // The modulo needs a size above zero; the truncation below keeps at least 8 bytes,
                // so later changes always find some.
                const qsizetype at = qsizetype(random() % quint32(damaged.size()));
                // A random byte, a cut at a random place, or a byte of all ones, which makes
                // lengths and offsets as large as they can be.
                switch (random() % 3) {
                case 0: damaged[at] = char(random()); break;
                case 1: damaged.truncate(qMax<qsizetype>(at, 8)); break;
                default: damaged[at] = char(0xFF); break;
                }
            }
            const InertDocument::Result r = InertDocument::make(damaged);
            // Exactly one of the two is empty: either a problem and no bytes, or bytes and no
            // problem. The round is printed to find the failing copy again.
            ASSERT_NE(r.problem.isEmpty(), r.bytes.isEmpty()) << round;
            // Members may be packed, so the address has to be looked for in the unpacked data and
            // not in the bytes of the zip.
            if (original == odt && !r.bytes.isEmpty()) {
                QString problem;
                for (const auto &e : ZipPackage::read(r.bytes, qint64(1) << 30, &problem))
                    EXPECT_FALSE(e.data.contains("127.0.0.1")) << round;
            }
        }
    }
}
