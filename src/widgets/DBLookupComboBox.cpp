/*
 * Fills a combo box from a record set and translates between the bound key and the chosen entry.
 * fill turns each row into an item with its text, its key and its joined columns, then has showKey
 * choose the entry of the bound value again. showKey also serves the values that arrive through
 * the DataEditor base, while a pick by the user writes the item's key. Both raise m_showing while
 * they change the box, and the pick handler writes nothing meanwhile.
 */
#include "DBLookupComboBox.h"

#include "Field.h"
#include "FieldLink.h"
#include "LookupKey.h"
#include "RecordSet.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace ovra::widgets {

namespace {
// Qt::UserRole itself holds the key, as addItem stores its data there.
constexpr int FullTextRole = Qt::UserRole + 1;
// The drop-down list shows every shown column of an entry.
class FullTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant full = index.data(FullTextRole);
        if (full.isValid())
            option->text = full.toString();
    }
};
} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent), DataEditor(this, [this](const QVariant &v) { showKey(v); })
{
    setEditable(false);
    // the width comes from the layout, not from the longest entry of the list
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_showing)
            writeUser(index < 0 ? QVariant() : itemData(index));
    });
}

void DBLookupComboBox::setListSource(db::RecordSet *list, const QString &keyField, const QStringList &listFields)
{
    m_list = list;
    m_keyField = keyField;
    m_listFields = listFields;
    fill();
    if (list)
        connect(list, &db::RecordSet::rowsReset, this, &DBLookupComboBox::fill, Qt::UniqueConnection);
}

void DBLookupComboBox::setDisplayField(const QString &field)
{
    m_displayField = field;
    view()->setItemDelegate(new FullTextDelegate(view()));
    // The item texts depend on the display field, so the entries are built anew.
    fill();
}

void DBLookupComboBox::fill()
{
    m_showing = true;
    clear();
    if (m_list && m_list->isActive()) {
        // read the rows by index: the list's current row belongs to others
        const int key = m_list->columnIndex(m_keyField);
        std::vector<int> shown;
        for (const QString &f : m_listFields)
            shown.push_back(m_list->columnIndex(f));
        // Below 0 there is no display column, and the entry itself shows the joined text.
        const int display = m_displayField.isEmpty() ? -1 : m_list->columnIndex(m_displayField);
        for (int r = 0; r < m_list->recordCount(); ++r) {
            QStringList parts;
            for (int c : shown)
                if (c >= 0)
                    parts << m_list->valueAt(r, c).toString();
            const QString full = parts.join(QStringLiteral("  "));
            addItem(display >= 0 ? m_list->valueAt(r, display).toString() : full, m_list->valueAt(r, key));
            setItemData(count() - 1, full, FullTextRole);
        }
    }
    m_showing = false;
    // clear dropped the chosen entry, and adding to an empty box chooses the first one, so the
    // bound value is looked up again; without a match nothing is chosen.
    showKey(fieldLink()->read());
}

void DBLookupComboBox::showKey(const QVariant &key)
{
    m_showing = true;
    int index = -1;
    // Both sides are compared in the form LookupKey gives. A null form chooses nothing, even if an
    // entry has a null key too; with duplicate keys the first entry wins.
    const QString wanted = db::LookupKey::of(key);
    if (!wanted.isNull())
        for (int i = 0; i < count(); ++i)
            if (db::LookupKey::of(itemData(i)) == wanted) {
                index = i;
                break;
            }
    setCurrentIndex(index);
    m_showing = false;
}

QVariant DBLookupComboBox::currentKey() const { return currentIndex() < 0 ? QVariant() : itemData(currentIndex()); }

QString DBLookupComboBox::displayText() const { return currentText(); }

} // namespace ovra::widgets
