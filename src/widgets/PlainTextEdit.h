#pragma once
#include <QPlainTextEdit>

namespace ovra::widgets {

// Every multi-line box of ours. A paste or drop takes plain text only and
// ignores a clipboard with no text: Qt 6.4 crashes inserting from the empty
// data an X11 clipboard hands out once its owner has gone. With a maximum
// length (0: none) a paste is cut to the room left, with a sign. Tab goes on
// to the next control, as in every other box of a form.
class PlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextEdit(QWidget *parent = nullptr);
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    // cuts the whole text to the maximum length; true when it did
    bool cutToMaxLength();

private:
    int m_maxLength = 0;
};

} // namespace ovra::widgets
