#pragma once

class QString;

namespace ovra::app {

// The start of the program: splash, global data, registry, main window.
class StartUp {
public:
    // `database` empty: the installation's own database
    static int run(int argc, char **argv, const QString &database);
};

} // namespace ovra::app
