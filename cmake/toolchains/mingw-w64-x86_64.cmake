# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (posix threads, for std::thread
# and std::mutex). The command-line tool and the core tests are linked statically
# (targomat_link_runtime_statically), so each runs on its own without the compiler's DLLs; the
# window program and its tests use Qt's DLLs and so the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARGOMAT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARGOMAT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARGOMAT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARGOMAT_MINGW_TRIPLET}-windres)

# Qt cross-built for Windows (scripts/build-windows-qt) is searched as a second target root.
set(CMAKE_FIND_ROOT_PATH /usr/${TARGOMAT_MINGW_TRIPLET} ${TARGOMAT_WINDOWS_QT_DIR})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARGOMAT_WINDOWS_QT_DIR)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Lets CTest run the test programs where Wine is installed.
find_program(TARGOMAT_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TARGOMAT_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TARGOMAT_WINE})
endif()
