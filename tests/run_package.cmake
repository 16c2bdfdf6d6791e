# The package of the Windows build: `cmake --install` into a fresh folder
# and `cpack` of the build must each give the tool, the stand-in client,
# the examples, the reference and README.txt, side by side.
file(REMOVE_RECURSE ${WORKDIR})
set(files FILEMGR.DLL HOSTSVC.DLL fmclient.exe README.txt reference.md examples/main.fms examples/main.out
          python/fmclient.py python/examples/rotate_log.py)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORKDIR}/install
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})\n${out}${err}")
endif()
foreach(f IN LISTS files)
  if(NOT EXISTS ${WORKDIR}/install/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

execute_process(COMMAND ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORKDIR}/zip
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(zip ${WORKDIR}/zip/${PACKAGE}.zip)
if(NOT rc EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack made no ${zip} (${rc})\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
foreach(f IN LISTS files)
  if(NOT listing MATCHES "(^|\n)${PACKAGE}/${f}\n")
    message(FATAL_ERROR "not in the zip: ${PACKAGE}/${f}\n${listing}")
  endif()
endforeach()
