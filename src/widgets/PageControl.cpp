/*
 * Pairs a wrapping strip of tab buttons with a stack of sheets, each inside its own scroll area. A
 * button's id in the group equals its sheet's index in the stack, and every lookup rests on that.
 * Clicks and shortcuts both go through setCurrentIndex, which checks the button and then turns the
 * stack; the stack's own signal is passed on as currentChanged.
 */
#include "PageControl.h"

#include "FlowLayout.h"

#include <QButtonGroup>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovra::widgets {

PageControl::PageControl(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new QWidget(this);
    m_flow = new FlowLayout(m_strip, 2);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_stack = new QStackedWidget(this);
    m_stack->setFrameShape(QFrame::StyledPanel);
    column->addWidget(m_strip);
    column->addWidget(m_stack, 1);
    // idClicked comes from a user's click and not from setChecked, so setCurrentIndex can check a
    // button without being called again.
    connect(m_group, &QButtonGroup::idClicked, this, &PageControl::setCurrentIndex);
    connect(m_stack, &QStackedWidget::currentChanged, this, &PageControl::currentChanged);
    // from sheet to sheet by keyboard, wherever the focus is inside
    const auto step = [this](int by) {
        // count() is added before the remainder because -1 % 3 is -1 in C++: from sheet 0 of 3 one
        // step back gives (0 - 1 + 3) % 3 = 2, the last sheet.
        if (count() > 0)
            setCurrentIndex((currentIndex() + by + count()) % count());
    };
    // Shift+Tab reaches Qt as Key_Backtab, hence that key in the last pair.
    for (const auto &[keys, by] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // A plain capture of a structured binding is not allowed before C++20, so by is copied
        // under its own name.
        connect(shortcut, &QShortcut::activated, this, [step, by = by] { step(by); });
    }
}

int PageControl::addTab(QWidget *sheet, const QString &caption)
{
    // a sheet larger than the room it gets scrolls; the tab strip and what is
    // around the control stay in sight
    auto *scroll = new QScrollArea(m_stack);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(sheet);
    const int index = m_stack->addWidget(scroll);
    auto *button = new QToolButton(m_strip);
    button->setText(caption);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::TabFocus);
    m_group->addButton(button, index);
    m_flow->addWidget(button);
    // The stack makes its first sheet current by itself, without setCurrentIndex, so the matching
    // button is checked here.
    if (index == m_stack->currentIndex())
        button->setChecked(true);
    return index;
}

int PageControl::indexOf(const QWidget *sheetOrContent) const
{
    for (int i = 0; i < count(); ++i) {
        QWidget *sheet = widget(i);
        if (sheet == sheetOrContent || (sheet && sheet->isAncestorOf(sheetOrContent)))
            return i;
    }
    return -1;
}

int PageControl::count() const { return m_stack->count(); }

QString PageControl::tabText(int index) const
{
    const QAbstractButton *button = tabButton(index);
    return button ? button->text() : QString();
}

QWidget *PageControl::widget(int index) const
{
    // The stack holds the scroll areas, callers want the sheet inside. An index out of range gives
    // null all the way through.
    const auto *scroll = qobject_cast<const QScrollArea *>(m_stack->widget(index));
    return scroll ? scroll->widget() : nullptr;
}

int PageControl::currentIndex() const { return m_stack->currentIndex(); }

void PageControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    // The button comes first, so whoever hears currentChanged already finds the right tab checked.
    if (QAbstractButton *button = tabButton(index))
        button->setChecked(true);
    m_stack->setCurrentIndex(index);
}

QAbstractButton *PageControl::tabButton(int index) const { return m_group->button(index); }

} // namespace ovra::widgets
