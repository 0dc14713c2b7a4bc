/*
 * Writes a selecting department with its groups, members and candidates' committee data straight
 * into the database of the given global data. Settings come first, then the groups, then the
 * members, because each member row is built from its group's row. The candidates are updated last
 * and must already exist.
 */
#include "CommitteeFixture.h"

#include "Connection.h"
#include "TGlobalData.h"

namespace ovra::test {

const QString CommitteeFixture::defaultUuid = QStringLiteral("{0A0A0A0A-0000-4000-8000-000000000000}");
const QString CommitteeFixture::firstUuid = QStringLiteral("{0A0A0A0A-0000-4000-8000-000000000001}");

void CommitteeFixture::load(shell::TGlobalData &data, bool grouping)
{
    db::Connection &c = data.connection();
    data.WriteSetting(QStringLiteral("遴选部门ID"), QStringLiteral("82"));
    data.WriteSetting(QStringLiteral("是否分组"), grouping ? QStringLiteral("1") : QStringLiteral("0"));
    const QString group = QStringLiteral(
        "INSERT INTO 遴选委员会 (ID, 遴选委员会UUID, 增选年度, 遴选部门ID, 序号, 名称, 投票人数) "
        "VALUES (:id, :uuid, '2027', 82, :n, :name, :voters)");
    c.exec(group, {{"id", 10}, {"uuid", defaultUuid}, {"n", 0}, {"name", QStringLiteral("不分组")}, {"voters", 21}});
    const char *names[] = {"第一组", "第二组", "第三组", "第四组"};
    const int voters[] = {15, 11, 9, 7};
    // The first pass gives ID 11, number 1 and a UUID ending in 1, which is firstUuid. Changing
    // the pattern would separate the candidates from group 1.
    for (int i = 0; i < 4; ++i)
        c.exec(group, {{"id", 11 + i},
                       {"uuid", QStringLiteral("{0A0A0A0A-0000-4000-8000-00000000000%1}").arg(i + 1)},
                       {"n", i + 1},
                       {"name", QString::fromUtf8(names[i])},
                       {"voters", voters[i]}});
    // Takes the group's ID and UUID from its own row, so the two references cannot disagree. If
    // the group does not exist, the statement inserts nothing and reports no error.
    const QString member = QStringLiteral(
        "INSERT INTO 遴选委员会成员 (增选年度, 遴选委员会ID, 遴选委员会UUID, 序号, 姓名, 工作单位, 专业, 遴选委员会职务) "
        "SELECT '2027', ID, 遴选委员会UUID, :n, :name, :unit, :field, :role FROM 遴选委员会 WHERE ID = :group");
    struct Member {
        int group, n;
        const char *name, *unit, *field, *role;
    };
    for (const Member &m : {Member{10, 1, "韩立群", "澄川大学", "材料科学", "主任"}, Member{11, 1, "高文博", "澄川大学", "固体力学", "组长"},
                            Member{11, 2, "沈若兰", "澄川理工学院", "有机化学", "委员"}, Member{11, 3, "魏东来", "澄川医学院", "病理学", "委员"},
                            Member{12, 1, "程远航", "澄川农业大学", "作物遗传", "组长"}, Member{12, 2, "蒋书怡", "澄川大学", "应用数学", "委员"}})
        c.exec(member, {{"group", m.group}, {"n", m.n}, {"name", QString::fromUtf8(m.name)},
                        {"unit", QString::fromUtf8(m.unit)}, {"field", QString::fromUtf8(m.field)},
                        {"role", QString::fromUtf8(m.role)}});
    // This sets every candidate, so it has to run before the next statement, which gives candidate
    // 1 another head of its unit.
    c.exec(QStringLiteral("UPDATE 候选人 SET 遴选委员会UUID = :g, 推荐单位名称 = '澄川物理学会', 推荐单位负责人 = '周明'"),
           {{"g", grouping ? firstUuid : defaultUuid}});
    c.exec(QStringLiteral("UPDATE 候选人 SET 遴选得票数 = 12, 推荐单位负责人 = '钱立' WHERE ID = 1"));
    c.exec(QStringLiteral("UPDATE 候选人补充信息 SET 遴选部门意见 = '该候选人在凝聚态物理领域成果突出，同意提名。' WHERE 候选人ID = 1"));
}

} // namespace ovra::test
