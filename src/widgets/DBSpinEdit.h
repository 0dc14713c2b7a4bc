#pragma once
#include "DataEditor.h"

#include <QSpinBox>

namespace ovra::widgets {

class DataSource;

// An integer bound to a column; the empty box is null.
class DBSpinEdit : public QSpinBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget *parent = nullptr);
    void bind(DataSource *source, const QString &field);
    bool isNull() const { return value() == minimum() && m_nullable; }
    FieldLink *fieldLink() const override { return m_link; }
    QString displayText() const override { return isNull() ? QString() : QString::number(value()); }

private:
    FieldLink *m_link;
    bool m_nullable = true;
    bool m_showing = false;
};

} // namespace ovra::widgets
