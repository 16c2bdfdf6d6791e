# The committed docs/reference.md and reference/examples/ must be what
# fm_reference makes of the tables and page.md today; fm_reference itself
# fails when a row lacks its description or a description its row.
# scripts/reference rewrites both.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${GENERATOR} ${TEMPLATE} ${SOURCE_DIR} OUTPUT_FILE ${WORKDIR}/reference.md
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fm_reference failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PAGE} ${WORKDIR}/reference.md RESULT_VARIABLE differ)
if(differ)
  execute_process(COMMAND diff -u ${PAGE} ${WORKDIR}/reference.md OUTPUT_VARIABLE d)
  message(FATAL_ERROR "docs/reference.md is not what the tables give; run scripts/reference\n${d}")
endif()

file(MAKE_DIRECTORY ${WORKDIR}/examples)
execute_process(COMMAND ${GENERATOR} --examples ${WORKDIR}/examples ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fm_reference --examples failed (${rc}):\n${err}")
endif()
file(GLOB made RELATIVE ${WORKDIR}/examples ${WORKDIR}/examples/*.fms)
file(GLOB committed RELATIVE ${EXAMPLES} ${EXAMPLES}/*.fms)
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "reference/examples/ holds ${committed}, the tables give ${made}; run scripts/reference")
endif()
foreach(name IN LISTS made)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXAMPLES}/${name} ${WORKDIR}/examples/${name}
                  RESULT_VARIABLE differ)
  if(differ)
    execute_process(COMMAND diff -u ${EXAMPLES}/${name} ${WORKDIR}/examples/${name} OUTPUT_VARIABLE d)
    message(FATAL_ERROR "reference/examples/${name} is not what the tables give; run scripts/reference\n${d}")
  endif()
endforeach()
