#pragma once
#include "DataEditor.h"

#include "PlainTextEdit.h"

namespace ovra::widgets {

// A multi-line text bound to a column, with a maximum length in characters
// (0: none); typing or pasting beyond it is cut off, with a sign.
class DBMemo : public PlainTextEdit, public DataEditor {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    QString displayText() const override { return toPlainText(); }

protected:
    void applyMaxLength(int length) override { setMaxLength(maxLength() > 0 ? qMin(maxLength(), length) : length); }

private:
    void userChanged();
};

} // namespace ovra::widgets
