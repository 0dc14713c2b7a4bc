#pragma once
#include "DataEditor.h"

#include <QLabel>

namespace ovra::widgets {

class DataSource;

// A picture stored as image-file bytes in a blob column, shown scaled.
class DBImage : public QLabel, public DataEditor {
    Q_OBJECT
public:
    explicit DBImage(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    void setImageBytes(const QByteArray &bytes); // as if loaded by the user
    bool hasImage() const { return m_hasImage; }
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override { return m_hasImage ? QStringLiteral("(图像)") : QString(); }

private:
    void show(const QVariant &value);
    FieldLink *m_link;
    bool m_hasImage = false;
};

} // namespace ovra::widgets
