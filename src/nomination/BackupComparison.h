#pragma once
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::nomination {

// What a backup holds against the database of today, candidate by
// candidate (matched by 候选人UUID, else by 证件号码; those marked deleted
// count as absent): who only the backup has, who only today has, and who
// both have with another 修改时间.
struct BackupComparison {
    struct Candidate {
        QString uuid;
        QString idNumber;
        QString name;
        QString todayChanged;  // 修改时间 today
        QString backupChanged; // 修改时间 in the backup
    };
    QList<Candidate> onlyInBackup;
    QList<Candidate> onlyToday;
    QList<Candidate> changed;
    int todayCount = 0;
    int backupCount = 0;

    static BackupComparison of(db::Connection &today, db::Connection &backup);
    bool same() const { return onlyInBackup.isEmpty() && onlyToday.isEmpty() && changed.isEmpty(); }
    // for the question before a restore; at most `perList` names per list
    QString text(int perList = 15) const;
};

} // namespace ovra::nomination
