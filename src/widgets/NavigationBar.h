#pragma once
#include <QIcon>
#include <QWidget>

class QFontMetrics;

#include <vector>

class QToolButton;
class QVBoxLayout;

namespace ovra::widgets {

// A column of groups, each a header and large-icon items below it. Items are
// enabled or disabled, never hidden. A header click folds its group.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    int addGroup(const QString &caption, int tag);
    int addItem(int group, const QString &caption, const QIcon &icon, int tag);

    int groupCount() const { return int(m_groups.size()); }
    QString groupCaption(int group) const;
    int itemCount() const { return int(m_items.size()); }
    int itemTag(int item) const;
    int itemGroup(int item) const;
    QString itemCaption(int item) const;
    void setItemEnabled(int item, bool enabled);
    bool itemEnabled(int item) const;
    QToolButton *itemButton(int item) const;
    void setBarFont(const QFont &font);

signals:
    void linkClicked(int itemTag);

protected:
    void changeEvent(QEvent *event) override;

private:
    void followPalette(); // the style sheet for the palette in force
    // the caption broken where the bar's blanks say, and wherever it is wider than the bar
    QString fitted(const QString &caption, const QFontMetrics &metrics) const;
    struct Group {
        QToolButton *header;
        QWidget *body;
        QVBoxLayout *layout;
        int tag;
    };
    struct Item {
        QToolButton *button;
        int group;
        int tag;
        QString caption; // as registered; the button may show it on several lines
    };
    std::vector<Group> m_groups;
    std::vector<Item> m_items;
    QVBoxLayout *m_column;
};

} // namespace ovra::widgets
