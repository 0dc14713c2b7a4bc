#pragma once
#include "DataEditor.h"

#include <QSpinBox>

namespace ovra::widgets {

// An integer bound to a column; the empty box is null. Writes when the user
// steps or types, never when a value is shown or the range changes.
class DBSpinEdit : public QSpinBox, public DataEditor {
    Q_OBJECT
public:
    explicit DBSpinEdit(QWidget *parent = nullptr);
    bool isNull() const { return value() == minimum(); }
    QString displayText() const override { return isNull() ? QString() : QString::number(value()); }
    void stepBy(int steps) override;

private:
    void typed();
};

} // namespace ovra::widgets
