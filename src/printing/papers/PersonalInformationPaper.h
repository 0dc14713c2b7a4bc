#pragma once
#include "CandidatePaper.h"

namespace ovra::printing {

// The personal information: the candidate's row, declarations, party,
// contact and work unit, the seven record lists and the pasted main
// achievements document.
class PersonalInformationPaper : public CandidatePaper {
public:
    using CandidatePaper::CandidatePaper;
    QString templateName() const override;
    QString outputBaseName() const override;
    QString errorCaption() const override;

    static QString missingAchievementsNote();

protected:
    void fill(FillPlan &plan) override;

private:
    void fillCandidate(FillPlan &plan);
    void fillRecordLists(FillPlan &plan);
    void pasteAchievements(FillPlan &plan);
};

} // namespace ovra::printing
