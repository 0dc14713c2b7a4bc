/*
 * Gives pages their shared services: a tag kept from construction, a veto on closing, button
 * sizing, combo box filling and closing of a surrounding dialog. A page made through create() gets
 * its button sizes after its constructor has finished, when its controls exist. The dialog
 * functions rely on the page's direct parent being the dialog.
 */
#include "TBasePage.h"

#include "Field.h"
#include "NullRule.h"
#include "RecordSet.h"
#include "TGlobalData.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>

namespace ovra::shell {

TBasePage::TBasePage(QWidget *owner, int tag) : QWidget(owner), m_tag(tag)
{
    setAutoFillBackground(true);
}

TBasePage::~TBasePage() = default;

// By default a page agrees to close; one with unsaved input overrides this and returns false to
// stay.
bool TBasePage::CloseQuery() { return true; }

void TBasePage::applyCommonLook()
{
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    for (QPushButton *button : findChildren<QPushButton *>()) {
        // A button without a tag property reads as 0 and is resized; a nonzero tag keeps a
        // button's own size.
        if (button->text().isEmpty() || button->property("tag").toInt() != 0)
            continue;
        const QRect text = metrics.boundingRect(button->text());
        // A caption measuring 64 by 19 gives a button of 104 by 35.
        button->setFixedSize(text.width() + 40, text.height() + 16);
    }
}

void TBasePage::FillComboBox(QComboBox *items, db::RecordSet &dataSet, const QString &idField,
                             const QString &valueField, const QString &defaultText)
{
    items->clear();
    if (!defaultText.isEmpty())
        items->addItem(defaultText, 0);
    // by index: a shared list's cursor belongs to the pages that use it
    const int id = dataSet.requireColumn(idField);
    const int value = dataSet.requireColumn(valueField);
    for (int r = 0; r < dataSet.recordCount(); ++r) {
        const QVariant v = dataSet.valueAt(r, value);
        // A null value becomes an item with an empty caption, so the row and its key stay
        // selectable.
        items->addItem(db::NullRule::isNull(v) ? QString() : v.toString(), dataSet.valueAt(r, id).toInt());
    }
}

void TBasePage::FillComboBox(QComboBox *items, const QString &sql, const QString &defaultText)
{
    // This record set is local, so moving its cursor disturbs no other page, unlike in the
    // overload above.
    db::RecordSet query(TGlobalData::instance()->connection());
    query.setSql(sql);
    items->clear();
    if (!defaultText.isEmpty())
        items->addItem(defaultText, 0);
    query.open();
    for (; !query.eof(); query.next())
        items->addItem(query.field(QStringLiteral("Name")).asString(), int(query.field(QStringLiteral("ID")).asInteger()));
}

bool TBasePage::inDialog() const { return qobject_cast<QDialog *>(parentWidget()) != nullptr; }

void TBasePage::closeDialog(bool accepted)
{
    // Outside a dialog the cast gives null and the call does nothing, so a page may call it
    // wherever it is shown.
    if (auto *dialog = qobject_cast<QDialog *>(parentWidget()))
        accepted ? dialog->accept() : dialog->reject();
}

} // namespace ovra::shell
