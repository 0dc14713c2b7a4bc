/*
 * Builds a scrolling column of link buttons that report a click by the caller's tag. addGroup puts
 * a header and a body into the column and addItem fills a body, so a group must exist before its
 * items. Both return positions in two vectors that only grow, and the other public methods take
 * these positions, not tags. An item keeps its caption as given, while its button shows the
 * caption broken into lines by fitted. All colours come from one style sheet, which is chosen by
 * the palette and renewed when that changes.
 */
#include "NavigationBar.h"

#include "IconLists.h"

#include <QEvent>
#include <QRegularExpression>
#include <QScrollArea>
#include <QFontMetrics>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovra::widgets {

namespace {

// The bar's own blue look on a light palette; on a dark one the same shapes in
// the palette's colours, so the text stays readable.
QString styleFor(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so 128 parts light from dark: a white window (255) gets the
    // fixed blue colours, a dark grey one (50) the colours worked out below.
    if (palette.color(QPalette::Window).lightness() >= 128)
        return QStringLiteral(
            "#navContent { background: #eef2f8; }"
            "QToolButton[navHeader=\"true\"] { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #dfe8f5, stop:1 #c3d3ea);"
            " border: 1px solid #9fb4d3; border-radius: 3px; padding: 4px; font-weight: bold; color: #15395f; text-align: left; }"
            "QToolButton[navItem=\"true\"] { border: none; padding: 4px; color: #1b2a3a; }"
            "QToolButton[navItem=\"true\"]:hover { background: #d8e4f4; border-radius: 4px; }"
            "QToolButton[navItem=\"true\"]:disabled { color: #9aa3ad; }");
    const auto name = [&palette](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return palette.color(group, role).name();
    };
    const QColor button = palette.color(QPalette::Button);
    // The call of arg with all eight texts fills %1 to %8 in one pass and in the order listed, so
    // a new marker needs its colour at the same place in the list.
    return QStringLiteral(
               "#navContent { background: %1; }"
               "QToolButton[navHeader=\"true\"] { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 %2, stop:1 %3);"
               " border: 1px solid %4; border-radius: 3px; padding: 4px; font-weight: bold; color: %5; text-align: left; }"
               "QToolButton[navItem=\"true\"] { border: none; padding: 4px; color: %6; }"
               "QToolButton[navItem=\"true\"]:hover { background: %7; border-radius: 4px; }"
               "QToolButton[navItem=\"true\"]:disabled { color: %8; }")
        .arg(name(QPalette::Active, QPalette::Base), button.lighter(130).name(), button.name(),
             name(QPalette::Active, QPalette::Mid), name(QPalette::Active, QPalette::ButtonText),
             name(QPalette::Active, QPalette::WindowText), name(QPalette::Active, QPalette::Highlight),
             name(QPalette::Disabled, QPalette::WindowText));
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content takes the width of the view, which is why the horizontal scroll bar can stay
    // off; only the height may outgrow the bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::StyledPanel);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("navContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(2, 2, 2, 2);
    m_column->setSpacing(2);
    // This stretch stays the last entry of the column for good: addGroup relies on it when it
    // inserts at count() - 1.
    m_column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    followPalette();
}

void NavigationBar::followPalette()
{
    const QString sheet = styleFor(palette());
    if (sheet != styleSheet()) // a new sheet changes no palette of ours, but it is not set twice
        setStyleSheet(sheet);
}

void NavigationBar::changeEvent(QEvent *event)
{
    // A change between a light and a dark palette while the program runs arrives here; the
    // constructor's call covers just the palette in force at the start.
    if (event->type() == QEvent::PaletteChange)
        followPalette();
    QWidget::changeEvent(event);
}

int NavigationBar::addGroup(const QString &caption, int tag)
{
    auto *header = new QToolButton(this);
    header->setProperty("navHeader", true);
    header->setText(caption);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    header->setCheckable(true);
    header->setChecked(true);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 2, 0, 6);
    layout->setSpacing(2);
    // The checked state of the header is the fold state. Both start out open, so no first call is
    // needed to bring them into step.
    connect(header, &QToolButton::toggled, body, &QWidget::setVisible);
    const int index = int(m_groups.size());
    // before the stretch that keeps the groups at the top
    m_column->insertWidget(m_column->count() - 1, header);
    // With only the stretch present count() is 1 and the header went in at 0; now count() is 2, so
    // the body lands at 1, directly below its header.
    m_column->insertWidget(m_column->count() - 1, body);
    m_groups.push_back({header, body, layout, tag});
    return index;
}

int NavigationBar::addItem(int group, const QString &caption, const QIcon &icon, int tag)
{
    // The group is the number returned by addGroup. at() throws std::out_of_range for any other
    // number, before a button is made.
    Group &g = m_groups.at(size_t(group));
    auto *button = new QToolButton(g.body);
    button->setProperty("navItem", true);
    // Long captions are registered with runs of blanks where they break: the
    // bar is narrow, and a button wider than it would be cut off.
    button->setText(fitted(caption, button->fontMetrics()));
    // The tool tip shows the caption on one line, each run of blanks reduced to one.
    button->setToolTip(caption.simplified());
    button->setIcon(icon);
    button->setIconSize(QSize(IconLists::LargeSize, IconLists::LargeSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // never wider than the bar: a wide button would push the column sideways
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setAutoRaise(true);
    g.layout->addWidget(button);
    const int index = int(m_items.size());
    m_items.push_back({button, group, tag, caption});
    // The tag is copied into the lambda, so a click does not depend on the item's place in the
    // vector. Tags are not checked for duplicates: two items with the same tag send the same
    // signal.
    connect(button, &QToolButton::clicked, this, [this, tag] { emit linkClicked(tag); });
    return index;
}

QString NavigationBar::groupCaption(int group) const { return m_groups.at(size_t(group)).header->text(); }
int NavigationBar::itemTag(int item) const { return m_items.at(size_t(item)).tag; }
int NavigationBar::itemGroup(int item) const { return m_items.at(size_t(item)).group; }
QString NavigationBar::itemCaption(int item) const { return m_items.at(size_t(item)).caption; }
void NavigationBar::setItemEnabled(int item, bool enabled) { m_items.at(size_t(item)).button->setEnabled(enabled); }
// isEnabled also takes the parents into account: while the whole bar is disabled this is false
// even for an item that was enabled here.
bool NavigationBar::itemEnabled(int item) const { return m_items.at(size_t(item)).button->isEnabled(); }
QToolButton *NavigationBar::itemButton(int item) const { return m_items.at(size_t(item)).button; }

void NavigationBar::setBarFont(const QFont &font)
{
    for (auto &g : m_groups)
        g.header->setFont(font);
    for (auto &i : m_items) {
        // The font is set first, as the line breaks are measured with the button's own metrics.
        i.button->setFont(font);
        i.button->setText(fitted(i.caption, i.button->fontMetrics()));
    }
}

QString NavigationBar::fitted(const QString &caption, const QFontMetrics &metrics) const
{
    // the room of a button inside the bar: its padding, the group's margins and a scroll bar off
    const int room = (width() > 0 ? width() : 150) - 44;
    QStringList lines;
    // Two or more blanks are a wanted break, a single one is part of the text: "AB  CD E" gives
    // "AB" and "CD E".
    for (const QString &part : caption.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")))) {
        QString line;
        for (const QChar c : part) {
            // With a width of 150 the room is 106; at 12 pixels a character, eight take 96 and a
            // ninth would make 108, so it starts a new line. An empty line takes its first
            // character unmeasured, so a character wider than the room cannot leave empty lines
            // behind.
            if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > room) {
                // a closing bracket stays with what it closes
                if (c == QChar(0xFF09) || c == QChar(0x3001)) {
                    // The line may exceed the room by this character; the next one is measured
                    // against the longer line and breaks as usual.
                    line += c;
                    continue;
                }
                lines << line;
                line.clear();
            }
            line += c;
        }
        // The rest of each part is added even when empty, so an empty caption gives an empty text.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ovra::widgets
