# Runs the layers check over this folder's small tree, in which shell/
# includes context/ above it in each form an include can take and its header
# declares a function that no file of shell/ defines, and requires that the
# check fails naming each of them and nothing that is allowed.
execute_process(COMMAND ${CMAKE_COMMAND} "-DLAYERS=host=;shell=host;context=shell,host"
                        -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE out)
string(APPEND output "${out}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layers check passed a tree that runs up a layer:\n${output}")
endif()
foreach(expected
        "shell/quoted.cpp: includes context/ (context/context.h)"
        "shell/angled.cpp: includes context/ (context/context.h)"
        "shell/relative.cpp: includes context/ (../context/context.h)"
        "shell/shell.h: declares Promised, which no file of shell/ defines")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layers check did not report \"${expected}\":\n${output}")
  endif()
endforeach()
foreach(allowed "Kept" "Inline" "Imported" "shell/shell.cpp" "context/context.h:")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the layers check reported \"${allowed}\", which is allowed:\n${output}")
  endif()
endforeach()
