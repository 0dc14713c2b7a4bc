# the statistics page test looks at its charts
find_package(Qt6 REQUIRED COMPONENTS Charts)
add_executable(test_gui
  gui/main.cpp gui/GuiTestSupport.cpp gui/GuiTests.cpp
  gui/BasePageTest.cpp gui/MainWindowTest.cpp gui/SetupPageTest.cpp gui/SplashTest.cpp gui/CandidatePagesTest.cpp gui/EditorTest.cpp gui/LookupWidgetsTest.cpp gui/EditorContractTest.cpp gui/PageTourTest.cpp
  exchange/ExchangePagesTest.cpp gui/CandidateTabsTest.cpp gui/FilledCandidate.cpp
  gui/CommitteeFixture.cpp gui/ManagementPagesTest.cpp gui/RecordTabsTest.cpp gui/PrintPagesTest.cpp
  gui/PrintListPageTest.cpp gui/CandidatePickerTest.cpp gui/PdfPreviewTest.cpp gui/StatsPageTest.cpp
  gui/InputGuardTest.cpp gui/KeyboardTest.cpp gui/MonkeyTest.cpp gui/GridSearchTest.cpp gui/DatabasePasswordTest.cpp
  gui/BackupPageTest.cpp)
set_target_properties(test_gui PROPERTIES AUTOMOC ON)
target_include_directories(test_gui PRIVATE gui)
target_compile_definitions(test_gui PRIVATE ${OVRA_TEST_DEFS} OVRA_SCREENS_DIR="${CMAKE_BINARY_DIR}/screens")
target_link_libraries(test_gui PRIVATE ovra_app ovra_testsupport ovra_exchangetestsupport Qt6::Test Qt6::Charts)
add_dependencies(test_gui ovra_fixture_db)
add_test(NAME test_gui COMMAND test_gui)
set_tests_properties(test_gui PROPERTIES LABELS gui TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=zh_CN.UTF-8;QTEST_DISABLE_STACK_DUMP=1;OVRA_GUI_SKIP=MonkeyTest")
# The seeded input monkey, on its own; OVRA_MONKEY_SEED / OVRA_MONKEY_EVENTS for a longer run by hand.
add_test(NAME test_gui_monkey COMMAND test_gui)
set_tests_properties(test_gui_monkey PROPERTIES LABELS gui TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=zh_CN.UTF-8;QTEST_DISABLE_STACK_DUMP=1;OVRA_GUI_TEST=MonkeyTest")

# The candidate list and the achievements tab in the real office (headless).
add_executable(test_printing_office printing/PrintOfficeTest.cpp printing/OfficeTestDocuments.cpp gui/GuiTestSupport.cpp)
set_target_properties(test_printing_office PROPERTIES AUTOMOC ON)
target_include_directories(test_printing_office PRIVATE gui printing)
target_compile_definitions(test_printing_office PRIVATE ${OVRA_TEST_DEFS} OVRA_SCREENS_DIR="${CMAKE_BINARY_DIR}/screens")
target_link_libraries(test_printing_office PRIVATE ovra_app ovra_office ovra_testsupport ovra_exchangetestsupport Qt6::Test)
add_dependencies(test_printing_office ovra_fixture_db)
add_test(NAME test_printing_office COMMAND test_printing_office)
set_tests_properties(test_printing_office PROPERTIES LABELS office TIMEOUT 600
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=zh_CN.UTF-8;QTEST_DISABLE_STACK_DUMP=1;OVRA_OFFICE_HEADLESS=1")
