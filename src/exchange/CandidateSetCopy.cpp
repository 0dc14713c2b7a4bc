#include "CandidateSetCopy.h"

#include "AppError.h"
#include "AttachedPackage.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "RowCopy.h"
#include "Statement.h"

namespace ovra::exchange {

namespace {

QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }

const QString kRows = QStringLiteral("temp.ovra_import_rows");
const QString kGone = QStringLiteral("temp.ovra_import_gone");

void run(db::Connection &c, const QString &sql, const QVariantMap &params = {})
{
    db::Statement &s = c.cached(sql);
    s.bindAll(params);
    while (s.step()) {
    }
}

} // namespace

CandidateSetCopy::CandidateSetCopy(PackageFile &package, AttachedPackage &attached, db::Connection &local, RowCopy &columns,
                                   const QVariantMap &overrides)
    : m_package(package), m_attached(attached), m_local(local), m_columns(columns), m_overrides(overrides)
{
    // part 0: the candidates, part i: the i-th child table; seq: the order written
    m_local.execScript(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ovra_import_rows("
                                      "part INTEGER, seq INTEGER, row INTEGER, owner INTEGER, PRIMARY KEY(part, seq)) WITHOUT ROWID;"
                                      "CREATE TEMP TABLE IF NOT EXISTS ovra_import_gone(id INTEGER PRIMARY KEY)"));
}

CandidateSetCopy::~CandidateSetCopy()
{
    try {
        m_local.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.ovra_import_rows; DROP TABLE IF EXISTS temp.ovra_import_gone"));
    } catch (...) {
        // gone with the connection at the latest
    }
}

void CandidateSetCopy::write(const QList<ImportPlan::Entry> &entries)
{
    if (entries.isEmpty())
        return;
    run(m_local, QStringLiteral("DELETE FROM %1").arg(kRows));
    removeReplaced(entries);
    copyChildren(entries, copyCandidates(entries));
}

void CandidateSetCopy::removeReplaced(const QList<ImportPlan::Entry> &entries)
{
    run(m_local, QStringLiteral("DELETE FROM %1").arg(kGone));
    bool any = false;
    for (const ImportPlan::Entry &e : entries) {
        if (e.action != ImportPlan::Action::Replace)
            continue;
        // every local candidate with the number goes, deleted ones too
        run(m_local, QStringLiteral("INSERT OR IGNORE INTO %1(id) SELECT ID FROM main.候选人 WHERE 证件号码 = :N").arg(kGone),
            {{QStringLiteral("N"), e.candidate.number}});
        any = true;
    }
    if (!any)
        return;
    // with all its rows, found by the local link (候选人ID)
    for (const nomination::CandidateTable &t : nomination::CandidateTables::all())
        if (t.shape != nomination::CandidateTable::Master)
            run(m_local, QStringLiteral("DELETE FROM main.%1 WHERE 候选人ID IN (SELECT id FROM %2)").arg(quoted(t.table), kGone));
    run(m_local, QStringLiteral("DELETE FROM main.候选人 WHERE ID IN (SELECT id FROM %1)").arg(kGone));
}

void CandidateSetCopy::addRow(int part, qint64 seq, qint64 row, const QVariant &owner)
{
    db::Statement &s = m_local.cached(QStringLiteral("INSERT INTO %1(part, seq, row, owner) VALUES (?1, ?2, ?3, ?4)").arg(kRows));
    s.bind(1, part);
    s.bind(2, seq);
    s.bind(3, row);
    s.bind(4, owner);
    while (s.step()) {
    }
}

QString CandidateSetCopy::insertSql(const QString &table, const QStringList &overrides, const QStringList &values)
{
    if (const auto known = m_inserts.constFind(table); known != m_inserts.constEnd())
        return *known;
    QStringList targets;
    QStringList sources;
    for (const QString &c : m_columns.copiedColumns(table, overrides)) {
        targets << quoted(c);
        sources << QStringLiteral("t.") + quoted(c);
    }
    for (const QString &o : overrides)
        targets << quoted(o);
    sources += values;
    // the rows by their row numbers only: no index of the package is used
    return m_inserts[table] = QStringLiteral("INSERT INTO main.%1(%2) SELECT %3 FROM %4 AS r CROSS JOIN %5 AS t NOT INDEXED "
                                             "WHERE r.part = :PART AND t.rowid = r.row ORDER BY r.seq")
                                  .arg(quoted(table), targets.join(QLatin1Char(',')), sources.isEmpty() ? QStringLiteral("NULL") : sources.join(QLatin1Char(',')),
             kRows, m_attached.table(table));
}

QList<qint64> CandidateSetCopy::copyCandidates(const QList<ImportPlan::Entry> &entries)
{
    const QString table = PackageTables::candidates();
    QStringList values;
    QVariantMap params{{QStringLiteral("PART"), 0}};
    for (int i = 0; i < m_overrides.size(); ++i) {
        values << QStringLiteral(":O%1").arg(i);
        params.insert(QStringLiteral("O%1").arg(i), m_overrides.value(m_overrides.keys().at(i)));
    }
    for (qsizetype k = 0; k < entries.size(); ++k)
        addRow(0, k, entries.at(k).candidate.rowid, {});
    // new keys are above every key there is now, given in the order written
    const qint64 before = m_local.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) FROM main.候选人")).toLongLong();
    run(m_local, insertSql(table, m_overrides.keys(), values), params);
    QList<qint64> ids;
    {
        db::Statement &q = m_local.cached(QStringLiteral("SELECT ID FROM main.候选人 WHERE ID > :B ORDER BY ID"));
        q.bindAll({{QStringLiteral("B"), before}});
        while (q.step())
            ids << q.value(0).toLongLong();
        q.reset();
    }
    if (ids.size() != entries.size())
        throw shell::AppError(QStringLiteral("数据文件“%1”的 %2 名候选人中有 %3 名在表 候选人 中读不到。")
                                  .arg(m_package.fileName())
                                  .arg(entries.size())
                                  .arg(entries.size() - ids.size()));
    return ids;
}

void CandidateSetCopy::copyChildren(const QList<ImportPlan::Entry> &entries, const QList<qint64> &localIds)
{
    const QString link = QStringLiteral("候选人UUID");
    const QStringList children = PackageTables::children();
    for (int part = 1; part <= int(children.size()); ++part) {
        const QString &table = children.at(part - 1);
        qint64 seq = 0;
        for (qsizetype k = 0; k < entries.size(); ++k)
            for (qint64 row : m_package.rowsWhere(table, link, entries.at(k).candidate.uuid))
                addRow(part, seq++, row, localIds.at(k));
        if (seq == 0)
            continue;
        run(m_local, insertSql(table, {QStringLiteral("候选人ID")}, {QStringLiteral("r.owner")}), {{QStringLiteral("PART"), part}});
    }
}

} // namespace ovra::exchange
