# Shared build helpers: one call per module, test and benchmark.
include(GoogleTest)

set(SR_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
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
endfunction()

# sr_test(NAME SOURCES ... DEPS ... [LABELS ...])
# A GoogleTest executable; each TEST is its own CTest case.
function(sr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE sr_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()

# sr_bench(NAME SOURCES ... DEPS ...)
function(sr_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE sr_options ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
