#pragma once
#include <QPushButton>

namespace ovra::widgets {

class Action;

// A push button that shows an action: its caption, icon and enabled state
// follow the action, a click runs it.
class ActionButton : public QPushButton {
    Q_OBJECT
public:
    ActionButton(Action *action, QWidget *parent);
    Action *action() const { return m_action; }

private:
    void sync();
    Action *m_action;
};

} // namespace ovra::widgets
