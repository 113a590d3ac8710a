# Cross-compiling Kelvora for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), as
# scripts/build.sh windows does. The C++, GCC and thread runtimes are linked statically, so each
# program runs on a bare Windows with nothing beside it. CTest runs the tests through wine64
# (scripts/wine-run.sh: a Wine prefix under the build tree, no prompts).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELVORA_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KELVORA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVORA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVORA_MINGW}-windres)

# Only the cross compiler's own root and the folders given on the command line (the wxMSW
# prefix) are searched; the host's /usr/include and /usr/lib never are.
set(CMAKE_FIND_ROOT_PATH /usr/${KELVORA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

get_filename_component(KELVORA_TOOLCHAIN_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KELVORA_TOOLCHAIN_DIR}/scripts/wine-run.sh)
