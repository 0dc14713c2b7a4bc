#include "AchievementsDocument.h"

namespace ovra::printing {

namespace {
// more empty lines than four pages can hold: a document that does not grow
// with them would otherwise keep the padding going for ever
constexpr int kMaxPaddingLines = 400;
} // namespace

bool AchievementsDocument::withinLimits(const office::TextStatistics &s)
{
    return s.pages <= MaxPages && s.charactersNoBlanks <= MaxCharacters;
}

QString AchievementsDocument::statusText(const office::TextStatistics &s)
{
    return QStringLiteral("当前字数（不含空格）：%1，当前页数：%2").arg(s.charactersNoBlanks).arg(s.pages);
}

QString AchievementsDocument::overLimitMessage(const office::TextStatistics &s)
{
    return QStringLiteral("主要成就与贡献不得超过4页3000字，您已经写了%1页%2字，系统无法保存，请您继续修改。")
        .arg(s.pages)
        .arg(s.charactersNoBlanks);
}

office::TextStatistics AchievementsDocument::saveAndCount(office::TextDocument &document)
{
    document.save();
    return document.statistics();
}

office::TextStatistics AchievementsDocument::padToFourPages(office::TextDocument &document)
{
    // Counting lays the whole document out again: lines go in a few at a
    // time, and the ones that reach page 5 come out again one by one.
    constexpr int batch = 8;
    office::TextStatistics s = document.statistics();
    int added = 0;
    while (s.pages < MaxPages + 1 && added < kMaxPaddingLines) {
        for (int i = 0; i < batch; ++i)
            document.appendEmptyLine();
        added += batch;
        s = document.statistics();
    }
    while (s.pages > MaxPages && added > 0) {
        document.undo();
        --added;
        s = document.statistics();
    }
    return s;
}

AchievementsDocument::CloseDecision AchievementsDocument::beforeClose(office::TextDocument &document)
{
    CloseDecision d;
    document.applyStandardFormatting();
    d.stats = document.statistics();
    document.save();
    if (!withinLimits(d.stats)) {
        d.keepOpen = true;
        return d;
    }
    d.stats = padToFourPages(document);
    document.save();
    return d;
}

} // namespace ovra::printing
