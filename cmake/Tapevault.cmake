# The window libraries call each other through the main window, so a program links
# them as one group that the linker scans until every reference is resolved.
set(TAPEVAULT_WINDOW_LIBS
  tapevault_app tapevault_records tapevault_emulators tapevault_reviews tapevault_media
  tapevault_search tapevault_sgdimport tapevault_admin tapevault_maintenance tapevault_scan)

function(tapevault_window_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC tapevault_db tapevault_ui sgd_format Qt6::Widgets)
endfunction()

function(tapevault_link_program target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_GROUP:RESCAN,${TAPEVAULT_WINDOW_LIBS}>"
    tapevault_db tapevault_ui sgd_format Qt6::Widgets)
endfunction()

# A test executable per source folder, run headless, one CTest entry per test. In the sanitized
# build a report from any process the test starts (the loading-screen helper too, whose error
# channel is passed on) fails the test, even where that process's end is otherwise expected.
function(tapevault_add_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tapevault_testsupport GTest::gtest)
  tapevault_link_program(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(reports "")
  if(TAPEVAULT_SANITIZE)
    set(reports FAIL_REGULAR_EXPRESSION "ERROR: AddressSanitizer;ERROR: LeakSanitizer;runtime error:")
  endif()
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${reports}
    DISCOVERY_TIMEOUT 60)
endfunction()
