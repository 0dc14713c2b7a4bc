/*
 * Fills the list tables of one candidate with fixed sample content, so that pages showing them
 * have something to display. The statements run in array order on the given connection, all bound
 * to the same candidate ID. Inserts add the list rows, and two closing updates complete rows that
 * must already exist: for an unknown ID those would match nothing. The candidate therefore has to
 * be created first.
 */
#pragma once
#include "Connection.h"

#include <QString>

namespace ovra::test {

// One row in every list of candidate `id`, so that each list tab shows content.
inline void fillCandidateLists(db::Connection &c, int id)
{
    // Education gets two rows, numbered 1 and 2 in 序号, and the other lists one. The numbers are
    // fixed and existing rows are not looked for, so a second call for the same candidate would
    // try to insert the same numbers again.
    const char *rows[] = {
        "INSERT INTO 候选人所属党派 (候选人ID, 增选年度, 序号, 党派ID, 党派名称, 起始日期, 截止日期, 党内职务) "
        "VALUES (:ID, '2027', 1, 1, '中国共产党', '1988.6', '至今', '支部书记')",
        "INSERT INTO 候选人主要学历 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 国家ID, 学校, 专业) "
        "VALUES (:ID, '2027', 1, '1983.9', '1987.7', 1, '清华大学', '水利水电工程')",
        "INSERT INTO 候选人主要学历 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 国家ID, 学校, 专业) "
        "VALUES (:ID, '2027', 2, '1987.9', '1992.7', 1, '河海大学', '水工结构工程')",
        "INSERT INTO 候选人主要经历 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 国家ID, 单位, 行政职务, 技术职务) "
        "VALUES (:ID, '2027', 1, '1992.8', '至今', 1, '中国水利水电科学研究院', '副院长', '研究员')",
        "INSERT INTO 候选人主要兼职 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 单位名称, 职务) "
        "VALUES (:ID, '2027', 1, '2010.1', '至今', '中国水利学会', '副理事长')",
        "INSERT INTO 候选人社会职务 (候选人ID, 增选年度, 序号, 开始年月, 结束年月, 单位, 类别, 身份及职务) "
        "VALUES (:ID, '2027', 1, '2018.3', '2023.3', '政协', '全国', '委员')",
        "INSERT INTO 候选人科技奖项 (候选人ID, 增选年度, 序号, 获奖年份, 奖项名称, 获奖类别, 获奖等级, 排名, 主要贡献) "
        "VALUES (:ID, '2027', 1, '2015', '高坝抗震关键技术', '国家科技进步奖', '二等奖', '第一', '提出抗震设计方法并主持工程应用')",
        "INSERT INTO 候选人发明专利 (候选人ID, 增选年度, 序号, 年份, 名称, 专利类型, 专利号, 排名) "
        "VALUES (:ID, '2027', 1, '2012', '一种混凝土坝温控方法', '发明专利', 'ZL201210000001.X', '第一')",
        "INSERT INTO 候选人论文专著 (候选人ID, 增选年度, 序号, 发表年份, 著作名称, 发表刊物, 排名, 通讯作者) "
        "VALUES (:ID, '2027', 1, '2016', '高混凝土坝抗震分析', '水利学报', '第一', '是')",
        "INSERT INTO 候选人主要成果 (候选人ID, 增选年度, 序号, 成果简介, 个人主要贡献) "
        "VALUES (:ID, '2027', 1, '主持300米级高坝抗震设计', '技术负责人')",
        "INSERT INTO 候选人提名院士 (候选人ID, 增选年度, 序号, 提名院士所在学部ID, 提名院士ID, 提名院士意见) "
        "VALUES (:ID, '2027', 1, 1, 1, '同意提名')",
        "UPDATE 候选人 SET 机关干部='无', 军队干部='曾任某部总工程师', 学风道德='无', 党政处分='无' WHERE ID=:ID",
        "UPDATE 候选人补充信息 SET 单位附件密级='秘密', 单位密级时限='10', 单位审核意见='同意推荐', "
        "推荐单位意见='该同志长期从事高坝抗震研究' WHERE 候选人ID=:ID",
    };
    // The statements hold Chinese table and column names, so they are converted explicitly from
    // UTF-8. Each one uses :ID, which lets a single parameter map serve inserts and updates alike.
    for (const char *sql : rows)
        c.exec(QString::fromUtf8(sql), {{QStringLiteral("ID"), id}});
}

} // namespace ovra::test
