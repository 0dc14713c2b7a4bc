#pragma once
#include "RestoreQuestions.h"

#include <deque>

class QWidget;

namespace ovra::management {

// A restore's questions in dialogs: the question box with the warning icon,
// and a password box that shows no character typed. In the dialogs' test
// mode the passwords come from a queue a test fills.
class DialogRestoreQuestions : public nomination::RestoreQuestions {
public:
    explicit DialogRestoreQuestions(QWidget *parent) : m_parent(parent) {}
    bool confirm(const QString &text) override;
    std::optional<QString> password(const QString &prompt) override;

    static void queuePassword(const std::optional<QString> &password); // test seam

private:
    QWidget *m_parent;
};

} // namespace ovra::management
