#include "OfficeTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // the office of the tests never opens windows
    qputenv("OVRA_OFFICE_HEADLESS", "1");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ovra::test::OfficeEnvironment);
    return RUN_ALL_TESTS();
}
