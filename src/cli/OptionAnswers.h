#pragma once
#include "ExchangeQuestions.h"

namespace ovra::cli {

// The import's questions answered by the command's options; each question
// and its answer is printed, errors go to standard error.
class OptionAnswers : public exchange::ExchangeQuestions {
public:
    OptionAnswers(bool replace, bool committee) : m_replace(replace), m_committee(committee) {}
    bool ask(Question question, const QString &text) override;
    void error(const QString &text) override;
    // from the terminal, or one line of --password-fd per file
    QString packagePassword(const QString &fileName) override;

private:
    bool m_replace;
    bool m_committee;
    QString m_askedFor; // a descriptor gives one try per file: its lines are not answers to a retry
};

} // namespace ovra::cli
