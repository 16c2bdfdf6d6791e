# fm_reference must refuse a page with a statement that names no test, or a
# mark that names no test or file, and take one whose statements all carry
# their tests (reference/refusals/).
foreach(case unmarked:a\ statement\ that\ names\ no\ test unknown:no\ test\ or\ file\ NoSuchSuite.NoSuchTest)
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 want)
  execute_process(COMMAND ${GENERATOR} ${DIR}/${name}.md ${SOURCE_DIR}
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(rc EQUAL 0 OR NOT err MATCHES "${want}")
    message(FATAL_ERROR "${name}.md: want a refusal naming \"${want}\", got ${rc}:\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${GENERATOR} ${DIR}/marked.md ${SOURCE_DIR}
                OUTPUT_VARIABLE page ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT page MATCHES "quoted. text\" \\(tested by `tests/scripts/playing.fms`\\)\\."
   OR NOT page MATCHES "\\(tested by `tests/scripts/playing.fms`, `FormAuthorTest.CasesPlayAlikeOnBothBuilds`\\)")
  message(FATAL_ERROR "marked.md: want the page with its marks shown, got ${rc}:\n${err}\n${page}")
endif()
