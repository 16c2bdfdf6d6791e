# The layers of the tool. Every file of a layer's folder includes headers
# only of its own folder, of platform/, and of the folders that its library
# names in the top-level CMakeLists.txt (LAYERS: "name=below1,below2;...").
# An include is read in every form it can take: "dir/x.h", <dir/x.h> and a
# relative "../dir/x.h" alike; platform/ includes nothing of the tool, and
# no layer includes client/, the stand-in.
#
# A header of a layer declares only functions that its own folder defines
# (a function declared at the start of a line, outside a class, and not
# defined in the header itself). host/ is exempt: its headers declare what
# the tool imports from HOSTSVC.DLL; so is platform/, whose functions are
# Windows' own.
#
# One line per problem, then failure. SOURCE_DIR is the tree to check.
cmake_policy(SET CMP0057 NEW)
set(problems "")
set(tool_folders platform client)
foreach(layer IN LISTS LAYERS)
  string(REGEX REPLACE "=.*" "" name "${layer}")
  list(APPEND tool_folders ${name})
endforeach()
list(APPEND LAYERS "platform=")

# The folder (first component below SOURCE_DIR) that an include names from
# `file`, or "" for a header of no folder of the tool.
function(included_folder file target out)
  get_filename_component(dir ${file} DIRECTORY)
  set(folder "")
  if(target MATCHES "^\\.")
    get_filename_component(resolved "${dir}/${target}" ABSOLUTE)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${resolved})
  else()
    set(rel "${target}")
  endif()
  if(rel MATCHES "^([A-Za-z0-9_]+)/")
    set(folder "${CMAKE_MATCH_1}")
  endif()
  if(NOT folder IN_LIST tool_folders)
    set(folder "")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS LAYERS)
  string(REGEX REPLACE "=.*" "" name "${layer}")
  string(REGEX REPLACE "^[^=]*=" "" allowed "${layer}")
  string(REPLACE "," ";" allowed "${allowed}")
  list(APPEND allowed ${name} platform)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${name}/*.cpp ${SOURCE_DIR}/${name}/*.h)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relfile ${SOURCE_DIR} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]*)[>\"].*" "\\1" target "${line}")
      included_folder(${file} "${target}" folder)
      if(folder AND NOT folder IN_LIST allowed)
        string(APPEND problems "${relfile}: includes ${folder}/ (${target}), which the ${name} layer does not name\n")
      endif()
    endforeach()
  endforeach()

  if(name STREQUAL "host" OR name STREQUAL "platform")
    continue()
  endif()
  file(GLOB headers ${SOURCE_DIR}/${name}/*.h)
  file(GLOB sources ${SOURCE_DIR}/${name}/*.cpp)
  set(definitions "")
  foreach(source IN LISTS sources)
    # A definition starts at the line's start and does not end in ';'.
    file(STRINGS ${source} lines REGEX "^[A-Za-z_].*[A-Za-z0-9_]\\(.*[^;]$|^[A-Za-z_].*[A-Za-z0-9_]\\($")
    list(APPEND definitions ${lines})
  endforeach()
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relfile ${SOURCE_DIR} ${header})
    file(STRINGS ${header} declarations
         REGEX "^[A-Za-z_][A-Za-z0-9_ :<>,*&]*[ *&]([A-Za-z_][A-Za-z0-9_]*)\\(")
    foreach(line IN LISTS declarations)
      if(line MATCHES "^(inline|constexpr|static|template|typedef|using|return|struct|enum|class|extern \"C\" {)")
        continue()
      endif()
      if(line MATCHES "{")
        continue() # defined in the header itself
      endif()
      string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\(" fn "${line}")
      set(fn "${CMAKE_MATCH_1}")
      set(found FALSE)
      foreach(definition IN LISTS definitions)
        if(definition MATCHES "(^|[ *&])${fn}\\(")
          set(found TRUE)
          break()
        endif()
      endforeach()
      if(NOT found)
        string(APPEND problems "${relfile}: declares ${fn}, which no file of ${name}/ defines\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(NOTICE "${problems}")
  message(FATAL_ERROR "includes that run up or across the layers, or headers that promise what their folder does not define (above)")
endif()
