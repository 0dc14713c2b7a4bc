/*
 * Checks the small rules the papers are built from, without a database or an office: how single
 * values are worded, which papers a channel gets and in which order, and which stored bytes count
 * as a whole document. Most tests run a table of cases through one function, so a new rule usually
 * needs just another row. The failure message names the value or channel where the table has one.
 * The expected strings are the exact print, down to trailing blanks.
 */
#include "NominationPapers.h"
#include "PaperText.h"
#include "StoredDocumentCheck.h"

#include <QDateTime>

#include <gtest/gtest.h>

using ovra::printing::NominationPapers;
using ovra::printing::PaperKind;
using ovra::printing::PaperText;

TEST(PaperText, TwoCharacterNamesGetAnIdeographicSpace)
{
    // Only names of exactly two characters are widened, so that they line up with names of three.
    // Characters are counted, not UTF-16 units: the name with a character outside the BMP has
    // three units and is still split after the first character, never inside its surrogate pair.
    const struct {
        QString name, printed;
    } cases[] = {
        {QStringLiteral("林清"), QStringLiteral("林\u3000清")},
        {QStringLiteral("林清远"), QStringLiteral("林清远")},
        {QStringLiteral("林"), QStringLiteral("林")},
        {QString(), QString()},
        // two characters, one of them outside the BMP: still two characters
        {QStringLiteral("\U00020000林"), QStringLiteral("\U00020000\u3000林")},
        // two Latin letters are two characters too
        {QStringLiteral("Li"), QStringLiteral("L\u3000i")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaperText::coverName(c.name), c.printed) << c.name.toStdString();
}

TEST(PaperText, DeclarationBoxes)
{
    // a declaration nobody made ticks neither box: no paper declares a case unasked
    const struct {
        // `first` and `second` are the pair of boxes for 无 and for a declared case, and `text` is
        // what is printed after them. `single` is the result of tickedWhenDeclared, for a line
        // with one box that is ticked only for a declared case.
        QString value;
        const char *first, *second;
        QString text;
        const char *single;
    } cases[] = {
        {QStringLiteral("无"), "☑", "□", QString(), "□"},
        {QStringLiteral("有，见附件"), "□", "☑", QStringLiteral("有，见附件"), "☑"},
        {QStringLiteral("无 "), "□", "☑", QStringLiteral("无 "), "☑"},
        {QString(), "□", "□", QString(), "□"},
        {QStringLiteral(""), "□", "□", QString(), "□"},
        {QStringLiteral(" \n\u3000"), "□", "□", QString(), "□"},
    };
    // Only the exact 无 ticks the first box. 无 with a blank behind it counts as a text of its own,
    // ticks the second box and is printed with its blank. A value of nothing but white space, the
    // ideographic space included, counts as no declaration and its text becomes empty.
    for (const auto &c : cases) {
        const auto boxes = PaperText::declaration(c.value);
        EXPECT_EQ(boxes.first, QString::fromUtf8(c.first)) << c.value.toStdString();
        EXPECT_EQ(boxes.second, QString::fromUtf8(c.second)) << c.value.toStdString();
        EXPECT_EQ(boxes.text, c.text) << c.value.toStdString();
        EXPECT_EQ(PaperText::tickedWhenDeclared(c.value), QString::fromUtf8(c.single)) << c.value.toStdString();
    }
}

TEST(PaperText, PlacesSubjectsPartiesAndVotes)
{
    // 中国 is left out in front of a province, while a foreign country is printed, here directly
    // before the city because the province is missing.
    EXPECT_EQ(PaperText::place(QStringLiteral("中国"), QStringLiteral("河北省"), QStringLiteral("石家庄市")), QStringLiteral("河北省石家庄市"));
    EXPECT_EQ(PaperText::place(QStringLiteral("法国"), QString(), QStringLiteral("巴黎")), QStringLiteral("法国巴黎"));
    // A second subject of blanks only adds no empty brackets.
    EXPECT_EQ(PaperText::speciality(QStringLiteral("病理学"), QStringLiteral("  ")), QStringLiteral("病理学"));
    EXPECT_EQ(PaperText::speciality(QStringLiteral("病理学"), QStringLiteral("肿瘤")), QStringLiteral("病理学(肿瘤)"));
    // 中国共产党 is shortened to 中共, and each party is followed by a blank, the last one too.
    EXPECT_EQ(PaperText::parties({QStringLiteral("中国共产党"), QStringLiteral("九三学社")}), QStringLiteral("中共 九三学社 "));
    EXPECT_EQ(PaperText::parties({}), QString());
    // Each entry ends in three blanks. A candidate without votes keeps the brackets and the 票,
    // with no number between them.
    EXPECT_EQ(PaperText::votes({{QStringLiteral("甲"), QStringLiteral("12")}, {QStringLiteral("乙"), QString()}}),
              QStringLiteral("甲(12票)   乙(票)   "));
    // The star and the 年 appear only together with a period; a grade alone is printed bare.
    EXPECT_EQ(PaperText::secrecyAndPeriod(QStringLiteral("秘密"), QString()), QStringLiteral("秘密"));
    EXPECT_EQ(PaperText::secrecyAndPeriod(QStringLiteral("秘密"), QStringLiteral("10")), QStringLiteral("秘密 ★ 10年"));
    EXPECT_EQ(PaperText::acceptedChannel(1), QStringLiteral("院士"));
    EXPECT_EQ(PaperText::acceptedChannel(5), QStringLiteral("特别通道"));
    EXPECT_EQ(PaperText::acceptedChannel(2), QStringLiteral("中国科协"));
    // Only 1 and 5 have their own wording. Any other channel tried here, even 0, gives 中国科协.
    EXPECT_EQ(PaperText::acceptedChannel(0), QStringLiteral("中国科协"));
}

TEST(PaperText, DatesInTheShortFormTimeOnlyWhenNotMidnight)
{
    // Text from the database and a QDateTime must print alike, and a null value prints nothing.
    // Midnight stands for a date without a time, so 00:00:00 is dropped and 10:20:30 is kept.
    EXPECT_EQ(PaperText::shortDate(QStringLiteral("1965-03-08 00:00:00")), QStringLiteral("1965/03/08"));
    EXPECT_EQ(PaperText::shortDate(QStringLiteral("1965-03-08 10:20:30")), QStringLiteral("1965/03/08 10:20:30"));
    EXPECT_EQ(PaperText::shortDate(QDateTime(QDate(2001, 12, 1), QTime(0, 0))), QStringLiteral("2001/12/01"));
    EXPECT_EQ(PaperText::shortDate(QVariant()), QString());
}

TEST(PaperText, FileNamePartsCannotLeaveTheFolder)
{
    EXPECT_EQ(PaperText::fileNamePart(QStringLiteral("林清远的提名书")), QStringLiteral("林清远的提名书"));
    // Separators become underscores and the dots stay, which leaves one harmless-looking but
    // single file name, .._.._etc_x, with no folder in it.
    EXPECT_EQ(PaperText::fileNamePart(QStringLiteral("../../etc/x")), QStringLiteral(".._.._etc_x"));
    // Each forbidden character is replaced by one underscore, without merging: the seven after c,
    // the line break among them, give seven.
    EXPECT_EQ(PaperText::fileNamePart(QStringLiteral("a\\b:c*?\"<>|\n")), QStringLiteral("a_b_c_______"));
    // A part of just two dots has no separator to replace but would still name the parent folder,
    // so it is replaced as a whole.
    EXPECT_EQ(PaperText::fileNamePart(QStringLiteral("..")), QStringLiteral("_"));
}

TEST(NominationPapers, OrderByChannelAndSetting)
{
    using namespace ovra::printing;
    const PaperKind cover = NominationPapers::kind<CoverPaper>();
    const PaperKind information = NominationPapers::kind<PersonalInformationPaper>();
    const PaperKind review = NominationPapers::kind<UnitReviewPaper>();
    const PaperKind opinions = NominationPapers::kind<AcademicianOpinionsPaper>();
    const PaperKind recommendation = NominationPapers::kind<RecommendationPaper>();
    const PaperKind selection = NominationPapers::kind<SelectionOpinionPaper>();
    // The second number decides only about the selection opinion: channels 2 and 5 have it with 0
    // and lose it with 1 or -1. Channel 1 has the academicians' opinions instead and gives the
    // same list for 0 and 1.
    const struct {
        int channel, nominatingUnit;
        QList<PaperKind> papers;
    } cases[] = {
        {1, 0, {cover, information, review, opinions}},
        {1, 1, {cover, information, review, opinions}},
        {2, 0, {cover, information, review, recommendation, selection}},
        {5, 0, {cover, information, review, recommendation, selection}},
        {5, 1, {cover, information, review, recommendation}},
        {2, -1, {cover, information, review, recommendation}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NominationPapers::forChannel(c.channel, c.nominatingUnit), c.papers)
            << c.channel << " " << c.nominatingUnit;
}

TEST(NominationPapers, EveryPaperHasItsOwnTitleAndEachChannelsListFollowsTheDocumentOrder)
{
    const QList<PaperKind> all = NominationPapers::all();
    QStringList titles;
    for (PaperKind kind : all)
        titles << NominationPapers::title(kind);
    // The order of all() is fixed here as well as the titles, since the search below measures each
    // channel's list against it.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("封面"), QStringLiteral("个人信息"), QStringLiteral("单位审核意见"),
                                   QStringLiteral("院士推荐意见"), QStringLiteral("推荐意见"), QStringLiteral("遴选意见")}));
    for (int channel : {1, 2, 5})
        for (int unit : {0, 1}) {
            qsizetype at = 0;
            for (PaperKind kind : NominationPapers::forChannel(channel, unit)) {
                // The search starts at the place of the previous paper. A paper that all() lists
                // earlier is no longer found, gives -1 and ends the test.
                at = all.indexOf(kind, at);
                ASSERT_NE(at, -1) << channel << unit;
            }
        }
}

TEST(StoredDocumentCheck, WholeDocumentsPassCutOffOrForeignBytesDoNot)
{
    using ovra::printing::StoredDocumentCheck;
    // a compound file of three 512-byte sectors: header, allocation table (sector 0), directory (sector 1)
    QByteArray compound(1536, '\0');
    compound.replace(0, 8, QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    // The size is stored as a power of two: 2 to the 9th is 512. The numbers in the header are
    // little-endian, so setting the lowest byte is enough while the rest stay zero.
    compound[0x1E] = 9;  // 512-byte sectors
    compound[0x2C] = 1;  // one allocation-table sector ...
    compound[0x30] = 1;  // directory at sector 1
    compound[0x4C] = 0;  // ... at sector 0
    // The end record is its four-byte mark and 18 zero bytes, the shortest form, without a
    // comment. The whole has 4 + 100 + 22 = 126 bytes. Cut to 90 it still begins like an archive
    // but has lost the end record, so the beginning alone must not decide.
    QByteArray zip = QByteArrayLiteral("PK\x03\x04") + QByteArray(100, 'x') + QByteArrayLiteral("PK\x05\x06") + QByteArray(18, '\0');
    const struct {
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {compound, true},
        {compound.left(600), false},
        {compound.left(1500), false},
        {zip, true},
        {zip.left(90), false},
        {QByteArrayLiteral("{\\rtf1\\ansi 主要成就}"), true},
        {QByteArrayLiteral("\xEF\xBB\xBF<?xml version=\"1.0\"?><office:document/>"), true},
        {QByteArray(3000, '\x07'), false},
        {QByteArrayLiteral("主要成就正文"), false},
    };
    int i = 0;
    // problem() returns an empty string for a whole document and a message otherwise; only whether
    // there is a message is compared, not its wording.
    for (const auto &c : cases)
        EXPECT_EQ(StoredDocumentCheck::problem(c.bytes).isEmpty(), c.whole) << i++;
}
