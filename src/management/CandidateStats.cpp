#include "CandidateStats.h"

#include "CandidateSelection.h"
#include "CompletenessRules.h"
#include "Connection.h"
#include "DbError.h"
#include "NullRule.h"
#include "Statement.h"

#include <QDate>
#include <QStringList>

namespace ovra::management {

namespace {

const QString kComplete = QStringLiteral("temp.统计材料齐全");
const QString kMissing = QStringLiteral("（未填写）");

QString quoted(const QString &text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

QString missingOr(const QString &expression)
{
    return QStringLiteral("ifnull(%1, %2)").arg(expression, quoted(kMissing));
}

// the same nulls-last order of a dictionary's ID within each group
QString byId(const QString &column) { return QStringLiteral("min(%1) IS NULL, min(%1)").arg(column); }

QList<QPair<qint64, QString>> pairs(db::Connection &connection, const QString &sql)
{
    QList<QPair<qint64, QString>> out;
    db::Statement q(connection.handle(), sql);
    while (q.step())
        out.append({q.value(0).toLongLong(), db::NullRule::isNull(q.value(1)) ? QString() : q.value(1).toString()});
    return out;
}

} // namespace

CandidateStats::CandidateStats(db::Connection &connection, int electionYear) : m_connection(connection), m_year(electionYear)
{
    if (m_year <= 0)
        m_year = settingsYear(connection);
    refresh();
}

CandidateStats::~CandidateStats()
{
    try {
        m_connection.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kComplete);
    } catch (const std::exception &) {
        // a temporary table goes with the connection anyway
    }
}

int CandidateStats::settingsYear(db::Connection &connection)
{
    const QVariant v = connection.scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = :K"),
                                         {{QStringLiteral("K"), QStringLiteral("提名年份")}});
    bool ok = false;
    const int year = db::NullRule::isNull(v) ? 0 : v.toString().trimmed().toInt(&ok);
    return ok && year > 1900 ? year : QDate::currentDate().year();
}

void CandidateStats::refresh()
{
    // the rules are read set-based per table; only the complete IDs are kept
    const QHash<qint64, int> failing =
        db::CompletenessRules::failingCounts(m_connection, db::CandidateSelection::notDeleted());
    QStringList ids;
    for (auto i = failing.cbegin(); i != failing.cend(); ++i)
        if (i.value() == 0)
            ids << QString::number(i.key());
    m_connection.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 统计材料齐全(ID INTEGER PRIMARY KEY)"));
    m_connection.exec(QStringLiteral("DELETE FROM ") + kComplete);
    // integer IDs as text, some hundreds per statement
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += kChunk)
        m_connection.exec(QStringLiteral("INSERT INTO %1(ID) VALUES (%2)")
                              .arg(kComplete, ids.mid(from, kChunk).join(QStringLiteral("),("))));
}

QList<StatsTable> CandidateStats::tables(const StatsFilter &filter) const
{
    const QString band = QStringLiteral("(CASE WHEN c.出生日期 GLOB '[0-9][0-9][0-9][0-9]*' "
                                        "THEN (:年 - CAST(substr(c.出生日期, 1, 4) AS INTEGER)) / 5 * 5 END)");
    const QString unit = QStringLiteral("coalesce(nullif(trim(c.推荐单位名称), ''), nullif(trim(c.提名单位名称), ''), "
                                        "CASE WHEN c.提名渠道ID = 1 THEN '（院士提名）' ELSE %1 END)")
                             .arg(quoted(kMissing));
    QList<StatsTable> out;
    out << group(filter, QStringLiteral("division"), QStringLiteral("按拟提名学部"), QStringLiteral("拟提名学部"),
                 missingOr(QStringLiteral("d.名称")), QStringLiteral(" LEFT JOIN 字典学部 d ON d.ID = c.拟提名学部ID"),
                 byId(QStringLiteral("d.ID")));
    out << group(filter, QStringLiteral("unit"), QStringLiteral("按提名（推荐）单位"), QStringLiteral("提名（推荐）单位"), unit,
                 QString(), QStringLiteral("count(*) DESC, 分组 COLLATE PINYIN"));
    out << group(filter, QStringLiteral("channel"), QStringLiteral("按提名渠道"), QStringLiteral("提名渠道"),
                 missingOr(QStringLiteral("ch.名称")), QStringLiteral(" LEFT JOIN 字典提名渠道 ch ON ch.ID = c.提名渠道ID"),
                 QStringLiteral("min(ch.ID) IS NULL, CASE min(ch.ID) WHEN 1 THEN 0 WHEN 5 THEN 1 WHEN 2 THEN 2 ELSE min(ch.ID) END"));
    out << group(filter, QStringLiteral("sex"), QStringLiteral("按性别"), QStringLiteral("性别"),
                 QStringLiteral("CASE WHEN c.性别 IN ('男', '女') THEN c.性别 ELSE %1 END").arg(quoted(kMissing)), QString(),
                 QStringLiteral("CASE 分组 WHEN '男' THEN 0 WHEN '女' THEN 1 ELSE 2 END"));
    out << group(filter, QStringLiteral("age"), QStringLiteral("按%1年年龄").arg(m_year), QStringLiteral("年龄"),
                 QStringLiteral("CASE WHEN %1 IS NULL THEN %2 ELSE %1 || '–' || (%1 + 4) || '岁' END").arg(band, quoted(kMissing)),
                 QString(), QStringLiteral("min(%1) IS NULL, min(%1)").arg(band));
    out << group(filter, QStringLiteral("degree"), QStringLiteral("按最高学位"), QStringLiteral("最高学位"),
                 QStringLiteral("CASE WHEN g.名称 IS NULL THEN %1 WHEN g.名称 LIKE '%（手工填写）' THEN '其他' ELSE g.名称 END")
                     .arg(quoted(kMissing)),
                 QStringLiteral(" LEFT JOIN 字典学位 g ON g.ID = c.最高学位ID"), byId(QStringLiteral("g.ID")));
    out << group(filter, QStringLiteral("complete"), QStringLiteral("按材料是否齐全"), QStringLiteral("材料"),
                 QStringLiteral("CASE WHEN k.ID IS NULL THEN '不齐全' ELSE '齐全' END"), QString(),
                 QStringLiteral("min(k.ID) IS NULL"));
    return out;
}

StatsTable CandidateStats::group(const StatsFilter &filter, const QString &key, const QString &title, const QString &column,
                                 const QString &label, const QString &joins, const QString &order) const
{
    QString where = QStringLiteral("c.是否删除 = '否'");
    QVariantMap params;
    if (filter.channel != 0) {
        where += QStringLiteral(" AND c.提名渠道ID = :渠道");
        params.insert(QStringLiteral("渠道"), filter.channel);
    }
    if (filter.division != 0) {
        where += QStringLiteral(" AND c.拟提名学部ID = :学部");
        params.insert(QStringLiteral("学部"), filter.division);
    }
    if (filter.completeness == StatsFilter::OnlyComplete)
        where += QStringLiteral(" AND k.ID IS NOT NULL");
    else if (filter.completeness == StatsFilter::OnlyIncomplete)
        where += QStringLiteral(" AND k.ID IS NULL");
    const QString sql = QStringLiteral("SELECT %1 AS 分组, count(*), count(k.ID) FROM 候选人 c LEFT JOIN %2 k ON k.ID = c.ID%3 "
                                       "WHERE %4 GROUP BY 分组 ORDER BY %5")
                            .arg(label, kComplete, joins, where, order);
    if (sql.contains(QStringLiteral(":年")))
        params.insert(QStringLiteral("年"), m_year);
    db::Statement q(m_connection.handle(), sql);
    q.bindAll(params);
    StatsTable table{key, title, column, {}};
    while (q.step())
        table.rows.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()});
    return table;
}

QList<QPair<qint64, QString>> CandidateStats::channels(db::Connection &connection)
{
    return pairs(connection, QStringLiteral("SELECT ID, 名称 FROM 字典提名渠道 WHERE ID IN (1, 5, 2) ORDER BY ID = 2, ID"));
}

QList<QPair<qint64, QString>> CandidateStats::divisions(db::Connection &connection)
{
    return pairs(connection, QStringLiteral("SELECT ID, 名称 FROM 字典学部 ORDER BY ID"));
}

} // namespace ovra::management
