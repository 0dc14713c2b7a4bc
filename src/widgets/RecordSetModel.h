#pragma once
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include "LookupIndex.h"
#include "RecordSet.h"

#include <memory>
#include <vector>

namespace ovra::widgets {

// A table over a record set's visible rows, with titles, dates
// shown as dates and looked-up columns.
class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordSetModel(db::RecordSet *set, std::vector<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Editable columns write to the row through the record set, which goes
    // into editing; a looked-up column takes the chosen list row's key.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    db::RecordSet *dataSet() const { return m_set; }
    const GridColumn &gridColumn(int i) const { return m_columns.at(size_t(i)); }
    QString displayText(int row, int column) const;

private:
    void reset();
    std::vector<GridColumn> m_columns;
    std::vector<int> m_sourceColumns;
    std::vector<std::unique_ptr<db::LookupIndex>> m_lookups; // one per looked-up column
    QPointer<db::RecordSet> m_set;
};

} // namespace ovra::widgets
