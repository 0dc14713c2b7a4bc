#include "CompletenessRules.h"

#include "Connection.h"
#include "NominatingChannel.h"
#include "NullRule.h"
#include "Statement.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace ovra::nomination {

namespace {

// The channels that ask for an item.
enum Channels : unsigned {
    ForAcademicians = 1u << 0,
    ForSpecialGroup = 1u << 1,
    ForOthers = 1u << 2,
    ForEvery = ForAcademicians | ForSpecialGroup | ForOthers,
};

unsigned channelBit(qint64 channel)
{
    if (channel == NominatingChannel::Academicians)
        return ForAcademicians;
    if (channel == NominatingChannel::SpecialGroup)
        return ForSpecialGroup;
    return ForOthers;
}

// The attachments' secrecy: an open ("不涉密") record needs no secrecy period.
const QString kSecrecyColumn = QStringLiteral("单位附件密级");
const QString kOpen = QStringLiteral("不涉密");

struct Item {
    MissingItem::Group group;
    QString table;
    QString column;
    unsigned channels = ForEvery;
    bool makesFail = true;   // false: reported only
    bool onlyIfSecret = false; // not asked when the attachments are open
    bool asked(qint64 channel, const QString &secrecy) const
    {
        return (channels & channelBit(channel)) && !(onlyIfSecret && secrecy == kOpen);
    }
};

// Every rule of the check, in checking order within its group. A new rule is
// one line here; the statements, the counts and the indexes follow.
const std::vector<Item> &rules()
{
    using G = MissingItem;
    const QString candidate = QStringLiteral("候选人");
    const QString contact = QStringLiteral("候选人联系信息");
    const QString unit = QStringLiteral("候选人工作单位");
    const QString extra = QStringLiteral("候选人补充信息");
    static const std::vector<Item> list = {
        {G::Basic, candidate, QStringLiteral("姓名")},
        {G::Basic, candidate, QStringLiteral("出生日期")},
        {G::Basic, candidate, QStringLiteral("民族ID")},
        {G::Basic, candidate, QStringLiteral("证件类型")},
        {G::Basic, candidate, QStringLiteral("证件号码")},
        {G::Basic, candidate, QStringLiteral("籍贯国家ID")},
        {G::Basic, candidate, QStringLiteral("籍贯省市ID")},
        {G::Basic, candidate, QStringLiteral("出生地国家ID")},
        {G::Basic, candidate, QStringLiteral("出生地省市ID")},
        {G::Basic, candidate, QStringLiteral("技术职称ID")},
        {G::Basic, candidate, QStringLiteral("学科ID")},
        {G::Basic, candidate, QStringLiteral("二级学科ID"), ForEvery, false},
        {G::Basic, candidate, QStringLiteral("学风道德")},
        {G::Basic, candidate, QStringLiteral("机关干部")},
        {G::Basic, candidate, QStringLiteral("军队干部")},
        {G::Basic, candidate, QStringLiteral("党政处分")},

        {G::Contact, contact, QStringLiteral("移动电话")},
        {G::Contact, contact, QStringLiteral("固定电话")},
        {G::Contact, contact, QStringLiteral("电子邮箱")},
        {G::Contact, contact, QStringLiteral("通讯地址")},
        {G::Contact, contact, QStringLiteral("邮政编码")},

        {G::Unit, unit, QStringLiteral("全称")},
        {G::Unit, unit, QStringLiteral("国家ID")},
        {G::Unit, unit, QStringLiteral("省市ID")},
        {G::Unit, unit, QStringLiteral("地区")},
        {G::Unit, unit, QStringLiteral("通讯地址")},
        {G::Unit, unit, QStringLiteral("邮编")},
        {G::Unit, unit, QStringLiteral("电话")},
        {G::Unit, unit, QStringLiteral("单位性质ID")},
        {G::Unit, unit, QStringLiteral("产业性质ID")},
        {G::Unit, unit, QStringLiteral("部门类别ID")},
        {G::Unit, unit, QStringLiteral("所属部门ID")},
        {G::Unit, unit, QStringLiteral("是否中管干部")},

        // the opinions and attachments, on the 补充信息 row but for the votes
        {G::Opinion, extra, QStringLiteral("单位审核意见")},
        {G::Opinion, extra, QStringLiteral("推荐单位意见"), ForSpecialGroup | ForOthers},
        {G::Opinion, extra, QStringLiteral("照片")},
        {G::Opinion, extra, QStringLiteral("主要成就文档")},
        {G::Opinion, extra, QStringLiteral("遴选部门意见"), ForOthers},
        {G::Opinion, candidate, QStringLiteral("遴选得票数"), ForSpecialGroup | ForOthers},
        {G::Opinion, extra, kSecrecyColumn, ForSpecialGroup},
        {G::Opinion, extra, QStringLiteral("单位密级时限"), ForSpecialGroup, true, true},

        {G::Academician, QStringLiteral("候选人提名院士"), QStringLiteral("提名院士意见"), ForAcademicians},
    };
    return list;
}

std::vector<const Item *> itemsOf(MissingItem::Group group)
{
    std::vector<const Item *> out;
    for (const Item &i : rules())
        if (i.group == group)
            out.push_back(&i);
    return out;
}

// The groups checked on rows of a child table of their own, one row or many
// per candidate (the basic items are on the candidate row, the opinions on
// two rows), in checking order around the opinions.
const std::vector<MissingItem::Group> &childGroups()
{
    static const std::vector<MissingItem::Group> groups{MissingItem::Contact, MissingItem::Unit, MissingItem::Academician};
    return groups;
}

// what the statement on 候选人 reads: its opinion items (the votes), then the basic items
std::vector<const Item *> candidateRowItems()
{
    std::vector<const Item *> out;
    for (const Item *i : itemsOf(MissingItem::Opinion))
        if (i->table == QStringLiteral("候选人"))
            out.push_back(i);
    for (const Item *i : itemsOf(MissingItem::Basic))
        out.push_back(i);
    return out;
}

// the opinion items on the 补充信息 row
std::vector<const Item *> extraRowItems()
{
    std::vector<const Item *> out;
    for (const Item *i : itemsOf(MissingItem::Opinion))
        if (i->table != QStringLiteral("候选人"))
            out.push_back(i);
    return out;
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
    const QString c = db::Connection::quoteIdentifier(column);
    return QStringLiteral("(%1 IS NULL OR CASE WHEN typeof(%1)='blob' THEN length(%1)=0 ELSE trim(%1,'%2')='' END)")
        .arg(c, blanks());
}

QString emptyTests(const std::vector<const Item *> &list)
{
    QStringList tests;
    for (const Item *i : list)
        tests << emptyTest(i->column);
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
    QList<RulesIndex> out{
        // with what the candidate list shows, so that the list too is read from it
        {QStringLiteral("候选人"),
         {QStringLiteral("是否删除"), QStringLiteral("ID"), QStringLiteral("姓名"), QStringLiteral("提名渠道ID"), QStringLiteral("性别"),
          QStringLiteral("出生日期"), QStringLiteral("证件类型"), QStringLiteral("证件号码"), QStringLiteral("拟提名学部ID")},
         emptyTests(candidateRowItems())},
        {QStringLiteral("候选人补充信息"), {QStringLiteral("候选人ID"), kSecrecyColumn}, emptyTests(extraRowItems())},
    };
    for (MissingItem::Group kind : childGroups()) {
        const std::vector<const Item *> items = itemsOf(kind);
        out.push_back({items.front()->table, {QStringLiteral("候选人ID"), QStringLiteral("ID")}, emptyTests(items)});
    }
    return out;
}

const QString kRulesIndexPrefix = QStringLiteral("ix_材料_");

QString text(const QVariant &v) { return db::NullRule::isNull(v) ? QString() : v.toString(); }

MissingItem missing(const Item &item, qint64 row = 0) { return {item.group, item.table, item.column, row, item.makesFail}; }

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
// missing item (candidate, item, row), in checking order per candidate.
template <class Found, class Lacks>
void applyRules(db::Connection &connection, const CandidateSelection &selection, Found &&found, Lacks &&lacks)
{
    QHash<qint64, qint64> channels; // every candidate read, with its channel
    QHash<qint64, QSet<const Item *>> emptyOnCandidateRow; // opinion items kept on the candidate row
    {
        const std::vector<const Item *> list = candidateRowItems();
        db::Statement q(connection, QStringLiteral("SELECT ID,姓名,提名渠道ID,%1 FROM 候选人 WHERE %2")
                                        .arg(emptyTests(list), selection.condition()));
        while (q.step()) {
            const qint64 id = q.value(0).toLongLong();
            found(id, text(q.value(1)));
            const qint64 channel = q.isNull(2) ? 0 : q.value(2).toLongLong();
            channels.insert(id, channel);
            for (size_t i = 0; i < list.size(); ++i) {
                if (!q.value(3 + int(i)).toInt())
                    continue;
                if (list[i]->group != MissingItem::Basic)
                    emptyOnCandidateRow[id].insert(list[i]); // told with its group
                else if (list[i]->asked(channel, QString()))
                    lacks(id, *list[i], 0);
            }
        }
    }
    // Each row of a child statement (候选人ID first) that belongs to a candidate
    // read above, with that candidate's channel; returns the candidates seen.
    const auto ownedRows = [&](db::Statement &q, const std::function<void(qint64 owner, qint64 channel)> &row) {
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
    const auto group = [&](MissingItem::Group kind) {
        const std::vector<const Item *> list = itemsOf(kind);
        const QString table = db::Connection::quoteIdentifier(list.front()->table);
        db::Statement q(connection, QStringLiteral("SELECT 候选人ID,rowid,%1 FROM %2%3 ORDER BY 候选人ID,rowid")
                                        .arg(emptyTests(list), table, selection.childWhere()));
        const bool rowOf = kind == MissingItem::Academician; // which academician's opinion is missing
        const QSet<qint64> seen = ownedRows(q, [&](qint64 owner, qint64 channel) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i]->asked(channel, QString()) && q.value(2 + int(i)).toInt())
                    lacks(owner, *list[i], rowOf ? q.value(1).toLongLong() : 0);
        });
        for (auto it = channels.constBegin(); it != channels.constEnd(); ++it)
            if (!seen.contains(it.key()))
                for (const Item *i : list)
                    if (i->asked(*it, QString()))
                        lacks(it.key(), *i, 0);
    };
    const auto opinions = [&] {
        // each 补充信息 row with what the candidate row lacks; a candidate without one gives one row of nothing
        const std::vector<const Item *> list = itemsOf(MissingItem::Opinion);
        const std::vector<const Item *> onRow = extraRowItems();
        const auto check = [&](qint64 id, qint64 channel, const QSet<const Item *> &empty, const QString &secrecy) {
            const QSet<const Item *> onCandidate = emptyOnCandidateRow.value(id);
            for (const Item *i : list)
                if (i->asked(channel, secrecy) && (empty.contains(i) || onCandidate.contains(i)))
                    lacks(id, *i, 0);
        };
        db::Statement q(
            connection,
            QStringLiteral("SELECT 候选人ID,%1,%2 FROM 候选人补充信息%3 ORDER BY 候选人ID,rowid")
                .arg(db::Connection::quoteIdentifier(kSecrecyColumn), emptyTests(onRow), selection.childWhere()));
        const QSet<qint64> seen = ownedRows(q, [&](qint64 owner, qint64 channel) {
            QSet<const Item *> empty;
            for (size_t i = 0; i < onRow.size(); ++i)
                if (q.value(2 + int(i)).toInt())
                    empty.insert(onRow[i]);
            check(owner, channel, empty, text(q.value(1)));
        });
        const QSet<const Item *> nothing(onRow.begin(), onRow.end());
        for (auto it = channels.constBegin(); it != channels.constEnd(); ++it)
            if (!seen.contains(it.key()))
                check(it.key(), *it, nothing, QString());
    };
    // the child groups in their order, the opinions where they fall between them
    bool opinionsTold = false;
    for (MissingItem::Group kind : childGroups()) {
        if (!opinionsTold && kind > MissingItem::Opinion) {
            opinions();
            opinionsTold = true;
        }
        group(kind);
    }
    if (!opinionsTold)
        opinions();
}

} // namespace

QHash<qint64, CandidateCompleteness> CompletenessRules::evaluate(db::Connection &connection,
                                                                 const CandidateSelection &selection)
{
    QHash<qint64, CandidateCompleteness> out;
    applyRules(
        connection, selection,
        [&out](qint64 id, const QString &name) {
            CandidateCompleteness &c = out[id];
            c.id = id;
            c.name = name;
        },
        [&out](qint64 id, const Item &item, qint64 row) { out[id].missing << missing(item, row); });
    return out;
}

namespace {

QString sumOf(const QStringList &terms) { return QLatin1Char('(') + terms.join(QLatin1Char('+')) + QLatin1Char(')'); }

// A child table's summed terms per candidate, read in one pass over its
// rules index (in the candidate's order: the index starts with it); the
// first result column is the candidate.
void perCandidate(db::Connection &connection, const CandidateSelection &selection, const QString &table,
                  const QString &sums, const std::function<void(qint64 owner, db::Statement &row)> &take)
{
    db::Statement q(connection, QStringLiteral("SELECT 候选人ID,%1 FROM %2%3 GROUP BY 候选人ID")
                                    .arg(sums, db::Connection::quoteIdentifier(table), selection.childRowTest()));
    while (q.step())
        take(q.int64(0), q);
}

// The failing items of a group's rows asked by the same channels.
struct ChildPart {
    unsigned channels;
    qint64 none; // a candidate without a row: each item counts once
    QHash<qint64, qint64> sums;
};

} // namespace

// The failing items of every selected candidate: one pass over each table's
// rules index, joined here by the candidate's ID. A candidate without a row
// of a table counts as one empty row, as applyRules() does.
QHash<qint64, int> CompletenessRules::failingCounts(db::Connection &connection, const CandidateSelection &selection)
{
    std::vector<ChildPart> parts;
    for (MissingItem::Group kind : childGroups()) {
        std::vector<unsigned> sets; // the items by the channels that ask for them
        for (const Item *i : itemsOf(kind))
            if (i->makesFail && std::find(sets.begin(), sets.end(), i->channels) == sets.end())
                sets.push_back(i->channels);
        for (unsigned channels : sets) {
            QStringList tests;
            QString table;
            for (const Item *i : itemsOf(kind))
                if (i->makesFail && i->channels == channels) {
                    tests << emptyTest(i->column);
                    table = i->table;
                }
            ChildPart part{channels, qint64(tests.size()), {}};
            perCandidate(connection, selection, table, QStringLiteral("sum") + sumOf(tests),
                         [&](qint64 owner, db::Statement &row) { part.sums.insert(owner, row.int64(1)); });
            parts.push_back(std::move(part));
        }
    }
    // 补充信息: how many rows, and each opinion item kept there summed over them
    QStringList columns{QStringLiteral("count(*)")};
    const std::vector<const Item *> onRow = extraRowItems();
    for (const Item *i : onRow) {
        const QString test = emptyTest(i->column);
        columns << QStringLiteral("sum(%1)").arg(
            i->onlyIfSecret ? QStringLiteral("CASE WHEN %1='%2' THEN 0 ELSE %3 END")
                                  .arg(db::Connection::quoteIdentifier(kSecrecyColumn), kOpen, test)
                            : test);
    }
    QHash<qint64, std::vector<qint64>> extra;
    perCandidate(connection, selection, QStringLiteral("候选人补充信息"), columns.join(QLatin1Char(',')),
                 [&](qint64 owner, db::Statement &row) {
                     std::vector<qint64> values(onRow.size() + 1);
                     for (size_t at = 0; at < values.size(); ++at)
                         values[at] = row.int64(int(at) + 1);
                     extra.insert(owner, std::move(values));
                 });
    // the candidate's own row: its items, and the opinion items kept on it (once per 补充信息 row)
    std::vector<const Item *> own;
    QStringList tests;
    for (const Item *i : itemsOf(MissingItem::Basic))
        if (i->makesFail)
            own.push_back(i);
    std::vector<const Item *> opinions;
    for (const Item *i : itemsOf(MissingItem::Opinion))
        if (i->makesFail)
            opinions.push_back(i);
    std::vector<const Item *> opinionsOnCandidate;
    for (const Item *i : opinions)
        if (std::find(onRow.begin(), onRow.end(), i) == onRow.end())
            opinionsOnCandidate.push_back(i);
    for (const Item *i : own)
        tests << emptyTest(i->column);
    for (const Item *i : opinionsOnCandidate)
        tests << emptyTest(i->column);
    db::Statement q(connection, QStringLiteral("SELECT ID,coalesce(提名渠道ID,0)%1 FROM 候选人 WHERE %2")
                                    .arg(tests.isEmpty() ? QString() : QLatin1Char(',') + tests.join(QLatin1Char(',')),
                                         selection.rowTest()));
    QHash<qint64, int> out;
    while (q.step()) {
        const qint64 id = q.int64(0);
        const unsigned asking = channelBit(q.int64(1));
        int column = 2;
        qint64 failing = 0;
        for (const Item *i : own) {
            const qint64 empty = q.int64(column++);
            if (i->channels & asking)
                failing += empty;
        }
        for (const ChildPart &part : parts)
            if (part.channels & asking)
                failing += part.sums.value(id, part.none);
        const auto found = extra.constFind(id);
        const qint64 rows = found == extra.constEnd() ? 1 : found->front();
        for (const Item *i : opinions) {
            if (!(i->channels & asking))
                continue;
            const auto at = std::find(onRow.begin(), onRow.end(), i);
            if (at != onRow.end())
                failing += found == extra.constEnd() ? 1 : (*found)[size_t(at - onRow.begin()) + 1];
            else
                failing += rows * q.int64(column + int(std::find(opinionsOnCandidate.begin(), opinionsOnCandidate.end(), i) -
                                                      opinionsOnCandidate.begin()));
        }
        out.insert(id, int(failing));
    }
    return out;
}

void CompletenessRules::ensureIndexes(db::Connection &connection)
{
    // a file that may not be written is read as it is: the rules read the rows then
    if (connection.isReadOnly())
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
            quoted << db::Connection::quoteIdentifier(c);
        const QString on =
            QStringLiteral("%1(%2,%3)")
                .arg(db::Connection::quoteIdentifier(index.table), quoted.join(QLatin1Char(',')), index.tests);
        // named by what it holds: changed rules make a new index and the old one goes
        const QString name = kRulesIndexPrefix + index.table + QLatin1Char('_') +
                             QString::fromLatin1(QCryptographicHash::hash(on.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
        wanted << name;
        statements
            << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2").arg(db::Connection::quoteIdentifier(name), on);
    }
    QStringList stale;
    {
        db::Statement q(connection,
                        QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND substr(name,1,:n)=:p"));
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
    db::Transaction transaction(connection);
    for (const QString &name : stale)
        connection.execScript(QStringLiteral("DROP INDEX IF EXISTS %1").arg(db::Connection::quoteIdentifier(name)));
    for (const QString &statement : statements)
        connection.execScript(statement);
    transaction.commit();
}

} // namespace ovra::nomination
