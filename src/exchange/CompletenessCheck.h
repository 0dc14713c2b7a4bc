#pragma once
#include "CompletenessRules.h"
#include "PlausibilityHints.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class ExchangeProgress;

// Lists what is missing from the records of chosen candidates, one log line
// per missing item, by the rules of CompletenessRules, and after the verdict
// the hints of PlausibilityHints ("提示:…"), which leave the verdict alone.
// Reads through a second connection of its own and changes nothing.
class CompletenessCheck {
public:
    using Log = std::function<void(const QString &line)>;

    CompletenessCheck(db::Connection &local, QString password);
    void setProgress(ExchangeProgress *progress) { m_progress = progress; }

    // true when every candidate passed; the closing line is logged either way
    bool run(const QList<qint64> &ids, const Log &log);
    // what each chosen candidate lacks, in the order given; fails on an unknown ID
    std::vector<nomination::CandidateCompleteness> evaluate(const QList<qint64> &ids);
    // the hints on the chosen candidates, one candidate's together
    QList<nomination::PlausibilityHint> hints(const QList<qint64> &ids);

    static QString passedLine();
    static QString failedLine();
    static QString displayName(const QString &column);
    static QString notFound(qint64 id);

private:
    // the rules' results (and the hints when asked), a damaged file told as such
    QHash<qint64, nomination::CandidateCompleteness> read(const QList<qint64> &ids,
                                                          QList<nomination::PlausibilityHint> *hints = nullptr) const;
    QString m_path;
    QString m_password;
    ExchangeProgress *m_progress = nullptr;
};

} // namespace ovra::exchange
