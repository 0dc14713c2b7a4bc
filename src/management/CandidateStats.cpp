/*
 * Counts the candidates that are not deleted by seven groupings. refresh reads them into a
 * temporary table that holds the group values of each candidate, and group runs one GROUP BY over
 * it for each table of numbers. A change of filter therefore needs no refresh, but a change of the
 * records does. The temporary table has one fixed name in the connection, so two objects must not
 * use the same connection at once.
 */
#include "CandidateStats.h"

#include "CandidateSelection.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "NullRule.h"
#include "Statement.h"
#include "NominatingChannel.h"

#include <QDate>
#include <QStringList>

namespace ovra::management {

namespace {

// refresh writes both table names out again in its CREATE TEMP TABLE statements, so a rename has
// to be made there too.
const QString kComplete = QStringLiteral("temp.统计材料齐全");
const QString kRows = QStringLiteral("temp.统计候选人");
// Carries its own SQL quotes and is put into statements as it is.
const QString kMissing = QStringLiteral("'（未填写）'");

// Expects a select of an ID and a text, in this order; a null text becomes an empty string.
QList<QPair<qint64, QString>> pairs(db::Connection &connection, const QString &sql)
{
    QList<QPair<qint64, QString>> out;
    db::Statement q(connection, sql);
    while (q.step())
        out.append({q.value(0).toLongLong(), db::NullRule::isNull(q.value(1)) ? QString() : q.value(1).toString()});
    return out;
}

// nulls last, then by the dictionary's ID
QString byId(const QString &column) { return QStringLiteral("min(%1) IS NULL, min(%1)").arg(column); }

} // namespace

CandidateStats::CandidateStats(db::Connection &connection, int electionYear) : m_connection(connection), m_year(electionYear)
{
    if (m_year <= 0)
        m_year = settingsYear(connection);
    // Needs m_year, from which the age bands are worked out, so it comes last.
    refresh();
}

CandidateStats::~CandidateStats()
{
    // An exception must not leave a destructor, as that would end the program.
    try {
        m_connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kRows);
    } catch (const std::exception &) {
        // a temporary table goes with the connection anyway
    }
}

int CandidateStats::settingsYear(db::Connection &connection)
{
    const QVariant v = connection.scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = :K"),
                                         {{QStringLiteral("K"), QStringLiteral("提名年份")}});
    // Stays false for a null value, which then leads to the current year just like a text that is
    // no number. " 2025 " gives 2025, while "1900" is refused and gives the current year.
    bool ok = false;
    const int year = db::NullRule::isNull(v) ? 0 : v.toString().trimmed().toInt(&ok);
    return ok && year > 1900 ? year : QDate::currentDate().year();
}

void CandidateStats::refresh()
{
    // which candidates are complete: the rules' own set-based reading
    const QHash<qint64, int> failing =
        nomination::CompletenessRules::failingCounts(m_connection, nomination::CandidateSelection::notDeleted());
    // Takes the candidates with a count of zero. One that is absent from the hash is not added and
    // so counts as incomplete.
    QStringList ids;
    for (auto i = failing.cbegin(); i != failing.cend(); ++i)
        if (i.value() == 0)
            ids << QString::number(i.key());
    // A table left by a refresh that failed halfway would make the CREATE fail.
    m_connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kComplete);
    m_connection.exec(QStringLiteral("CREATE TEMP TABLE 统计材料齐全(ID INTEGER PRIMARY KEY)"));
    // integer IDs as text, some hundreds per statement
    constexpr qsizetype kChunk = 500;
    // 1200 IDs go in three statements of 500, 500 and 200. The joined text closes and opens
    // brackets between IDs, as in VALUES (7),(9). With no IDs the loop does not run, so no empty
    // VALUES arises.
    for (qsizetype from = 0; from < ids.size(); from += kChunk)
        m_connection.exec(QStringLiteral("INSERT INTO %1(ID) VALUES (%2)")
                              .arg(kComplete, ids.mid(from, kChunk).join(QStringLiteral("),("))));

    // One reading of the candidates (from their index, not the wide rows):
    // each candidate's group in every grouping. The groupings then count
    // this small table, so a change of a filter reads the candidates no more.
    const QString band = QStringLiteral("CASE WHEN c.出生日期 GLOB '[0-9][0-9][0-9][0-9]*' "
                                        "THEN (:年 - CAST(substr(c.出生日期, 1, 4) AS INTEGER)) / 5 * 5 END");
    // The band is the difference of the years rounded down to a multiple of five: for 2025 and a
    // birth in 1968, 57 / 5 * 5 gives 55. A date that does not begin with four digits gives null.
    m_connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kRows);
    // The unit is the first non-blank of the recommending and the nominating one, then a fixed
    // text for channel 1, then the text for missing. The left joins keep candidates whose
    // dictionary entry is missing. In the LIKE pattern the percent sign has no digit after it, so
    // arg() leaves it alone.
    m_connection.exec(
        QStringLiteral(
            "CREATE TEMP TABLE 统计候选人 AS SELECT c.提名渠道ID AS 渠道ID, c.拟提名学部ID AS 学部ID, "
            "d.ID AS 学部序, ifnull(d.名称, %1) AS 学部, "
            "coalesce(nullif(trim(c.推荐单位名称), ''), nullif(trim(c.提名单位名称), ''), "
            "CASE WHEN c.提名渠道ID = 1 THEN '（院士提名）' ELSE %1 END) AS 单位, "
            "ch.ID AS 渠道序, ifnull(ch.名称, %1) AS 渠道, "
            "CASE WHEN c.性别 IN ('男', '女') THEN c.性别 ELSE %1 END AS 性别, "
            "%2 AS 年龄段, "
            "g.ID AS 学位序, CASE WHEN g.名称 IS NULL THEN %1 WHEN g.名称 LIKE '%（手工填写）' THEN '其他' ELSE g.名称 END AS 学位, "
            "k.ID IS NOT NULL AS 齐全 "
            "FROM 候选人 c LEFT JOIN %3 k ON k.ID = c.ID "
            "LEFT JOIN 字典学部 d ON d.ID = c.拟提名学部ID "
            "LEFT JOIN 字典提名渠道 ch ON ch.ID = c.提名渠道ID "
            "LEFT JOIN 字典学位 g ON g.ID = c.最高学位ID "
            "WHERE c.是否删除 = '否'")
            .arg(kMissing, band, kComplete),
        {{QStringLiteral("年"), m_year}});
    // Its content is now in the column 齐全, so the helper table is no longer needed.
    m_connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kComplete);
}

QList<StatsTable> CandidateStats::tables(const StatsFilter &filter) const
{
    // byId sorts first by whether the group lacks an ID, 0 before 1, which puts the missing ones
    // at the end, and then by the ID.
    QList<StatsTable> out;
    out << group(filter, QStringLiteral("division"), QStringLiteral("按拟提名学部"), QStringLiteral("拟提名学部"),
                 QStringLiteral("学部"), byId(QStringLiteral("学部序")));
    // Largest units first, equal counts by name. The collation PINYIN is not built into SQLite and
    // has to be registered on the connection.
    out << group(filter, QStringLiteral("unit"), QStringLiteral("按提名（推荐）单位"), QStringLiteral("提名（推荐）单位"),
                 QStringLiteral("单位"), QStringLiteral("count(*) DESC, 分组 COLLATE PINYIN"));
    // the channels in the order of the setup page: 1, 5, 2
    out << group(
        filter, QStringLiteral("channel"), QStringLiteral("按提名渠道"), QStringLiteral("提名渠道"),
        QStringLiteral("渠道"),
        QStringLiteral(
            "min(渠道序) IS NULL, CASE min(渠道序) WHEN %1 THEN 0 WHEN %2 THEN 1 WHEN %3 THEN 2 ELSE min(渠道序) END")
            .arg(nomination::NominatingChannel::Academicians)
            .arg(nomination::NominatingChannel::SpecialGroup)
            .arg(nomination::NominatingChannel::ScienceAssociation));
    out << group(filter, QStringLiteral("sex"), QStringLiteral("按性别"), QStringLiteral("性别"), QStringLiteral("性别"),
                 QStringLiteral("CASE 分组 WHEN '男' THEN 0 WHEN '女' THEN 1 ELSE 2 END"));
    // Band 55 is labelled 55–59岁, and a null band gets the text for missing.
    out << group(filter, QStringLiteral("age"), QStringLiteral("按%1年年龄").arg(m_year), QStringLiteral("年龄"),
                 QStringLiteral("CASE WHEN 年龄段 IS NULL THEN %1 ELSE 年龄段 || '–' || (年龄段 + 4) || '岁' END").arg(kMissing),
                 byId(QStringLiteral("年龄段")));
    // Several hand-filled degrees share the group 其他, so its place comes from the smallest ID
    // among them.
    out << group(filter, QStringLiteral("degree"), QStringLiteral("按最高学位"), QStringLiteral("最高学位"), QStringLiteral("学位"),
                 byId(QStringLiteral("学位序")));
    // The comparison is 0 for the complete group, which therefore comes first.
    out << group(filter, QStringLiteral("complete"), QStringLiteral("按材料是否齐全"), QStringLiteral("材料"),
                 QStringLiteral("CASE WHEN 齐全 THEN '齐全' ELSE '不齐全' END"), QStringLiteral("min(齐全) = 0"));
    return out;
}

// `label` and `order` are SQL expressions put into the statement as text, so they must come from
// code, as in tables; the filter's IDs are bound.
StatsTable CandidateStats::group(const StatsFilter &filter, const QString &key, const QString &title, const QString &column,
                                 const QString &label, const QString &order) const
{
    // A condition that is true for every row, so the WHERE clause is valid with no filter set.
    QStringList where{QStringLiteral("1")};
    QVariantMap params;
    // 0 stands for no filter, here and for the division.
    if (filter.channel != 0) {
        where << QStringLiteral("渠道ID = :渠道");
        params.insert(QStringLiteral("渠道"), filter.channel);
    }
    if (filter.division != 0) {
        where << QStringLiteral("学部ID = :学部");
        params.insert(QStringLiteral("学部"), filter.division);
    }
    if (filter.completeness == StatsFilter::OnlyComplete)
        where << QStringLiteral("齐全");
    else if (filter.completeness == StatsFilter::OnlyIncomplete)
        where << QStringLiteral("NOT 齐全");
    // `label` may be an expression, so the grouping goes by its alias 分组. total(齐全) adds up the
    // ones and thus counts the complete candidates of the group.
    const QString sql = QStringLiteral("SELECT %1 AS 分组, count(*), total(齐全) FROM %2 WHERE %3 GROUP BY 分组 ORDER BY %4")
                            .arg(label, kRows, where.join(QStringLiteral(" AND ")), order);
    db::Statement q(m_connection, sql);
    q.bindAll(params);
    StatsTable table{key, title, column, {}};
    while (q.step())
        table.rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()});
    return table;
}

QList<QPair<qint64, QString>> CandidateStats::channels(db::Connection &connection)
{
    // ID = 2 is 0 for channels 1 and 5 and 1 for channel 2, which gives the order 1, 5, 2.
    return pairs(connection, QStringLiteral("SELECT ID, 名称 FROM 字典提名渠道 WHERE ID IN (1, 5, 2) ORDER BY ID = 2, ID"));
}

QList<QPair<qint64, QString>> CandidateStats::divisions(db::Connection &connection)
{
    // Takes the whole dictionary, so a division without candidates is offered too.
    return pairs(connection, QStringLiteral("SELECT ID, 名称 FROM 字典学部 ORDER BY ID"));
}

} // namespace ovra::management
