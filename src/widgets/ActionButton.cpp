/*
 * Mirrors an action's state at construction and on each changed signal; clicks go through
 * execute().
 */
#include "ActionButton.h"

#include "Action.h"

namespace ovra::widgets {

ActionButton::ActionButton(Action *action, QWidget *parent) : QPushButton(parent), m_action(action)
{
    sync();
    connect(action, &QAction::changed, this, &ActionButton::sync);
    // With the action as context object, destroying it ends this connection.
    connect(this, &QPushButton::clicked, action, [action] { action->execute(); });
}

void ActionButton::sync()
{
    setText(m_action->text());
    setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
}

} // namespace ovra::widgets
