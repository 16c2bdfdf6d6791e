# Plays a script with an error on its third line: fmclient must stop there
# with exit 2 and "FILE:3: message" on standard error, after shutting the
# tool down.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
if(EMULATOR)
  set(ENV{FM_WINEPREFIX} ${WINEPREFIX_DIR})
  set(cmd ${EMULATOR} ${FMCLIENT} ${SCRIPT})
else()
  set(cmd ${FMCLIENT} --drive C=${WORKDIR}/drive_c ${SCRIPT})
endif()
execute_process(COMMAND ${cmd} WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "fmclient exited ${rc}, expected 2\n${err}\n${out}")
endif()
if(NOT err MATCHES "bad_operand.fms:3: bad operand: y:12")
  message(FATAL_ERROR "unexpected error text: ${err}")
endif()
if(out MATCHES "atom 1 31" OR NOT out MATCHES "heap: ")
  message(FATAL_ERROR "fmclient did not stop at the error or skipped shutdown:\n${out}")
endif()
