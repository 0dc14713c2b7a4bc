#pragma once
#include "CandidatePaper.h"

namespace ovra::printing {

// The review opinion of the candidate's work unit, with the attachments and their secrecy.
class UnitReviewPaper : public CandidatePaper {
public:
    using CandidatePaper::CandidatePaper;
    QString templateName() const override;
    QString outputBaseName() const override;
    QString errorCaption() const override;

protected:
    void fill(FillPlan &plan) override;
};

} // namespace ovra::printing
