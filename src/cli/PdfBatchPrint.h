#pragma once
#include <QList>
#include <QString>

#include <functional>

namespace ovra::db {
class Connection;
}

namespace ovra::cli {

// print --pdf for many candidates: one office for all of them, a progress
// line on a terminal, and at the end what was written (standard output) and
// what failed (standard error). A failing candidate never stops the others.
class PdfBatchPrint {
public:
    // Success when every PDF was written, Failure when any was not.
    static int run(db::Connection &database, const QList<qint64> &ids, const QString &folder,
                   std::function<int()> nominatingUnit);
};

} // namespace ovra::cli
