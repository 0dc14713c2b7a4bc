#pragma once
#include <QString>

#include <functional>

namespace ovra::shell {

// What printing the discipline pledge came to, for the splash to tell the user.
struct PledgePrintOutcome {
    bool ok = false;
    QString savedPath;  // when ok
    bool shown = false; // false without a display: the user is told savedPath
    QString errorText;  // when not ok, shown unchanged
};

// Prints the pledge; handed to the splash at start-up, so that the shell
// needs nothing of the printing.
using PledgePrinter = std::function<PledgePrintOutcome()>;

} // namespace ovra::shell
