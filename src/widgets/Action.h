#pragma once
#include <QAction>

#include <functional>

namespace ovra::widgets {

// A user command: what it does and the rule that enables it. The rule is
// evaluated whenever the application is idle; a failure of the command is
// shown in the standard error box and the program goes on.
class Action : public QAction {
    Q_OBJECT
public:
    Action(const QString &text, QObject *parent);
    // a command with its small icon (by name), what it does and, optionally, its enable rule
    Action(const QString &text, const QString &icon, QObject *parent, std::function<void()> execute,
           std::function<bool()> update = {});
    ~Action() override;
    void setExecute(std::function<void()> execute) { m_execute = std::move(execute); }
    void setUpdate(std::function<bool()> update) { m_update = std::move(update); }
    void evaluate(); // applies the enable rule now
    void execute();  // runs the command as a click would, errors shown

    // Evaluates every live action (tests and the idle hook).
    static void updateAll();

private:
    std::function<void()> m_execute;
    std::function<bool()> m_update;
};

} // namespace ovra::widgets
