# Runs the layers check over this folder's small tree, in which base/
# includes context/ above it in each form an include can take and its header
# declares a function that no file of base/ defines, and requires that the
# check fails naming each of them and nothing that is allowed.
execute_process(COMMAND ${CMAKE_COMMAND} "-DLAYERS=host=;base=host;context=base,host"
                        -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE out)
string(APPEND output "${out}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layers check passed a tree that runs up a layer:\n${output}")
endif()
foreach(expected
        "base/quoted.cpp: includes context/ (context/context.h)"
        "base/angled.cpp: includes context/ (context/context.h)"
        "base/relative.cpp: includes context/ (../context/context.h)"
        "base/base.h: declares Promised, which no file of base/ defines")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layers check did not report \"${expected}\":\n${output}")
  endif()
endforeach()
foreach(allowed "Kept" "Inline" "Imported" "base/base.cpp" "context/context.h:")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the layers check reported \"${allowed}\", which is allowed:\n${output}")
  endif()
endforeach()
