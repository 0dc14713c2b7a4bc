#include "PackageImport.h"

#include "AppError.h"
#include "BackupPolicy.h"
#include "AttachedPackage.h"
#include "CandidateSetCopy.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "DbError.h"
#include "EngineErrorText.h"
#include "ExchangeProgress.h"
#include "ExchangeQuestions.h"
#include "ImportPlanner.h"
#include "LocalSettings.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "RowCopy.h"
#include "Statement.h"
#include "Transaction.h"
#include "ExceptionText.h"

#include <algorithm>
#include <optional>

namespace ovra::exchange {

namespace {

constexpr int kBusy = 5; // the engine's result code for a file locked by another program
constexpr int kParts = 20; // a large file is written in about this many parts

// A setting's integer text bound as a number, as the column holds it.
QVariant settingValue(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// What one file's transaction has written and not yet committed.
struct Pending {
    int added = 0;
    int replaced = 0;
    bool committee = false;
    QStringList written;
};

QString keptText(const QStringList &written)
{
    if (written.isEmpty())
        return QStringLiteral("本数据文件中没有候选人被导入。");
    return QStringLiteral("本数据文件中已导入并保存 %1 名候选人：%2。").arg(written.size()).arg(written.join(QStringLiteral("、")));
}

} // namespace

PackageImport::PackageImport(db::Connection &local, ExchangeQuestions &questions)
    : m_local(local), m_questions(questions)
{
}

QString PackageImport::committeeQuestion() { return QStringLiteral("数据文件包含提名部门或提名委员会信息，是否导入？"); }

QString PackageImport::replaceQuestion(const QString &name, const QString &number)
{
    return QStringLiteral("候选人%1[证件号码：%2]的信息已存在，是否替换现有数据？").arg(name, number);
}

QString PackageImport::failureText() { return db::ExceptionText::current(); }

QString PackageImport::changedMeanwhileText()
{
    return QStringLiteral("导入期间本地候选人或委员会数据被其他程序修改，导入没有进行，本地数据没有改变。请重新导入。");
}

QString PackageImport::doneText(const Result &result)
{
    QString text = QStringLiteral("数据导入完成\n新增 %1 人，替换 %2 人，保留本地 %3 人").arg(result.added).arg(result.replaced).arg(result.skipped);
    if (result.committee)
        text += QStringLiteral("，已导入部门信息和委员会");
    if (result.failedFiles > 0)
        text += QStringLiteral("\n%1 个数据文件未能导入（原因见前面的提示）").arg(result.failedFiles);
    return text;
}

QString PackageImport::busyText() { return QStringLiteral("数据库正被其他程序使用，请稍后再试。"); }

void PackageImport::makeBackup(Result &result)
{
    if (m_backupMade)
        return;
    result.backup = nomination::BackupPolicy::beforeStep(m_local, QStringLiteral("导入替换数据之前"));
    m_backupMade = true;
}

PackageImport::Result PackageImport::importAll(PackageFile &package)
{
    QStringList uuids;
    for (const PackageCandidate &c : package.candidates())
        uuids << c.uuid;
    return importCandidates(package, uuids);
}

PackageImport::Result PackageImport::importCandidates(PackageFile &package, const QStringList &uuids)
{
    Result result;
    ImportPlan::Questioning run;
    importInto(package, uuids, result, run);
    return result;
}

void PackageImport::importInto(PackageFile &package, const QStringList &uuids, Result &result, ImportPlan::Questioning &run)
{
    // changes when another program commits to the file; read before the plan, so nothing slips in between
    const QVariant version = m_local.scalar(QStringLiteral("PRAGMA data_version"));
    ImportPlan plan = ImportPlanner(m_local).plan(package, uuids);
    if (!plan.refusal.isEmpty())
        throw shell::AppError(plan.refusal);
    const ImportPlan asked = plan; // what the questions were about
    // every question first, in the order the user expects them
    plan.answer(m_questions, run);
    result.skipped += plan.count(ImportPlan::Action::Refused);
    if (!plan.writesAnything())
        return;
    const bool committee = plan.committee.taken;
    const bool replacing = committee || plan.count(ImportPlan::Action::Replace) > 0;
    QList<ImportPlan::Entry> toWrite;
    for (const ImportPlan::Entry &e : plan.entries)
        if (e.action != ImportPlan::Action::Refused)
            toWrite << e;

    // The whole file is one transaction: its pages stay in memory until the
    // commit instead of being spilled (and encrypted) on the way, and the
    // package's pages, read for its links and then for its rows, are
    // decrypted once (up to 256 MB each, taken as used, given back after).
    struct PageCache {
        db::Connection &connection;
        QVariant before = connection.scalar(QStringLiteral("PRAGMA cache_size"));
        PageCache(db::Connection &c) : connection(c)
        {
            // negative: KiB; positive: pages (of 1 KB)
            const qlonglong size = before.toLongLong();
            if (size < 0 ? size > -262144 : size < 262144)
                connection.execScript(QStringLiteral("PRAGMA cache_size = -262144"));
        }
        ~PageCache()
        {
            try {
                connection.execScript(QStringLiteral("PRAGMA cache_size = %1").arg(before.toLongLong()));
            } catch (...) {
            }
        }
    } cache{m_local}, packageCache{package.connection()};

    // attached before the transaction, detached after it ends; a package
    // opened into this connection is already, its pages read by its checks
    AttachedPackage *attached = package.attachedTo(m_local);
    std::optional<AttachedPackage> attachedHere;
    if (!attached && m_copy == Copy::Together) {
        try {
            attached = &attachedHere.emplace(m_local, package);
        } catch (const db::DbError &e) {
            // another file in its place does not open with the key of the one checked
            if (!package.unchangedSinceCheck())
                throw shell::AppError(PackageFile::changedText(package.fileName()));
            throw shell::AppError(QStringLiteral("数据文件“%1”无法读取：%2\n导入没有进行，本地数据没有改变。")
                                      .arg(package.fileName(), db::EngineErrorText::withExplanation(e.code(), e.message())));
        }
    }
    // The write lock first: another program holding the file makes us wait
    // a little, then stop before anything is written.
    std::optional<db::Transaction> file;
    try {
        file.emplace(m_local);
    } catch (const db::DbError &e) {
        const QString why = (e.code() & 0xff) == kBusy ? busyText() + QLatin1Char('\n') + e.message()
                                                       : db::EngineErrorText::withExplanation(e.code(), e.message());
        throw shell::AppError(why + QStringLiteral("\n导入没有进行，本地数据没有改变。"));
    }
    // The plan was made before the lock, and the user answered it: another
    // program may have written meanwhile. Then the plan is made again under
    // the lock and must meet the same local candidates, or nothing is
    // written (a new candidate would otherwise become a second copy).
    if (m_local.scalar(QStringLiteral("PRAGMA data_version")) != version &&
        !ImportPlanner::samePlan(asked, ImportPlanner(m_local).plan(package, uuids)))
        throw shell::AppError(changedMeanwhileText());
    // the rows copied are the rows the pre-check read
    if (attached)
        attached->confirmChecked();
    else if (!package.unchangedSinceCheck())
        throw shell::AppError(PackageFile::changedText(package.fileName()));
    if (replacing) {
        try {
            makeBackup(result);
        } catch (const std::exception &) {
            throw shell::AppError(failureText() + QStringLiteral("\n导入没有进行，本地数据没有改变。"));
        }
    }

    ExchangeProgress *progress = ExchangeProgress::worthShowing(toWrite.size()) ? m_progress : nullptr;
    if (progress)
        progress->start(QStringLiteral("正在导入 %1").arg(package.fileName()), int(toWrite.size()));
    // Each step runs in a savepoint of its own inside the one transaction of
    // the file, so the file costs one commit to disk, not one per candidate.
    // A failing step is undone alone; the steps before it are committed.
    RowCopy copy(package, m_local);
    // the local department and channel for every candidate of the file
    const QVariantMap overrides{
        {QStringLiteral("遴选部门ID"), settingValue(LocalSettings::read(m_local, QStringLiteral("遴选部门ID")))},
        {QStringLiteral("提名渠道ID"), settingValue(LocalSettings::read(m_local, QStringLiteral("遴选部门类别ID")))}};
    Pending pending;
    const auto settle = [&] {
        result.added += pending.added;
        result.replaced += pending.replaced;
        result.committee = result.committee || pending.committee;
        result.written += pending.written;
    };
    try {
        if (committee) {
            importCommittee(package, copy);
            pending.committee = true;
        }
        std::optional<CandidateSetCopy> together;
        if (attached && m_copy == Copy::Together)
            together.emplace(package, *attached, m_local, copy, overrides);
        const auto written = [&](const ImportPlan::Entry &e) {
            ++(e.action == ImportPlan::Action::Replace ? pending.replaced : pending.added);
            pending.written << e.label();
        };
        // parts small enough for the progress to move, large enough that
        // the statements per part do not count
        const qsizetype part = std::max<qsizetype>(1, toWrite.size() / kParts);
        for (qsizetype at = 0; at < toWrite.size(); at += part) {
            const QList<ImportPlan::Entry> entries = toWrite.mid(at, part);
            bool writtenTogether = false;
            if (together) {
                db::Transaction step(m_local);
                try {
                    together->write(entries);
                    step.commit();
                    writtenTogether = true;
                } catch (const std::exception &) {
                    if (file->rolledBackByEngine())
                        throw;
                    // the part is undone; candidate by candidate, the ones
                    // before the failing one stay and the failure names it
                }
            }
            for (const ImportPlan::Entry &e : entries) {
                if (!writtenTogether)
                    importCandidate(package, copy, e, overrides);
                written(e);
            }
            if (progress)
                progress->advance(int(at + entries.size()));
        }
    } catch (const std::exception &) {
        if (progress)
            progress->finish();
        QString kept;
        if (file->rolledBackByEngine()) {
            kept = QStringLiteral("数据库引擎撤销了本数据文件的全部导入，本地数据保持导入前的样子。\n") + keptText({});
        } else {
            try {
                file->commit();
                settle();
                kept = keptText(pending.written);
            } catch (const std::exception &) {
                kept = QStringLiteral("保存已导入的数据时失败：%1\n").arg(failureText()) + keptText({});
            }
        }
        throw shell::AppError(failureText() + QLatin1Char('\n') + kept);
    }
    if (progress)
        progress->finish();
    try {
        file->commit();
    } catch (const std::exception &) {
        throw shell::AppError(QStringLiteral("数据文件“%1”的导入不能保存：%2\n").arg(package.fileName(), failureText()) + keptText({}));
    }
    settle();
}

void PackageImport::importCommittee(PackageFile &package, RowCopy &copy)
{
    db::Transaction transaction(m_local);
    try {
        m_local.exec(QStringLiteral("DELETE FROM 遴选单位信息"));
        copy.copy(PackageTables::department(), QStringLiteral("1"), {});
        for (const QString &uuid : package.committeeUuids()) {
            const QVariantMap byUuid{{QStringLiteral("U"), uuid}};
            // members of a UUID go only with a local group of that UUID
            if (!m_local.scalar(QStringLiteral("SELECT 1 FROM 遴选委员会 WHERE 遴选委员会UUID = :U"), byUuid).isNull()) {
                m_local.exec(QStringLiteral("DELETE FROM 遴选委员会 WHERE 遴选委员会UUID = :U"), byUuid);
                m_local.exec(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 遴选委员会UUID = :U"), byUuid);
            }
            copy.copy(PackageTables::committee(), QStringLiteral("遴选委员会UUID = :U"), byUuid);
            const QVariant group =
                m_local.scalar(QStringLiteral("SELECT ID FROM 遴选委员会 WHERE 遴选委员会UUID = :U ORDER BY ID"), byUuid);
            copy.copy(PackageTables::committeeMembers(), QStringLiteral("遴选委员会UUID = :U"), byUuid,
                      {{QStringLiteral("遴选委员会ID"), group}});
        }
    } catch (const db::DbError &) {
        throw shell::AppError(QStringLiteral("数据文件“%1”的委员会数据不能导入：%2\n本地的委员会数据保持原样，导入已停止。")
                                  .arg(package.fileName(), db::ExceptionText::current()));
    } catch (const shell::AppError &e) {
        throw shell::AppError(e.message() + QStringLiteral("\n本地的委员会数据保持原样，导入已停止。"));
    }
    transaction.commit();
}

void PackageImport::importCandidate(PackageFile &package, RowCopy &copy, const ImportPlan::Entry &planned,
                                    const QVariantMap &overrides)
{
    const PackageCandidate &c = planned.candidate;
    const bool replace = planned.action == ImportPlan::Action::Replace;
    const QString outcome = replace ? QStringLiteral("该候选人的本地数据保持原样，导入已停止。")
                                            : QStringLiteral("该候选人没有导入，导入已停止。");
    // statements kept prepared on the connection: they run for every candidate
    const auto run = [this](const QString &sql, const QVariantMap &params) {
        db::Statement &statement = m_local.cached(sql);
        statement.bindAll(params);
        while (statement.step()) {
        }
    };
    db::Transaction transaction(m_local);
    try {
        if (replace) {
            // every local candidate with the number goes, deleted ones too,
            // with all its rows (found by the local link, 候选人ID)
            QList<qint64> ids;
            {
                db::Statement &q = m_local.cached(QStringLiteral("SELECT ID FROM 候选人 WHERE 证件号码 = :N"));
                q.bindAll({{QStringLiteral("N"), c.number}});
                while (q.step())
                    ids << q.value(0).toLongLong();
            }
            for (qint64 id : ids)
                for (const nomination::CandidateTable &t : nomination::CandidateTables::all())
                    if (t.shape != nomination::CandidateTable::Master)
                        run(QStringLiteral("DELETE FROM %1 WHERE 候选人ID = :ID").arg(db::Connection::quoteIdentifier(t.table)),
                            {{QStringLiteral("ID"), id}});
            run(QStringLiteral("DELETE FROM 候选人 WHERE 证件号码 = :N"), {{QStringLiteral("N"), c.number}});
        }
        if (copy.copyRows(PackageTables::candidates(), {c.rowid}, overrides) != 1)
            throw shell::AppError(QStringLiteral("数据文件“%1”的候选人%2在表 候选人 中读不到。").arg(package.fileName(), planned.label()));
        // the new row's own key, not a search by UUID that another row may share
        const qint64 localId = m_local.lastInsertId();
        for (const QString &table : PackageTables::children())
            copy.copyRows(table, package.rowsWhere(table, QStringLiteral("候选人UUID"), c.uuid),
                          {{QStringLiteral("候选人ID"), localId}});
    } catch (const shell::AppError &e) {
        throw shell::AppError(e.message() + QStringLiteral("\n候选人%1：").arg(planned.label()) + outcome);
    } catch (const db::DbError &) {
        throw shell::AppError(QStringLiteral("数据文件“%1”的候选人%2不能导入：%3\n")
                                  .arg(package.fileName(), planned.label(), db::ExceptionText::current()) +
                              outcome);
    }
    transaction.commit();
}

PackageImport::Result PackageImport::importFiles(const QStringList &files, const QString &password)
{
    Result total;
    ImportPlan::Questioning run;
    run.severalFiles = files.size() > 1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        run.moreFiles = i + 1 < files.size();
        try {
            const auto package = PackageFile::openInto(m_local, file, password,
                                                       [this](const QString &name) { return m_questions.packagePassword(name); });
            QStringList uuids;
            for (const PackageCandidate &c : package->candidates())
                uuids << c.uuid;
            importInto(*package, uuids, total, run);
        } catch (const std::exception &) {
            ++total.failedFiles;
            m_questions.error(failureText());
        }
    }
    return total;
}

} // namespace ovra::exchange
