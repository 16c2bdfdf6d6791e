# Runs the unit tests of one filter in one process of the test executable
# and judges the run by GoogleTest's own summary, not by the exit status:
# under an emulator a process that crashed can still exit 0.
#   EMULATOR  the command that runs the executable, its words separated by
#             commas (may be empty)
#   EXE       the test executable
#   FILTER    its --gtest_filter
#   NO_SKIPS  when set, a skipped test fails the run
#   SUPERUSER_EXCLUDE  filters left out when this runs as the superuser
#             (comma-separated): cases that skip themselves then
# Passes when the summary is there ("[==========] N tests from M test
# suites ran."), N is not 0, "[  PASSED  ] P tests." and the skipped
# ("[  SKIPPED ] S tests,") add up to N, nothing failed, and the exit
# status is 0.
#
# With SUITES (comma-separated) instead of FILTER: lists the executable's
# tests and fails when a suite is not one of SUITES, which are those that
# the build runs one by one.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" EMULATOR "${EMULATOR}")
if(DEFINED SUITES)
  execute_process(COMMAND ${EMULATOR} ${EXE} --gtest_list_tests
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "," ";" SUITES "${SUITES}")
  string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_]+\\." listed "${out}")
  set(missing)
  foreach(suite IN LISTS listed)
    string(REGEX REPLACE "[\n.]" "" suite "${suite}")
    if(NOT suite IN_LIST SUITES)
      list(APPEND missing ${suite})
    endif()
  endforeach()
  if(NOT listed OR NOT rc EQUAL 0)
    message(FATAL_ERROR "--gtest_list_tests failed (exit ${rc}):\n${out}")
  endif()
  if(missing)
    message(FATAL_ERROR "suites that no test runs: ${missing} (tests/CMakeLists.txt finds suites by their TEST or TEST_F line)")
  endif()
  list(LENGTH listed count)
  message("${count} suites, each run on its own")
  return()
endif()
if(SUPERUSER_EXCLUDE)
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(uid STREQUAL "0")
    string(REPLACE "," ":" SUPERUSER_EXCLUDE "${SUPERUSER_EXCLUDE}")
    if(NOT FILTER MATCHES "-")
      string(APPEND FILTER "-")
    elseif(NOT FILTER MATCHES "-$")
      string(APPEND FILTER ":")
    endif()
    string(APPEND FILTER "${SUPERUSER_EXCLUDE}")
  endif()
endif()
# A process that hangs (under qemu 7.2 threads may deadlock on each other's
# thread-local entries) is ended with all it started after HANG_SECONDS and
# played once more; a second hang fails.
if(NOT HANG_SECONDS)
  set(HANG_SECONDS 240)
endif()
foreach(attempt 1 2)
  execute_process(COMMAND timeout -k 10 ${HANG_SECONDS} ${EMULATOR} ${EXE} --gtest_filter=${FILTER}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 124 AND NOT rc EQUAL 137)
    break()
  endif()
  message("${FILTER}: no answer in ${HANG_SECONDS} s, ended (attempt ${attempt})")
endforeach()
string(REPLACE "\r\n" "\n" out "${out}")
message("${out}")
if(err)
  message("${err}")
endif()
set(why "")
if(NOT out MATCHES "\n\\[==========\\] ([0-9]+) tests? from [0-9]+ test suites? ran")
  set(why "no summary: the process ended before its last test")
else()
  set(ran ${CMAKE_MATCH_1})
  set(passed 0)
  set(skipped 0)
  if(out MATCHES "\n\\[  PASSED  \\] ([0-9]+) tests?\\.")
    set(passed ${CMAKE_MATCH_1})
  endif()
  if(out MATCHES "\n\\[  SKIPPED \\] ([0-9]+) tests?,")
    set(skipped ${CMAKE_MATCH_1})
  endif()
  math(EXPR counted "${passed} + ${skipped}")
  if(ran EQUAL 0)
    set(why "the filter matched no test")
  elseif(out MATCHES "\n\\[  FAILED  \\]")
    set(why "failures")
  elseif(NOT counted EQUAL ran)
    set(why "${ran} ran, ${passed} passed and ${skipped} skipped")
  elseif(NO_SKIPS AND skipped GREATER 0)
    set(why "${skipped} skipped, where none may skip itself")
  elseif(NOT rc EQUAL 0)
    set(why "all ${ran} passed, but the process exited ${rc}")
  endif()
endif()
if(why)
  message(FATAL_ERROR "${FILTER}: ${why} (exit ${rc})")
endif()
message("${FILTER}: ${passed} of ${ran} passed, ${skipped} skipped")
