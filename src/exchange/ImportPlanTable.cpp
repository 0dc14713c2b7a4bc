#include "ImportPlanTable.h"

#include "Connection.h"
#include "ImportPlan.h"
#include "Statement.h"
#include "Transaction.h"

#include <QDateTime>
#include <QStringList>

namespace ovra::exchange {

namespace {
// to the minute: two times side by side in a narrow grid; a record that
// shows no time at all says so rather than leaving the cell blank
QString shortTime(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("不详");
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : text;
}
} // namespace

QString ImportPlanTable::name() { return QStringLiteral("temp.导入计划"); }

void ImportPlanTable::write(db::Connection &package, const ImportPlan &plan)
{
    package.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.导入计划;"
                                      "CREATE TEMP TABLE 导入计划 (候选人UUID TEXT PRIMARY KEY COLLATE NOCASE, "
                                      "导入方式 TEXT, 本地姓名 TEXT, 本地修改时间 TEXT, 修改时间 TEXT)"));
    db::Transaction transaction(package, db::Transaction::Mode::Deferred); // the package file takes no lock for writing
    db::Statement insert(package, QStringLiteral("INSERT OR IGNORE INTO temp.导入计划 VALUES (:U, :M, :N, :T, :P)"));
    for (const ImportPlan::Entry &e : plan.entries) {
        QStringList localTimes;
        for (const ImportPlan::Local &l : e.local)
            localTimes << shortTime(l.modified);
        insert.reset();
        insert.bindAll({{QStringLiteral("U"), e.candidate.uuid},
                        {QStringLiteral("M"), e.actionText()},
                        {QStringLiteral("N"), e.localNames()},
                        {QStringLiteral("T"), localTimes.join(QStringLiteral("、"))},
                        {QStringLiteral("P"), shortTime(e.candidate.modified)}});
        while (insert.step()) {
        }
    }
    transaction.commit();
}

} // namespace ovra::exchange
