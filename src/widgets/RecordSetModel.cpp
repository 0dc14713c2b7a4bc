#include "RecordSetModel.h"

#include "LookupKey.h"
#include "RecordSet.h"

#include <QDateTime>

namespace ovra::widgets {

RecordSetModel::RecordSetModel(db::RecordSet *set, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_set(set)
{
    connect(set, &db::RecordSet::rowsReset, this, &RecordSetModel::reset);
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
    m_lookups.assign(m_columns.size(), {});
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const GridColumn &c = m_columns[i];
        m_sourceColumns.push_back(m_set && m_set->isActive() ? m_set->columnIndex(c.field) : -1);
        if (c.lookupList && c.lookupList->isActive()) {
            const int key = c.lookupList->columnIndex(c.lookupKey);
            const int result = c.lookupList->columnIndex(c.lookupResult);
            for (int r = 0; key >= 0 && result >= 0 && r < c.lookupList->recordCount(); ++r)
                m_lookups[i].insert(db::LookupKey::of(c.lookupList->valueAt(r, key)),
                                    c.lookupList->valueAt(r, result).toString());
        }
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
    if (v.isNull())
        return {};
    if (m_columns[size_t(column)].lookupList)
        return m_lookups[size_t(column)].value(db::LookupKey::of(v));
    if (m_set->column(source).kind == db::ColumnKind::DateTime) {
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
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return displayText(index.row(), index.column());
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.at(size_t(section)).title;
    return section + 1;
}

} // namespace ovra::widgets
