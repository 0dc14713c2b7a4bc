#pragma once
#include "CandidatePaper.h"

namespace ovra::printing {

// The opinions of the nominating academicians (channel 1); the template has six slots, the empty ones are removed.
class AcademicianOpinionsPaper : public CandidatePaper {
public:
    using CandidatePaper::CandidatePaper;
    QString templateName() const override;
    QString outputBaseName() const override;
    QString errorCaption() const override;

protected:
    void fill(FillPlan &plan) override;
};

} // namespace ovra::printing
