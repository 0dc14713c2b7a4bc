#include "CandidateWipe.h"

#include "Connection.h"
#include "Transaction.h"

namespace ovra::candidates {

const QStringList &CandidateWipe::statements()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char *table : {"遴选委员会成员", "遴选委员会", "遴选单位信息", "候选人补充信息", "候选人发明专利",
                                  "候选人工作单位", "候选人科技奖项", "候选人联系信息", "候选人论文专著", "候选人人大政协",
                                  "候选人社会职务", "候选人所属党派", "候选人提名院士", "候选人主要成果", "候选人主要经历",
                                  "候选人主要学历", "候选人主要兼职", "候选人"})
            l << QStringLiteral("DELETE  FROM %1;").arg(QString::fromUtf8(table));
        return l;
    }();
    return list;
}

void CandidateWipe::run(db::Connection &connection)
{
    db::Transaction transaction(connection);
    for (const QString &sql : statements())
        connection.exec(sql);
    transaction.commit();
}

} // namespace ovra::candidates
