/*
 * Relays the signals of one record set, so the set can be swapped while bound controls stay
 * connected to this object.
 */
#include "DataSource.h"

#include "RecordSet.h"

namespace ovra::widgets {

DataSource::DataSource(db::RecordSet *set, QObject *parent) : QObject(parent) { setDataSet(set); }

void DataSource::setDataSet(db::RecordSet *set)
{
    for (const auto &c : m_connections)
        disconnect(c);
    // The old handles are dropped, so the next swap disconnects only the current set.
    m_connections.clear();
    m_set = set;
    if (set) {
        m_connections << connect(set, &db::RecordSet::rowMoved, this, &DataSource::dataChanged)
                      << connect(set, &db::RecordSet::rowsReset, this, &DataSource::dataChanged)
                      << connect(set, &db::RecordSet::stateChanged, this, &DataSource::stateChanged)
                      << connect(set, &db::RecordSet::fieldChanged, this, &DataSource::fieldChanged);
    }
    // Sent for a null set too.
    emit dataChanged();
}

} // namespace ovra::widgets
