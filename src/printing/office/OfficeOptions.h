#pragma once

namespace ovra::office {

// How a session runs its office, chosen by the caller.
struct OfficeOptions {
    // Never show a window, whatever display there is: documents are made and
    // saved, not shown (the command line). Otherwise the office shows its
    // windows when a display is reachable.
    bool headless = false;
};

} // namespace ovra::office
