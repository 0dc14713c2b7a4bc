/*
 * Shows the image bytes of a bound column as a picture scaled to the label. Column values and
 * pictures loaded by the user both end in show(), which decodes the bytes and hands over to
 * scale(). A resize goes to scale() alone, so it works from the decoded image and never reads the
 * bytes again.
 */
#include "DBImage.h"

#include "NullRule.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace ovra::widgets {

DBImage::DBImage(QWidget *parent) : QLabel(parent), DataEditor(this, [this](const QVariant &v) { show(v); })
{
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumSize(120, 160);
    setFocusPolicy(Qt::StrongFocus);
}

void DBImage::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the keypad carries KeypadModifier, so that bit is masked out first. Auto-repeat is
    // ignored, so a held key asks once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit activated();
        return;
    }
    QLabel::keyPressEvent(event);
}

void DBImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit activated();
}

// the focus shows on the picture as on any other control
void DBImage::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void DBImage::show(const QVariant &value)
{
    const QByteArray bytes = db::NullRule::isNull(value) ? QByteArray() : value.toByteArray();
    // Bytes that gave no picture leave m_image null and pass this test again, so the label is
    // still cleared.
    if (!m_image.isNull() && bytes == m_bytes)
        return; // the same picture: already on screen
    m_bytes = bytes;
    m_image = QImage();
    if (!bytes.isEmpty()) {
        ++m_decodes;
        m_image.loadFromData(bytes);
    }
    // Forces scale() to build a new pixmap although the label's size is unchanged.
    m_scaledFor = QSize();
    scale();
}

void DBImage::scale()
{
    if (m_image.isNull()) {
        clear();
        return;
    }
    // At 120 x 160 the target is 116 x 156, and a square picture becomes 116 x 116.
    const QSize target = size() - QSize(4, 4);
    if (target == m_scaledFor)
        return;
    m_scaledFor = target;
    setPixmap(QPixmap::fromImage(m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void DBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    scale();
}

void DBImage::setImageBytes(const QByteArray &bytes)
{
    if (writeUser(bytes.isEmpty() ? QVariant() : QVariant(bytes)))
        show(bytes);
}

} // namespace ovra::widgets
