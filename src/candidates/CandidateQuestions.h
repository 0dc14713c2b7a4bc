#pragma once
#include <QString>

namespace ovra::candidates {

// What the candidate record must tell the user while it is edited and saved;
// the editor answers with message boxes, a test with a list.
class CandidateQuestions {
public:
    virtual ~CandidateQuestions() = default;
    // a message with an error icon; the work that showed it decides whether to go on
    virtual void showError(const QString &text) = 0;
};

} // namespace ovra::candidates
