/*
 * Words the length warning, keeps it in one string shared by the whole program and shows it under
 * the box for 2.5 seconds while that is visible.
 */
#include "LengthSign.h"

#include <QToolTip>
#include <QWidget>

namespace ovra::widgets {

namespace {
QString g_last;
}

QString LengthSign::text(int maxLength) { return QStringLiteral("最多 %1 个字符，多出的部分未录入").arg(maxLength); }

void LengthSign::show(QWidget *editor, int maxLength)
{
    g_last = text(maxLength);
    if (editor && editor->isVisible())
        QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), g_last, editor, QRect(), 2500);
}

const QString &LengthSign::lastShown() { return g_last; }

} // namespace ovra::widgets
