# SPDX-License-Identifier: MIT
# The fuzz targets as quick tests of the suite: each is built with the suite's
# own compiler and sanitizers around a small driver (no clang needed) and runs
# once over its committed corpus. tools/fuzz.sh does the real fuzzing.
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
add_library(ov_fuzz_driver OBJECT ${CMAKE_CURRENT_LIST_DIR}/regression_main.cpp)
foreach(entry IN LISTS OV_FUZZ_TARGETS)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 library)
  add_executable(fuzz-regress-${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp
    $<TARGET_OBJECTS:ov_fuzz_driver>)
  target_link_libraries(fuzz-regress-${name} PRIVATE ${library})
  # The targets name their own helpers from the top ("fuzz/checksums.h").
  target_include_directories(fuzz-regress-${name} PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME fuzz_${name}
    COMMAND fuzz-regress-${name} ${CMAKE_CURRENT_LIST_DIR}/corpus/${name})
  # libvorbis's own leak on some damaged chained files: see the file.
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300 LABELS unit ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan_suppressions.txt")
endforeach()
