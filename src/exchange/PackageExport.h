#pragma once
#include <QList>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class ExchangeProgress;

// Writes chosen candidates into a new exchange package: the settings in
// full, the committee tables (filled only by a selecting department), the
// candidates and their rows of the thirteen child tables, each candidate
// with a fresh 候选人UUID in the package only.
//
// The package is written under a temporary name in the target folder and
// renamed over the chosen path only when complete: a failed export leaves
// no file there that looks like a package, and an existing file is
// replaced only by a complete one.
class PackageExport {
public:
    PackageExport(db::Connection &local, QString password);
    void setProgress(ExchangeProgress *progress) { m_progress = progress; }

    // `ids` in the order chosen; each must name a candidate not marked
    // deleted. Throws with a Chinese text (file errors) or the engine's.
    void write(const QList<qint64> &ids, const QString &path);

    static QString newUuid(); // registry form, 38 characters, upper case

private:
    void checkCandidates(const QList<qint64> &ids);
    void fill(const QList<qint64> &ids);
    void copyTable(const QString &table, const QString &select);

    db::Connection &m_local;
    QString m_password;
    ExchangeProgress *m_progress = nullptr;
    ExchangeProgress *m_shown = nullptr; // m_progress when the export is worth it
    int m_done = 0;
};

} // namespace ovra::exchange
