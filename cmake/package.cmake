# The package of the Windows build: `cmake --install` puts the tool, the
# stand-in client, the examples and a README.txt into one folder, and
# `cpack` makes a zip of that folder (CMake's own archive support; no zip
# program needed). Nothing else is needed at run time: the programs are
# linked statically against the compiler's libraries.
install(PROGRAMS $<TARGET_FILE:filemgr> $<TARGET_FILE:hostsvc> $<TARGET_FILE:fmclient> DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)
# Windows line ends, for Notepad.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-README.txt ${CMAKE_BINARY_DIR}/package/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME FileMgr)
set(CPACK_PACKAGE_FILE_NAME FileMgr-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
