/*
 * Takes the user from a splash picture to a pledge, then to the first registered main window, and
 * afterwards decides when the program ends. Picture and pledge are two pages of one stacked
 * layout; a click or TimerSplash turns from the first to the second. Hiding the form starts
 * TimerClose, whose ticks prune the shared MainWindowList and close this form once the list is
 * empty, which emits closed(). The form therefore stays alive, hidden, while the main windows are
 * in use.
 */
#include "TFormSplash.h"

#include "DateEditTexts.h"
#include "Dialogs.h"
#include "MainWindowList.h"
#include "PledgePicture.h"
#include "TGlobalData.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QSvgRenderer>
#include <QVBoxLayout>

// Stands outside the namespaces because Q_INIT_RESOURCE declares an external function, which would
// otherwise be looked up inside ovra::shell and fail to link.
static void initSplashResources() { Q_INIT_RESOURCE(shell); }

namespace ovra::shell {

namespace {
TFormSplash *g_splash = nullptr;

QPixmap splashPicture(QSize size)
{
    initSplashResources();
    QSvgRenderer renderer(QStringLiteral(":/splash.svg"));
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// An empty family keeps the application's default font. The size is in pixels, so it does not
// follow the screen's DPI.
QFont pledgeFont(bool bold, const QString &family = QString())
{
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPixelSize(19);
    font.setBold(bold);
    return font;
}

// Uses the widget's current size, so call it after resize(). On a free area of 1920 x 1080 at the
// origin, a 573 x 365 form goes to (959 - 286, 539 - 182) = (673, 357).
void centre(QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}
} // namespace

TFormSplash::TFormSplash(PledgePrinter printPledge)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_printPledge(std::move(printPledge))
{
    // FormCreate
    g_splash = this;
    setWindowTitle(TGlobalData::applicationTitle());
    // The list starts empty with this form, so a main window has to be registered after the form
    // is constructed; one added earlier would be forgotten here.
    MainWindowList::windows().clear();
    widgets::DateEditTexts::today = QStringLiteral("今天");
    widgets::DateEditTexts::clear = QStringLiteral("清空");
    widgets::DateEditTexts::invalidDate = QStringLiteral("您输入日期不正确");

    auto *stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Image1->setPixmap(splashPicture(QSize(573, 365)));
    // QLabel has no clicked signal, so the click on the picture is caught in eventFilter().
    Image1->installEventFilter(this);
    stack->addWidget(Image1);

    dxLayoutControl1 = new QScrollArea(this);
    dxLayoutControl1->setWidgetResizable(true);
    auto *view = new QWidget(dxLayoutControl1);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(16, 16, 16, 16);
    cxImage1 = new QLabel(view);
    cxImage1->setPixmap(QPixmap::fromImage(PledgePicture::render(PledgePicture::text())));
    cxImage1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cxImage1->setLineWidth(2);
    cxImage1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(cxImage1, 0, Qt::AlignHCenter);
    cxCheckBox1 = new QCheckBox(QStringLiteral("本人已阅读以上内容,并愿意遵守相关规定。"), view);
    cxCheckBox1->setFont(pledgeFont(true));
    cxCheckBox1->setChecked(true);
    column->addWidget(cxCheckBox1);
    cxLabel1 = new QLabel(QStringLiteral("（请被提名人阅读后打印该页，并签字确认。该签字页与提名书一并提交）"), view);
    cxLabel1->setFont(pledgeFont(false));
    cxLabel1->setWordWrap(true);
    column->addWidget(cxLabel1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cxButtonOK = new QPushButton(QStringLiteral("确定"), view);
    cxButtonOK->setFont(pledgeFont(true, QStringLiteral("宋体")));
    cxButtonOK->setMinimumSize(120, 40);
    cxButtonOK->setAutoDefault(true);
    buttons->addWidget(cxButtonOK);
    cxButtonPrint = new QPushButton(QStringLiteral("打印"), view);
    cxButtonPrint->setFont(pledgeFont(true, QStringLiteral("宋体")));
    cxButtonPrint->setMinimumSize(120, 40);
    cxButtonPrint->setAutoDefault(false);
    buttons->addSpacing(24);
    buttons->addWidget(cxButtonPrint);
    buttons->addStretch(1);
    column->addLayout(buttons);
    dxLayoutControl1->setWidget(view);
    stack->addWidget(dxLayoutControl1);
    stack->setCurrentWidget(Image1);

    // The button follows later changes of the box only. The box was ticked before this connection,
    // which agrees with the button's initial enabled state.
    connect(cxCheckBox1, &QCheckBox::toggled, cxButtonOK, &QPushButton::setEnabled);
    connect(cxButtonOK, &QPushButton::clicked, this, &TFormSplash::cxButtonOKClick);
    connect(cxButtonPrint, &QPushButton::clicked, this, &TFormSplash::cxButtonPrintClick);

    TimerSplash.setInterval(3000);
    TimerSplash.setSingleShot(true);
    connect(&TimerSplash, &QTimer::timeout, this, &TFormSplash::showPledge);
    TimerSplash.start();
    // Repeats every second once started, but is not started here: hideEvent() does that when the
    // form gives way to a main window.
    TimerClose.setInterval(1000);
    connect(&TimerClose, &QTimer::timeout, this, &TFormSplash::TimerCloseTimer);

    resize(573, 365);
    centre(this);
}

TFormSplash::~TFormSplash()
{
    if (g_splash == this)
        g_splash = nullptr;
}

TFormSplash *TFormSplash::instance() { return g_splash; }

bool TFormSplash::pledgeShown() const
{
    // The cast relies on the constructor having installed a QStackedLayout as this widget's
    // layout; replacing that layout means changing showPledge() as well.
    return static_cast<QStackedLayout *>(layout())->currentWidget() == dxLayoutControl1;
}

void TFormSplash::showPledge()
{
    static_cast<QStackedLayout *>(layout())->setCurrentWidget(dxLayoutControl1);
    resize(800, 500);
    centre(this);
    // After a click on the picture the three seconds may still be running; left alone, the timeout
    // would resize and centre the form a second time.
    TimerSplash.stop();
    cxButtonOK->setFocus(); // Enter confirms without scrolling to the button
}

// Hands over to the first window in the list that still exists. With none, the pledge stays on
// screen and nothing happens. Hiding starts TimerClose, but its first tick needs the event loop,
// and by then the main window is visible and so survives the pruning.
void TFormSplash::cxButtonOKClick()
{
    QWidget *main = nullptr;
    for (const auto &w : MainWindowList::windows())
        if (w) {
            main = w;
            break;
        }
    if (!main)
        return;
    hide();
    main->show();
    main->raise();
    main->activateWindow();
}

void TFormSplash::cxButtonPrintClick()
{
    if (!m_printPledge) {
        widgets::Dialogs::error(QStringLiteral("本程序没有打印功能，无法打印。"), this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PledgePrintOutcome result = m_printPledge();
    // The wait cursor goes before any message box opens, otherwise it would also cover the box the
    // user has to answer.
    QApplication::restoreOverrideCursor();
    if (!result.ok)
        widgets::Dialogs::error(result.errorText, this);
    else if (!result.shown) // no display for the word processor: say where the document is
        widgets::Dialogs::information(
            QStringLiteral("文档已保存为“%1”，请用文字处理软件打开并打印。").arg(QDir::toNativeSeparators(result.savedPath)),
            this);
    else
        letWindowsCover();
}

void TFormSplash::letWindowsCover()
{
    // Staying on top would hide the word processor's window with the pledge
    // just printed behind this form.
    if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    m_restacking = true; // changing the flags hides the window for a moment
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    // setWindowFlag() leaves the widget hidden, so it must be shown again before lower() can put
    // it behind the other windows.
    show();
    lower();
    m_restacking = false;
}

// Visible windows stay listed, hidden ones are deleted and destroyed ones dropped. With one of
// each, the list shrinks from three entries to one and the timer goes on; when that last window is
// hidden too, the next tick empties the list and closes the form.
void TFormSplash::TimerCloseTimer()
{
    // a modal loop may be running inside a hidden window (a question asked
    // while it closes): releasing the window now would free what that loop uses
    if (QApplication::activeModalWidget())
        return;
    auto &windows = MainWindowList::windows();
    QList<QPointer<QWidget>> visible;
    for (const auto &w : windows) {
        if (w && w->isVisible())
            visible.append(w);
        else if (w)
            w->deleteLater();
    }
    windows = visible;
    if (windows.isEmpty())
        close();
}

void TFormSplash::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Without this check, the brief hiding in letWindowsCover() would start TimerClose while the
    // main window is still waiting unshown, and the next tick would delete it as a hidden window.
    if (m_restacking)
        return;
    TimerSplash.stop();
    TimerClose.start();
}

void TFormSplash::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    TimerClose.stop();
    emit closed();
}

bool TFormSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        showPledge();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovra::shell
