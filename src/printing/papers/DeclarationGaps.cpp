/*
 * Finds which of four declarations of a candidate are still empty and words them for the user. The
 * statement runs on the caller's record set, which is reset and closed, so nobody may be reading
 * from it meanwhile. The names found are then passed to the question or the warning, which share
 * one sentence.
 */
#include "DeclarationGaps.h"

#include "CompletenessRules.h"
#include "PaperText.h"
#include "RecordSet.h"

namespace ovra::printing {

QStringList DeclarationGaps::of(db::RecordSet &query, qint64 candidateId)
{
    query.setSql(QStringLiteral("SELECT 学风道德, 机关干部, 军队干部, 党政处分 FROM 候选人 WHERE ID=:ID"));
    query.setParam(QStringLiteral("ID"), candidateId);
    query.open();
    QStringList gaps;
    // An unknown ID gives an empty list, just like a candidate who has made all four declarations.
    if (!query.isEmpty())
        for (const char *column : {"学风道德", "机关干部", "军队干部", "党政处分"}) {
            const QString name = QString::fromUtf8(column);
            if (PaperText::undeclared(PaperText::value(query.value(name))))
                gaps << nomination::CompletenessRules::displayName(name);
        }
    query.close();
    return gaps;
}

namespace {

QString told(const QString &candidateName, const QStringList &gaps, const QString &between)
{
    return QStringLiteral("候选人 %1 的个人声明尚未填写：%2。%3提名书中这些栏目将不勾选任何一项。")
        .arg(candidateName, gaps.join(QStringLiteral("、")), between);
}

} // namespace

QString DeclarationGaps::question(const QString &candidateName, const QStringList &gaps)
{
    return told(candidateName, gaps, QStringLiteral("\n")) + QStringLiteral("要继续打印吗？");
}

QString DeclarationGaps::warning(const QString &candidateName, const QStringList &gaps)
{
    return told(candidateName, gaps, QString());
}

} // namespace ovra::printing
