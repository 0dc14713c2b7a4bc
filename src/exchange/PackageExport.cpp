/*
 * Copies the chosen candidates into a new encrypted file by attaching it to the local connection
 * and running INSERT ... SELECT from one schema to the other. write() makes its refusals before it
 * creates a file, then calls fill(), which builds a temporary map of old and new identifiers and
 * hands copyTable() one SELECT per table. The copying runs in one transaction, which has to end
 * before the package is detached, and the detached file is then moved to the chosen path. m_shown
 * and m_done carry the progress through these steps.
 */
#include "PackageExport.h"

#include "AppError.h"
#include "Connection.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "ExchangeProgress.h"
#include "LocalSettings.h"
#include "OwnFiles.h"
#include "PackageTables.h"
#include "PartFile.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <set>

namespace ovra::exchange {

namespace {

const QString kSchema = QStringLiteral("ovra_pkg");
// fill() creates this table under its bare name with CREATE TEMP TABLE, so the two spellings must
// change together.
const QString kMap = QStringLiteral("temp.ovra_export_map");

QString cannotWrite(const QString &path) { return QStringLiteral("无法向文件 %1 中写入数据").arg(path); }
QString cannotWrite(const QString &path, const QString &why) { return cannotWrite(path) + QStringLiteral("：") + why; }

// Why a package cannot be written at `target`, in the user's words; empty
// when nothing stands in the way.
QString obstacle(const QFileInfo &target)
{
    // The folder that will hold the file, not the target itself. It is tested for existence first,
    // so that a missing folder isn't reported as "not a folder". An existing plain file at the
    // target is no obstacle.
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹 %1 不存在。").arg(folder.filePath());
    if (!folder.isDir())
        return QStringLiteral("%1 不是文件夹。").arg(folder.filePath());
    if (target.isDir())
        return QStringLiteral("这是一个文件夹。");
    if (!folder.isWritable())
        return QStringLiteral("权限不足，不能在文件夹 %1 中写入文件。").arg(folder.filePath());
    return {};
}

QString quoted(const QString &name) { return db::Connection::quoteIdentifier(name); }

} // namespace

PackageExport::PackageExport(db::Connection &local, QString password)
    : m_local(local), m_password(std::move(password))
{
}

QString PackageExport::newUuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

void PackageExport::checkCandidates(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        throw shell::AppError(QStringLiteral("没有选择要导出的候选人。"));
    for (qint64 id : ids) {
        // A count of zero covers an unknown ID as well as a row whose 是否删除 is anything but '否',
        // null included. An ID given twice passes here; fill() drops the repeat.
        const QVariant live = m_local.scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE ID = :ID AND 是否删除 = '否'"),
                                             {{QStringLiteral("ID"), id}});
        if (live.toLongLong() == 0)
            throw shell::AppError(QStringLiteral("找不到候选人（ID %1），或该候选人已删除。").arg(id));
    }
}

void PackageExport::write(const QList<qint64> &ids, const QString &path)
{
    // the open database or its companion files must never be the target
    const QString own = db::OwnFiles::conflict(m_local.path(), path);
    if (!own.isEmpty())
        throw shell::AppError(own);
    checkCandidates(ids);
    const QFileInfo target(path);
    const QString why = obstacle(target);
    if (!why.isEmpty())
        throw shell::AppError(cannotWrite(path, why));
    // Set anew for each write. Null means no progress is shown, which is why every use of m_shown
    // is guarded.
    m_shown = ExchangeProgress::worthShowing(ids.size()) ? m_progress : nullptr;
    // what killed exports into this folder left, whatever they were writing
    db::PartFile::removeStale(target.absolutePath());
    const QString temporary = db::PartFile::temporaryFor(target.absoluteFilePath());

    try {
        db::Connection::create(temporary, m_password); // the empty encrypted file
    } catch (const db::DbError &e) {
        QFile::remove(temporary);
        throw shell::AppError(cannotWrite(path, db::EngineErrorText::withExplanation(e.code(), e.message(), path)));
    }
    // Tells the handler below whether a DETACH is still owed: not when ATTACH itself failed, nor
    // once the regular DETACH has succeeded.
    bool attached = false;
    try {
        // one attachment for the whole package, the key bound like the name
        m_local.exec(QStringLiteral("ATTACH DATABASE :FILE AS ") + kSchema + QStringLiteral(" KEY :KEY"),
                     {{QStringLiteral("FILE"), temporary}, {QStringLiteral("KEY"), m_password}});
        attached = true;
        fill(ids);
        // SQLite refuses to detach a database inside a transaction, so fill() must have committed
        // by now. The file is also let go here, before it is renamed.
        m_local.execScript(QStringLiteral("DETACH DATABASE ") + kSchema);
        attached = false;
    } catch (...) {
        if (attached) {
            // An error from this DETACH is swallowed so that the bare throw at the end passes on
            // the one that stopped the export.
            try {
                m_local.execScript(QStringLiteral("DETACH DATABASE ") + kSchema);
            } catch (...) {
            }
        }
        QFile::remove(temporary);
        if (m_shown)
            m_shown->finish();
        throw;
    }

    QString failure;
    // The progress display is closed before the result is looked at, so it ends on failure too.
    const bool moved = db::PartFile::commit(temporary, target.absoluteFilePath(), &failure);
    if (m_shown)
        m_shown->finish();
    if (!moved)
        throw shell::AppError(cannotWrite(path, failure));
}

// Creates `table` in the package and fills it with the rows of `select`; an empty `select` leaves
// the table there without rows. The SELECT must yield its values in the order of tableColumns(),
// because the INSERT names the columns in that order.
void PackageExport::copyTable(const QString &table, const QString &select)
{
    const QVariant sql = m_local.scalar(
        QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = :N"), {{QStringLiteral("N"), table}});
    if (sql.isNull())
        throw db::DbError(QStringLiteral("no such table: %1").arg(table));
    // From the first parenthesis on, the stored CREATE text is reused behind a new head: CREATE
    // TABLE "T"(a INTEGER) becomes CREATE TABLE ovra_pkg."T"(a INTEGER). Indexes and triggers have
    // their own rows in sqlite_master and are not copied.
    const QString definition = sql.toString();
    // the sender's columns with their names, types and order
    m_local.execScript(QStringLiteral("CREATE TABLE ") + kSchema + QLatin1Char('.') + quoted(table) +
                       definition.mid(definition.indexOf(QLatin1Char('('))));
    if (!select.isEmpty()) {
        QStringList columns;
        for (const QString &c : m_local.tableColumns(table))
            columns << quoted(c);
        m_local.exec(QStringLiteral("INSERT INTO ") + kSchema + QLatin1Char('.') + quoted(table) + QLatin1Char('(') +
                     columns.join(QLatin1Char(',')) + QStringLiteral(") ") + select);
    }
    // Progress counts tables, not rows; a table left empty counts as well.
    if (m_shown)
        m_shown->advance(++m_done);
}

void PackageExport::fill(const QList<qint64> &ids)
{
    const QStringList children = PackageTables::children();
    m_done = 0;
    if (m_shown)
        m_shown->start(QStringLiteral("正在导出数据"), int(children.size()) + 5);

    // writes go to the package and a temporary table only: the local file
    // is read under a shared lock, other programs may go on reading it
    db::Transaction transaction(m_local, db::Transaction::Mode::Deferred);
    // the chosen candidates with their old and new identifiers
    m_local.execScript(QStringLiteral("CREATE TEMP TABLE ovra_export_map(ID INTEGER PRIMARY KEY, old TEXT COLLATE NOCASE, new TEXT)"));
    // ID is the map's primary key, so a repeated candidate would make the second INSERT fail. The
    // choice 7, 3, 7 gives two rows.
    std::set<qint64> seen;
    for (qint64 id : ids) {
        if (!seen.insert(id).second)
            continue;
        m_local.exec(QStringLiteral("INSERT INTO ") + kMap +
                         QStringLiteral(" SELECT ID, 候选人UUID, :NEW FROM main.候选人 WHERE ID = :ID"),
                     {{QStringLiteral("NEW"), newUuid()}, {QStringLiteral("ID"), id}});
    }

    const QString settings = PackageTables::settings();
    copyTable(settings, QStringLiteral("SELECT * FROM main.") + quoted(settings));
    // Without a committee the tables are still created, only empty, because
    // PackageFile::validate() refuses a package that lacks them or their columns.
    const bool committee = LocalSettings::keepsCommittee(m_local);
    for (const QString &table : PackageTables::committeeTables())
        copyTable(table, committee ? QStringLiteral("SELECT * FROM main.") + quoted(table) : QString());

    // A row's 候选人UUID is renewed where it was its candidate's (a missing
    // one counts as the candidate's too, so no candidate leaves unlinked).
    const auto select = [this](const QString &table, const QString &link) {
        // Columns are spelled out one by one since a single one, 候选人UUID, may need another value
        // than the stored one. With old A and new N, a row holding A leaves with N and a row
        // holding B keeps B. IS instead of = makes null match null, so a candidate without an
        // identifier gets one, as do its rows that lack it.
        QStringList values;
        for (const QString &c : m_local.tableColumns(table)) {
            if (c == QStringLiteral("候选人UUID"))
                values << QStringLiteral("CASE WHEN s.候选人UUID IS m.old THEN m.new ELSE s.候选人UUID END");
            else
                values << QStringLiteral("s.") + quoted(c);
        }
        // The join with the map limits the rows to the chosen candidates. Ordering by rowid keeps
        // the local order, whatever order the candidates were chosen in.
        return QStringLiteral("SELECT ") + values.join(QLatin1Char(',')) + QStringLiteral(" FROM main.") +
               quoted(table) + QStringLiteral(" s JOIN ") + kMap + QStringLiteral(" m ON m.ID = s.") + link +
               QStringLiteral(" ORDER BY s.rowid");
    };
    const QString candidates = PackageTables::candidates();
    copyTable(candidates, select(candidates, QStringLiteral("ID")));
    for (const QString &table : children)
        copyTable(table, select(table, QStringLiteral("候选人ID")));

    // A temporary table lasts as long as its connection; left behind, it would make the CREATE of
    // the next export on this connection fail.
    m_local.execScript(QStringLiteral("DROP TABLE ") + kMap);
    transaction.commit();
}

} // namespace ovra::exchange
