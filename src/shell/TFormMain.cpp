#include "TFormMain.h"

#include "AppError.h"
#include "ErrorReporter.h"
#include "IconLists.h"
#include "InstallationConfig.h"
#include "MainWindowList.h"
#include "NavigationBar.h"
#include "PageRegistry.h"
#include "ProgramVersion.h"
#include "SettingValue.h"
#include "TBasePage.h"
#include "TGlobalData.h"
#include "NominatingChannel.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QMap>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ovra::shell {

namespace {
// The window constructed last; the destructor clears it only if it still points to the window
// being destroyed.
TFormMain *g_main = nullptr;
constexpr char kPageProperty[] = "ovraPage";

// The page area's layout. A page whose layout wraps (the editor's tab strip)
// answers a height for each width, and the scroll area would take that
// preferred height as the least it may give, scrolling pages that fit: the
// page gets the viewport's height, down to its minimum, and lays out its
// wrapping rows inside it.
class PageAreaLayout : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    bool hasHeightForWidth() const override { return false; }
};

QFont songti(int pixels)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixels);
    return font;
}
} // namespace

TFormMain::TFormMain(QWidget *parent) : QWidget(parent)
{
    // FormCreate
    MainWindowList::RegisterMainWindow(this);
    g_main = this;
    setWindowTitle(TGlobalData::applicationTitle());
    QFont windowFont(QStringLiteral("新宋体"));
    windowFont.setPixelSize(16);
    setFont(windowFont);
    resize(defaultSize());
    setMinimumSize(minimumWindowSize());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    auto *left = new QVBoxLayout;
    dxNavBarMain = new widgets::NavigationBar(this);
    dxNavBarMain->setFixedWidth(150);
    left->addWidget(dxNavBarMain, 1);

    const InstallationConfig config = InstallationConfig::current();
    LabelInfo1 = new QLabel(QStringLiteral("中国澄川院增选工作办公室"), this);
    LabelInfo2 = new QLabel(config.officeAddress(), this);
    LabelInfo3 = new QLabel(QStringLiteral("邮政编码：") + config.officePostalCode() + QStringLiteral("  ") +
                                    ProgramVersion::windowTag(), this);
    LabelInfo3->setToolTip(ProgramVersion::summary());
    for (QLabel *label : {LabelInfo1, LabelInfo2, LabelInfo3}) {
        label->setFont(songti(12));
        label->setWordWrap(true);
        label->setFixedWidth(150);
        label->installEventFilter(this);
        left->addWidget(label);
    }
    root->addLayout(left);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    TabControlMain = new QTabBar(this);
    TabControlMain->setDocumentMode(true);
    TabControlMain->setExpanding(false);
    TabControlMain->setShape(QTabBar::TriangularNorth); // the cut corners
    // a page larger than the window scrolls inside it instead of growing it
    ScrollContent = new QScrollArea(this);
    ScrollContent->setFrameShape(QFrame::NoFrame);
    ScrollContent->setWidgetResizable(true);
    PanelContent = new QWidget(ScrollContent);
    auto *contentLayout = new PageAreaLayout(PanelContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    ScrollContent->setWidget(PanelContent);
    right->addWidget(TabControlMain);
    right->addWidget(ScrollContent, 1);
    root->addLayout(right, 1);

    // groups, then items, in registry order
    QMap<QString, int> groups;
    for (int i = 0; i < PageRegistry::count(); ++i) {
        const TPageInfo &info = PageRegistry::at(i);
        if (info.Parent == QLatin1String("TOP"))
            groups.insert(info.ID, dxNavBarMain->addGroup(info.Name, i));
    }
    for (int i = 0; i < PageRegistry::count(); ++i) {
        const TPageInfo &info = PageRegistry::at(i);
        if (info.Tag >= 0 && groups.contains(info.Parent))
            dxNavBarMain->addItem(groups.value(info.Parent), info.Name, widgets::IconLists::large(info.IconIndex), i);
    }
    dxNavBarMain->setBarFont(songti(14));

    connect(dxNavBarMain, &widgets::NavigationBar::linkClicked, this, &TFormMain::dxNavBarMainLinkClick);
    connect(TabControlMain, &QTabBar::currentChanged, this, [this] { TabControlMainChange(); });
    connect(TabControlMain, &QTabBar::tabCloseRequested, this, &TFormMain::TabControlMainCanClose);

    ShowPage(QStringLiteral("TOP"), true);
}

TFormMain::~TFormMain()
{
    if (g_main == this)
        g_main = nullptr;
}

TFormMain *TFormMain::instance() { return g_main; }

TBasePage *TFormMain::pageOfTab(int index) const
{
    if (index < 0 || index >= TabControlMain->count())
        return nullptr;
    // The cast holds because installPage() stores nothing but pages here; a tab without data gives
    // null.
    return static_cast<TBasePage *>(TabControlMain->tabData(index).value<QObject *>());
}

TBasePage *TFormMain::currentPage() const { return pageOfTab(TabControlMain->currentIndex()); }
int TFormMain::tabCount() const { return TabControlMain->count(); }
QString TFormMain::tabCaption(int index) const { return TabControlMain->tabText(index); }

TBasePage *TFormMain::createPage(const QString &id, int tag)
{
    TPageInfo *info = PageRegistry::find(id);
    if (!info)
        throw AppError(QStringLiteral("未找到页面: ") + id);
    // The page starts without a parent, so nothing in the window has changed if its construction
    // throws.
    return info->PageClass(nullptr, tag);
}

void TFormMain::placePage(TBasePage *page)
{
    page->setParent(PanelContent);
    PanelContent->layout()->addWidget(page);
    // Changing the parent hides a widget, so it has to be shown explicitly.
    page->show();
}

// Leaves the page's tab alone: until the caller removes the tab or gives it another page, its data
// still points to the page being released.
void TFormMain::discardPage(TBasePage *page)
{
    if (!page)
        return;
    // The page may be the one whose own command is running: it goes out of
    // view and input now, and is released once that command has returned.
    page->hide();
    page->setEnabled(false);
    PanelContent->layout()->removeWidget(page);
    page->deleteLater();
}

void TFormMain::installPage(TBasePage *page, const QString &caption, bool newTab)
{
    if (newTab || TabControlMain->count() == 0) {
        if (TBasePage *old = currentPage())
            old->hide(); // taken out of the panel; it stays with its tab
        placePage(page);
        // The first tab added to an empty bar becomes current at once. Unblocked, the signal would
        // run TabControlMainChange() before the tab had its page.
        const QSignalBlocker block(TabControlMain);
        const int index = TabControlMain->addTab(caption);
        TabControlMain->setTabData(index, QVariant::fromValue<QObject *>(page));
        TabControlMain->setCurrentIndex(index);
    } else {
        placePage(page);
        const int index = TabControlMain->currentIndex();
        TabControlMain->setTabText(index, caption);
        // Replaces the pointer to the page just discarded; the tab keeps its position.
        TabControlMain->setTabData(index, QVariant::fromValue<QObject *>(page));
    }
    // Called directly, since the signals were blocked or the index did not change.
    TabControlMainChange();
}

void TFormMain::ShowPage(const QString &id, bool newTab)
{
    TPageInfo *info = PageRegistry::find(id);
    if (!info)
        throw AppError(QStringLiteral("未找到页面: ") + id);
    TBasePage *old = newTab ? nullptr : currentPage();
    // A refusal ends the call silently, before the new page is created.
    if (old && !old->CloseQuery())
        return;
    // The position is taken before creation because RenamePage() changes the ID too; a later
    // search for the old ID could fail.
    const int entry = PageRegistry::indexOf(id);
    TBasePage *page = createPage(id, info->Tag);
    const QString caption = PageRegistry::at(entry).Name; // after creation: a page may rename its entry
    discardPage(old);
    installPage(page, caption, newTab);
}

// Takes the tag from the caller, such as a record's ID, where ShowPage() uses the registered one.
// It also replaces the current page without calling its CloseQuery().
void TFormMain::NewPage(const QString &id, int tag, bool newTab)
{
    TPageInfo *info = PageRegistry::find(id);
    if (!info)
        throw AppError(QStringLiteral("未找到页面: ") + id);
    const int entry = PageRegistry::indexOf(id);
    TBasePage *page = createPage(id, tag); // before the old page goes: a failure leaves it in place
    const QString caption = PageRegistry::at(entry).Name; // after creation: a page may rename its entry
    discardPage(newTab ? nullptr : currentPage());
    installPage(page, caption, newTab);
}

void TFormMain::ShowDialog(const QString &id)
{
    TPageInfo *info = PageRegistry::find(id);
    if (!info)
        throw AppError(QStringLiteral("未找到页面: ") + id);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("pageDialog"));
    // Read before the page exists, so a rename made by the page's constructor does not reach this
    // title.
    dialog.setWindowTitle(info->Name);
    dialog.setFont(font());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The dialog as direct parent is what makes inDialog() and closeDialog() work; it also
    // destroys the page when this function returns.
    TBasePage *page = info->PageClass(&dialog, 0);
    layout->addWidget(page);
    dialog.exec();
}

void TFormMain::ClosePage()
{
    const int index = TabControlMain->currentIndex();
    TBasePage *page = currentPage();
    // An empty bar has index -1; a page that refuses keeps its tab.
    if (index < 0 || (page && !page->CloseQuery()))
        return;
    discardPage(page);
    {
        // Removing the current tab selects a neighbour and would emit currentChanged; the update
        // below runs once instead, when the tab is gone.
        const QSignalBlocker block(TabControlMain);
        TabControlMain->removeTab(index);
    }
    TabControlMainChange();
}

// The close button may belong to a background tab, so the page comes from the index and not from
// currentPage().
void TFormMain::TabControlMainCanClose(int index)
{
    TBasePage *page = pageOfTab(index);
    if (page && !page->CloseQuery())
        return;
    discardPage(page);
    {
        const QSignalBlocker block(TabControlMain);
        TabControlMain->removeTab(index);
    }
    TabControlMainChange();
}

void TFormMain::TabControlMainChange()
{
    // The bar does not stay empty: closing the last tab opens TOP. That call comes back here
    // through installPage() with one tab, so the recursion ends there.
    if (TabControlMain->count() == 0) {
        ShowPage(QStringLiteral("TOP"), true);
        return;
    }
    TBasePage *current = currentPage();
    for (int i = 0; i < TabControlMain->count(); ++i)
        if (TBasePage *page = pageOfTab(i); page && page != current)
            page->hide();
    if (current)
        current->show();
    setWindowTitle(TGlobalData::applicationTitle() + QStringLiteral(" - ") +
                   TabControlMain->tabText(TabControlMain->currentIndex()));
    // A single tab gets no close button, since closing it would just bring up TOP again.
    TabControlMain->setTabsClosable(TabControlMain->count() >= 2);
}

void TFormMain::dxNavBarMainLinkClick(int itemTag)
{
    // Opening a page can throw AppError, for instance for an unknown ID, so the work runs through
    // the reporter instead of directly in the slot.
    widgets::ErrorReporter::run(
        [&] {
            const TPageInfo &info = PageRegistry::at(itemTag);
            if (info.ModalDialog)
                ShowDialog(info.ID);
            else
                ShowPage(info.ID, false);
        },
        this);
}

void TFormMain::UpdateInterfaceForUserChange()
{
    TGlobalData *data = TGlobalData::instance();
    const QString channel = data->ReadSetting(QStringLiteral("遴选部门类别ID"));
    const QString unit = data->ReadSetting(QStringLiteral("是否提名单位"));
    const bool academicianLike =
        channel == nomination::NominatingChannel::text(nomination::NominatingChannel::Academicians) ||
        unit == QLatin1String("1");
    for (int item = 0; item < dxNavBarMain->itemCount(); ++item) {
        const TPageUsages usage = PageRegistry::at(dxNavBarMain->itemTag(item)).Usage;
        const bool enabled = academicianLike
                                 ? usage.testAnyFlags(TPageUsage::puAny | TPageUsage::puAcad)
                                 : usage.testAnyFlags(TPageUsage::puAny | TPageUsage::puUnit | TPageUsage::puChoose);
        dxNavBarMain->setItemEnabled(item, enabled);
    }
}

void TFormMain::FormShow()
{
    TGlobalData *data = TGlobalData::instance();
    // A value above 0 means the choice has been made. Text that is no integer, empty text
    // included, throws from toInteger().
    if (SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门类别ID"))) > 0) {
        UpdateInterfaceForUserChange();
        return;
    }
    ShowDialog(QStringLiteral("系统设置"));
    // Read again because the dialog may have stored a choice; if it is still below 1, the program
    // is asked to end.
    if (SettingValue::toInteger(data->ReadSetting(QStringLiteral("遴选部门类别ID"))) < 1)
        emit applicationEndRequested();
}

void TFormMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Closing merely hides the window, so it can be shown again; the flag keeps the start check
    // from running twice.
    m_shownOnce = true;
    // after the window is up, so the first-start dialog stands in front of it
    QTimer::singleShot(0, this, [this] { widgets::ErrorReporter::run([this] { FormShow(); }, this); });
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // closing hides; the splash releases hidden main windows and ends the
    // program. Each page may first keep the window open (unsaved changes).
    event->ignore();
    for (int i = 0; i < TabControlMain->count(); ++i) {
        TBasePage *page = pageOfTab(i);
        if (!page)
            continue;
        if (i != TabControlMain->currentIndex())
            TabControlMain->setCurrentIndex(i); // the question is about what the user sees
        // The first refusal stops the round with that page in front. Pages asked earlier are still
        // open, as nothing is discarded here.
        if (!page->CloseQuery())
            return;
    }
    hide();
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == LabelInfo1 || watched == LabelInfo2 || watched == LabelInfo3)) {
        emit splashRequested();
        // The double-click counts as handled and does not reach the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ovra::shell
