#pragma once
#include <QList>

class QHBoxLayout;
class QWidget;

namespace ovra::widgets {

class Action;

// The row of a page's closing commands (保存 / 取消 and the like): one button
// per action, right-aligned, in the given order.
class ActionBar {
public:
    static QHBoxLayout *create(QWidget *parent, const QList<Action *> &actions);
};

} // namespace ovra::widgets
