#pragma once
#include <QString>

namespace ovra::db {
class Connection;
}

namespace ovra::exchange {

class PackageFile;

// Decides, before anything is written, whether the rows of a package fit
// this system: no table without its engine row number or with a column
// posing as it, every candidate with its own 候选人UUID and its own 证件号码,
// and
// every value that an import would write fit for its local column (whole
// numbers in integer columns, texts within their length). A failure is a
// Chinese text "数据文件“…”已损坏：…" naming the table and the column.
class PackageCheck {
public:
    explicit PackageCheck(PackageFile &package);
    void run();

private:
    void checkShapes();
    void checkCandidates();
    void checkValues(const QString &table, const QString &rows);
    [[noreturn]] void damaged(const QString &why) const;

    PackageFile &m_package;
    db::Connection &m_connection;
};

} // namespace ovra::exchange
