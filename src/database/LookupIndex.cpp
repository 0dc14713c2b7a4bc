/*
 * Answers key lookups from a hash that is filled by one pass over the list. The list's signals
 * only mark the hash as outdated; the next value() call rebuilds it, so a burst of changes costs
 * one rebuild.
 */
#include "LookupIndex.h"

#include "LookupKey.h"
#include "RecordSet.h"

namespace ovra::db {

LookupIndex::LookupIndex(RecordSet *list, QString keyColumn, QString resultColumn)
    : m_list(list), m_keyColumn(std::move(keyColumn)), m_resultColumn(std::move(resultColumn))
{
    if (list) {
        m_reset = QObject::connect(list, &RecordSet::rowsReset, [this] { invalidate(); });
        m_changed = QObject::connect(list, &RecordSet::rowChanged, [this](int) { invalidate(); });
    }
}

LookupIndex::~LookupIndex()
{
    // Both lambdas capture this, and the list may outlive the index, so the connections must end
    // here.
    QObject::disconnect(m_reset);
    QObject::disconnect(m_changed);
}

void LookupIndex::build() const
{
    m_values.clear();
    // Set before the early returns, so a missing column is not searched for again until the list
    // changes.
    m_built = true;
    if (!m_list || !m_list->isActive())
        return;
    const int key = m_list->columnIndex(m_keyColumn);
    const int result = m_list->columnIndex(m_resultColumn);
    if (key < 0 || result < 0)
        return;
    const int rows = m_list->recordCount();
    m_values.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QString k = LookupKey::of(m_list->valueAt(r, key));
        if (!k.isNull() && !m_values.contains(k)) // the first row with a key wins, as a scan would find it
            m_values.insert(k, m_list->valueAt(r, result));
    }
}

QVariant LookupIndex::value(const QVariant &key) const
{
    if (!m_list || !m_list->isActive())
        return {};
    if (!m_built)
        build();
    const QString k = LookupKey::of(key);
    return k.isNull() ? QVariant() : m_values.value(k);
}

} // namespace ovra::db
