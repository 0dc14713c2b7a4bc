#pragma once
#include <QString>

namespace ovra::shell {

// The one folder of this run for every temporary file of ours (extracted
// templates, documents for the office, filled papers): made on first use in
// the system temporary folder, readable by us only, removed when the program
// ends. A run that died leaves its folder; the next run of ours sweeps it,
// and a folder whose run still goes on (its lock held) is left alone.
class WorkFolder {
public:
    // No trailing separator. Throws AppError when it cannot be made. Made
    // anew when it has gone (a cleaner of the temporary folder) or the
    // temporary folder has changed.
    static QString path();
    // Removes the folders of ours in `temporaryRoot` whose run has ended;
    // returns how many.
    static int sweep(const QString &temporaryRoot);
};

} // namespace ovra::shell
