# Plays one form script through fmclient in a fresh working folder.
# With EXPECTED: the transcript must equal that file, line for line.
# With PRINTS: the script's own "# prints: LINE" comments must be the last
# lines of the transcript before its heap line (a reference page example);
# under Wine, what the script leaves in the root of the shared drive C: is
# removed afterwards.
# With ERROR: fmclient must stop with exit 2 and standard error matching the
# ERROR pattern, print no line for what follows the error, and still shut
# the tool down (the heap line).
#
# Platform-specific lines. A script may name transcript lines that differ
# between the builds by nature (the date, the time, short 8.3 paths that
# Windows makes up, window and file handles) with comment lines
#   # platform: REGEX
# Each transcript line, expected and actual, that matches one of the
# script's REGEXes is compared as "<platform-specific>" only; the masked
# lines are listed on the output of the test.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR} ${WORKDIR}/drive_c)
# Under Wine fmclient.exe finds drive C in the prefix; natively (under
# qemu-i386-static for the 32-bit build where needed) it is mapped.
if(WINEPREFIX_DIR)
  set(ENV{FM_WINEPREFIX} ${WINEPREFIX_DIR})
  set(cmd ${EMULATOR} ${FMCLIENT} ${SCRIPT})
  file(GLOB before ${WINEPREFIX_DIR}/drive_c/*)
else()
  set(cmd ${EMULATOR} ${FMCLIENT} --drive C=${WORKDIR}/drive_c ${SCRIPT})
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

if(DEFINED PRINTS)
  if(WINEPREFIX_DIR)
    file(GLOB after ${WINEPREFIX_DIR}/drive_c/*)
    foreach(entry IN LISTS before)
      list(REMOVE_ITEM after "${entry}")
    endforeach()
    if(after)
      file(REMOVE_RECURSE ${after})
    endif()
  endif()
  file(STRINGS ${SCRIPT} prints REGEX "^# prints: ")
  list(TRANSFORM prints REPLACE "^# prints: " "")
  string(REPLACE ";" "\n" prints "${prints}")
  # The transcript's lines before the heap line, its last as many as the script names.
  string(REGEX REPLACE "heap: [^\n]*\n?$" "" body "${out}")
  string(LENGTH "${prints}\n" want)
  string(LENGTH "${body}" have)
  # The tail must start a line: the whole body, or a line end before it.
  set(tail "")
  set(before_tail "\n")
  if(have GREATER_EQUAL want)
    math(EXPR from "${have} - ${want}")
    string(SUBSTRING "${body}" ${from} -1 tail)
    if(from GREATER 0)
      math(EXPR from "${from} - 1")
      string(SUBSTRING "${body}" ${from} 1 before_tail)
    endif()
  endif()
  if(NOT tail STREQUAL "${prints}\n" OR NOT before_tail STREQUAL "\n")
    file(WRITE ${WORKDIR}/actual.out "${out}")
    message(FATAL_ERROR "the example does not end as its \"# prints:\" lines say\n--- expected\n${prints}\n--- actual (${WORKDIR}/actual.out)\n${out}")
  endif()
  return()
endif()
file(READ ${EXPECTED} expected)

# The script's masks, and both transcripts with their masked lines replaced.
file(STRINGS ${SCRIPT} masks REGEX "^# platform: ")
list(TRANSFORM masks REPLACE "^# platform: " "")
function(mask_lines text result)
  # Lines may hold ';', which a CMake list would split: protect it.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(kept "")
  foreach(line IN LISTS lines)
    string(REPLACE "<semicolon>" ";" plain "${line}")
    foreach(mask IN LISTS masks)
      if(plain MATCHES "${mask}")
        message("masked (${mask}): ${plain}")
        set(line "<platform-specific>")
        break()
      endif()
    endforeach()
    list(APPEND kept "${line}")
  endforeach()
  string(REPLACE ";" "\n" kept "${kept}")
  string(REPLACE "<semicolon>" ";" kept "${kept}")
  set(${result} "${kept}" PARENT_SCOPE)
endfunction()
if(masks)
  mask_lines("${out}" masked_out)
  mask_lines("${expected}" masked_expected)
else()
  set(masked_out "${out}")
  set(masked_expected "${expected}")
endif()

if(NOT masked_out STREQUAL masked_expected)
  file(WRITE ${WORKDIR}/actual.out "${out}")
  message(FATAL_ERROR "transcript differs from ${EXPECTED}\n--- expected\n${expected}\n--- actual (${WORKDIR}/actual.out)\n${out}")
endif()
