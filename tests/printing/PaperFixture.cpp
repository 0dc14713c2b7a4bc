/*
 * Writes candidates with known contents straight into the test database, so that tests can compare
 * printed papers with literal text. CandidateFactory creates the base records; add then overwrites
 * the columns and lists the papers print, and addMaximal keeps most of what the factory produced.
 * The setters change one aspect of an existing candidate, and those for lists delete the old rows
 * first, so they can be called again with other data. Table and column names are quoted as
 * identifiers, and values passed in by callers are bound as parameters.
 */
#include "PaperFixture.h"

#include "CandidateFactory.h"
#include "Connection.h"

#include <QStringList>

namespace ovra::test {

PaperFixture::PaperFixture(db::Connection &connection) : m_connection(connection) {}

// Builds one INSERT from a column-to-value map. Two columns give "VALUES (:p0,:p1)" with
// parameters p0 and p1; names, marks and values stay aligned because all three are filled in the
// same pass. The map must not be empty, since the statement would then have no columns. A null
// QVariant is stored as NULL.
void PaperFixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList names, marks;
    QVariantMap params;
    int i = 0;
    for (auto it = values.begin(); it != values.end(); ++it, ++i) {
        names << db::Connection::quoteIdentifier(it.key());
        marks << QStringLiteral(":p%1").arg(i);
        params.insert(QStringLiteral("p%1").arg(i), it.value());
    }
    m_connection.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(db::Connection::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                      params);
}

// Changes one column of an existing record. In a table with several rows per candidate, all of
// them get the value.
void PaperFixture::set(qint64 id, const QString &table, const QString &column, const QVariant &value)
{
    // The main table is keyed by its own ID; the other tables refer to the candidate through
    // 候选人ID.
    const QString key = table == QStringLiteral("候选人") ? QStringLiteral("ID") : QStringLiteral("候选人ID");
    m_connection.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :id")
                          .arg(db::Connection::quoteIdentifier(table), db::Connection::quoteIdentifier(column), key),
                      {{QStringLiteral("v"), value}, {QStringLiteral("id"), id}});
}

void PaperFixture::clearList(qint64 id, const QString &table)
{
    m_connection.exec(QStringLiteral("DELETE FROM %1 WHERE 候选人ID = :id").arg(db::Connection::quoteIdentifier(table)),
                      {{QStringLiteral("id"), id}});
}

// Adds one row to a per-candidate list. The candidate, sequence number and year are inserted last,
// so they replace entries of the same name in the caller's map.
void PaperFixture::listRow(qint64 id, const QString &table, int seq, const QVariantMap &values)
{
    QVariantMap row = values;
    row.insert(QStringLiteral("候选人ID"), id);
    row.insert(QStringLiteral("序号"), seq);
    row.insert(QStringLiteral("增选年度"), QStringLiteral("2027"));
    insert(table, row);
}

// Leaves the list contents to the factory and fixes just what the papers depend on. The seed comes
// from the caller, unlike in add, which counts its own.
qint64 PaperFixture::addMaximal(int seed, int channel)
{
    CandidateFactory::Options options;
    options.channel = channel;
    options.blobSize = 64;
    const qint64 id = CandidateFactory(m_connection, options).add(seed, {{QStringLiteral("学风道德"), QStringLiteral("无")}});
    // a real document to paste, not random bytes
    set(id, QStringLiteral("候选人补充信息"), QStringLiteral("主要成就文档"), QVariant(QByteArray()));
    // Six academicians fill every slot of the opinions paper; candidates of other channels get
    // none.
    setAcademicians(id, channel == 1 ? 6 : 0);
    return id;
}

// Creates a candidate whose printed values are all known in advance. The expected strings in the
// paper tests are derived from these literals, so changing one here usually means changing tests
// as well.
qint64 PaperFixture::add(const QString &name, int channel)
{
    CandidateFactory::Options options;
    options.channel = channel;
    options.listRows = 1;
    // Each call takes the next seed, so several candidates can be added to one database from
    // different seeds.
    const int seed = m_seed++;
    const qint64 id = CandidateFactory(m_connection, options)
                          .add(seed, {{QStringLiteral("姓名"), name},
                                      {QStringLiteral("性别"), QStringLiteral("男")},
                                      {QStringLiteral("出生日期"), QStringLiteral("1965-03-08 00:00:00")},
                                      {QStringLiteral("民族ID"), 1},
                                      {QStringLiteral("籍贯国家ID"), 1},
                                      {QStringLiteral("籍贯省市ID"), 1},
                                      {QStringLiteral("籍贯地区"), QStringLiteral("东城区")},
                                      {QStringLiteral("出生地国家ID"), 1},
                                      {QStringLiteral("出生地省市ID"), 3},
                                      {QStringLiteral("出生地地区"), QStringLiteral("石家庄市")},
                                      {QStringLiteral("技术职称ID"), 1},
                                      {QStringLiteral("技术职称其他"), QStringLiteral("主任医师")},
                                      {QStringLiteral("学科ID"), 286},
                                      {QStringLiteral("专业专长"), QStringLiteral("肿瘤病理诊断")},
                                      {QStringLiteral("拟提名学部ID"), 1},
                                      {QStringLiteral("遴选部门ID"), 82},
                                      {QStringLiteral("推荐单位名称"), QStringLiteral("中国病理学会")},
                                      {QStringLiteral("澄川院提名历史"), QStringLiteral("2019,2021")},
                                      {QStringLiteral("溪岭院提名历史"), QStringLiteral("2023")},
                                      {QStringLiteral("学风道德"), QStringLiteral("无")},
                                      {QStringLiteral("机关干部"), QStringLiteral("无")},
                                      {QStringLiteral("军队干部"), QStringLiteral("无")},
                                      {QStringLiteral("党政处分"), QStringLiteral("无")},
                                      {QStringLiteral("遴选委员会UUID"), QVariant()},
                                      {QStringLiteral("遴选得票数"), QVariant()}});
    // These updates rely on the factory having created the rows already; an UPDATE that matches no
    // row changes nothing and leaves the factory's values out of the test unnoticed.
    m_connection.exec(
        QStringLiteral("UPDATE 候选人联系信息 SET 移动电话='13800001111', 固定电话='010-65123456', 传真='010-65123457',"
                       " 电子邮箱='candidate@example.cn' WHERE 候选人ID=:id"),
        {{QStringLiteral("id"), id}});
    m_connection.exec(
        QStringLiteral("UPDATE 候选人工作单位 SET 全称='北湖医学院附属肿瘤医院', 国家ID=1, 省市ID=1, 地区='朝阳区',"
                       " 通讯地址='潘家园南里17号', 邮编='100021', 电话='010-87788899', 行政职务='副院长',"
                       " 所属部门ID=62, 所属部门其他='国家卫生健康委员会' WHERE 候选人ID=:id"),
        {{QStringLiteral("id"), id}});
    // Default state for the unit papers: no attachments, nothing secret, no term and no
    // achievements document. The missing document is what makes the personal information paper
    // report its note until setAchievementsDocument supplies one.
    m_connection.exec(
        QStringLiteral("UPDATE 候选人补充信息 SET 单位附件册数='0', 单位附件密级='不涉密', 单位密级时限=NULL,"
                       " 主要成就文档=NULL, 单位审核意见='同意推荐。该同志政治立场坚定，学风严谨。',"
                       " 推荐单位意见='经学会常务理事会审议，同意推荐。', 遴选部门意见='经遴选委员会投票，同意提名。'"
                       " WHERE 候选人ID=:id"),
        {{QStringLiteral("id"), id}});

    // Education clears its own list. The six lists after it are emptied here so that the three
    // rows added below are the only ones and sequence numbers 1 to 3 are not used twice.
    setEducation(id, 2);
    clearList(id, QStringLiteral("候选人主要经历"));
    clearList(id, QStringLiteral("候选人主要兼职"));
    clearList(id, QStringLiteral("候选人科技奖项"));
    clearList(id, QStringLiteral("候选人发明专利"));
    clearList(id, QStringLiteral("候选人论文专著"));
    clearList(id, QStringLiteral("候选人主要成果"));
    // The three rows of each list differ on purpose in their edge cases: some columns are NULL,
    // blank or padded in one row and ordinary in the others, so a paper has to handle both in one
    // table.
    for (int k = 1; k <= 3; ++k) {
        // Periods follow on from each other: row 1 runs from 1995.9 to 2000.8, row 2 from 2000.9
        // to 2005.8, and row 3 from 2005.9 to 至今. Row 1 has no administrative post, and row 2
        // alone has title ID 37, the one whose free text is printed elsewhere.
        listRow(id, QStringLiteral("候选人主要经历"), k,
                {{QStringLiteral("开始年月"), QStringLiteral("%1.9").arg(1990 + 5 * k)},
                 {QStringLiteral("结束年月"), k == 3 ? QStringLiteral("至今") : QStringLiteral("%1.8").arg(1995 + 5 * k)},
                 {QStringLiteral("单位"), QStringLiteral("经历单位%1").arg(k)},
                 {QStringLiteral("行政职务"), k == 1 ? QVariant() : QVariant(QStringLiteral("主任"))},
                 {QStringLiteral("技术职务"), QStringLiteral("研究员")},
                 {QStringLiteral("职称ID"), k == 2 ? 37 : 1},
                 {QStringLiteral("职称其他"), QStringLiteral("首席专家")}});
        listRow(id, QStringLiteral("候选人主要兼职"), k,
                {{QStringLiteral("开始年月"), QStringLiteral("2010.1")},
                 {QStringLiteral("结束年月"), QStringLiteral("至今")},
                 {QStringLiteral("单位名称"), QStringLiteral("兼职团体%1").arg(k)},
                 {QStringLiteral("职务"), QStringLiteral("理事")}});
        // Row 1 has no category and row 2 a grade of two spaces, which is not the same as NULL for
        // code that tests only for null. The certificate number is NULL in all three rows.
        listRow(id, QStringLiteral("候选人科技奖项"), k,
                {{QStringLiteral("获奖年份"), QStringLiteral("%1").arg(2010 + k)},
                 {QStringLiteral("奖项名称"), QStringLiteral("科技进步奖%1").arg(k)},
                 {QStringLiteral("获奖类别"), k == 1 ? QVariant() : QVariant(QStringLiteral("国家级"))},
                 {QStringLiteral("获奖等级"), k == 2 ? QStringLiteral("  ") : QStringLiteral("一等")},
                 {QStringLiteral("排名"), QStringLiteral("1")},
                 {QStringLiteral("证书号码"), QVariant()},
                 {QStringLiteral("主要合作者"), QStringLiteral("王五")},
                 {QStringLiteral("主要贡献"), QStringLiteral("奖项贡献%1").arg(k)}});
        // The inventor is NULL in each row while the rank is present, so the two cannot be assumed
        // to come together.
        listRow(id, QStringLiteral("候选人发明专利"), k,
                {{QStringLiteral("年份"), QStringLiteral("2018")},
                 {QStringLiteral("名称"), QStringLiteral("专利名称%1").arg(k)},
                 {QStringLiteral("专利号"), QStringLiteral("ZL2018%1").arg(k)},
                 {QStringLiteral("专利类型"), QStringLiteral("发明专利")},
                 {QStringLiteral("发明人"), QVariant()},
                 {QStringLiteral("排名"), QStringLiteral("2")},
                 {QStringLiteral("主要贡献"), QStringLiteral("专利贡献%1").arg(k)}});
        // Row 1 holds 是 with a space on either side, so a comparison without trimming would not
        // match it; the other rows hold a plain 否.
        listRow(id, QStringLiteral("候选人论文专著"), k,
                {{QStringLiteral("发表年份"), QStringLiteral("2020")},
                 {QStringLiteral("著作名称"), QStringLiteral("论文题目%1").arg(k)},
                 {QStringLiteral("排名"), QStringLiteral("1")},
                 {QStringLiteral("通讯作者"), k == 1 ? QStringLiteral(" 是 ") : QStringLiteral("否")},
                 {QStringLiteral("发表刊物"), QStringLiteral("病理学报")},
                 {QStringLiteral("主要贡献"), QStringLiteral("论文贡献%1").arg(k)}});
        listRow(id, QStringLiteral("候选人主要成果"), k,
                {{QStringLiteral("成果简介"), QStringLiteral("成果简介%1").arg(k)},
                 {QStringLiteral("个人主要贡献"), QStringLiteral("成果贡献%1").arg(k)}});
    }
    // Three academicians leave half of the six slots on the opinions paper empty, which the test
    // for removed rows depends on.
    setAcademicians(id, channel == 1 ? 3 : 0);
    // One membership has a NULL end date and the other 至今; the personal information paper prints
    // both.
    setParties(id, {{QStringLiteral("中国共产党"), QVariant()}, {QStringLiteral("九三学社"), QStringLiteral("至今")}});
    return id;
}

// Replaces the education list with the given number of rows. Row 1 has no start and ends in
// 1984.7; row 2 runs from 1984.9 to 1986.7. Only row 2 has degree ID 7, for which the paper prints
// the free text; the other rows carry that text too, with ID 1.
void PaperFixture::setEducation(qint64 id, int rows)
{
    clearList(id, QStringLiteral("候选人主要学历"));
    for (int k = 1; k <= rows; ++k)
        listRow(id, QStringLiteral("候选人主要学历"), k,
                {{QStringLiteral("开始年月"), k == 1 ? QVariant() : QVariant(QStringLiteral("%1.9").arg(1980 + 2 * k))},
                 {QStringLiteral("结束年月"), QStringLiteral("%1.7").arg(1982 + 2 * k)},
                 {QStringLiteral("学校"), QStringLiteral("学校%1").arg(k)},
                 {QStringLiteral("专业"), QStringLiteral("专业%1").arg(k)},
                 {QStringLiteral("学位ID"), k == 2 ? 7 : 1},
                 {QStringLiteral("学位其他"), QStringLiteral("医学学士")}});
}

// Academician IDs run from 1 to count, so those records must exist in the database for names to be
// printed. A count of 0 just empties the list, and 7 is accepted here although the paper has fewer
// slots.
void PaperFixture::setAcademicians(qint64 id, int count)
{
    clearList(id, QStringLiteral("候选人提名院士"));
    for (int k = 1; k <= count; ++k)
        listRow(id, QStringLiteral("候选人提名院士"), k,
                {{QStringLiteral("提名院士ID"), k}, {QStringLiteral("提名院士意见"), QStringLiteral("院士意见第%1条").arg(k)}});
}

// Sequence numbers follow the order of the list passed in. All rows share party ID 1, so only the
// name tells them apart; the second value of each pair is the end date.
void PaperFixture::setParties(qint64 id, const QList<QPair<QString, QVariant>> &parties)
{
    clearList(id, QStringLiteral("候选人所属党派"));
    int k = 0;
    for (const auto &p : parties)
        listRow(id, QStringLiteral("候选人所属党派"), ++k,
                {{QStringLiteral("党派ID"), 1}, {QStringLiteral("党派名称"), p.first}, {QStringLiteral("截止日期"), p.second}});
}

// Creates a selection committee with its number of voters and its members, given as name, sequence
// number and title ID. It does not attach candidates; assign does that through the same UUID.
void PaperFixture::setGroup(const QString &uuid, int voters, const QList<std::tuple<QString, int, int>> &members)
{
    insert(QStringLiteral("遴选委员会"), {{QStringLiteral("遴选委员会UUID"), uuid}, {QStringLiteral("增选年度"), QStringLiteral("2027")},
                                         {QStringLiteral("遴选部门ID"), 82}, {QStringLiteral("序号"), 1},
                                         {QStringLiteral("名称"), QStringLiteral("第一组")}, {QStringLiteral("投票人数"), voters}});
    // Must be read before the members are inserted, because each of those inserts would change the
    // last ID. Every member row then refers to the committee by both this ID and the UUID.
    const qint64 group = m_connection.lastInsertId();
    for (const auto &[name, seq, title] : members)
        insert(QStringLiteral("遴选委员会成员"),
               {{QStringLiteral("增选年度"), QStringLiteral("2027")}, {QStringLiteral("遴选委员会ID"), group},
                {QStringLiteral("遴选委员会UUID"), uuid}, {QStringLiteral("序号"), seq},
                {QStringLiteral("姓名"), name}, {QStringLiteral("工作单位"), QStringLiteral("单位") + name},
                {QStringLiteral("技术职称ID"), title}, {QStringLiteral("技术职称其他"), QStringLiteral("特聘专家")}});
}

// Puts a candidate into a committee by UUID and records the votes received; a null QVariant stores
// no vote count.
void PaperFixture::assign(qint64 id, const QString &uuid, const QVariant &votes)
{
    set(id, QStringLiteral("候选人"), QStringLiteral("遴选委员会UUID"), uuid);
    set(id, QStringLiteral("候选人"), QStringLiteral("遴选得票数"), votes);
}

// A null byte array stores NULL, meaning no document, while other bytes are stored unchecked, so a
// test can also supply content the paper must refuse.
void PaperFixture::setAchievementsDocument(qint64 id, const QByteArray &bytes)
{
    set(id, QStringLiteral("候选人补充信息"), QStringLiteral("主要成就文档"), bytes.isNull() ? QVariant() : QVariant(bytes));
}

} // namespace ovra::test
