#pragma once
#include <QDateTime>
#include <QList>

namespace ovra::nomination {

// Which dated backups to keep: the last few, the newest of each day for a
// while, and always the newest sound one, whatever its age.
class BackupRetention {
public:
    struct Item {
        QDateTime time;
        bool sound = false;
    };
    BackupRetention(int keepLast, int keepDays);
    int keepLast() const { return m_keepLast; }
    int keepDays() const { return m_keepDays; }
    // indexes into `items` (any order) of the backups to remove at `now`
    QList<int> toRemove(const QList<Item> &items, const QDateTime &now) const;

private:
    int m_keepLast;
    int m_keepDays;
};

} // namespace ovra::nomination
