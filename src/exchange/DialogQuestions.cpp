/*
 * Shows questions and errors as message boxes over the given parent, whatever the question's kind.
 */
#include "DialogQuestions.h"

#include "Dialogs.h"

namespace ovra::exchange {

bool DialogQuestions::ask(Question, const QString &text) { return widgets::Dialogs::question(text, m_parent); }

void DialogQuestions::error(const QString &text) { widgets::Dialogs::error(text, m_parent); }

} // namespace ovra::exchange
