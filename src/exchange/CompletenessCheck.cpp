#include "CompletenessCheck.h"

#include "AppError.h"
#include "Connection.h"
#include "DbError.h"
#include "ExchangeProgress.h"
#include "CompletenessRules.h"
#include "IntegrityCheck.h"

namespace ovra::exchange {

// Only the path is taken from the given connection, so that connection need not outlive this
// object.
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
    return nomination::CompletenessRules::displayName(column);
}

std::vector<nomination::CandidateCompleteness> CompletenessCheck::evaluate(const QList<qint64> &ids)
{
    const QHash<qint64, nomination::CandidateCompleteness> found = read(ids);
    std::vector<nomination::CandidateCompleteness> out;
    for (qint64 id : ids) {
        if (!found.contains(id))
            throw shell::AppError(notFound(id));
        out.push_back(found.value(id));
    }
    return out;
}

QList<nomination::PlausibilityHint> CompletenessCheck::hints(const QList<qint64> &ids)
{
    const auto connection = db::Connection::open(m_path, m_password);
    return nomination::PlausibilityHints::evaluate(*connection, nomination::CandidateSelection::of(ids));
}

QHash<qint64, nomination::CandidateCompleteness>
CompletenessCheck::read(const QList<qint64> &ids, QList<nomination::PlausibilityHint> *hints) const
{
    const auto connection = db::Connection::open(m_path, m_password);
    const auto selection = nomination::CandidateSelection::of(ids);
    QHash<qint64, nomination::CandidateCompleteness> found;
    try {
        found = nomination::CompletenessRules::evaluate(*connection, selection);
        if (hints)
            *hints = nomination::PlausibilityHints::evaluate(*connection, selection);
    } catch (const db::DbError &e) {
        if (e.isDamage())
            throw shell::AppError(db::IntegrityCheck::damagedText(m_path) + QLatin1Char('\n') + e.message());
        throw;
    }
    // a candidate the file no longer yields may be lost to a damaged page rather than a wrong ID
    for (qint64 id : ids) {
        if (found.contains(id))
            continue;
        if (!db::IntegrityCheck::sound(*connection))
            throw shell::AppError(db::IntegrityCheck::damagedText(m_path));
        break;
    }
    return found;
}

QString CompletenessCheck::notFound(qint64 id) { return QStringLiteral("找不到候选人（ID %1）。").arg(id); }

bool CompletenessCheck::run(const QList<qint64> &ids, const Log &log)
{
    QList<nomination::PlausibilityHint> hints;
    const QHash<qint64, nomination::CandidateCompleteness> found = read(ids, &hints);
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
        // the candidates before an unknown one keep their lines
        const auto it = found.constFind(id);
        if (it == found.constEnd())
            throw shell::AppError(notFound(id));
        for (const nomination::MissingItem &item : it->missing)
            log(nomination::CompletenessRules::logLine(it->name, item));
        const bool passed = it->complete();
        log(passed ? QStringLiteral("信息:%1 数据校验成功！").arg(it->name)
                   : QStringLiteral("信息:%1 数据校验不成功，请仔细核对！").arg(it->name));
        allPassed = allPassed && passed;
        if (progress)
            progress->advance(++done);
    }
    log(allPassed ? passedLine() : failedLine());
    for (const nomination::PlausibilityHint &hint : hints)
        log(nomination::PlausibilityHints::line(found.value(hint.candidate).name, hint));
    return allPassed;
}

} // namespace ovra::exchange
