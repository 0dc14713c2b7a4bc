#include "CompletenessCheck.h"

#include "AppError.h"
#include "Connection.h"
#include "ExchangeProgress.h"
#include "NullRule.h"
#include "Statement.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <vector>

namespace ovra::exchange {

namespace {

struct Item {
    QString column;
    bool makesFail = true;
};

bool missing(const QVariant &value)
{
    if (db::NullRule::isNull(value))
        return true;
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().isEmpty();
    return value.toString().trimmed().isEmpty();
}

QString columnList(const std::vector<Item> &items, const QString &prefix)
{
    QStringList names;
    for (const Item &i : items)
        names << prefix + i.column;
    return names.join(QLatin1Char(','));
}

std::vector<Item> items(std::initializer_list<const char *> columns)
{
    std::vector<Item> out;
    for (const char *c : columns)
        out.push_back({QString::fromUtf8(c)});
    return out;
}

const std::vector<Item> &basicItems()
{
    static const std::vector<Item> list = [] {
        auto l = items({"姓名", "出生日期", "民族ID", "证件类型", "证件号码", "籍贯国家ID", "籍贯省市ID", "出生地国家ID",
                        "出生地省市ID", "技术职称ID", "学科ID", "二级学科ID", "学风道德", "机关干部", "军队干部", "党政处分"});
        l[11].makesFail = false; // 二级学科: reported only
        return l;
    }();
    return list;
}

const std::vector<Item> &contactItems()
{
    static const auto list = items({"移动电话", "固定电话", "电子邮箱", "通讯地址", "邮政编码"});
    return list;
}

const std::vector<Item> &unitItems()
{
    static const auto list = items({"全称", "国家ID", "省市ID", "地区", "通讯地址", "邮编", "电话", "单位性质ID", "产业性质ID",
                                    "部门类别ID", "所属部门ID", "是否中管干部"});
    return list;
}

const std::vector<Item> &opinionColumns()
{
    static const auto list = items({"单位审核意见", "推荐单位意见", "照片", "主要成就文档", "遴选部门意见", "遴选得票数",
                                    "单位附件密级", "单位密级时限"});
    return list;
}

// the opinion items a channel requires, in checking order
std::vector<QString> requiredOpinions(qint64 channel, const QString &secrecy)
{
    if (channel == 1)
        return {QStringLiteral("单位审核意见"), QStringLiteral("照片"), QStringLiteral("主要成就文档")};
    std::vector<QString> l{QStringLiteral("单位审核意见"), QStringLiteral("推荐单位意见"), QStringLiteral("照片"),
                           QStringLiteral("主要成就文档")};
    if (channel != 5)
        l.push_back(QStringLiteral("遴选部门意见"));
    l.push_back(QStringLiteral("遴选得票数"));
    if (channel == 5) {
        l.push_back(QStringLiteral("单位附件密级"));
        if (secrecy != QStringLiteral("不涉密"))
            l.push_back(QStringLiteral("单位密级时限"));
    }
    return l;
}

} // namespace

CompletenessCheck::CompletenessCheck(db::Connection &local, QString password)
    : m_path(local.path()), m_password(std::move(password))
{
}

QString CompletenessCheck::passedLine() { return QStringLiteral("数据校验成功!"); }

QString CompletenessCheck::failedLine()
{
    return QStringLiteral("信息：以上数据内容不完整，请仔细核对。校验结果不影响数据导出，确认无误后可忽略此提示。");
}

QString CompletenessCheck::displayName(const QString &column)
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

bool CompletenessCheck::run(const QList<qint64> &ids, const Log &log)
{
    const auto connection = db::Connection::open(m_path, m_password);
    db::Connection &c = *connection;
    const QString basicSql = QStringLiteral("SELECT ") + columnList(basicItems(), {}) +
                             QStringLiteral(",提名渠道ID FROM 候选人 WHERE ID = :ID");
    // The child tables have no index on 候选人ID: each is read once for all
    // the chosen candidates rather than once per candidate.
    const QSet<qint64> chosen(ids.begin(), ids.end());
    const auto rowsByCandidate = [&](const QString &table, const std::vector<Item> &items) {
        QHash<qint64, QList<QVariantList>> rows;
        db::Statement q(c.handle(), QStringLiteral("SELECT 候选人ID,") + columnList(items, {}) + QStringLiteral(" FROM ") + table +
                                        QStringLiteral(" ORDER BY rowid"));
        while (q.step()) {
            const qint64 owner = q.value(0).toLongLong();
            if (q.isNull(0) || !chosen.contains(owner))
                continue;
            QVariantList values;
            for (int i = 1; i < q.columnCount(); ++i)
                values << q.value(i);
            rows[owner] << values;
        }
        return rows;
    };
    const auto contacts = rowsByCandidate(QStringLiteral("候选人联系信息"), contactItems());
    const auto units = rowsByCandidate(QStringLiteral("候选人工作单位"), unitItems());
    const auto academicians = rowsByCandidate(QStringLiteral("候选人提名院士"), items({"提名院士意见"}));
    // the opinion columns are named once across the two tables
    const QString opinionSql = QStringLiteral("SELECT ") + columnList(opinionColumns(), {}) +
                               QStringLiteral(" FROM 候选人 LEFT JOIN 候选人补充信息 ON 候选人补充信息.候选人ID = 候选人.ID"
                                              " WHERE 候选人.ID = :ID");

    ExchangeProgress *progress = ExchangeProgress::worthShowing(ids.size()) ? m_progress : nullptr;
    if (progress)
        progress->start(QStringLiteral("正在校验数据"), int(ids.size()));
    bool allPassed = true;
    int done = 0;
    struct Finish {
        ExchangeProgress *progress;
        ~Finish()
        {
            if (progress)
                progress->finish();
        }
    } finish{progress};
    for (qint64 id : ids) {
        const QVariantMap key{{QStringLiteral("ID"), id}};
        bool passed = true;
        QString name;
        const auto report = [&](const QString &format, const QString &column, bool makesFail) {
            log(format.arg(name, displayName(column)));
            if (makesFail)
                passed = false;
        };
        // the rows of a group, each item checked; no row at all counts as an empty one
        const auto group = [&](const QHash<qint64, QList<QVariantList>> &rows, const std::vector<Item> &list,
                               const QString &format) {
            QList<QVariantList> own = rows.value(id);
            if (own.isEmpty())
                own << QVariantList(qsizetype(list.size()));
            for (const QVariantList &row : own)
                for (size_t i = 0; i < list.size(); ++i)
                    if (missing(row.at(qsizetype(i))))
                        report(format, list[i].column, list[i].makesFail);
        };

        qint64 channel = 0;
        {
            db::Statement &q = c.cached(basicSql);
            q.bindAll(key);
            if (!q.step())
                throw shell::AppError(QStringLiteral("找不到候选人（ID %1）。").arg(id));
            const auto &basic = basicItems();
            name = db::NullRule::isNull(q.value(0)) ? QString() : q.value(0).toString();
            for (size_t i = 0; i < basic.size(); ++i)
                if (missing(q.value(int(i))))
                    report(QStringLiteral("信息:%1 未填写基本信息 %2"), basic[i].column, basic[i].makesFail);
            const QVariant ch = q.value(int(basic.size()));
            channel = db::NullRule::isNull(ch) ? 0 : ch.toLongLong();
        }
        group(contacts, contactItems(), QStringLiteral("信息:%1 未填写联系信息 %2"));
        group(units, unitItems(), QStringLiteral("信息:%1 未填写单位信息 %2"));
        {
            db::Statement &q = c.cached(opinionSql);
            q.bindAll(key);
            while (q.step()) {
                const auto &columns = opinionColumns();
                QHash<QString, QVariant> row;
                for (size_t i = 0; i < columns.size(); ++i)
                    row.insert(columns[i].column, q.value(int(i)));
                const QVariant secrecy = row.value(QStringLiteral("单位附件密级"));
                for (const QString &column : requiredOpinions(channel, missing(secrecy) ? QString() : secrecy.toString()))
                    if (missing(row.value(column)))
                        report(QStringLiteral("信息:%1 未填写信息 %2"), column, true);
            }
        }
        // joined rows: a candidate without any academician still gives one, without an opinion
        if (channel == 1)
            group(academicians, items({"提名院士意见"}), QStringLiteral("信息:%1 未填写信息 %2"));
        log(passed ? QStringLiteral("信息:%1 数据校验成功！").arg(name)
                   : QStringLiteral("信息:%1 数据校验不成功，请仔细核对！").arg(name));
        allPassed = allPassed && passed;
        if (progress)
            progress->advance(++done);
    }
    log(allPassed ? passedLine() : failedLine());
    return allPassed;
}

} // namespace ovra::exchange
