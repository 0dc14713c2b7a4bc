#pragma once
#include <QString>

class QWidget;

namespace ovra::widgets {

// The brief sign that typed or pasted text was cut at the column's length:
// a tool tip below the box, never a box to click away.
class LengthSign {
public:
    static QString text(int maxLength);
    static void show(QWidget *editor, int maxLength);
    // what the last sign said, for tests (empty before any)
    static const QString &lastShown();
};

} // namespace ovra::widgets
