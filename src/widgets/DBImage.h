#pragma once
#include "DataEditor.h"

#include <QByteArray>
#include <QImage>
#include <QLabel>

namespace ovra::widgets {

// A picture stored as image-file bytes in a blob column, shown scaled. The
// bytes are decoded once and the scaled picture is kept until the bytes or
// the size change. It takes the focus; Enter or Space on it, like a double
// click, asks for a new picture (activated).
class DBImage : public QLabel, public DataEditor {
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);
    void setImageBytes(const QByteArray &bytes); // as if loaded by the user
    bool hasImage() const { return !m_image.isNull(); }
    QString displayText() const override { return hasImage() ? QStringLiteral("(图像)") : QString(); }
    int decodeCount() const { return m_decodes; }

signals:
    void activated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void show(const QVariant &value);
    void scale();
    QByteArray m_bytes;
    QImage m_image;
    QSize m_scaledFor;
    int m_decodes = 0;
};

} // namespace ovra::widgets
