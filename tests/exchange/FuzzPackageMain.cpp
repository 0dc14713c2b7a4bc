// fuzz_package [cases] [first seed]: the mutation harness of the package
// import. Prints a line per fault and a summary; exit 1 when a case broke
// an invariant. Run it from the sanitizer build as well.
#include "PackageFuzz.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const unsigned cases = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 10000;
    const unsigned first = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
    ovra::test::PackageFuzz fuzz;
    unsigned refused = 0;
    unsigned faulty = 0;
    unsigned long mutations = 0;
    for (unsigned seed = first; seed < first + cases; ++seed) {
        const auto outcome = fuzz.run(seed);
        refused += outcome.refused ? 1 : 0;
        mutations += unsigned(outcome.applied);
        if (!outcome.faults.isEmpty()) {
            ++faulty;
            std::printf("seed %u: %s\n  %s\n", seed, outcome.mutations.toUtf8().constData(),
                        outcome.faults.join(QStringLiteral("\n  ")).toUtf8().constData());
        }
        if ((seed - first + 1) % 1000 == 0)
            std::fprintf(stderr, "%u cases\n", seed - first + 1);
    }
    std::printf("fuzz_package: %u cases, %lu mutations, %u refused, %u imported, %u with faults\n", cases, mutations, refused,
                cases - refused, faulty);
    return faulty == 0 ? 0 : 1;
}
