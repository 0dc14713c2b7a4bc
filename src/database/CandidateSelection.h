#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ovra::db {

// Which candidates a set-based reading covers: chosen IDs (whatever their
// deletion mark) or every candidate not marked deleted. IDs are integers and
// go into the statement text as such.
class CandidateSelection {
public:
    static CandidateSelection notDeleted() { return CandidateSelection(QStringLiteral("候选人.是否删除='否'")); }
    static CandidateSelection of(const QList<qint64> &ids)
    {
        QStringList numbers;
        for (qint64 id : ids)
            numbers << QString::number(id);
        return CandidateSelection(QStringLiteral("候选人.ID IN (%1)").arg(numbers.join(QLatin1Char(','))));
    }

    // a condition on the table 候选人
    const QString &condition() const { return m_condition; }
    // the candidates' IDs as a sub-select, for the child tables
    QString ids() const { return QStringLiteral("(SELECT 候选人.ID FROM 候选人 WHERE %1)").arg(m_condition); }

private:
    explicit CandidateSelection(QString condition) : m_condition(std::move(condition)) {}
    QString m_condition;
};

} // namespace ovra::db
