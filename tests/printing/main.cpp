#include "OfficeTestSupport.h"

#include "OfficeSession.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // the office of the tests never opens windows
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--start-office-and-crash") == 0) {
        // for the test that a headless office does not outlive a crash of its program
        ovra::office::OfficeSession session(QStringLiteral("crash"));
        session.start();
        std::printf("%lld\n", static_cast<long long>(session.processId()));
        std::fflush(stdout);
        std::abort();
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ovra::test::OfficeEnvironment);
    return RUN_ALL_TESTS();
}
