#pragma once
#include <functional>

class QWidget;

namespace ovra::widgets {

// The one place where a failure of a user command becomes the standard error
// box: the engine's or the system's text unchanged (with a Chinese line above
// it for the common engine failures), the program goes on.
class ErrorReporter {
public:
    // Runs `work`; returns false when it failed and the error was shown.
    static bool run(const std::function<void()> &work, QWidget *parent = nullptr);
    static void showCurrentException(QWidget *parent = nullptr);
};

} // namespace ovra::widgets
