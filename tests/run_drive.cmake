# fmclient.exe --drive under Wine. A letter that Windows has free maps to a
# host folder (given as a host path), and the tool reaches the folder through
# it: the short form of a long name exists only for a folder that is there,
# read through the letter. The mapping ends with fmclient (Wine keeps its
# drives in the prefix's dosdevices folder, so the link must be gone after
# the run), and a second run maps the letter again. A letter that already
# names the folder is taken as it is and left alone; a letter in use for
# anything else, the Windows drive above all, is refused, saying why and
# what is in use.
set(ENV{FM_WINEPREFIX} ${WINEPREFIX_DIR})
set(dosdevices ${WINEPREFIX_DIR}/dosdevices)
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY "${WORKDIR}/mapped/Long Folder Name" ${WORKDIR}/other)
file(REMOVE ${dosdevices}/m: ${dosdevices}/n:)
# The test starts with the prefix's Wine server and mount manager anew: a
# server that runs on from the tests before it can still answer for the
# drives as they were, and take a letter made below for a free one.
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINEPREFIX_DIR} /usr/lib/wine/wineserver -k
                OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${WINEPREFIX_DIR} /usr/lib/wine/wineserver -w
                OUTPUT_QUIET ERROR_QUIET)

# Runs the short-form script through letter L with --drive L=DIR.
function(run_find letter dir)
  file(WRITE ${WORKDIR}/find.fms "atom 1 0
atom 1 2 n:42
atom 1 3 \"${letter}:\\\\Long Folder Name\"
atom 1 2 n:7
atom 1 4 -> text
atom 1 1
")
  execute_process(COMMAND ${EMULATOR} ${FMCLIENT} --drive ${letter}=${dir} find.fms
                  WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(rc "${rc}" PARENT_SCOPE)
endfunction()

# Mapped (or taken): exit 0 and a short form through the letter. The
# transcript doubles each backslash: "M:\\LONG~ZAT".
function(expect_reached what letter)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: fmclient exited ${rc}\n${err}\n${out}")
  endif()
  if(NOT out MATCHES "atom 1 4: value \"${letter}:\\\\\\\\[A-Z0-9_]+~[A-Z0-9]+\" status 1")
    message(FATAL_ERROR "${what}: no short form found through ${letter}:\n${out}")
  endif()
endfunction()

foreach(run first second)
  run_find(M ${WORKDIR}/mapped)
  expect_reached("free letter, ${run} run" M)
  if(EXISTS ${dosdevices}/m: OR IS_SYMLINK ${dosdevices}/m:)
    message(FATAL_ERROR "${run} run: M: is still a drive of the prefix after fmclient ended")
  endif()
endforeach()

# A letter of the prefix that already names the folder: taken, and still
# there afterwards, since it was not fmclient's to remove.
file(CREATE_LINK ${WORKDIR}/mapped ${dosdevices}/n: SYMBOLIC)
run_find(N ${WORKDIR}/mapped)
file(READ_SYMLINK ${dosdevices}/n: kept)
file(REMOVE ${dosdevices}/n:)
expect_reached("letter already naming the folder" N)
if(NOT kept STREQUAL "${WORKDIR}/mapped")
  message(FATAL_ERROR "N: was changed by fmclient: ${kept}")
endif()

# Refusals: letter, what N: names beforehand, folder asked for, the error
# (a regular expression; "." stands for the error's semicolons, which would
# split this list).
set(refusals
  "N|other|mapped|cannot map drive N: to [^\n]*/mapped: the letter is in use. letters in use: [^\n]*N: "
  "C||mapped|cannot map drive C: to [^\n]*/mapped: the letter is in use. letters in use: [^\n]*C: \\(Windows' own drive\\)"
  "M||missing|cannot map drive M: to [^\n]*/missing: no such folder \\(Z:[^\n]*missing\\)")
foreach(row IN LISTS refusals)
  string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)$" row "${row}")
  set(letter ${CMAKE_MATCH_1})
  set(before ${CMAKE_MATCH_2})
  set(dir ${CMAKE_MATCH_3})
  set(expected "${CMAKE_MATCH_4}")
  if(before)
    file(CREATE_LINK ${WORKDIR}/${before} ${dosdevices}/n: SYMBOLIC)
  endif()
  run_find(${letter} ${WORKDIR}/${dir})
  file(REMOVE ${dosdevices}/n:)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "--drive ${letter}=${dir} gave exit ${rc}:\n${err}\n${out}")
  endif()
endforeach()
