#include "OptionAnswers.h"

#include <cstdio>

namespace ovra::cli {

bool OptionAnswers::ask(Question question, const QString &text)
{
    const bool yes = question == Question::Replace ? m_replace : m_committee;
    const QString line = text + (yes ? QStringLiteral(" 是") : QStringLiteral(" 否")) + QLatin1Char('\n');
    std::fputs(line.toUtf8().constData(), stdout);
    return yes;
}

void OptionAnswers::error(const QString &text)
{
    std::fflush(stdout);
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

} // namespace ovra::cli
