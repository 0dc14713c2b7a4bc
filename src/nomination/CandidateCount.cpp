/*
 * Answers from one count query and turns a DbError into -1 as well, so 0 means no undeleted
 * candidate was counted.
 */
#include "CandidateCount.h"

#include "Connection.h"
#include "DbError.h"

namespace ovra::nomination {

int CandidateCount::of(db::Connection &connection)
{
    try {
        if (!connection.tableExists(QStringLiteral("候选人")))
            return -1;
        return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除 = '否'")).toInt();
    } catch (const db::DbError &) {
        return -1;
    }
}

} // namespace ovra::nomination
