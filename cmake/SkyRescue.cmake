# Shared build helpers: one call per module, test and benchmark.
include(GoogleTest)

set(SR_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# g++ 12 at -O3 reports std::string concatenation as overlapping copies (a known false
# positive of its -Wrestrict); the release build would drown in it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND SR_WARNINGS -Wno-restrict)
endif()
if(SR_WERROR)
  list(APPEND SR_WARNINGS -Werror)
endif()

add_library(sr_options INTERFACE)
target_compile_options(sr_options INTERFACE ${SR_WARNINGS})
target_include_directories(sr_options INTERFACE "${CMAKE_SOURCE_DIR}/src")
target_compile_definitions(sr_options INTERFACE SR_ASSET_DIR="${SR_ASSET_DIR}"
  SR_VERSION="${PROJECT_VERSION}")
if(SR_DEV_BUILD)
  target_compile_definitions(sr_options INTERFACE SR_DEV_BUILD=1)
endif()
if(SR_SANITIZE)
  target_compile_options(sr_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(sr_options INTERFACE -fsanitize=address,undefined)
endif()

# sr_module(NAME SOURCES ... DEPS ... [PRIVATE_DEPS ...])
# Builds the static library sr_<NAME>.
function(sr_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(sr_${name} STATIC ${M_SOURCES})
  target_link_libraries(sr_${name} PUBLIC sr_options ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  # Coverage for the fuzzing engine in the code that reads outside input (the engine
  # layer, the data, the game's replays); clang 14 cannot instrument some coroutines of
  # the game modules ("cannot represent a difference across sections"), and they read none.
  if(SR_FUZZ AND CMAKE_CURRENT_SOURCE_DIR MATCHES "/src/(platform/|data|game)")
    target_compile_options(sr_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# sr_test(NAME SOURCES ... DEPS ... [LABELS ...])
# A GoogleTest executable; each TEST is its own CTest case.
function(sr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE sr_options ${T_DEPS} sr_sdk_fakes GTest::gtest GTest::gtest_main
    GTest::gmock)
  # An empty LABELS value would vanish from the list and turn TIMEOUT into a label.
  # A fresh save speaks the system's language: tests speak English on every machine.
  set(props TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# sr_bench(NAME SOURCES ... DEPS ...)
function(sr_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE sr_options ${B_DEPS} sr_sdk_fakes benchmark::benchmark
    benchmark::benchmark_main)
endfunction()

# sr_screen_test(NAME SOURCES ... DEPS ... [LABELS ...])
# A GoogleTest executable that draws with OpenGL (links sr_test_support). Every case runs on
# its own Xvfb server through cmake/xvfb-test, so a machine without a display still runs them
# all, and there a case that cannot open its window fails instead of skipping. Pictures go to
# the test's build folder.
find_program(SR_XVFB Xvfb)
option(SR_SCREEN_TESTS_REQUIRED "Fail to configure when screen tests cannot run on Xvfb" OFF)
function(sr_screen_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE sr_options sr_test_support ${T_DEPS} sr_sdk_fakes
    GTest::gtest GTest::gtest_main GTest::gmock)
  if(SR_XVFB)
    set_target_properties(test_${name} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/cmake/xvfb-test")
  elseif(SR_SCREEN_TESTS_REQUIRED)
    message(FATAL_ERROR "Xvfb not found (scripts/install-deps installs it): test_${name} cannot run")
  else()
    message(WARNING "Xvfb not found: test_${name} runs only where there is a display")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "screen;${T_LABELS}" TIMEOUT 300
      ENVIRONMENT "SR_SCREENSHOT_DIR=${CMAKE_CURRENT_BINARY_DIR};LC_ALL=C.UTF-8")
endfunction()
