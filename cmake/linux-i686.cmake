# The native build for i686 Linux: the same sources with 32-bit addresses
# and a 32-bit FMVALUE, as in the product, built by the host's GCC with -m32
# (Debian's g++-multilib). Where the kernel cannot execute 32-bit code
# (running the 32-bit loader fails with "Exec format error"), programs and
# tests run under qemu-i386-static through i386-run.sh; the machine's
# binary formats are left alone.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE fm_run32 OUTPUT_QUIET ERROR_QUIET)
if(NOT fm_run32 EQUAL 0)
  find_program(FM_QEMU_I386 qemu-i386-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/i386-run.sh)
endif()
