#include "CandidateWipe.h"

#include "BackupPolicy.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

namespace ovra::candidates {

const QStringList &CandidateWipe::statements()
{
    static const QStringList list = [] {
        QStringList l;
        // the committees first, then the candidate tables the catalog says to empty
        for (const char *table : {"遴选委员会成员", "遴选委员会", "遴选单位信息"})
            l << QStringLiteral("DELETE  FROM %1;").arg(QString::fromUtf8(table));
        for (const nomination::CandidateTable *t : nomination::CandidateTables::wipeOrder())
            l << QStringLiteral("DELETE  FROM %1;").arg(t->table);
        return l;
    }();
    return list;
}

QString CandidateWipe::run(db::Connection &connection)
{
    db::Transaction transaction(connection);
    // the state before the wipe, taken under the same write lock; without it nothing is wiped
    QString copy;
    try {
        copy = nomination::BackupPolicy::beforeStep(connection, QStringLiteral("删除全部数据之前"));
    } catch (const db::DbError &e) {
        throw db::DbError(e.message() + QStringLiteral("\n数据没有删除，本地数据没有改变。"), e.code());
    }
    for (const QString &sql : statements())
        connection.exec(sql);
    transaction.commit();
    return copy;
}

} // namespace ovra::candidates
