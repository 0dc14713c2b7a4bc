/*
 * Builds the SQL that counts candidates per nominating unit and lists one unit's candidates.
 */
#include "NamedUnits.h"

namespace ovra::management {

QString NamedUnits::listSql()
{
    // A unit name with two different persons in charge gives two rows.
    return QStringLiteral("SELECT 推荐单位名称 AS 学术团体名称,\n推荐单位负责人 AS 学术团体负责人,\ncount(*) AS 候选人人数\n"
                          "FROM  候选人\nWHERE 是否删除= '否'\nGROUP BY 推荐单位名称,推荐单位负责人\n"
                          "ORDER BY 推荐单位名称 COLLATE PINYIN,推荐单位负责人 COLLATE PINYIN");
}

QString NamedUnits::candidatesSql()
{
    return QStringLiteral("SELECT  姓名,性别,出生日期 \nFROM 候选人\nWHERE 推荐单位名称 = :推荐单位名称\n"
                          "AND 推荐单位负责人 = :推荐单位负责人\nAND 是否删除 = '否'\nORDER BY 姓名 COLLATE PINYIN");
}

} // namespace ovra::management
