#pragma once
#include "CandidatePaper.h"

namespace ovra::printing {

// The recommendation of the department (channel 5) or of the learned society (other channels).
class RecommendationPaper : public CandidatePaper {
public:
    using CandidatePaper::CandidatePaper;
    QString templateName() const override;
    QString outputBaseName() const override;
    QString errorCaption() const override;

protected:
    void fill(FillPlan &plan) override;
};

} // namespace ovra::printing
