/*
 * Answers each import question at once from flags fixed at construction; a question other than
 * Replace takes the committee flag.
 */
#include "OptionAnswers.h"

#include "Terminal.h"

namespace ovra::cli {

bool OptionAnswers::ask(Question question, const QString &text)
{
    const bool yes = question == Question::Replace ? m_replace : m_committee;
    Terminal::out(text + (yes ? QStringLiteral(" 是") : QStringLiteral(" 否")));
    return yes;
}

void OptionAnswers::error(const QString &text)
{
    Terminal::error(text);
}

} // namespace ovra::cli
