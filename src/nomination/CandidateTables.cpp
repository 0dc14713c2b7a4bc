#include "CandidateTables.h"

#include <algorithm>

namespace ovra::db {

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
QStringList us(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << u(s);
    return out;
}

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

const std::vector<CandidateTable> &CandidateTables::all()
{
    using T = CandidateTable;
    static const std::vector<CandidateTable> tables = {
        {u("候选人所属党派"), u("CDSParty"), u("ID"), T::List, 100, us({"党派ID"}), 8, 9},
        {u("候选人主要学历"), u("CDSSchoolRecord"), u("ID"), T::List, 6, us({"学校"}), 13, 13},
        {u("候选人主要经历"), u("CDSExperience"), u("ID"), T::List, 10, us({"开始年月", "结束年月", "单位"}), 12, 12},
        {u("候选人主要兼职"), u("CDSPartTimeJob"), u("ID"), T::List, 6, us({"单位名称"}), 11, 14},
        {u("候选人科技奖项"), u("CDSPrize"), u("ID"), T::List, 6, us({"获奖年份", "奖项名称"}), 4, 4},
        {u("候选人发明专利"), u("CDSPatent"), u("ID"), T::List, 6, us({"年份", "名称", "专利号", "专利类型"}), 2, 2},
        {u("候选人论文专著"), u("CDSPaper"), u("ID"), T::List, 10, us({"发表年份", "著作名称"}), 6, 6},
        {u("候选人主要成果"), u("CDSFruit"), u("ID"), T::List, 5, {}, 10, 11},
        {u("候选人"), u("CDSCandidate"), u("ID"), T::Master, 1,
         us({"姓名", "证件类型", "证件号码", "出生日期", "拟提名学部ID"}), 0, 15},
        {u("候选人补充信息"), u("CDSExtraInfo"), u("候选人ID"), T::Companion, 1, {}, 1, 1},
        {u("候选人工作单位"), u("CDSCompany"), u("ID"), T::Companion, 1, {}, 3, 3},
        {u("候选人联系信息"), u("CDSContact"), u("ID"), T::Companion, 1, {}, 5, 5},
        {u("候选人社会职务"), u("CDSSocietyJob"), u("ID"), T::List, 5, us({"单位", "类别"}), 7, 8},
        // 提名院士ID is checked by the editor before posting, with its own message
        {u("候选人提名院士"), u("CDSAcadList"), u("ID"), T::List, 6, {}, 9, 10},
        {u("候选人海外经历"), u("CDSAbroad"), u("ID"), T::List, 0, us({"年限", "单位"}), 0, 0},
        {u("候选人人大政协"), {}, u("ID"), T::Unused, 0, {}, 0, 7},
    };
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
