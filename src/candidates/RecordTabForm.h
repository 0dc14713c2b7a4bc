#pragma once
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "GridColumn.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace ovra::db {
class RecordSet;
}
namespace ovra::widgets {
class DBComboBox;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBPopupEdit;
class DBSpinEdit;
class DBTextEdit;
class DataSource;
} // namespace ovra::widgets

namespace ovra::candidates {

class TBaseTab;

// Lays out the editing part of a tab: captioned fields in two columns under
// an optional list (grid, "序号*" and the four list commands), all bound to
// one data source.
class RecordTabForm {
public:
    RecordTabForm(TBaseTab *tab, QWidget *parent, widgets::DataSource *source);

    // the read-only grid of the rows, "序号*" and the list command buttons
    widgets::DBGrid *addList(std::vector<widgets::GridColumn> columns);

    // captioned fields side by side (2 unless set)
    void setPairsPerRow(int pairs) { m_pairs = pairs; }
    // the next field starts a new row
    void breakRow() { newRow(); }

    // once the tab's data sources are bound: the grid shows the rows, and the
    // captions of the columns the table requires get their "*"
    void bound();

    widgets::DBTextEdit *text(const QString &caption, const QString &field, bool wide = false);
    widgets::DBComboBox *list(const QString &caption, const QString &field, const QStringList &items, bool editable);
    // the current year down to 1949, more may be typed
    widgets::DBComboBox *years(const QString &caption, const QString &field);
    widgets::DBLookupComboBox *lookup(const QString &caption, const QString &field, db::RecordSet *list,
                                      const QString &shown);
    widgets::DBPopupEdit *month(const QString &caption, const QString &field, bool untilNow);
    widgets::DBMemo *memo(const QString &caption, const QString &field, int maxLength);
    // a caption and any widget; a wide one takes the whole row
    QLabel *add(const QString &caption, QWidget *editor, bool wide = false);
    void note(const QString &text);
    // a line of text above what follows (before addList: over the list)
    QLabel *heading(const QString &text, bool bold = true);

    widgets::DBSpinEdit *number() const { return m_number; }
    widgets::DataSource *source() const { return m_source; }

    // `field` and its caption show exactly while `box` shows "（手工填写）" (or `marker`)
    static void showWhileManual(QComboBox *box, QWidget *field, const QString &marker = QStringLiteral("（手工填写）"));
    static QLabel *captionOf(QWidget *field);
    // grid widths are given in pixels of the classic layout; the grid counts digits
    static int chars(int pixels) { return pixels / 8; }
    // "第一", "第二" … up to `last` in Chinese numerals
    static QStringList ordinals(int last);

private:
    void newRow();
    TBaseTab *m_tab;
    QWidget *m_parent;
    widgets::DataSource *m_source;
    QVBoxLayout *m_layout;
    QGridLayout *m_fields;
    widgets::DBSpinEdit *m_number = nullptr;
    widgets::DBGrid *m_grid = nullptr;
    std::vector<widgets::GridColumn> m_columns;
    std::vector<std::pair<QWidget *, QString>> m_fieldColumns; // each bound field with its column
    int m_row = 0;
    int m_column = 0;
    int m_pairs = 2;
};

} // namespace ovra::candidates
