#include "DBSpinEdit.h"

#include "FieldLink.h"

namespace ovra::widgets {

DBSpinEdit::DBSpinEdit(QWidget *parent)
    : QSpinBox(parent), m_link(new FieldLink(this, [this](const QVariant &v) {
          m_showing = true;
          setValue(v.isNull() ? minimum() : v.toInt());
          m_showing = false;
      }))
{
    // the lowest value stands for "no value" and shows as an empty box
    setRange(-1, 999999);
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_showing)
            m_link->write(v == minimum() ? QVariant() : QVariant(v));
    });
}

void DBSpinEdit::bind(DataSource *source, const QString &field) { m_link->bind(source, field); }

} // namespace ovra::widgets
