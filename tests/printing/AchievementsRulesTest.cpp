/*
 * Checks the closing rule of the achievements text on a fake document that counts lines, saves and
 * calls. beforeClose formats, counts and saves, then decides whether the document stays open; one
 * within the limits is padded to the foot of page 4. The padding and the texts shown to the user
 * are also checked on their own.
 */
#include "AchievementsDocument.h"
#include "FakeOffice.h"

#include <gtest/gtest.h>

using namespace ovra;
using printing::AchievementsDocument;

TEST(AchievementsRules, TheLimitsAllowExactlyFourPagesAndThreeThousandCharacters)
{
    struct Case {
        int lines; // 30 to a page
        int characters;
        bool keepOpen;
        const char *message;
    };
    // Both limits are inclusive, and passing either one keeps the document open. Pages round up:
    // 121 lines at 30 to a page make 5 pages, and 200 lines make 7.
    const Case cases[] = {
        {120, 3000, false, nullptr},
        {120, 3001, true, "主要成就与贡献不得超过4页3000字，您已经写了4页3001字，系统无法保存，请您继续修改。"},
        {121, 3000, true, "主要成就与贡献不得超过4页3000字，您已经写了5页3000字，系统无法保存，请您继续修改。"},
        {200, 4200, true, "主要成就与贡献不得超过4页3000字，您已经写了7页4200字，系统无法保存，请您继续修改。"},
        {1, 0, false, nullptr},
    };
    for (const Case &c : cases) {
        test::FakeTextDocument doc;
        doc.lines = c.lines;
        doc.characters = c.characters;
        const auto d = AchievementsDocument::beforeClose(doc);
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.characters << " characters");
        EXPECT_EQ(d.keepOpen, c.keepOpen);
        EXPECT_TRUE(doc.formatted);
        EXPECT_GE(doc.saves, 1) << "what the user wrote is saved in either case";
        EXPECT_EQ(doc.calls.first(), QStringLiteral("format")) << "counted with the standard formatting";
        if (c.message)
            EXPECT_EQ(AchievementsDocument::overLimitMessage(d.stats), QString::fromUtf8(c.message));
        else
            EXPECT_EQ(doc.lines, 120) << "a document that may close ends at the foot of page 4";
    }
}

TEST(AchievementsRules, PaddingEndsWithTheLastLineThatStillFitsOnPageFour)
{
    // 30 lines to a page: whatever the start, the document ends with 120 lines
    for (int lines : {1, 31, 113, 119, 120}) {
        test::FakeTextDocument doc;
        doc.lines = lines;
        // Even a document of 120 lines needs a line added and taken back, because only the step
        // onto page 5 shows that page 4 is full. The net growth is then 0.
        const office::TextStatistics s = AchievementsDocument::padToFourPages(doc);
        SCOPED_TRACE(lines);
        EXPECT_EQ(s.pages, 4);
        EXPECT_EQ(doc.lines, 120);
        EXPECT_EQ(doc.appended - doc.undone, 120 - lines);
        EXPECT_GE(doc.undone, 1) << "the line that began page 5 is taken back";
    }
}

TEST(AchievementsRules, PaddingStopsWhenTheDocumentDoesNotGrow)
{
    test::FakeTextDocument doc;
    // The page count stays at 1 here, so only the cap on added lines ends the padding. Page 5 is
    // never reached, hence nothing is undone.
    doc.growsWithLines = false;
    const office::TextStatistics s = AchievementsDocument::padToFourPages(doc);
    EXPECT_EQ(s.pages, 1);
    EXPECT_LE(doc.appended, 400);
    EXPECT_EQ(doc.undone, 0);
}

TEST(AchievementsRules, StatusTextShowsCharactersThenPages)
{
    // The statistics hold pages first and characters second, the reverse of the text.
    EXPECT_EQ(AchievementsDocument::statusText({3, 1234}), QStringLiteral("当前字数（不含空格）：1234，当前页数：3"));
}
