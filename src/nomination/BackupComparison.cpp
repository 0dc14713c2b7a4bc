/*
 * Loads the undeleted candidates of two databases into maps with the same form of key, then looks
 * up each map's keys in the other, so a key lands in at most one of the three lists. The report
 * words those lists as what a restore would bring back, take away or revert.
 */
#include "BackupComparison.h"

#include "Connection.h"
#include "Statement.h"

#include <QHash>

#include <map>

namespace ovra::nomination {

namespace {

using Candidate = BackupComparison::Candidate;

std::map<QString, Candidate> candidatesOf(db::Connection &c, bool today)
{
    std::map<QString, Candidate> result;
    // Without the table the map stays empty, so the other database's candidates all count as
    // present on one side only.
    if (!c.tableExists(QStringLiteral("候选人")))
        return result;
    db::Statement s(c, QStringLiteral("SELECT 候选人UUID, 证件号码, 姓名, 修改时间 FROM 候选人 WHERE 是否删除 = '否'"));
    while (s.step()) {
        Candidate x;
        x.uuid = s.value(0).toString();
        x.idNumber = s.value(1).toString();
        x.name = s.value(2).toString();
        (today ? x.todayChanged : x.backupChanged) = s.value(3).toString();
        // The prefixes keep a UUID and an ID number of equal text apart; upper case lets "12x" and
        // "12X" match.
        const QString key = !x.uuid.isEmpty() ? QStringLiteral("u:") + x.uuid : QStringLiteral("i:") + x.idNumber.toUpper();
        // emplace keeps the first row read for a key, so a repeated key is counted once.
        result.emplace(key, x);
    }
    return result;
}

QString line(const Candidate &c)
{
    QString text = c.name.isEmpty() ? QStringLiteral("（无姓名）") : c.name;
    if (!c.idNumber.isEmpty())
        text += QStringLiteral("（%1）").arg(c.idNumber);
    return text;
}

} // namespace

BackupComparison BackupComparison::of(db::Connection &today, db::Connection &backup)
{
    BackupComparison r;
    const auto now = candidatesOf(today, true);
    const auto then = candidatesOf(backup, false);
    r.todayCount = int(now.size());
    r.backupCount = int(then.size());
    for (const auto &[key, c] : then) {
        const auto found = now.find(key);
        if (found == now.end()) {
            r.onlyInBackup << c;
        } else if (found->second.todayChanged != c.backupChanged) {
            // The backup's row holds only its own time, so today's is added for text() to show
            // both; name and ID number stay those of the backup.
            Candidate both = c;
            both.todayChanged = found->second.todayChanged;
            r.changed << both;
        }
    }
    for (const auto &[key, c] : now)
        if (then.find(key) == then.end())
            r.onlyToday << c;
    return r;
}

QString BackupComparison::text(int perList) const
{
    QString text = QStringLiteral("备份中有 %1 名候选人，今天有 %2 名。").arg(backupCount).arg(todayCount);
    if (same())
        return text + QStringLiteral("\n备份中的候选人与今天的相同。");
    const auto list = [&](const QString &title, const QList<Candidate> &people, bool times) {
        if (people.isEmpty())
            return;
        text += QStringLiteral("\n%1：%2 人").arg(title).arg(people.size());
        for (int i = 0; i < people.size() && i < perList; ++i) {
            text += QStringLiteral("\n    ") + line(people[i]);
            if (times)
                text += QStringLiteral("  备份中修改于 %1，今天修改于 %2")
                            .arg(people[i].backupChanged.isEmpty() ? QStringLiteral("（未记录）") : people[i].backupChanged,
                                 people[i].todayChanged.isEmpty() ? QStringLiteral("（未记录）") : people[i].todayChanged);
        }
        // With perList 15 and 18 people, 15 are listed and this line reports the other 3.
        if (people.size() > perList)
            text += QStringLiteral("\n    ……另有 %1 人").arg(people.size() - perList);
    };
    list(QStringLiteral("恢复后将回来的（仅备份中有）"), onlyInBackup, false);
    list(QStringLiteral("恢复后将没有的（仅今天有）"), onlyToday, false);
    list(QStringLiteral("恢复后将回到备份时的内容（修改时间不同）"), changed, true);
    return text;
}

} // namespace ovra::nomination
