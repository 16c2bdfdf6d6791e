# The package of the Windows build: `cmake --install` puts the tool, the
# stand-in client, the examples, the reference and a README.txt into one
# folder, and `cpack` makes a zip of that folder (CMake's own archive
# support; no zip program needed). Nothing else is needed at run time: the programs are
# linked statically against the compiler's libraries.
install(PROGRAMS $<TARGET_FILE:filemgr> $<TARGET_FILE:hostsvc> $<TARGET_FILE:fmclient> DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)
# The Python module that drives fmclient from a program, and its examples.
install(FILES ${PROJECT_SOURCE_DIR}/client/python/fmclient.py DESTINATION python)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/client/python/examples/ DESTINATION python/examples)
# The reference for form-script authors, with Windows line ends like the
# README that points to it.
configure_file(${PROJECT_SOURCE_DIR}/docs/reference.md ${CMAKE_BINARY_DIR}/package/reference.md
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/reference.md DESTINATION .)
# Windows line ends, for Notepad.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-README.txt ${CMAKE_BINARY_DIR}/package/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME FileMgr)
# The product is the 32-bit build; the 64-bit one (see scripts/test-all) is
# packaged under its own name.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(FM_PACKAGE_NAME FileMgr-win64)
else()
  set(FM_PACKAGE_NAME FileMgr-win32)
endif()
set(CPACK_PACKAGE_FILE_NAME ${FM_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
