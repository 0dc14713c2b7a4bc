#pragma once
#include <QString>

class QWidget;

namespace ovra::shell {
class TGlobalData;
}

namespace ovra::app {

// Opens the database at start; when it is damaged and a sound backup
// exists, offers to put the newest sound one in its place (the damaged
// file is kept aside) and opens that. Declined, or without a sound backup,
// the error goes on as before.
class DamagedDatabaseOffer {
public:
    static void open(shell::TGlobalData &data, const QString &path, const QString &password, QWidget *parent);
    // The same offer for a database found damaged after it was opened (the
    // check beside the work): true when the newest sound backup is now in
    // its place and the program must start again on it.
    static bool offer(const QString &path, const QString &password, QWidget *parent);
    // Once the check beside the work has its verdict: a damaged file is
    // told and the newest sound backup offered.
    enum class Verdict { Sound, Damaged, Restored };
    static Verdict afterCheck(shell::TGlobalData &data, const QString &password, QWidget *parent);
};

} // namespace ovra::app
