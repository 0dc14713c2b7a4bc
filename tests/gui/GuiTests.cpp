/*
 * Builds the GUI test objects and hands them to the caller in the order they are to be listed.
 * Each test class stays out of sight in its own source file and is reached through a make function
 * declared here. Nothing is run in this file; the caller owns the objects.
 */
#include <QObject>

#include <memory>
#include <vector>

// Declared by hand instead of through headers, so name and signature must match the definition, or
// linking fails. A declaration alone adds no test: it also needs a line in makeGuiTests.
std::unique_ptr<QObject> makeBasePageTest();
std::unique_ptr<QObject> makeMainWindowTest();
std::unique_ptr<QObject> makeSetupPageTest();
std::unique_ptr<QObject> makeSplashTest();
std::unique_ptr<QObject> makeCandidatePagesTest();
std::unique_ptr<QObject> makeEditorTest();
std::unique_ptr<QObject> makeLookupWidgetsTest();
std::unique_ptr<QObject> makeEditorContractTest();
std::unique_ptr<QObject> makeExchangePagesTest();
std::unique_ptr<QObject> makeCandidateTabsTest();
std::unique_ptr<QObject> makeManagementPagesTest();
std::unique_ptr<QObject> makeRecordTabsTest();
std::unique_ptr<QObject> makePrintPagesTest();
std::unique_ptr<QObject> makePrintListPageTest();
std::unique_ptr<QObject> makeCandidatePickerTest();
std::unique_ptr<QObject> makePdfPreviewTest();
std::unique_ptr<QObject> makeStatsPageTest();
std::unique_ptr<QObject> makeInputGuardTest();
std::unique_ptr<QObject> makeKeyboardTest();
std::unique_ptr<QObject> makeMonkeyTest();
std::unique_ptr<QObject> makePageTourTest();
std::unique_ptr<QObject> makeGridSearchTest();
std::unique_ptr<QObject> makeDatabasePasswordTest();
std::unique_ptr<QObject> makeBackupPageTest();

// All objects exist together before the first is returned, so a test should open databases and
// windows in its init slots and not in its constructor. New entries go above the page tour.
std::vector<std::unique_ptr<QObject>> makeGuiTests()
{
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeBasePageTest());
    tests.push_back(makeMainWindowTest());
    tests.push_back(makeSetupPageTest());
    tests.push_back(makeSplashTest());
    tests.push_back(makeCandidatePagesTest());
    tests.push_back(makeEditorTest());
    tests.push_back(makeLookupWidgetsTest());
    tests.push_back(makeEditorContractTest());
    tests.push_back(makeExchangePagesTest());
    tests.push_back(makeCandidateTabsTest());
    tests.push_back(makeManagementPagesTest());
    tests.push_back(makeRecordTabsTest());
    tests.push_back(makePrintPagesTest());
    tests.push_back(makePrintListPageTest());
    tests.push_back(makeCandidatePickerTest());
    tests.push_back(makePdfPreviewTest());
    tests.push_back(makeStatsPageTest());
    tests.push_back(makeInputGuardTest());
    tests.push_back(makeKeyboardTest());
    tests.push_back(makeMonkeyTest());
    tests.push_back(makeGridSearchTest());
    tests.push_back(makeDatabasePasswordTest());
    tests.push_back(makeBackupPageTest());
    tests.push_back(makePageTourTest()); // last: it leaves the screenshots
    return tests;
}
