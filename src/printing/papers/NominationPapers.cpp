/*
 * Decides which papers belong to a candidate's document, makes the object for each and words the
 * message on how far a run came. The list from forChannel is also the order of printing, and
 * progress relies on this: it splits the list by a count alone.
 */
#include "NominationPapers.h"

#include "AcademicianOpinionsPaper.h"
#include "CoverPaper.h"
#include "PaperText.h"
#include "PersonalInformationPaper.h"
#include "RecommendationPaper.h"
#include "SelectionOpinionPaper.h"
#include "UnitReviewPaper.h"

#include <QStringList>

namespace ovra::printing {

QList<PaperKind> NominationPapers::forChannel(int channel, int nominatingUnit)
{
    // Channel 1 gives four papers. Another channel gives five when nominatingUnit is 0, and four
    // for any other value, as the selection opinion is then left out.
    QList<PaperKind> papers{PaperKind::Cover, PaperKind::PersonalInformation, PaperKind::UnitReview};
    if (channel == PaperText::AcademicianChannel) {
        papers << PaperKind::AcademicianOpinions;
    } else {
        papers << PaperKind::Recommendation;
        if (nominatingUnit == 0)
            papers << PaperKind::SelectionOpinion;
    }
    return papers;
}

std::unique_ptr<CandidatePaper> NominationPapers::make(PaperKind kind, db::RecordSet &query, qint64 candidateId)
{
    // A new kind needs a case here and in title(). NominationDocument uses the result without a
    // null test, so the nullptr below must stay out of reach.
    switch (kind) {
    case PaperKind::Cover:
        return std::make_unique<CoverPaper>(query, candidateId);
    case PaperKind::PersonalInformation:
        return std::make_unique<PersonalInformationPaper>(query, candidateId);
    case PaperKind::UnitReview:
        return std::make_unique<UnitReviewPaper>(query, candidateId);
    case PaperKind::AcademicianOpinions:
        return std::make_unique<AcademicianOpinionsPaper>(query, candidateId);
    case PaperKind::Recommendation:
        return std::make_unique<RecommendationPaper>(query, candidateId);
    case PaperKind::SelectionOpinion:
        return std::make_unique<SelectionOpinionPaper>(query, candidateId);
    }
    return nullptr;
}

QString NominationPapers::title(PaperKind kind)
{
    switch (kind) {
    case PaperKind::Cover:
        return QStringLiteral("封面");
    case PaperKind::PersonalInformation:
        return QStringLiteral("个人信息");
    case PaperKind::UnitReview:
        return QStringLiteral("单位审核意见");
    case PaperKind::AcademicianOpinions:
        return QStringLiteral("院士推荐意见");
    case PaperKind::Recommendation:
        return QStringLiteral("推荐意见");
    case PaperKind::SelectionOpinion:
        return QStringLiteral("遴选意见");
    }
    return {};
}

QString NominationPapers::progress(const QList<PaperKind> &all, int written, bool pdf)
{
    // For cover, personal information and unit review with written = 1, the text is 已生成：封面。 and,
    // on the next line, 未生成：个人信息、单位审核意见。 A side without papers reads 无.
    QStringList done, left;
    for (int i = 0; i < all.size(); ++i)
        (i < written ? done : left) << title(all.at(i));
    const QString none = QStringLiteral("无");
    const QString separator = QStringLiteral("、");
    const QString lists = (pdf ? QStringLiteral("PDF 文件没有生成。已填写：%1。\n未填写：%2。")
                               : QStringLiteral("已生成：%1。\n未生成：%2。"))
                              .arg(done.isEmpty() ? none : done.join(separator), left.isEmpty() ? none : left.join(separator));
    return lists;
}

} // namespace ovra::printing
