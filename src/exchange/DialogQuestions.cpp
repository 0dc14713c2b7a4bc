/*
 * Puts the questions of export and import to the user as boxes over one parent widget and turns
 * each choice into the answer the interface expects.
 */
#include "DialogQuestions.h"

#include "Dialogs.h"

#include <QInputDialog>
#include <QLineEdit>

namespace ovra::exchange {

using widgets::Dialogs;

bool DialogQuestions::ask(Question, const QString &text) { return Dialogs::question(text, m_parent); }

ExchangeQuestions::Answer DialogQuestions::askInRow(Question question, const QString &text, bool more)
{
    // With nothing left in the row, an answer for all would settle nothing, so the plain yes/no
    // box is enough.
    if (!more)
        return ask(question, text) ? Answer::Yes : Answer::No;
    switch (Dialogs::questionToAll(text, m_parent)) {
    case Dialogs::ToAll::Yes:
        return Answer::Yes;
    case Dialogs::ToAll::YesToAll:
        return Answer::YesToAll;
    case Dialogs::ToAll::NoToAll:
        return Answer::NoToAll;
    case Dialogs::ToAll::No:
        break;
    }
    return Answer::No;
}

void DialogQuestions::error(const QString &text) { Dialogs::error(text, m_parent); }

QString DialogQuestions::packagePassword(const QString &fileName)
{
    if (Dialogs::testMode())
        return {}; // nothing to type in a headless run
    // asked again for the same file: the password just typed did not open it
    const bool again = m_askedFor == fileName;
    // Just the last file is remembered: asked for A, A, B and A in turn, only the second prompt
    // says that the typed password failed.
    m_askedFor = fileName;
    const QString text = again ? QStringLiteral("输入的数据包密码打不开数据文件“%1”。\n请重新输入与发送方约定的数据包密码：")
                               : QStringLiteral("本安装的数据库密码打不开数据文件“%1”。\n请输入与发送方约定的数据包密码：");
    return QInputDialog::getText(m_parent, Dialogs::title(), text.arg(fileName), QLineEdit::Password);
}

} // namespace ovra::exchange
