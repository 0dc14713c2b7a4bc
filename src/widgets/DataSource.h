#pragma once
#include <QObject>
#include <QPointer>

#include "RecordSet.h"


namespace ovra::widgets {

// What editors and grids bind to: one record set, followed through its
// signals so every bound control shows the current row.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(db::RecordSet *set = nullptr, QObject *parent = nullptr);
    void setDataSet(db::RecordSet *set);
    db::RecordSet *dataSet() const { return m_set; }

signals:
    void dataChanged();             // another row or new rows: every value may differ
    void stateChanged();            // editing began or ended
    void fieldChanged(int column);  // one value of the current row

private:
    QPointer<db::RecordSet> m_set;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace ovra::widgets
