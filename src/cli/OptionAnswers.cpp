/*
 * Answers the importer's questions from the stored options and reads package passwords on request.
 */
#include "OptionAnswers.h"

#include "PasswordInput.h"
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

namespace ovra::cli {

QString OptionAnswers::packagePassword(const QString &fileName)
{
    // A second request for the same file returns empty without reading, which leaves the next line
    // of the descriptor for the next file.
    if (PasswordInput::fromDescriptor() && m_askedFor == fileName)
        return {};
    m_askedFor = fileName;
    return PasswordInput::read(QStringLiteral("数据文件“%1”的密码（与发送方约定）：").arg(fileName));
}

} // namespace ovra::cli
