#pragma once
#include <QHash>
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;

// Decides, before anything is written, whether the rows of a package fit
// this system: no table without its engine row number or with a column
// posing as it, every candidate with its own 候选人UUID and its own 证件号码,
// no candidate with a second row in a table that holds one per candidate,
// and every value that an import would write fit for its local column
// (PackageCheckValue). The rows checked are the rows the import writes,
// linked to their candidate by the import's own rule
// (PackageFile::rowsWhere). A failure is a Chinese text
// "数据文件“…”已损坏：…" naming the table, the column and the candidate.
class PackageCheck {
public:
    explicit PackageCheck(PackageFile &package);
    void run();

private:
    using Written = QHash<qint64, QString>; // rowid -> the candidate's label
    void checkShapes();
    void checkCandidates();
    // the rows of `table` in `written` (every row when null), each value
    // against its local column; `replaced` columns the import fills itself
    void checkRows(const QString &table, const Written *written, const QStringList &replaced, const QString &link);
    [[noreturn]] void damaged(const QString &why) const;

    PackageFile &m_package;
    db::Connection &m_connection; // where the package is read
};

} // namespace ovra::exchange
