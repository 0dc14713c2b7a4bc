#include "PackageFuzz.h"

#include <gtest/gtest.h>

// A fixed corpus of the mutation harness's cases (fuzz_package runs many more).
TEST(PackageFuzz, ChangedPackagesAreRefusedUntouchedOrImportedWhole)
{
    ovra::test::PackageFuzz fuzz;
    int refused = 0;
    const unsigned cases = 40;
    for (unsigned seed = 1; seed <= cases; ++seed) {
        const auto outcome = fuzz.run(seed);
        EXPECT_TRUE(outcome.faults.isEmpty())
            << "seed " << seed << ": " << outcome.mutations.toStdString() << "\n  " << outcome.faults.join("\n  ").toStdString();
        refused += outcome.refused ? 1 : 0;
    }
    // the corpus exercises both outcomes
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, int(cases));
}
