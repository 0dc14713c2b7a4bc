#include "PackageImport.h"

#include "AppError.h"
#include "CandidateTables.h"
#include "Connection.h"
#include "DbError.h"
#include "ExchangeProgress.h"
#include "ExchangeQuestions.h"
#include "LocalSettings.h"
#include "PackageFile.h"
#include "PackageTables.h"
#include "RowCopy.h"
#include "SafetyCopy.h"
#include "Statement.h"
#include "Transaction.h"

#include <QSet>

namespace ovra::exchange {

namespace {

// A setting's integer text bound as a number, as the column holds it.
QVariant settingValue(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// identity numbers compare like the column: ASCII letters without case
QString numberKey(const QString &number) { return PackageFile::keyOf(number); }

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

bool PackageImport::offersCommittee(PackageFile &package)
{
    if (LocalSettings::read(m_local, QStringLiteral("遴选部门类别ID")) == QLatin1String("1") ||
        LocalSettings::read(m_local, QStringLiteral("是否提名单位")) != QLatin1String("0"))
        return false;
    return package.setting(QStringLiteral("遴选部门ID")) == LocalSettings::read(m_local, QStringLiteral("遴选部门ID"));
}

void PackageImport::makeSafetyCopy(Result &result)
{
    if (m_safetyCopyMade)
        return;
    result.safetyCopy = db::SafetyCopy::make(m_local);
    m_safetyCopyMade = true;
}

PackageImport::Result PackageImport::importAll(PackageFile &package)
{
    QList<qint64> ids;
    for (const PackageCandidate &c : package.candidates())
        ids << c.id;
    return importCandidates(package, ids);
}

PackageImport::Result PackageImport::importCandidates(PackageFile &package, const QList<qint64> &ids)
{
    Result result;
    // the working list, in the order chosen
    QList<PackageCandidate> chosen;
    {
        const QList<PackageCandidate> all = package.candidates();
        QSet<QString> uuids;
        for (const PackageCandidate &c : all) {
            if (uuids.contains(PackageFile::keyOf(c.uuid)))
                throw shell::AppError(QStringLiteral("数据文件“%1”的表 候选人 中有两名候选人的候选人UUID相同（%2），不能导入。")
                                          .arg(package.fileName(), c.uuid));
            uuids.insert(PackageFile::keyOf(c.uuid));
        }
        for (qint64 id : ids)
            for (const PackageCandidate &c : all)
                if (c.id == id) {
                    chosen << c;
                    break;
                }
    }

    // every question first, in the order the user expects them
    const bool committee = offersCommittee(package) && m_questions.ask(ExchangeQuestions::Question::Committee, committeeQuestion());
    // the live local numbers, read once, and those this import will have
    // written by the time it reaches a candidate
    QSet<QString> numbers;
    {
        db::Statement q(m_local.handle(), QStringLiteral("SELECT 证件号码 FROM 候选人 WHERE 是否删除 = '否' AND 证件号码 IS NOT NULL"));
        while (q.step())
            numbers.insert(numberKey(q.value(0).toString()));
    }
    QList<Planned> plan;
    for (const PackageCandidate &c : chosen) {
        const bool duplicate = numbers.contains(numberKey(c.number));
        if (duplicate && !m_questions.ask(ExchangeQuestions::Question::Replace, replaceQuestion(c.name, c.number))) {
            ++result.skipped;
            continue;
        }
        numbers.insert(numberKey(c.number));
        plan.push_back({c, duplicate});
    }

    for (const Planned &p : plan)
        if (p.replace) {
            makeSafetyCopy(result);
            break;
        }

    ExchangeProgress *progress = ExchangeProgress::worthShowing(plan.size()) ? m_progress : nullptr;
    if (progress)
        progress->start(QStringLiteral("正在导入 %1").arg(package.fileName()), int(plan.size()));
    RowCopy copy(package, m_local);
    // Each step below runs in a savepoint of its own, inside one transaction
    // for the file, so the file costs one commit to disk instead of one per
    // candidate. A failing step is undone alone; what came before it is
    // committed and stays.
    db::Transaction file(m_local);
    try {
        if (committee) {
            importCommittee(package, copy);
            result.committee = true;
        }
        int done = 0;
        for (const Planned &p : plan) {
            importCandidate(package, copy, p);
            ++(p.replace ? result.replaced : result.added);
            if (progress)
                progress->advance(++done);
        }
    } catch (...) {
        if (progress)
            progress->finish();
        file.commit();
        throw;
    }
    file.commit();
    if (progress)
        progress->finish();
    return result;
}

void PackageImport::importCommittee(PackageFile &package, RowCopy &copy)
{
    db::Transaction transaction(m_local);
    try {
        m_local.exec(QStringLiteral("DELETE FROM 遴选单位信息"));
        copy.copy(PackageTables::department(), QStringLiteral("1"), {});
        for (const QString &uuid : package.committeeUuids()) {
            const QVariantMap byUuid{{QStringLiteral("U"), uuid}};
            m_local.exec(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 遴选委员会UUID = :U"), byUuid);
            m_local.exec(QStringLiteral("DELETE FROM 遴选委员会 WHERE 遴选委员会UUID = :U"), byUuid);
            copy.copy(PackageTables::committee(), QStringLiteral("遴选委员会UUID = :U"), byUuid);
            const QVariant group =
                m_local.scalar(QStringLiteral("SELECT ID FROM 遴选委员会 WHERE 遴选委员会UUID = :U ORDER BY ID"), byUuid);
            copy.copy(PackageTables::committeeMembers(), QStringLiteral("遴选委员会UUID = :U"), byUuid,
                      {{QStringLiteral("遴选委员会ID"), group}});
        }
    } catch (const db::DbError &e) {
        throw shell::AppError(QStringLiteral("数据文件“%1”的委员会数据不能导入：%2\n本地的委员会数据保持原样，导入已停止。")
                                  .arg(package.fileName(), e.message()));
    } catch (const shell::AppError &e) {
        throw shell::AppError(e.message() + QStringLiteral("\n本地的委员会数据保持原样，导入已停止。"));
    }
    transaction.commit();
}

void PackageImport::importCandidate(PackageFile &package, RowCopy &copy, const Planned &planned)
{
    const PackageCandidate &c = planned.candidate;
    db::Transaction transaction(m_local);
    try {
        if (planned.replace) {
            // every local candidate with the number goes, deleted ones too,
            // with all its rows (found by the local link, 候选人ID)
            QList<qint64> ids;
            {
                db::Statement q(m_local.handle(), QStringLiteral("SELECT ID FROM 候选人 WHERE 证件号码 = :N"));
                q.bindAll({{QStringLiteral("N"), c.number}});
                while (q.step())
                    ids << q.value(0).toLongLong();
            }
            for (qint64 id : ids)
                for (const db::CandidateTable &t : db::CandidateTables::all())
                    if (t.shape != db::CandidateTable::Master)
                        m_local.exec(QStringLiteral("DELETE FROM %1 WHERE 候选人ID = :ID").arg(db::Connection::quoteIdentifier(t.table)),
                                     {{QStringLiteral("ID"), id}});
            m_local.exec(QStringLiteral("DELETE FROM 候选人 WHERE 证件号码 = :N"), {{QStringLiteral("N"), c.number}});
        }
        const QVariantMap overrides{
            {QStringLiteral("遴选部门ID"), settingValue(LocalSettings::read(m_local, QStringLiteral("遴选部门ID")))},
            {QStringLiteral("提名渠道ID"), settingValue(LocalSettings::read(m_local, QStringLiteral("遴选部门类别ID")))}};
        copy.copyRows(PackageTables::candidates(), {c.rowid}, overrides);
        // the new row's own key, not a search by UUID that another row may share
        const qint64 localId = m_local.lastInsertId();
        for (const QString &table : PackageTables::children())
            copy.copyRows(table, package.rowsWhere(table, QStringLiteral("候选人UUID"), c.uuid),
                          {{QStringLiteral("候选人ID"), localId}});
    } catch (const shell::AppError &e) {
        throw shell::AppError(e.message() +
                              QStringLiteral("\n候选人%1[证件号码：%2]的本地数据保持原样，导入已停止。").arg(c.name, c.number));
    } catch (const db::DbError &e) {
        throw shell::AppError(QStringLiteral("数据文件“%1”的候选人%2[证件号码：%3]不能导入：%4\n该候选人的本地数据保持原样，导入已停止。")
                                  .arg(package.fileName(), c.name, c.number, e.message()));
    }
    transaction.commit();
}

PackageImport::Result PackageImport::importFiles(const QStringList &files, const QString &password)
{
    Result total;
    for (const QString &file : files) {
        try {
            const auto package = PackageFile::open(file, password);
            const Result r = importAll(*package);
            total.added += r.added;
            total.replaced += r.replaced;
            total.skipped += r.skipped;
            total.committee = total.committee || r.committee;
            if (!r.safetyCopy.isEmpty())
                total.safetyCopy = r.safetyCopy;
        } catch (const std::exception &e) {
            ++total.failedFiles;
            m_questions.error(QString::fromUtf8(e.what()));
        }
    }
    return total;
}

} // namespace ovra::exchange
