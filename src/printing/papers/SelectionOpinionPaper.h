#pragma once
#include "CandidatePaper.h"

namespace ovra::printing {

// The selection committee's opinion with the vote of the candidate's group and its members.
class SelectionOpinionPaper : public CandidatePaper {
public:
    using CandidatePaper::CandidatePaper;
    QString templateName() const override;
    QString outputBaseName() const override;
    QString errorCaption() const override;

protected:
    void fill(FillPlan &plan) override;
};

} // namespace ovra::printing
