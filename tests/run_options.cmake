# fmclient's command line: each case runs fmclient with its arguments and
# checks the exit status and where the text went. A case is
# "NAME|ARGS (';'-free, space-separated)|STATUS|STDOUT regex|STDERR regex";
# an empty regex asks for an empty stream.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/drive_c)
file(WRITE ${WORKDIR}/ok.fms "atom 1 0\natom 1 1\n")
set(usage "^usage: fmclient \\[--drive L=DIR\\]")
set(cases
  "help|--help|0|${usage}.*Options:.*--appdir PATH.*Script lines.*atom S N.*Exit status:.*  2  |"
  "version|--version|0|^fmclient \\(FileMgr\\) [0-9]+\\.[0-9]+|"
  "wrong option|--frobnicate ok.fms|2||${usage}"
  "option without its value|ok.fms --appdir|2||${usage}"
  "bad --fail-alloc|--fail-alloc x ok.fms|2||${usage}"
  "no script|--interactive|2||${usage}"
  "two scripts|ok.fms ok.fms|2||${usage}"
  "missing script|missing.fms|2||^fmclient: cannot open missing.fms"
  "played|ok.fms|0|^atom 1 0: value 0 status 1\n.*heap: 0 blocks live\n$|")
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" fields "${c}")
  list(GET fields 0 name)
  list(GET fields 1 args)
  list(GET fields 2 status)
  list(LENGTH fields n)
  set(want_out "")
  set(want_err "")
  if(n GREATER 3)
    list(GET fields 3 want_out)
  endif()
  if(n GREATER 4)
    list(GET fields 4 want_err)
  endif()
  separate_arguments(args UNIX_COMMAND "${args}")
  if(EMULATOR)
    set(ENV{FM_WINEPREFIX} ${WINEPREFIX_DIR})
    set(cmd ${EMULATOR} ${FMCLIENT} ${args})
  else()
    set(cmd ${FMCLIENT} --drive C=${WORKDIR}/drive_c ${args})
  endif()
  execute_process(COMMAND ${cmd} WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE rc)
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  if(NOT rc EQUAL status)
    message(SEND_ERROR "${name}: exit ${rc}, expected ${status}\n${out}${err}")
  endif()
  foreach(stream out err)
    set(text "${${stream}}")
    set(want "${want_${stream}}")
    # Wine may write its own notes to standard error.
    if(stream STREQUAL "err" AND EMULATOR AND want STREQUAL "")
      continue()
    endif()
    if((want STREQUAL "" AND NOT text STREQUAL "") OR (NOT want STREQUAL "" AND NOT text MATCHES "${want}"))
      message(SEND_ERROR "${name}: standard ${stream} is not as expected (${want}):\n${text}")
    endif()
  endforeach()
endforeach()
