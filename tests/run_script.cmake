# Plays one form script through fmclient in a fresh working folder.
# With EXPECTED: the transcript must equal that file, line for line.
# With ERROR: fmclient must stop with exit 2 and standard error matching the
# ERROR pattern, print no line for what follows the error, and still shut
# the tool down (the heap line).
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR} ${WORKDIR}/drive_c)
if(EMULATOR)
  set(ENV{FM_WINEPREFIX} ${WINEPREFIX_DIR})
  set(cmd ${EMULATOR} ${FMCLIENT} ${SCRIPT})
else()
  set(cmd ${FMCLIENT} --drive C=${WORKDIR}/drive_c ${SCRIPT})
endif()
execute_process(COMMAND ${cmd} WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r\n" "\n" out "${out}")

if(DEFINED ERROR)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "fmclient exited ${rc}, expected 2\n${err}\n${out}")
  endif()
  if(NOT err MATCHES "${ERROR}")
    message(FATAL_ERROR "unexpected error text: ${err}")
  endif()
  if(out MATCHES "${AFTER_ERROR}" OR NOT out MATCHES "heap: ")
    message(FATAL_ERROR "fmclient did not stop at the error or skipped shutdown:\n${out}")
  endif()
  return()
endif()

if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fmclient exited ${rc}\n${err}\n${out}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  file(WRITE ${WORKDIR}/actual.out "${out}")
  message(FATAL_ERROR "transcript differs from ${EXPECTED}\n--- expected\n${expected}\n--- actual (${WORKDIR}/actual.out)\n${out}")
endif()
