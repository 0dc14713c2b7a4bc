/*
 * Picks the backups to delete by marking those to keep: three rules walk one newest-first order,
 * each only adding marks, and the unmarked indexes are returned. No file is touched here.
 */
#include "BackupRetention.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace ovra::nomination {

// At least one backup is kept whatever is passed; keepDays 0 turns the daily rule off.
BackupRetention::BackupRetention(int keepLast, int keepDays)
    : m_keepLast(std::max(1, keepLast)), m_keepDays(std::max(0, keepDays))
{
}

QList<int> BackupRetention::toRemove(const QList<Item> &items, const QDateTime &now) const
{
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return items[a].time > items[b].time; });

    QList<bool> keep(items.size(), false);
    for (int i = 0; i < order.size() && i < m_keepLast; ++i)
        keep[order[i]] = true;
    // per day of the last keepDays days: the newest sound one, else the newest
    const QDate today = now.date();
    QHash<QDate, int> ofDay;
    for (const int i : order) {
        const QDate day = items[i].time.date();
        const qint64 age = day.daysTo(today);
        // With keepDays 7, ages 0 (today) to 6 count; future days are left to the other rules.
        if (age < 0 || age >= m_keepDays)
            continue;
        const auto found = ofDay.constFind(day);
        // Newest comes first, so a later item replaces the day's choice only when it is sound and
        // that choice is not.
        if (found == ofDay.constEnd() || (!items[*found].sound && items[i].sound))
            ofDay.insert(day, i);
    }
    for (const int i : std::as_const(ofDay))
        keep[i] = true;
    for (const int i : order)
        if (items[i].sound) {
            keep[i] = true;
            break;
        }

    QList<int> removed;
    for (const int i : order)
        if (!keep[i])
            removed << i;
    return removed;
}

} // namespace ovra::nomination
