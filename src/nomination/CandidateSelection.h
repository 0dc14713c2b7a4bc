#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace ovra::nomination {

// Which candidates a set-based reading covers: chosen IDs (whatever their
// deletion mark) or every candidate not marked deleted. IDs are integers and
// go into the statement text as such.
class CandidateSelection {
public:
    static CandidateSelection notDeleted() { return CandidateSelection(QStringLiteral("候选人.是否删除='否'"), {}); }
    static CandidateSelection of(const QList<qint64> &ids)
    {
        QStringList numbers;
        for (qint64 id : ids)
            numbers << QString::number(id);
        const QString list = numbers.join(QLatin1Char(','));
        CandidateSelection out(QStringLiteral("候选人.ID IN (%1)").arg(list), QStringLiteral("候选人ID IN (%1)").arg(list));
        // Many IDs are cheaper tested on each row of an index read in order
        // than sought one by one (each search decrypts its pages anew); the
        // unary + keeps the engine from seeking them.
        if (ids.size() > kSoughtAtMost) {
            out.m_rowTest = QStringLiteral("+") + out.m_condition;
            out.m_childRowTest = QStringLiteral("+") + out.m_child;
        }
        return out;
    }

    // a condition on the table 候选人
    const QString &condition() const { return m_condition; }
    // A WHERE clause for a child table's rows. Empty for every candidate: the
    // whole table is read once and rows of candidates not selected are skipped,
    // which is cheaper than searching 候选人 again.
    QString childWhere() const { return m_child.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_child; }
    // The same two for a reading that may go through an index holding the
    // columns it reads: a large choice of IDs is tested row by row.
    const QString &rowTest() const { return m_rowTest.isEmpty() ? m_condition : m_rowTest; }
    QString childRowTest() const
    {
        const QString &test = m_childRowTest.isEmpty() ? m_child : m_childRowTest;
        return test.isEmpty() ? QString() : QStringLiteral(" WHERE ") + test;
    }

private:
    CandidateSelection(QString condition, QString child) : m_condition(std::move(condition)), m_child(std::move(child)) {}
    static constexpr int kSoughtAtMost = 100;
    QString m_condition;
    QString m_child;
    QString m_rowTest;
    QString m_childRowTest;
};

} // namespace ovra::nomination
