# The committed docs/reference.md must be what fm_reference makes of the
# tables and page.md today; fm_reference itself fails when a row lacks its
# description or a description its row. scripts/reference rewrites the page.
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
