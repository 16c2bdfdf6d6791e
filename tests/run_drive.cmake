# fmclient.exe --drive under Wine. A letter that Windows has free maps to a
# host folder (given as a host path): the tool finds a folder through it
# (the short form of a long name exists only for a folder that is there).
# The mapping ends with fmclient, so a second run maps the letter again.
# The Windows drive itself is refused, saying why and what is in use.
set(ENV{FM_WINEPREFIX} ${WINEPREFIX_DIR})
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY "${WORKDIR}/mapped/Long Folder Name")
file(WRITE ${WORKDIR}/find.fms [[
atom 1 0
atom 1 2 n:42
atom 1 3 "M:\\Long Folder Name"
atom 1 2 n:7
atom 1 4 -> text
atom 1 1
]])

foreach(run first second)
  execute_process(COMMAND ${EMULATOR} ${FMCLIENT} --drive M=${WORKDIR}/mapped find.fms
                  WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${run} run: fmclient exited ${rc}\n${err}\n${out}")
  endif()
  # The transcript doubles each backslash: "M:\\LONGFO~1".
  if(NOT out MATCHES "atom 1 4: value \"M:\\\\\\\\[A-Z0-9_]+~[A-Z0-9]+\" status 1")
    message(FATAL_ERROR "${run} run: no short form found through M:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${EMULATOR} ${FMCLIENT} --drive C=${WORKDIR}/mapped find.fms
                WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "cannot map drive C: to .*: the letter is in use; letters in use: .*C: \\(Windows' own drive\\)")
  message(FATAL_ERROR "mapping C: gave exit ${rc}:\n${err}\n${out}")
endif()
