#include "NominationPapers.h"

#include "AcademicianOpinionsPaper.h"
#include "CoverPaper.h"
#include "PaperText.h"
#include "PersonalInformationPaper.h"
#include "RecommendationPaper.h"
#include "SelectionOpinionPaper.h"
#include "UnitReviewPaper.h"

namespace ovra::printing {

QList<PaperKind> NominationPapers::forChannel(int channel, int nominatingUnit)
{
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

} // namespace ovra::printing
