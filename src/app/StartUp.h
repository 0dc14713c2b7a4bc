#pragma once

namespace ovra::app {

// The start of the program: splash, global data, registry, main window.
class StartUp {
public:
    static int run(int argc, char **argv);
};

} // namespace ovra::app
