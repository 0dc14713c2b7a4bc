/*
 * Puts column values into a plain-text box and writes the user's changes back, cut to the maximum
 * length first.
 */
#include "DBMemo.h"

#include "NullRule.h"


namespace ovra::widgets {

DBMemo::DBMemo(QWidget *parent)
    : PlainTextEdit(parent), DataEditor(this, [this](const QVariant &v) {
          setPlainText(db::NullRule::isNull(v) ? QString() : v.toString());
      })
{
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::userChanged);
}

void DBMemo::userChanged()
{
    // setPlainText() emits textChanged too; this stops a shown value being written back.
    if (showing() || isReadOnly())
        return;
    cutToMaxLength();
    writeUser(db::NullRule::fromEditorText(toPlainText()));
}

} // namespace ovra::widgets
