#include "DBImage.h"

#include "FieldLink.h"

#include <QImage>
#include <QPixmap>

namespace ovra::widgets {

DBImage::DBImage(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this, [this](const QVariant &v) { show(v); }))
{
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumSize(120, 160);
}

void DBImage::bind(DataSource *source, const QString &field) { m_link->bind(source, field); }

void DBImage::show(const QVariant &value)
{
    QImage image;
    if (!value.isNull())
        image.loadFromData(value.toByteArray());
    m_hasImage = !image.isNull();
    if (m_hasImage)
        setPixmap(QPixmap::fromImage(image.scaled(size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        clear();
}

void DBImage::setImageBytes(const QByteArray &bytes)
{
    if (m_link->write(bytes.isEmpty() ? QVariant() : QVariant(bytes)))
        show(bytes);
}

} // namespace ovra::widgets
