/*
 * Ties the parameter of a look-up query to one column of a data source's current row. Both signals
 * of the source lead to follow(), which does nothing until open() has been called and then runs
 * the query again if the value differs.
 */
#include "FollowingQuery.h"

#include "DataSource.h"
#include "LookupKey.h"
#include "RecordSet.h"

namespace ovra::candidates {

FollowingQuery::FollowingQuery(db::RecordSet *query, const QString &param, widgets::DataSource *source,
                               const QString &column, QObject *parent)
    : QObject(parent), m_query(query), m_param(param), m_source(source), m_column(column)
{
    connect(source, &widgets::DataSource::dataChanged, this, &FollowingQuery::follow);
    // Edits to other columns of the row are ignored.
    connect(source, &widgets::DataSource::fieldChanged, this, [this](int column) {
        const db::RecordSet *set = m_source->dataSet();
        if (set && set->columnIndex(m_column) == column)
            follow();
    });
}

QVariant FollowingQuery::current() const
{
    const db::RecordSet *set = m_source->dataSet();
    // Without a usable row or column the parameter becomes null.
    if (!set || !set->isActive() || set->isEmpty() || set->columnIndex(m_column) < 0)
        return QVariant();
    return set->value(m_column);
}

bool FollowingQuery::isOpen() const { return m_query->isActive(); }

void FollowingQuery::open()
{
    // Set before the early return, so a query that was already open is followed from now on too.
    m_wanted = true;
    if (m_query->isActive())
        return;
    m_query->setParam(m_param, current());
    m_query->open();
}

void FollowingQuery::follow()
{
    if (!m_wanted)
        return;
    const QVariant value = current();
    // Both sides are compared as look-up keys, and an equal key spares the query another run.
    if (m_query->isActive() && db::LookupKey::of(value) == db::LookupKey::of(m_query->param(m_param)))
        return;
    m_query->close();
    m_query->setParam(m_param, value);
    m_query->open();
}

} // namespace ovra::candidates
