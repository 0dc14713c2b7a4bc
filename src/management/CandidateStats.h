#pragma once
#include "StatsFilter.h"
#include "StatsTable.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::management {

// The collection in numbers: candidates not marked deleted, grouped by
// division, nominating unit, channel, sex, age at the election year (bands
// of five years), highest degree and completeness of their material. The
// candidates are read once, when the object is made (and on refresh), into
// a temporary table of the connection with each one's group in every
// grouping; every grouping is then one GROUP BY over that table.
class CandidateStats {
public:
    // `electionYear` 0: the setting 提名年份, or this year when it is not a year
    CandidateStats(db::Connection &connection, int electionYear = 0);
    ~CandidateStats();
    CandidateStats(const CandidateStats &) = delete;
    CandidateStats &operator=(const CandidateStats &) = delete;

    // reads the completeness again (after records changed)
    void refresh();
    int electionYear() const { return m_year; }
    // the groupings in their fixed order
    QList<StatsTable> tables(const StatsFilter &filter) const;

    // the choices of the filters: (ID, 名称) of channels and divisions in use or offered
    static QList<QPair<qint64, QString>> channels(db::Connection &connection);
    static QList<QPair<qint64, QString>> divisions(db::Connection &connection);
    static int settingsYear(db::Connection &connection);

private:
    StatsTable group(const StatsFilter &filter, const QString &key, const QString &title, const QString &column,
                     const QString &label, const QString &order) const;
    db::Connection &m_connection;
    int m_year = 0;
};

} // namespace ovra::management
