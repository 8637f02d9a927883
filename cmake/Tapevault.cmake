# The libraries link in plain dependency order: each names exactly the libraries it uses, all
# of them below it, so there are no cycles and no library is scanned twice. From the bottom:
#   db, ui, spectrum, sgd_format        the catalogue, the dialogs' door, file formats
#   files                               the program's own files in its data folder
#   collection, scan_core               files known by their contents; the folder scan's
#                                       names and plan (no widgets, in src/scan)
#   shell                               the main window's interface (shell::MainWindow),
#                                       General, Enums and the guard of handlers
#   gamelist                            the game list and its store
#   reviews < emulators < media         the pages below the game records
#   records                             Game Details and Controls: showing and editing games
#   search, sgdimport, admin,
#   maintenance, scan                   windows and pages over the records
#   app                                 frmMain, which implements shell::MainWindow, builds
#                                       every page and connects them; start-up and shutdown
# A page or window reaches the main window only through shell::MainWindow; nothing outside
# src/app includes app's headers. README, "How the code is laid out", says the same.

# A library of pages or windows; `uses` lists the Tapevault libraries it uses.
function(tapevault_window_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_USES} Qt6::Widgets)
endfunction()

# The program and everything built like it (tests, benchmarks): app brings the rest.
function(tapevault_link_program target)
  target_link_libraries(${target} PRIVATE tapevault_app)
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
