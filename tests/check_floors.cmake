# The floors of the house: every file of a room includes headers only of its
# own room, of platform/, and of the rooms that its library names in the
# top-level CMakeLists.txt (ROOMS: "name=below1,below2;..."). platform/ is the
# ground and includes nothing of the tool; no room includes client/, the
# stand-in. One line per offending include, then failure.
cmake_policy(SET CMP0057 NEW)
set(problems "")
list(APPEND ROOMS "platform=")
foreach(room IN LISTS ROOMS)
  string(REGEX REPLACE "=.*" "" name "${room}")
  string(REGEX REPLACE "^[^=]*=" "" allowed "${room}")
  string(REPLACE "," ";" allowed "${allowed}")
  list(APPEND allowed ${name} platform)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${name}/*.cpp ${SOURCE_DIR}/${name}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([A-Za-z0-9_]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(APPEND problems "${rel}: includes ${folder}/, which the ${name} room does not name\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "includes that run up or across the floors:\n${problems}")
endif()
