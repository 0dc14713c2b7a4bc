/*
 * Asks a restore's questions through dialogs, or takes the passwords from a queue in test mode.
 * The queue is one static shared by all instances, so a test can fill it before the page creates
 * its own object.
 */
#include "DialogRestoreQuestions.h"

#include "Dialogs.h"

#include <QInputDialog>
#include <QLineEdit>

namespace ovra::management {

namespace {
std::deque<std::optional<QString>> &queued()
{
    static std::deque<std::optional<QString>> q;
    return q;
}
} // namespace

void DialogRestoreQuestions::queuePassword(const std::optional<QString> &password) { queued().push_back(password); }

bool DialogRestoreQuestions::confirm(const QString &text) { return widgets::Dialogs::confirm(text, m_parent); }

std::optional<QString> DialogRestoreQuestions::password(const QString &prompt)
{
    if (widgets::Dialogs::testMode()) {
        // An empty queue acts like a cancelled dialog, as does a queued nullopt.
        if (queued().empty())
            return std::nullopt;
        const auto next = queued().front();
        queued().pop_front();
        return next;
    }
    bool ok = false;
    const QString given = QInputDialog::getText(m_parent, widgets::Dialogs::title(), prompt, QLineEdit::Password, {}, &ok);
    // An empty password counts as cancelled.
    if (!ok || given.isEmpty())
        return std::nullopt;
    return given;
}

} // namespace ovra::management
