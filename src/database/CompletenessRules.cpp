#include "CompletenessRules.h"

#include "Connection.h"
#include "NullRule.h"
#include "Statement.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace ovra::db {

namespace {

struct Item {
    QString column;
    QString table;
    bool makesFail = true;
};

std::vector<Item> items(const char *table, std::initializer_list<const char *> columns)
{
    std::vector<Item> out;
    for (const char *c : columns)
        out.push_back({QString::fromUtf8(c), QString::fromUtf8(table)});
    return out;
}

const std::vector<Item> &basicItems()
{
    static const std::vector<Item> list = [] {
        auto l = items("候选人", {"姓名", "出生日期", "民族ID", "证件类型", "证件号码", "籍贯国家ID", "籍贯省市ID", "出生地国家ID",
                                  "出生地省市ID", "技术职称ID", "学科ID", "二级学科ID", "学风道德", "机关干部", "军队干部", "党政处分"});
        l[11].makesFail = false; // 二级学科: reported only
        return l;
    }();
    return list;
}

const std::vector<Item> &contactItems()
{
    static const auto list = items("候选人联系信息", {"移动电话", "固定电话", "电子邮箱", "通讯地址", "邮政编码"});
    return list;
}

const std::vector<Item> &unitItems()
{
    static const auto list = items("候选人工作单位", {"全称", "国家ID", "省市ID", "地区", "通讯地址", "邮编", "电话", "单位性质ID",
                                                      "产业性质ID", "部门类别ID", "所属部门ID", "是否中管干部"});
    return list;
}

// the opinion and attachment columns, named once across the candidate row and its 补充信息 row
const std::vector<Item> &opinionItems()
{
    static const std::vector<Item> list = [] {
        auto l = items("候选人补充信息", {"单位审核意见", "推荐单位意见", "照片", "主要成就文档", "遴选部门意见", "遴选得票数",
                                         "单位附件密级", "单位密级时限"});
        l[5].table = QStringLiteral("候选人");
        return l;
    }();
    return list;
}

const std::vector<Item> &academicianItems()
{
    static const auto list = items("候选人提名院士", {"提名院士意见"});
    return list;
}

// places in opinionItems()
enum OpinionPlace { Review, Recommendation, Photo, Achievements, Selection, Votes, Secrecy, SecrecyTerm, OpinionCount };

// the opinion items a channel requires, in checking order
const std::vector<int> &requiredOpinions(qint64 channel, const QString &secrecy)
{
    static const std::vector<int> academicians{Review, Photo, Achievements};
    static const std::vector<int> others{Review, Recommendation, Photo, Achievements, Selection, Votes};
    static const std::vector<int> channel5{Review, Recommendation, Photo, Achievements, Votes, Secrecy, SecrecyTerm};
    static const std::vector<int> channel5Open{Review, Recommendation, Photo, Achievements, Votes, Secrecy};
    if (channel == 1)
        return academicians;
    if (channel != 5)
        return others;
    return secrecy == QStringLiteral("不涉密") ? channel5Open : channel5;
}

// Every character Qt counts as a blank: a text is empty when it consists of
// them only, the same as QString::trimmed() would leave nothing.
const QString &blanks()
{
    static const QString set = [] {
        QString s;
        for (char16_t c = 1; c < 0xFFFF; ++c)
            if (QChar(c).isSpace())
                s += QChar(c);
        return s;
    }();
    return set;
}

// 1 when the value is missing: no value, an empty blob, or a text of blanks
// only (a number is never empty, 0 included). The blanks are written into
// the text, not bound, so that the same expression can be indexed.
QString emptyTest(const QString &column)
{
    const QString c = Connection::quoteIdentifier(column);
    return QStringLiteral("(%1 IS NULL OR CASE WHEN typeof(%1)='blob' THEN length(%1)=0 ELSE trim(%1,'%2')='' END)")
        .arg(c, blanks());
}

QString emptyTests(const std::vector<Item> &list)
{
    QStringList tests;
    for (const Item &i : list)
        tests << emptyTest(i.column);
    return tests.join(QLatin1Char(','));
}

// what the statement on 候选人 tests: the votes (an opinion item), then the basic items
QString candidateTests() { return emptyTest(QStringLiteral("遴选得票数")) + QLatin1Char(',') + emptyTests(basicItems()); }

QString opinionTests()
{
    QStringList tests;
    for (const Item &i : opinionItems())
        if (i.table != QStringLiteral("候选人"))
            tests << emptyTest(i.column);
    return tests.join(QLatin1Char(','));
}

// One index per table holding exactly what its statement above reads, so
// that the list's 材料 comes from the indexes and never from the rows with
// their photographs, documents and long opinions. Ordered as the statement
// reads (a child's own ID is its rowid).
struct RulesIndex {
    QString table;
    QStringList columns; // the plain columns the index starts with
    QString tests;
};

QList<RulesIndex> rulesIndexes()
{
    return {
        // with what the candidate list shows, so that the list too is read from it
        {QStringLiteral("候选人"),
         {QStringLiteral("是否删除"), QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("提名渠道ID"), QStringLiteral("性别"),
          QStringLiteral("出生日期"), QStringLiteral("证件类型"), QStringLiteral("证件号码"), QStringLiteral("拟提名学部ID")},
         candidateTests()},
        {QStringLiteral("候选人联系信息"), {QStringLiteral("候选人ID"), QStringLiteral("ID")}, emptyTests(contactItems())},
        {QStringLiteral("候选人工作单位"), {QStringLiteral("候选人ID"), QStringLiteral("ID")}, emptyTests(unitItems())},
        {QStringLiteral("候选人补充信息"), {QStringLiteral("候选人ID"), QStringLiteral("单位附件密级")}, opinionTests()},
        {QStringLiteral("候选人提名院士"), {QStringLiteral("候选人ID"), QStringLiteral("ID")}, emptyTests(academicianItems())},
    };
}

const QString kRulesIndexPrefix = QStringLiteral("ix_材料_");

QString text(const QVariant &v) { return NullRule::isNull(v) ? QString() : v.toString(); }

MissingItem missing(MissingItem::Group group, const Item &item, qint64 row = 0)
{
    return {group, item.table, item.column, row, item.makesFail};
}

} // namespace

int CandidateCompleteness::failingCount() const
{
    int n = 0;
    for (const MissingItem &m : missing)
        n += m.makesFail ? 1 : 0;
    return n;
}

QString CompletenessRules::displayName(const QString &column)
{
    if (column == QStringLiteral("学风道德"))
        return QStringLiteral("学风道德声明");
    if (column == QStringLiteral("机关干部"))
        return QStringLiteral("党政机关任职情况");
    if (column == QStringLiteral("军队干部"))
        return QStringLiteral("军队任职情况");
    QString name = column;
    return name.remove(QStringLiteral("ID"));
}

QString CompletenessRules::groupName(MissingItem::Group group)
{
    switch (group) {
    case MissingItem::Basic:
        return QStringLiteral("基本信息");
    case MissingItem::Contact:
        return QStringLiteral("联系信息");
    case MissingItem::Unit:
        return QStringLiteral("单位信息");
    case MissingItem::Opinion:
        return QStringLiteral("意见及附件");
    case MissingItem::Academician:
        return QStringLiteral("提名院士");
    }
    return {};
}

QString CompletenessRules::logLine(const QString &name, const MissingItem &item)
{
    QString format;
    switch (item.group) {
    case MissingItem::Basic:
        format = QStringLiteral("信息:%1 未填写基本信息 %2");
        break;
    case MissingItem::Contact:
        format = QStringLiteral("信息:%1 未填写联系信息 %2");
        break;
    case MissingItem::Unit:
        format = QStringLiteral("信息:%1 未填写单位信息 %2");
        break;
    default:
        format = QStringLiteral("信息:%1 未填写信息 %2");
    }
    return format.arg(name, displayName(item.column));
}

namespace {

// The rules over the selected candidates, one statement per table. `found`
// is told each candidate (ID, 姓名) before anything of it; `lacks` each
// missing item (candidate, group, item, row), in checking order per candidate.
template <class Found, class Lacks>
void applyRules(Connection &connection, const CandidateSelection &selection, Found &&found, Lacks &&lacks)
{
    QHash<qint64, qint64> channels; // every candidate read, with its channel
    QSet<qint64> noVotes;
    {
        // 遴选得票数 is an opinion item kept on the candidate row: read here, used with the opinions
        Statement q(connection.handle(),
                    QStringLiteral("SELECT ID,姓名,提名渠道ID,%1 FROM 候选人 WHERE %2").arg(candidateTests(), selection.condition()));
        while (q.step()) {
            const qint64 id = q.value(0).toLongLong();
            found(id, text(q.value(1)));
            channels.insert(id, q.isNull(2) ? 0 : q.value(2).toLongLong());
            if (q.value(3).toInt())
                noVotes.insert(id);
            const auto &list = basicItems();
            for (size_t i = 0; i < list.size(); ++i)
                if (q.value(4 + int(i)).toInt())
                    lacks(id, MissingItem::Basic, list[i], 0);
        }
    }
    // Each row of a child statement (候选人ID first) that belongs to a candidate
    // read above, with that candidate's channel; returns the candidates seen.
    const auto ownedRows = [&](Statement &q, const std::function<void(qint64 owner, qint64 channel)> &row) {
        QSet<qint64> seen;
        while (q.step()) {
            const auto channel = q.isNull(0) ? channels.constEnd() : channels.constFind(q.value(0).toLongLong());
            if (channel == channels.constEnd())
                continue;
            seen.insert(channel.key());
            row(channel.key(), *channel);
        }
        return seen;
    };
    // the rows of a child table, each item checked; no row at all counts as an empty one
    const auto group = [&](MissingItem::Group kind, const std::vector<Item> &list, bool onlyChannel1) {
        const QString table = Connection::quoteIdentifier(list.front().table);
        Statement q(connection.handle(), QStringLiteral("SELECT 候选人ID,rowid,%1 FROM %2%3 ORDER BY 候选人ID,rowid")
                                             .arg(emptyTests(list), table, selection.childWhere()));
        const QSet<qint64> seen = ownedRows(q, [&](qint64 owner, qint64 channel) {
            if (onlyChannel1 && channel != 1)
                return;
            for (size_t i = 0; i < list.size(); ++i)
                if (q.value(2 + int(i)).toInt())
                    lacks(owner, kind, list[i], kind == MissingItem::Academician ? q.value(1).toLongLong() : 0);
        });
        for (auto it = channels.constBegin(); it != channels.constEnd(); ++it) {
            if (seen.contains(it.key()) || (onlyChannel1 && *it != 1))
                continue;
            for (const Item &i : list)
                lacks(it.key(), kind, i, 0);
        }
    };
    group(MissingItem::Contact, contactItems(), false);
    group(MissingItem::Unit, unitItems(), false);
    {
        // each 补充信息 row with the candidate's votes; a candidate without one gives one row of nothing
        const auto &list = opinionItems();
        using Empty = std::array<bool, OpinionCount>;
        const auto check = [&](qint64 id, qint64 channel, Empty empty, const QString &secrecy) {
            empty[Votes] = noVotes.contains(id); // on the candidate's row
            for (int at : requiredOpinions(channel, secrecy))
                if (empty[size_t(at)])
                    lacks(id, MissingItem::Opinion, list[size_t(at)], 0);
        };
        Empty nothing;
        nothing.fill(true);
        Statement q(connection.handle(), QStringLiteral("SELECT 候选人ID,单位附件密级,%1 FROM 候选人补充信息%2 ORDER BY 候选人ID,rowid")
                                             .arg(opinionTests(), selection.childWhere()));
        const QSet<qint64> seen = ownedRows(q, [&](qint64 owner, qint64 channel) {
            Empty empty = nothing;
            int column = 2;
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].table != QStringLiteral("候选人"))
                    empty[i] = q.value(column++).toInt() != 0;
            check(owner, channel, empty, empty[Secrecy] ? QString() : text(q.value(1)));
        });
        for (auto it = channels.constBegin(); it != channels.constEnd(); ++it)
            if (!seen.contains(it.key()))
                check(it.key(), *it, nothing, QString());
    }
    group(MissingItem::Academician, academicianItems(), true);
}

} // namespace

QHash<qint64, CandidateCompleteness> CompletenessRules::evaluate(Connection &connection, const CandidateSelection &selection)
{
    QHash<qint64, CandidateCompleteness> out;
    applyRules(
        connection, selection,
        [&out](qint64 id, const QString &name) {
            CandidateCompleteness &c = out[id];
            c.id = id;
            c.name = name;
        },
        [&out](qint64 id, MissingItem::Group group, const Item &item, qint64 row) { out[id].missing << missing(group, item, row); });
    return out;
}

namespace {

QString sumOf(const QStringList &terms) { return QLatin1Char('(') + terms.join(QLatin1Char('+')) + QLatin1Char(')'); }

// Each child table's failing items summed per candidate, read in one pass
// over its rules index (in the candidate's order: the index starts with it).
// `sums` are the summed terms; the first result column is the candidate.
void perCandidate(Connection &connection, const CandidateSelection &selection, const QString &table, const QString &sums,
                  const std::function<void(qint64 owner, sqlite3_stmt *row)> &take)
{
    Statement q(connection.handle(), QStringLiteral("SELECT 候选人ID,%1 FROM %2%3 GROUP BY 候选人ID")
                                         .arg(sums, Connection::quoteIdentifier(table), selection.childRowTest()));
    sqlite3_stmt *row = q.handle();
    while (q.step())
        take(sqlite3_column_int64(row, 0), row);
}

QHash<qint64, int> rowSums(Connection &connection, const CandidateSelection &selection, const std::vector<Item> &list)
{
    QStringList tests;
    for (const Item &i : list)
        tests << emptyTest(i.column);
    QHash<qint64, int> out;
    perCandidate(connection, selection, list.front().table, QStringLiteral("sum") + sumOf(tests),
                 [&](qint64 owner, sqlite3_stmt *row) { out.insert(owner, sqlite3_column_int(row, 1)); });
    return out;
}

// the 补充信息 rows of a candidate: how many, and each opinion item's empty ones
struct OpinionSums {
    int rows = 1; // a candidate without a row counts as one empty row
    int review = 1, recommendation = 1, photo = 1, achievements = 1, selection = 1, secrecy = 1, secrecyTerm = 1;
};

} // namespace

// The failing items of every selected candidate: one pass over each table's
// rules index, joined here by the candidate's ID. A candidate without a row
// of a table counts as one empty row, as applyRules() does.
QHash<qint64, int> CompletenessRules::failingCounts(Connection &connection, const CandidateSelection &selection)
{
    const QHash<qint64, int> contact = rowSums(connection, selection, contactItems());
    const QHash<qint64, int> unit = rowSums(connection, selection, unitItems());
    const QHash<qint64, int> academicians = rowSums(connection, selection, academicianItems());
    QHash<qint64, OpinionSums> opinions;
    {
        const auto &o = opinionItems();
        const auto opinion = [&](int at) { return emptyTest(o[size_t(at)].column); };
        const QString sums = QStringLiteral("count(*),sum(%1),sum(%2),sum(%3),sum(%4),sum(%5),sum(%6),"
                                            "sum(CASE WHEN 单位附件密级='不涉密' THEN 0 ELSE %7 END)")
                                 .arg(opinion(Review), opinion(Recommendation), opinion(Photo), opinion(Achievements),
                                      opinion(Selection), opinion(Secrecy), opinion(SecrecyTerm));
        perCandidate(connection, selection, QStringLiteral("候选人补充信息"), sums, [&](qint64 owner, sqlite3_stmt *row) {
            const auto at = [row](int i) { return sqlite3_column_int(row, i); };
            opinions.insert(owner, OpinionSums{at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)});
        });
    }
    QStringList basic;
    for (const Item &i : basicItems())
        if (i.makesFail)
            basic << emptyTest(i.column);
    Statement q(connection.handle(), QStringLiteral("SELECT ID,coalesce(提名渠道ID,0),%1,%2 FROM 候选人 WHERE %3")
                                         .arg(sumOf(basic), emptyTest(QStringLiteral("遴选得票数")), selection.rowTest()));
    sqlite3_stmt *row = q.handle();
    QHash<qint64, int> out;
    out.reserve(int(contact.size()));
    const int contactCount = int(contactItems().size());
    const int unitCount = int(unitItems().size());
    while (q.step()) {
        const qint64 id = sqlite3_column_int64(row, 0);
        const qint64 channel = sqlite3_column_int64(row, 1);
        const int votes = sqlite3_column_int(row, 3);
        const OpinionSums o = opinions.value(id);
        int failing = sqlite3_column_int(row, 2) + contact.value(id, contactCount) + unit.value(id, unitCount);
        if (channel == 1)
            failing += o.review + o.photo + o.achievements + academicians.value(id, 1);
        else if (channel == 5)
            failing += o.review + o.recommendation + o.photo + o.achievements + o.rows * votes + o.secrecy + o.secrecyTerm;
        else
            failing += o.review + o.recommendation + o.photo + o.achievements + o.selection + o.rows * votes;
        out.insert(id, failing);
    }
    return out;
}

void CompletenessRules::ensureIndexes(Connection &connection)
{
    // a file that may not be written is read as it is: the rules read the rows then
    if (sqlite3_db_readonly(connection.handle(), "main") == 1)
        return;
    QStringList wanted;
    QStringList statements;
    for (const RulesIndex &index : rulesIndexes()) {
        if (!connection.tableExists(index.table))
            continue;
        // a database of another version may lack a column: no index, the rules still read the rows
        const QStringList present = connection.tableColumns(index.table);
        const auto has = [&present](const QString &column) { return present.contains(column, Qt::CaseInsensitive); };
        if (!std::all_of(index.columns.begin(), index.columns.end(), has))
            continue;
        QStringList quoted;
        for (const QString &c : index.columns)
            quoted << Connection::quoteIdentifier(c);
        const QString on = QStringLiteral("%1(%2,%3)").arg(Connection::quoteIdentifier(index.table), quoted.join(QLatin1Char(',')),
                                                        index.tests);
        // named by what it holds: changed rules make a new index and the old one goes
        const QString name = kRulesIndexPrefix + index.table + QLatin1Char('_') +
                             QString::fromLatin1(QCryptographicHash::hash(on.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
        wanted << name;
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(Connection::quoteIdentifier(name), on);
    }
    QStringList stale;
    {
        Statement q(connection.handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND substr(name,1,:n)=:p"));
        q.bindAll({{QStringLiteral("n"), int(kRulesIndexPrefix.size())}, {QStringLiteral("p"), kRulesIndexPrefix}});
        while (q.step())
            if (!wanted.contains(q.value(0).toString()))
                stale << q.value(0).toString();
    }
    QStringList present;
    for (const QString &name : wanted)
        if (!connection.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=:n"), {{QStringLiteral("n"), name}})
                 .isNull())
            present << name;
    if (stale.isEmpty() && present.size() == wanted.size())
        return;
    Transaction transaction(connection);
    for (const QString &name : stale)
        connection.execScript(QStringLiteral("DROP INDEX IF EXISTS %1").arg(Connection::quoteIdentifier(name)));
    for (const QString &statement : statements)
        connection.execScript(statement);
    transaction.commit();
}

} // namespace ovra::db
