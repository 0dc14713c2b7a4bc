#pragma once
#include <QRect>

class QWidget;

namespace ovra::widgets {

// Where a drop-down opens: below its editor, left-aligned, moved or flipped
// above so that the whole of it stays on the screen that holds the editor.
class PopupPlacement {
public:
    static QRect place(const QRect &editor, const QSize &popup, const QRect &screen);
    static void show(QWidget *popup, QWidget *editor);
};

} // namespace ovra::widgets
