#include "DBSpinEdit.h"

#include "NullRule.h"

#include <QLineEdit>

namespace ovra::widgets {

DBSpinEdit::DBSpinEdit(QWidget *parent)
    : QSpinBox(parent), DataEditor(this, [this](const QVariant &v) {
          const QSignalBlocker block(this);
          setValue(db::NullRule::isNull(v) ? minimum() : v.toInt());
      })
{
    // the lowest value stands for "no value" and shows as an empty box
    setRange(-1, 999999);
    setSpecialValueText(QStringLiteral(" "));
    connect(lineEdit(), &QLineEdit::textEdited, this, &DBSpinEdit::typed);
}

void DBSpinEdit::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    writeUser(isNull() ? QVariant() : QVariant(value()));
}

// the box reads the typed text only after this signal: read it here
void DBSpinEdit::typed()
{
    const QString text = cleanText().trimmed();
    if (text.isEmpty()) {
        writeUser(QVariant());
        return;
    }
    bool ok = false;
    const int v = locale().toInt(text, &ok);
    if (ok && v > minimum() && v <= maximum())
        writeUser(v);
}

} // namespace ovra::widgets
