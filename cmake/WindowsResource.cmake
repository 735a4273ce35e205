# SPDX-License-Identifier: GPL-3.0-or-later
# Gives a Windows program the program's icon and its version information (shown by Explorer's
# file properties), taken from the project's version; with MANIFEST its manifest too.

function(targomat_add_windows_resource target description)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(PARSE_ARGV 2 resource "MANIFEST" "" "")
    set(TARGOMAT_RC_NAME ${target})
    set(TARGOMAT_RC_FILE ${target}.exe)
    set(TARGOMAT_RC_DESCRIPTION ${description})
    set(TARGOMAT_RC_ICON ${CMAKE_SOURCE_DIR}/resources/windows/targomat.ico)
    set(TARGOMAT_RC_MANIFEST "")
    if(resource_MANIFEST)
        # Resource 1 of type 24 (RT_MANIFEST): the manifest Windows reads when it starts the program.
        set(TARGOMAT_RC_VERSION ${PROJECT_VERSION}.0)
        set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
        configure_file(${CMAKE_SOURCE_DIR}/resources/windows/targomat.manifest.in ${manifest} @ONLY)
        set(TARGOMAT_RC_MANIFEST "1 24 \"${manifest}\"")
    endif()
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/resources/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()

# MinGW: the program carries the compiler's runtime (libstdc++, libgcc, winpthreads) inside, so
# the .exe runs on its own; the Qt programs use the runtime's DLLs, which Qt's own DLLs need.
function(targomat_link_runtime_statically target)
    if(MINGW)
        target_link_options(${target} PRIVATE -static)
    endif()
endfunction()
