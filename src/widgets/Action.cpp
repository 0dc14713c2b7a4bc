#include "Action.h"

#include "ErrorReporter.h"
#include "IconLists.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QWidget>

namespace ovra::widgets {

namespace {

QSet<Action *> &liveActions()
{
    static QSet<Action *> actions;
    return actions;
}

// The idle hook: the event loop is about to wait, so the user sees the state
// of every command after the last event was handled.
void installIdleHook()
{
    static bool installed = false;
    if (installed)
        return;
    auto *dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance() ? QCoreApplication::instance()->thread()
                                                                                        : QThread::currentThread());
    if (!dispatcher)
        return;
    installed = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { Action::updateAll(); });
}

} // namespace

Action::Action(const QString &text, QObject *parent) : QAction(text, parent)
{
    liveActions().insert(this);
    connect(this, &QAction::triggered, this, &Action::execute);
    installIdleHook();
}

Action::Action(const QString &text, const QString &icon, QObject *parent, std::function<void()> execute,
               std::function<bool()> update)
    : Action(text, parent)
{
    setIcon(IconLists::small(icon));
    m_execute = std::move(execute);
    m_update = std::move(update);
}

Action::~Action() { liveActions().remove(this); }

void Action::evaluate()
{
    if (!m_update)
        return;
    bool enabled = false;
    try {
        enabled = m_update();
    } catch (...) {
        enabled = false; // a rule that cannot be evaluated leaves the command off
    }
    if (isEnabled() != enabled)
        setEnabled(enabled);
}

void Action::execute()
{
    if (!m_execute)
        return;
    evaluate();
    if (!isEnabled())
        return;
    QWidget *parentWidget = qobject_cast<QWidget *>(parent());
    ErrorReporter::run(m_execute, parentWidget);
}

void Action::updateAll()
{
    const auto actions = liveActions();
    for (Action *a : actions)
        if (liveActions().contains(a)) // an earlier rule may have released it
            a->evaluate();
}

} // namespace ovra::widgets
