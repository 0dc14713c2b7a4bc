#include "DBComboBox.h"

#include "FieldLink.h"

#include <QLineEdit>

namespace ovra::widgets {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, [this](const QVariant &v) {
          m_showing = true;
          const QString text = v.isNull() ? QString() : v.toString();
          const int index = findText(text);
          if (isEditable()) {
              setCurrentIndex(index);
              setEditText(text);
          } else {
              setCurrentIndex(index);
          }
          m_showing = false;
      }))
{
    connect(this, &QComboBox::currentTextChanged, this, &DBComboBox::userChanged);
}

void DBComboBox::bind(DataSource *source, const QString &field) { m_link->bind(source, field); }

QString DBComboBox::displayText() const { return currentText(); }

void DBComboBox::userChanged(const QString &text)
{
    if (m_showing)
        return;
    m_link->write(text.isEmpty() ? QVariant() : QVariant(text));
}

void DBComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closeUp();
}

} // namespace ovra::widgets
