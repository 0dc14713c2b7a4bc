#pragma once
#include "CandidatePaper.h"

namespace ovra::printing {

// The cover: name, title, subject and division; the nominating academicians (channel 1), the recommending body (other channels) and the secrecy line (channel 5).
class CoverPaper : public CandidatePaper {
public:
    using CandidatePaper::CandidatePaper;
    QString templateName() const override;
    QString outputBaseName() const override;
    QString errorCaption() const override;

protected:
    void fill(FillPlan &plan) override;
};

} // namespace ovra::printing
