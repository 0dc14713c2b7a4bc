#pragma once
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QAbstractButton;

namespace ovra::widgets {

class FlowLayout;

// Sheets with a tab strip that wraps onto as many lines as its width needs,
// so every tab stays in sight (no scroll arrows). Ctrl+PgDn / Ctrl+PgUp (or
// Ctrl+Tab / Ctrl+Shift+Tab) go to the next or previous sheet.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
    int addTab(QWidget *sheet, const QString &caption);
    int count() const;
    QString tabText(int index) const;
    QWidget *widget(int index) const;
    int indexOf(const QWidget *sheetOrContent) const; // -1 when not on a sheet
    int currentIndex() const;
    void setCurrentIndex(int index);
    QAbstractButton *tabButton(int index) const;
    QWidget *tabStrip() const { return m_strip; }

signals:
    void currentChanged(int index);

private:
    QWidget *m_strip;
    FlowLayout *m_flow;
    QButtonGroup *m_group;
    QStackedWidget *m_stack;
};

} // namespace ovra::widgets
