/*
 * Plans the recommendation paper, whose only content is one opinion text. The channel picks the
 * template alone; the statement and the place of the text are the same for both.
 */
#include "RecommendationPaper.h"

#include "NominatingChannel.h"
#include "PaperStatements.h"
#include "PaperText.h"

namespace ovra::printing {

QString RecommendationPaper::templateName() const
{
    return channel() == nomination::NominatingChannel::SpecialGroup ? QStringLiteral("提名书部门推荐意见")
                                                                    : QStringLiteral("提名书学术团体推荐意见");
}

QString RecommendationPaper::outputBaseName() const { return candidateName() + QStringLiteral("的推荐意见"); }
QString RecommendationPaper::errorCaption() const { return QStringLiteral("打印推荐意见过程中发生错误"); }

void RecommendationPaper::fill(FillPlan &plan)
{
    const QVariantMap row = firstRow(PaperStatements::recommendation());
    // The opinion is free text, so it goes after a bookmark instead of replacing a placeholder.
    plan.after(QStringLiteral("意见"), text(row, "推荐单位意见"));
}

} // namespace ovra::printing
