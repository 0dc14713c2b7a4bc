/*
 * Turns a year and a clicked month button, or the "至今" button, into one text value for a month
 * field. The constructor records the picker in g_picker, where instance() finds it. prepare()
 * loads a field's year and shows or hides "至今". Both kinds of click end in SetEditValue(), which
 * finds the owning field from the clicked button, writes the value and closes the drop-down.
 */
#include "TPopUpMonthEdit.h"

#include "DBPopupEdit.h"
#include "MonthValue.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ovra::candidates {

namespace {
TPopUpMonthEdit *g_picker = nullptr;
}

TPopUpMonthEdit::TPopUpMonthEdit() : QWidget(nullptr)
{
    g_picker = this;
    auto *column = new QVBoxLayout(this);
    // The window follows its size hint, so it shrinks when prepare() hides "至今".
    column->setSizeConstraint(QLayout::SetFixedSize);
    BtnUntilNow = new QPushButton(MonthValue::untilNow(), this);
    column->addWidget(BtnUntilNow);
    auto *yearRow = new QHBoxLayout;
    SEYear = new QSpinBox(this);
    // ten years ahead: the planned end of a term of office
    SEYear->setRange(1900, QDate::currentDate().year() + 10);
    SEYear->setValue(2000);
    yearRow->addWidget(SEYear, 1);
    yearRow->addWidget(new QLabel(QStringLiteral("年"), this));
    column->addLayout(yearRow);
    auto *grid = new QGridLayout;
    for (int m = 1; m <= 12; ++m) {
        auto *button = new QPushButton(QStringLiteral("%1月").arg(m), this);
        button->setProperty("tag", m);
        button->setFixedWidth(56);
        m_months[m - 1] = button;
        // Three months to a row: month 8 lands in row 2, column 1, counted from 0.
        grid->addWidget(button, (m - 1) / 3, (m - 1) % 3);
        connect(button, &QPushButton::clicked, this, [this, button] { BtnMonthClick(button); });
    }
    column->addLayout(grid);
    connect(BtnUntilNow, &QPushButton::clicked, this, &TPopUpMonthEdit::BtnUntilNowClick);
    // opened from the keyboard: the year first, then Tab to a month and Enter
    setFocusProxy(SEYear);
}

TPopUpMonthEdit::~TPopUpMonthEdit()
{
    // A picker created later has replaced the pointer, and its entry must survive.
    if (g_picker == this)
        g_picker = nullptr;
}

TPopUpMonthEdit *TPopUpMonthEdit::instance() { return g_picker; }

void TPopUpMonthEdit::prepare(const QString &yearText, bool untilNow)
{
    BtnUntilNow->setVisible(untilNow);
    // a stored year outside the usual span is shown as it is, never clamped
    const int year = yearText.toInt();
    // The range comes before the value, since QSpinBox clamps to it: 1850 widens it to start at
    // 1850.
    SEYear->setRange(qMin(1900, year), qMax(QDate::currentDate().year() + 10, year));
    SEYear->setValue(year);
}

void TPopUpMonthEdit::BtnMonthClick(QPushButton *button)
{
    SetEditValue(button, MonthValue::make(SEYear->value(), button->property("tag").toInt()));
}

void TPopUpMonthEdit::BtnUntilNowClick() { SetEditValue(BtnUntilNow, MonthValue::untilNow()); }

void TPopUpMonthEdit::SetEditValue(QWidget *sender, const QString &value)
{
    widgets::DBPopupEdit *field = widgets::DBPopupEdit::owning(sender);
    if (!field)
        return;
    field->setValue(value);
    field->closePopup();
}

} // namespace ovra::candidates
