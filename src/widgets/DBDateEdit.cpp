/*
 * Joins a line edit and a drop-down calendar into one editor for a date column. Typing only marks
 * the text as pending; flush() later parses it and then writes, clears or refuses it. A day picked
 * in the calendar goes through setDate(), which writes at once. Values coming from the column
 * arrive in show(), which drops pending text.
 */
#include "DBDateEdit.h"

#include "DateEditTexts.h"
#include "Dialogs.h"
#include "FieldLink.h"
#include "NullRule.h"
#include "PopupPlacement.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovra::widgets {

// Tries the patterns in order and returns an invalid date when none fits: "2024/3/5" is taken by
// yyyy/M/d, "20240305" by the last one, and "2024-2-30" by none.
static QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *f : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// A day is stored as its midnight; an invalid date becomes a null value, which is how clearing
// reaches the column.
static QVariant columnValue(const QDate &date) { return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant(); }

DBDateEdit::DBDateEdit(QWidget *parent)
    : QWidget(parent), DataEditor(this, [this](const QVariant &v) { show(v); })
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("年/月/日"));
    m_button = new QToolButton(this);
    m_button->setArrowType(Qt::DownArrow);
    // A click on the arrow leaves the focus in the line edit, so the click itself does not end the
    // editing.
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_edit, 1);
    fitDate();
    row->addWidget(m_button);
    setFocusProxy(m_edit);

    connect(m_button, &QToolButton::clicked, this, &DBDateEdit::showPopup);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::editingFinished, this, &DBDateEdit::flush);
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        // Saved at the first keystroke only; later ones would save the true set just below, and a
        // refusal could not restore the earlier state.
        if (!m_typed)
            m_modifiedBefore = fieldLink()->editModified();
        m_typed = true;
        fieldLink()->setEditModified(true);
    });
}

void DBDateEdit::buildPopup()
{
    if (m_popup)
        return;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(m_popup);
    column->setContentsMargins(2, 2, 2, 2);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(true);
    column->addWidget(m_calendar);
    auto *buttons = new QHBoxLayout;
    m_today = new QPushButton(DateEditTexts::today, m_popup);
    m_clear = new QPushButton(DateEditTexts::clear, m_popup);
    // Applies what setButtonsVisible() was given before the popup existed.
    m_today->setVisible(m_showToday);
    m_clear->setVisible(m_showClear);
    buttons->addWidget(m_today);
    buttons->addStretch(1);
    buttons->addWidget(m_clear);
    column->addLayout(buttons);
    // a click, or Enter on the day chosen with the arrow keys
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(m_calendar, signal, this, [this](QDate d) {
            m_popup->hide();
            setDate(d);
        });
    connect(m_today, &QPushButton::clicked, this, [this] {
        m_popup->hide();
        setDate(QDate::currentDate());
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_popup->hide();
        setDate(QDate());
    });
}

QCalendarWidget *DBDateEdit::calendar()
{
    buildPopup();
    return m_calendar;
}

void DBDateEdit::setButtonsVisible(bool today, bool clear)
{
    m_showToday = today;
    m_showClear = clear;
    if (m_popup) {
        m_today->setVisible(today);
        m_clear->setVisible(clear);
    }
}

void DBDateEdit::show(const QVariant &value)
{
    QDate date;
    if (!db::NullRule::isNull(value)) {
        const QString text = value.toString();
        // Other forms fall back to their first ten characters: "2024-03-05T00:00:00.000" fails
        // this pattern, but "2024-03-05" then parses.
        date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
        if (!date.isValid())
            date = parseDate(text.left(10));
    }
    // Without this a later flush() would treat the value just shown as typed text and write it
    // back.
    m_typed = false;
    m_edit->setText(date.isValid() ? date.toString(format()) : QString());
}

QDate DBDateEdit::date() const { return parseDate(m_edit->text()); }
QString DBDateEdit::text() const { return m_edit->text(); }
QString DBDateEdit::displayText() const { return m_edit->text(); }

void DBDateEdit::setDate(const QDate &date)
{
    // Pending typing is overruled by the new date, so the next editingFinished has nothing to
    // write.
    m_typed = false;
    m_edit->setText(date.isValid() ? date.toString(format()) : QString());
    writeUser(columnValue(date));
}

void DBDateEdit::setText(const QString &text)
{
    // QLineEdit::setText() does not emit textEdited, so the bookkeeping of that handler is
    // repeated here before flushing.
    m_edit->setText(text);
    if (!m_typed)
        m_modifiedBefore = fieldLink()->editModified();
    m_typed = true;
    fieldLink()->setEditModified(true);
    flush();
}

bool DBDateEdit::flush()
{
    if (!m_typed || showing())
        return true;
    // Reset before anything is written or shown: if the message below takes the focus and
    // editingFinished fires again, the nested call returns at the check above.
    m_typed = false;
    const QString text = m_edit->text().trimmed();
    const QDate d = parseDate(text);
    // An empty box is a valid entry and writes null; "2024/13/1" goes on to the two cases below.
    if (text.isEmpty() || d.isValid())
        return writeUser(columnValue(d));
    if (m_invalidClears) {
        m_edit->clear(); // no valid date: the value is empty, not a guess
        return writeUser(QVariant());
    }
    // refused: the box shows the stored value again before the message takes the focus
    FieldLink *link = fieldLink();
    link->redisplay();
    // Goes back to the flag from before the typing, so edits made earlier still count and the
    // refused text does not.
    link->setEditModified(m_modifiedBefore);
    Dialogs::warning(DateEditTexts::invalidDate, this);
    return false;
}

void DBDateEdit::showPopup()
{
    buildPopup();
    // Runs before the date is read, so a callback that changes the box or the buttons still
    // affects this opening.
    if (m_initPopup)
        m_initPopup();
    const QDate d = date();
    // Selecting a day in code emits neither clicked nor activated, so opening the calendar writes
    // nothing.
    m_calendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    PopupPlacement::show(m_popup, this);
    m_calendar->setFocus();
}

bool DBDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt+F4 is left out because it commonly closes the window.
        if ((key->key() == Qt::Key_F4 && !(key->modifiers() & Qt::AltModifier)) ||
            (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            showPopup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DBDateEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitDate();
}

// the box never narrower than a whole date in its own font
void DBDateEdit::fitDate()
{
    // Sample text, text margins, the frame on both sides and 12 spare pixels: a 70 px text with no
    // margins and a 2 px frame gives 70 + 4 + 12 = 86.
    const QMargins margins = m_edit->textMargins();
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + margins.left() +
                            margins.right() + 2 * m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12);
}

} // namespace ovra::widgets
