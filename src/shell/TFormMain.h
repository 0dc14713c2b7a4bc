#pragma once
#include <QWidget>

class QLabel;
class QScrollArea;
class QTabBar;

namespace ovra::widgets {
class NavigationBar;
}

namespace ovra::shell {

class TBasePage;

// The main window: navigation bar on the left, one page tab on the right.
// Pages open other pages only through it, by registry ID and a tag.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    static TFormMain *instance();

    void ShowPage(const QString &id, bool newTab);
    void NewPage(const QString &id, int tag, bool newTab);
    void ShowDialog(const QString &id);
    void ClosePage();
    void UpdateInterfaceForUserChange();

    TBasePage *currentPage() const;
    int tabCount() const;
    QString tabCaption(int index) const;
    widgets::NavigationBar *navigationBar() const { return dxNavBarMain; }
    QScrollArea *pageArea() const { return ScrollContent; }

    // the window's default size, and the smallest at which every page works
    // (pages scroll inside it when they need more)
    static QSize defaultSize() { return {933, 700}; }
    static QSize minimumWindowSize() { return {880, 560}; } // the widest page, 新增候选人, fits across

signals:
    // the body chose no nominating channel at first start: the program ends
    void applicationEndRequested();
    void splashRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void dxNavBarMainLinkClick(int itemTag);
    void TabControlMainChange();
    void TabControlMainCanClose(int index);
    TBasePage *createPage(const QString &id, int tag);
    TBasePage *pageOfTab(int index) const;
    void placePage(TBasePage *page);
    void discardPage(TBasePage *page);
    void installPage(TBasePage *page, const QString &caption, bool newTab);


    widgets::NavigationBar *dxNavBarMain;
    QLabel *LabelInfo1;
    QLabel *LabelInfo2;
    QLabel *LabelInfo3;
    QTabBar *TabControlMain;
    QWidget *PanelContent;
    QScrollArea *ScrollContent; // a page smaller than its own minimum scrolls
    bool m_shownOnce = false;
};

} // namespace ovra::shell
