#pragma once
#include <QString>

namespace ovra::shell {

// The key the local database is opened with: the installation's password
// (which also writes and reads every package), unless the office gave its
// database a password of its own. The own password is only held in memory
// for the run, entered at start or set by a re-key; it is never written
// anywhere. Every piece of work that opens the local database again (a
// background check, a print, a restore) takes its key from here.
class LocalDatabaseKey {
public:
    static QString current();
    static bool isOwn();
    static void setOwn(const QString &password);
    // back to the installation's password
    static void clearOwn();
    // No core file of this process is written from now on: it would hold the
    // password in clear.
    static void keepOutOfCoreDumps();
};

} // namespace ovra::shell
