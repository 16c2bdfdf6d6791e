# Plays one form script through fmclient again and again, failing the 1st,
# 2nd, ... allocation in turn, until a run makes fewer allocations than the
# one it was told to fail. Every run must end normally (no crash, no
# sanitizer report) with the tool shut down and no heap block live, and a
# failed allocation whose tag is in the table below must have written its
# log line.
cmake_minimum_required(VERSION 3.25)

# The log line of a failed allocation, by the allocation's tag. A tag not
# listed here is only held to the rules above.
set(log_fil001 "Couldn't allocate memory for context!")
set(log_fil002 "RegisterFileType:Couldn't allocate memory!")
set(log_fil003 "AddTypeToGroup:Couldn't allocate memory!")
set(log_fil004 "AddTypeToContext:Couldn't allocate memory!")
set(log_fil005 "ConstructFilter:Mem_Alloc failed")
set(log_man008 "ConstructFilter:Mem_Realloc failed")

file(REMOVE_RECURSE ${WORKDIR})
set(n 1)
while(TRUE)
  file(REMOVE_RECURSE ${WORKDIR}/drive_c)
  file(MAKE_DIRECTORY ${WORKDIR}/drive_c)
  execute_process(COMMAND ${FMCLIENT} --fail-alloc ${n} --drive C=${WORKDIR}/drive_c ${SCRIPT}
                  WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "allocation ${n} failed: fmclient exited ${rc}\n${err}\n${out}")
  endif()
  if(NOT out MATCHES "\nheap: 0 blocks live\nallocations: ([0-9]+)( failed: ([^\n]*))?\n$")
    message(FATAL_ERROR "allocation ${n} failed: blocks left live, or no count\n${out}")
  endif()
  set(made ${CMAKE_MATCH_1})
  set(tag "${CMAKE_MATCH_3}")
  if(made LESS n)
    break()
  endif()
  if(DEFINED log_${tag})
    string(FIND "${out}" "log: ${log_${tag}}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "allocation ${n} (${tag}) failed without the line \"${log_${tag}}\"\n${out}")
    endif()
  endif()
  math(EXPR n "${n} + 1")
endwhile()
math(EXPR failed "${n} - 1")
message(STATUS "${SCRIPT}: each of ${failed} allocations failed in turn")
