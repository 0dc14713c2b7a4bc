/*
 * Presents the rows of a record set as a table and writes edits back through it. reset works out
 * for each grid column its place in the set and its lookup index, in vectors parallel to the
 * column list; it runs at construction and whenever the set reports rowsReset. Reading goes
 * through displayText, while setData checks the input and then drives the set through move, edit
 * and write. The set is not owned, and the model has no rows once it is gone or inactive.
 */
#include "RecordSetModel.h"

#include "ConstraintText.h"
#include "Dialogs.h"
#include "ErrorReporter.h"
#include "Field.h"
#include "HalfWidth.h"
#include "RecordSet.h"

#include <QDateTime>

namespace ovra::widgets {

RecordSetModel::RecordSetModel(db::RecordSet *set, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_set(set)
{
    connect(set, &db::RecordSet::rowsReset, this, &RecordSetModel::reset);
    // setData sends no dataChanged of its own; a changed row is announced here, and a row number
    // outside the table is ignored.
    connect(set, &db::RecordSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    reset();
}

void RecordSetModel::reset()
{
    beginResetModel();
    m_sourceColumns.clear();
    m_lookups.clear();
    for (const GridColumn &c : m_columns) {
        // -1 marks a column whose field has no place in the set, or a set that is not active:
        // displayText then gives an empty text and flags withholds editing.
        m_sourceColumns.push_back(m_set && m_set->isActive() ? m_set->columnIndex(c.field) : -1);
        // the index follows its list: built on first use, again after the list changes
        m_lookups.push_back(c.lookupList ? std::make_unique<db::LookupIndex>(c.lookupList, c.lookupKey, c.lookupResult)
                                         : nullptr);
    }
    endResetModel();
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_set || !m_set->isActive() ? 0 : m_set->recordCount();
}

int RecordSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString RecordSetModel::displayText(int row, int column) const
{
    const int source = m_sourceColumns.at(size_t(column));
    if (source < 0)
        return {};
    const QVariant v = m_set->valueAt(row, source);
    // A computed column comes before the null test and the lookup, so its function also receives
    // nulls.
    if (const GridColumn &c = m_columns.at(size_t(column)); c.computed)
        return c.computed(v);
    if (v.isNull())
        return {};
    if (const db::LookupIndex *lookup = m_lookups[size_t(column)].get())
        return lookup->value(v).toString();
    if (m_set->column(source).kind == db::ColumnKind::DateTime) {
        // A time of exactly 00:00:00 is left out and only the day shown; 08:30:00 is shown in
        // full. Text that does not fit this pattern falls through and appears as stored.
        const QDateTime t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (t.isValid())
            return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                           : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(二进制)");
    return v.toString();
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // The drop-down needs the key itself to find its entry. Other columns are edited as the text
    // they show.
    if (role == Qt::EditRole && m_columns.at(size_t(index.column())).lookupList) {
        const int source = m_sourceColumns.at(size_t(index.column()));
        return source < 0 ? QVariant() : m_set->valueAt(index.row(), source);
    }
    return displayText(index.row(), index.column());
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && m_set && !m_set->readOnly() && m_columns.at(size_t(index.column())).editable &&
        m_sourceColumns.at(size_t(index.column())) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int source = m_sourceColumns.at(size_t(index.column()));
    const bool lookup = m_columns.at(size_t(index.column())).lookupList != nullptr;
    const QVariant before = m_set->valueAt(index.row(), source);
    // A typed column is compared with the text shown, which is what its editor started from:
    // leaving a date cell whose midnight was not displayed writes nothing. A key is compared with
    // the stored value, and for being null as well, so that clearing it counts as a change.
    if (lookup ? before == value && before.isNull() == value.isNull() : displayText(index.row(), index.column()) == value.toString())
        return false; // nothing typed or chosen: the row stays as it is
    QString text = value.toString();
    if (!lookup) {
        // refused here in the user's words, before the engine answers in its own
        const db::ColumnInfo &info = m_set->column(source);
        // a number typed with a Chinese input method is still that number
        if (info.kind == db::ColumnKind::Integer)
            text = db::HalfWidth::of(text);
        const QString caption = m_columns.at(size_t(index.column())).title;
        // The length is that of the converted text, the one that would be written.
        if (info.maxLength > 0 && text.size() > info.maxLength) {
            Dialogs::error(db::ConstraintText::tooLong(caption, info.maxLength));
            return false;
        }
        bool whole = false;
        // Only the success flag is used: "12.5" fails, " 12 " passes, and an empty text is let
        // through by the test below.
        text.trimmed().toLongLong(&whole);
        if (info.kind == db::ColumnKind::Integer && !text.trimmed().isEmpty() && !whole) {
            Dialogs::error(db::ConstraintText::notInteger(caption, value.toString()));
            return false;
        }
    }
    // The result of run becomes the answer to the view.
    return ErrorReporter::run([&] {
        // The write calls below take a column but no row, so the row must be the current one
        // first.
        if (m_set->currentIndex() != index.row())
            m_set->moveTo(index.row());
        // edit() is called from Browse only; a set already in another state takes the value as it
        // is.
        if (m_set->state() == db::DataSetState::Browse)
            m_set->edit();
        if (lookup)
            m_set->setValue(source, value);
        else
            m_set->field(source).setAsString(text);
    });
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.at(size_t(section)).title;
    // Row numbers in the vertical header start at 1.
    return section + 1;
}

} // namespace ovra::widgets
