/*
 * Builds the SQL text by which the papers read a candidate; nothing is run here. Rows are read by
 * column name, so the aliases are a contract with the code that fills the papers, and renaming one
 * means changing its reader too. Two small helpers produce the null-proof fragments from which the
 * longer printed sentences are joined inside the statement. Values from outside enter only through
 * :ID, while column names and labels are literals of this code.
 */
#include "PaperStatements.h"

namespace ovra::printing {

namespace {
// "IIf(Len(Trim(c))>0, 'label' + c)" inside a chain of "&": empty when the
// column is null or blank, else the label and the value.
QString optional(const char *column, const char *label)
{
    // With the column 排名 and the label ，排名： a value of 3 gives ，排名：3. For null the length test is
    // not true, IIf gives null and IFNULL turns it into an empty text, so the label vanishes with
    // the value. The label stands between single quotes in the SQL and must not contain one.
    return QStringLiteral("IFNULL(IIf(Len(Trim(%1))>0, '%2' || %1), '')")
        .arg(QString::fromUtf8(column), QString::fromUtf8(label));
}
// "a & b": null counts as empty.
QString amp(const char *column) { return QStringLiteral("IFNULL(%1, '')").arg(QString::fromUtf8(column)); }

// LEFT JOIN keeps the candidate's row when a lookup ID is null or unknown; only the looked-up name
// is then null. ID must be qualified in the condition, since the joined tables have a column of
// that name too.
const char *kCandidateJoins = "  FROM 候选人\n"
                              "  LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID\n"
                              "  LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID\n"
                              "  LEFT JOIN 字典学部 ON 候选人.拟提名学部ID = 字典学部.ID\n"
                              "  LEFT JOIN 视图省市部委 ON 候选人.遴选部门ID = 视图省市部委.ID\n"
                              " WHERE 候选人.ID = :ID";
} // namespace

QString PaperStatements::candidateHeader()
{
    return QStringLiteral("SELECT 姓名, 提名渠道ID FROM 候选人 WHERE ID = :ID");
}

QString PaperStatements::coverCandidate(int channel)
{
    // Only the alias differs; the value is 字典职称.名称 in both cases. CoverPaper::fill chooses the
    // column it reads by the same channel test, so the two must stay in step.
    const QString title = channel == 1 ? QStringLiteral("技术职务") : QStringLiteral("技术职称");
    return QStringLiteral("SELECT 候选人.*, 字典职称.名称 AS %1, 字典学科.名称 AS 学科名称, 字典学部.名称 AS 拟提名学部,\n"
                          "       视图省市部委.名称 AS 遴选部门\n")
               .arg(title) +
           QString::fromUtf8(kCandidateJoins);
}

// Only the columns a paper prints: the row also holds the photograph and the
// achievements document, which would be read for nothing.
QString PaperStatements::coverSecrecy()
{
    return QStringLiteral("SELECT 单位附件密级, 单位密级时限 FROM 候选人补充信息 WHERE 候选人ID = :ID");
}

QString PaperStatements::selectionOpinion()
{
    return QStringLiteral("SELECT 遴选部门意见 FROM 候选人补充信息 WHERE 候选人ID = :ID");
}

QString PaperStatements::coverAcademicians()
{
    // This is an inner join, so a nomination whose academician is not found gives no row.
    // academicianOpinions, by contrast, keeps such a row with a null name.
    return QStringLiteral("SELECT 院士.姓名 AS 院 FROM 候选人提名院士, 院士\n"
                          " WHERE 候选人提名院士.候选人ID = :ID AND 院士.ID = 候选人提名院士.提名院士ID\n"
                          " ORDER BY 候选人提名院士.序号");
}

QString PaperStatements::personalCandidate()
{
    // The country and region dictionaries are each joined twice, once for the birthplace and once
    // for the ancestral home, and need separate aliases to be told apart. As all joins are LEFT
    // JOINs, a missing entry leaves its name null and does not lose the candidate.
    return QStringLiteral(
        "SELECT 候选人.*, 字典学科.名称 AS 学科名称, 字典民族.名称 AS 民族, 字典职称.名称 AS 技术职称,\n"
        "       字典国家出生地.名称 AS 出生地国家, 字典国家籍贯.名称 AS 籍贯国家,\n"
        "       字典省市出生地.名称 AS 出生地省市, 字典省市籍贯.名称 AS 籍贯省市,\n"
        "       字典提名渠道.名称 AS 提名渠道, 视图省市部委.名称 AS 遴选部门\n"
        "  FROM 候选人\n"
        "  LEFT JOIN 字典国家 AS 字典国家出生地 ON 候选人.出生地国家ID = 字典国家出生地.ID\n"
        "  LEFT JOIN 字典学科 ON 候选人.学科ID = 字典学科.ID\n"
        "  LEFT JOIN 字典国家 AS 字典国家籍贯 ON 候选人.籍贯国家ID = 字典国家籍贯.ID\n"
        "  LEFT JOIN 字典省市地区 AS 字典省市出生地 ON 候选人.出生地省市ID = 字典省市出生地.ID\n"
        "  LEFT JOIN 字典省市地区 AS 字典省市籍贯 ON 候选人.籍贯省市ID = 字典省市籍贯.ID\n"
        "  LEFT JOIN 字典民族 ON 候选人.民族ID = 字典民族.ID\n"
        "  LEFT JOIN 字典提名渠道 ON 候选人.提名渠道ID = 字典提名渠道.ID\n"
        "  LEFT JOIN 字典职称 ON 候选人.技术职称ID = 字典职称.ID\n"
        "  LEFT JOIN 视图省市部委 ON 候选人.遴选部门ID = 视图省市部委.ID\n"
        " WHERE 候选人.ID = :ID");
}

QString PaperStatements::currentParties()
{
    // A party counts as current when its end date is null or the text 至今; one with a real end date
    // is left out.
    return QStringLiteral("SELECT 党派名称 FROM 候选人所属党派\n"
                          " WHERE 候选人ID = :ID AND (截止日期 IS NULL OR 截止日期 = '至今')\n"
                          " ORDER BY 序号");
}

QString PaperStatements::contact()
{
    // Ordered by ID, so that a reader taking only the first row gets the oldest ID each time
    // instead of an arbitrary row.
    return QStringLiteral("SELECT * FROM 候选人联系信息 WHERE 候选人ID = :ID ORDER BY ID");
}

QString PaperStatements::workUnit()
{
    // The order names the table because the joined dictionaries have an ID as well.
    return QStringLiteral("SELECT 候选人工作单位.*, 字典国家.名称 AS 单位国家, 字典省市地区.名称 AS 单位省市,\n"
                          "       视图省市部委.名称 AS 所属部门\n"
                          "  FROM 候选人工作单位\n"
                          "  LEFT JOIN 字典国家 ON 候选人工作单位.国家ID = 字典国家.ID\n"
                          "  LEFT JOIN 字典省市地区 ON 候选人工作单位.省市ID = 字典省市地区.ID\n"
                          "  LEFT JOIN 视图省市部委 ON 候选人工作单位.所属部门ID = 视图省市部委.ID\n"
                          " WHERE 候选人ID = :ID ORDER BY 候选人工作单位.ID");
}

QString PaperStatements::education()
{
    // A null on one side does not erase the period: a start of 2001 without an end gives 2001-,
    // where a plain || would give null. The hyphen stays even when both sides are null.
    return QStringLiteral("SELECT 候选人主要学历.*, %1 || '-' || %2 AS 起止年月, 字典学位.名称 AS 学位\n"
                          "  FROM 候选人主要学历\n"
                          "  LEFT JOIN 字典学位 ON 候选人主要学历.学位ID = 字典学位.ID\n"
                          " WHERE 候选人ID = :ID ORDER BY 候选人主要学历.序号")
        .arg(amp("开始年月"), amp("结束年月"));
}

QString PaperStatements::career()
{
    // 职务职称 has three parts with fixed slashes: without an administrative post, with 研究员 as
    // technical post and 教授 from the dictionary, it reads /研究员/教授. The dictionary entry （手工填写） is
    // replaced by the text in 职称其他, and a missing title gives an empty last part.
    return QStringLiteral("SELECT 候选人主要经历.*, %1 || '-' || %2 AS 起止年月, 候选人主要经历.单位 AS 工作单位,\n"
                          "       %3 || '/' || %4 || '/' ||\n"
                          "       IFNULL(IIf(字典职称.名称 = '（手工填写）', 候选人主要经历.职称其他, 字典职称.名称), '') AS 职务职称\n"
                          "  FROM 候选人主要经历\n"
                          "  LEFT JOIN 字典职称 ON 候选人主要经历.职称ID = 字典职称.ID\n"
                          " WHERE 候选人ID = :ID ORDER BY 候选人主要经历.序号")
        .arg(amp("开始年月"), amp("结束年月"), amp("候选人主要经历.行政职务"), amp("候选人主要经历.技术职务"));
}

QString PaperStatements::partTimePosts()
{
    // The organisation and the post are given a second name here, 团体名称 and 兼职职称, beside the
    // table's own columns.
    return QStringLiteral("SELECT 候选人主要兼职.*, %1 || '-' || %2 AS 起止年月, 单位名称 AS 团体名称, 职务 AS 兼职职称\n"
                          "  FROM 候选人主要兼职\n"
                          " WHERE 候选人ID = :ID ORDER BY 序号")
        .arg(amp("开始年月"), amp("结束年月"));
}

QString PaperStatements::awards()
{
    // Each optional part brings its own leading comma, so a missing one leaves no gap. The name 甲,
    // no category, the grade 一等奖, rank 2, the year 2010 and nothing more give 甲，一等奖，排名：2，2010年。
    return QStringLiteral("SELECT 候选人科技奖项.*,\n"
                          "       %1 || %2 || %3 || %4 || '，' || %5 || '年' || %6 || %7 || '。' AS 基本信息,\n"
                          "       主要贡献 AS 作用贡献\n"
                          "  FROM 候选人科技奖项\n"
                          " WHERE 候选人ID = :ID ORDER BY 序号")
        .arg(amp("奖项名称"), optional("获奖类别", "，"), optional("获奖等级", "，"), optional("排名", "，排名："),
             amp("获奖年份"), optional("证书号码", "，证书号码："), optional("主要合作者", "，主要合作者："));
}

QString PaperStatements::patents()
{
    // Here the year follows the name directly and the optional parts come after it: 乙 of 2015 with
    // the type 发明 and nothing else gives 乙，2015年，专利类型：发明。
    return QStringLiteral("SELECT 候选人发明专利.*,\n"
                          "       %1 || '，' || %2 || '年' || %3 || %4 || %5 || %6 || %7 || '。' AS 基本信息,\n"
                          "       主要贡献 AS 作用贡献\n"
                          "  FROM 候选人发明专利\n"
                          " WHERE 候选人ID = :ID ORDER BY 序号")
        .arg(amp("名称"), amp("年份"), optional("专利类型", "，专利类型："), optional("专利号", "，专利号："),
             optional("发明人", "，发明（设计）人："), optional("排名", "，排名："), optional("主要合作者", "，主要合作者："));
}

QString PaperStatements::publications()
{
    // The corresponding-author test compares with the text 是, not a column.
    return QStringLiteral("SELECT %1 || '，' || %2 || '年' || %3 ||\n"
                          "       IFNULL(IIf(Trim(通讯作者) = '是', '，是通讯作者'), '') || %4 || %5 || '。' AS 基本信息,\n"
                          "       主要贡献 AS 作用贡献\n"
                          "  FROM 候选人论文专著\n"
                          " WHERE 候选人ID = :ID ORDER BY 序号")
        .arg(amp("著作名称"), amp("发表年份"), optional("排名", "，排名："), optional("主要合作者", "，主要合作者："),
             optional("发表刊物", "，发表刊物（出版社）："));
}

QString PaperStatements::achievements()
{
    // The contribution gets the alias 作用贡献, as in the awards, patents and publications.
    return QStringLiteral("SELECT 成果简介 AS 简介, 个人主要贡献 AS 作用贡献\n"
                          "  FROM 候选人主要成果\n"
                          " WHERE 候选人ID = :ID ORDER BY 序号");
}

QString PaperStatements::achievementsDocument()
{
    // The document is fetched by a statement of its own, so reading the other supplementary
    // columns does not load it.
    return QStringLiteral("SELECT 主要成就文档 FROM 候选人补充信息 WHERE 候选人ID = :ID");
}

QString PaperStatements::unitReview()
{
    return QStringLiteral("SELECT 单位附件册数, 单位附件密级, 单位审核意见, 单位审核意见条形码\n"
                          "  FROM 候选人补充信息 WHERE 候选人ID = :ID");
}

QString PaperStatements::academicianOpinions()
{
    // LEFT JOIN keeps an opinion even when its academician is not found; the name is then null.
    // The order is that of the nominations, as in coverAcademicians.
    return QStringLiteral("SELECT 院士.姓名 AS 姓名, 候选人提名院士.提名院士意见 AS 意见\n"
                          "  FROM 候选人提名院士\n"
                          "  LEFT JOIN 院士 ON 院士.ID = 候选人提名院士.提名院士ID\n"
                          " WHERE 候选人提名院士.候选人ID = :ID\n"
                          " ORDER BY 候选人提名院士.序号");
}

QString PaperStatements::recommendation()
{
    return QStringLiteral("SELECT 推荐单位意见, 推荐单位意见条形码 FROM 候选人补充信息 WHERE 候选人ID = :ID");
}

QString PaperStatements::selectionVoters()
{
    // A candidate without a committee still gives a row, with his own votes and a null 投票人数.
    return QStringLiteral("SELECT 遴选委员会.投票人数, 候选人.遴选得票数\n"
                          "  FROM 候选人\n"
                          "  LEFT JOIN 遴选委员会 ON 候选人.遴选委员会UUID = 遴选委员会.遴选委员会UUID\n"
                          " WHERE 候选人.ID = :ID");
}

// The group includes the candidate himself. For an empty group text NULLIF gives null, and IN
// (NULL) is true for no row, so candidates who merely share an empty text are not listed together.
// Equal votes are ordered by name, which needs the PINYIN collation to be known on the connection.
QString PaperStatements::selectionVotes()
{
    // An unassigned candidate (no group, also an empty text) has no group
    // mates; names order as Chinese readers expect.
    return QStringLiteral("SELECT 候选人.姓名, 候选人.遴选得票数\n"
                          "  FROM 候选人\n"
                          " WHERE 候选人.遴选委员会UUID IN (SELECT NULLIF(遴选委员会UUID, '') FROM 候选人 WHERE ID = :ID)\n"
                          " ORDER BY 候选人.遴选得票数 DESC, 候选人.姓名 COLLATE PINYIN");
}

// The outer condition picks the members of the candidate's own committee. The inner LEFT JOIN
// keeps a member whose title is not in the dictionary, with 职务 null, and the hand-typed title is
// delivered beside it as 职务其他.
QString PaperStatements::selectionMembers()
{
    // The members' order lives inside the derived table, so it is named there.
    return QStringLiteral("SELECT 新表.姓名 AS 姓名, 新表.工作单位 AS 工作单位, 新表.职务 AS 职务,\n"
                          "       新表.技术职称其他 AS 职务其他\n"
                          "  FROM (SELECT 遴选委员会成员.*, 字典职称.名称 AS 职务\n"
                          "          FROM 遴选委员会成员\n"
                          "          LEFT JOIN 字典职称 ON 遴选委员会成员.技术职称ID = 字典职称.ID) AS 新表,\n"
                          "       候选人\n"
                          " WHERE 候选人.遴选委员会UUID = 新表.遴选委员会UUID AND 候选人.ID = :ID\n"
                          " ORDER BY 新表.序号");
}

} // namespace ovra::printing
