#pragma once
#include "CliCommand.h"

#include <memory>
#include <vector>

namespace ovra::cli {

// The one table of commands; --help lists it in this order.
class CommandTable {
public:
    static const std::vector<std::unique_ptr<CliCommand>> &commands();
    static CliCommand *find(const QString &name);
    // ovra-cli as a whole: global options, the command, its exit status
    static int run(const QStringList &arguments);
    static void printHelp();
};

} // namespace ovra::cli
