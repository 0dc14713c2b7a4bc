/*
 * Gives the fixed names of a package's tables, except for the child tables, whose names and order
 * come from CandidateTables.
 */
#include "PackageTables.h"

#include "CandidateTables.h"

namespace ovra::exchange {

QString PackageTables::settings() { return QStringLiteral("下发系统设置"); }
QString PackageTables::candidates() { return QStringLiteral("候选人"); }
QString PackageTables::department() { return QStringLiteral("遴选单位信息"); }
QString PackageTables::committee() { return QStringLiteral("遴选委员会"); }
QString PackageTables::committeeMembers() { return QStringLiteral("遴选委员会成员"); }

QStringList PackageTables::committeeTables() { return {department(), committee(), committeeMembers()}; }

QStringList PackageTables::children()
{
    // Built on the first call and then shared; importCandidate copies a candidate's child rows in
    // this order, so a change in exportedChildren() changes the import too.
    static const QStringList list = [] {
        QStringList l;
        for (const nomination::CandidateTable *t : nomination::CandidateTables::exportedChildren())
            l << t->table;
        return l;
    }();
    return list;
}

QStringList PackageTables::all()
{
    return QStringList{settings()} + committeeTables() + QStringList{candidates()} + children();
}

} // namespace ovra::exchange
