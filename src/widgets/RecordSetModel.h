#pragma once
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include "RecordSet.h"

#include <vector>

namespace ovra::widgets {

// A read-only table over a record set's visible rows, with titles, dates
// shown as dates and looked-up columns.
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordSetModel(db::RecordSet *set, std::vector<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    db::RecordSet *dataSet() const { return m_set; }
    const GridColumn &gridColumn(int i) const { return m_columns.at(size_t(i)); }
    QString displayText(int row, int column) const;

private:
    void reset();
    std::vector<GridColumn> m_columns;
    std::vector<int> m_sourceColumns;
    std::vector<QHash<QString, QString>> m_lookups; // by db::LookupKey
    QPointer<db::RecordSet> m_set;
};

} // namespace ovra::widgets
