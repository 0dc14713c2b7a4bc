#include "CandidateTables.h"

#include "Schema.h"

#include <algorithm>

namespace ovra::db {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }

std::vector<const CandidateTable *> ranked(int CandidateTable::*rank)
{
    std::vector<const CandidateTable *> out;
    for (const CandidateTable &t : CandidateTables::all())
        if (t.*rank > 0)
            out.push_back(&t);
    std::sort(out.begin(), out.end(), [rank](const auto *a, const auto *b) { return a->*rank < b->*rank; });
    return out;
}
} // namespace

// A table's row limit, required columns and caption are the schema's.
static CandidateTable entry(const char *name, const char *setName, const char *key, CandidateTable::Shape shape,
                            int exportRank, int wipeRank)
{
    CandidateTable table;
    table.table = u(name);
    table.setName = u(setName);
    table.key = u(key);
    table.shape = shape;
    table.exportRank = exportRank;
    table.wipeRank = wipeRank;
    const SchemaTable *source = Schema::delivered().table(table.table);
    if (!source)
        return table;
    switch (table.shape) {
    case CandidateTable::Master:
    case CandidateTable::Companion:
        table.rowLimit = 1;
        break;
    case CandidateTable::List:
        table.rowLimit = source->rowLimit;
        break;
    case CandidateTable::Unused:
        table.rowLimit = 0;
        break;
    }
    for (const SchemaColumn &column : source->columns)
        if (column.required)
            table.required << column.name;
    table.caption = source->caption;
    return table;
}

const std::vector<CandidateTable> &CandidateTables::all()
{
    using T = CandidateTable;
    static const std::vector<CandidateTable> tables = [] {
        std::vector<CandidateTable> out = {
            entry("候选人所属党派", "CDSParty", "ID", T::List, 8, 9),
            entry("候选人主要学历", "CDSSchoolRecord", "ID", T::List, 13, 13),
            entry("候选人主要经历", "CDSExperience", "ID", T::List, 12, 12),
            entry("候选人主要兼职", "CDSPartTimeJob", "ID", T::List, 11, 14),
            entry("候选人科技奖项", "CDSPrize", "ID", T::List, 4, 4),
            entry("候选人发明专利", "CDSPatent", "ID", T::List, 2, 2),
            entry("候选人论文专著", "CDSPaper", "ID", T::List, 6, 6),
            entry("候选人主要成果", "CDSFruit", "ID", T::List, 10, 11),
            entry("候选人", "CDSCandidate", "ID", T::Master, 0, 15),
            entry("候选人补充信息", "CDSExtraInfo", "候选人ID", T::Companion, 1, 1),
            entry("候选人工作单位", "CDSCompany", "ID", T::Companion, 3, 3),
            entry("候选人联系信息", "CDSContact", "ID", T::Companion, 5, 5),
            entry("候选人社会职务", "CDSSocietyJob", "ID", T::List, 7, 8),
            entry("候选人提名院士", "CDSAcadList", "ID", T::List, 9, 10),
            entry("候选人海外经历", "CDSAbroad", "ID", T::List, 0, 0),
            entry("候选人人大政协", "", "ID", T::Unused, 0, 7),
        };
        return out;
    }();
    return tables;
}

std::vector<const CandidateTable *> CandidateTables::editorSets()
{
    std::vector<const CandidateTable *> out;
    for (const CandidateTable &t : all())
        if (!t.setName.isEmpty())
            out.push_back(&t);
    return out;
}

std::vector<const CandidateTable *> CandidateTables::companions()
{
    std::vector<const CandidateTable *> out;
    for (const CandidateTable &t : all())
        if (t.shape == CandidateTable::Companion)
            out.push_back(&t);
    return out;
}

std::vector<const CandidateTable *> CandidateTables::exportedChildren() { return ranked(&CandidateTable::exportRank); }

std::vector<const CandidateTable *> CandidateTables::wipeOrder() { return ranked(&CandidateTable::wipeRank); }

const CandidateTable *CandidateTables::find(const QString &table)
{
    for (const CandidateTable &t : all())
        if (t.table == table)
            return &t;
    return nullptr;
}

const CandidateTable *CandidateTables::bySet(const QString &setName)
{
    for (const CandidateTable &t : all())
        if (!setName.isEmpty() && t.setName == setName)
            return &t;
    return nullptr;
}

} // namespace ovra::db
