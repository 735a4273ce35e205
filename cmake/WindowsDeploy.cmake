# SPDX-License-Identifier: GPL-3.0-or-later
# What targomat.exe needs beside it on Windows: Qt's DLLs and plugins (the Windows platform, the
# Windows style, the usual picture formats), Qt's Polish texts, the
# compiler's runtime DLLs and the licences of all of them. Copied into the build's program folder
# when configuring, so the program and its tests run from there (the tests take Qt Test and the
# offscreen platform too), and installed beside the program: the folder of the ZIP and of the
# installer (scripts/windows-package).
set(qt_root "${QT6_INSTALL_PREFIX}")
set(program_folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

function(targomat_windows_file source destination)
    cmake_parse_arguments(PARSE_ARGV 2 file "BUILD_ONLY" "RENAME" "")
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "The Windows program needs ${source}, which is missing")
    endif()
    get_filename_component(name ${source} NAME)
    if(file_RENAME)
        set(name ${file_RENAME})
    endif()
    configure_file(${source} ${program_folder}/${destination}/${name} COPYONLY)
    if(NOT file_BUILD_ONLY)
        install(FILES ${source} DESTINATION ${CMAKE_INSTALL_BINDIR}/${destination} RENAME ${name})
    endif()
endfunction()

foreach(library Qt6Core Qt6Gui Qt6Widgets)
    targomat_windows_file(${qt_root}/${QT6_INSTALL_BINS}/${library}.dll .)
endforeach()
foreach(plugin platforms/qwindows styles/qwindowsvistastyle imageformats/qico imageformats/qjpeg
               imageformats/qgif)
    get_filename_component(folder ${plugin} DIRECTORY)
    targomat_windows_file(${qt_root}/${QT6_INSTALL_PLUGINS}/${plugin}.dll ${folder})
endforeach()
if(BUILD_TESTING)
    targomat_windows_file(${qt_root}/${QT6_INSTALL_BINS}/Qt6Test.dll . BUILD_ONLY)
    targomat_windows_file(${qt_root}/${QT6_INSTALL_PLUGINS}/platforms/qoffscreen.dll platforms
                          BUILD_ONLY)
endif()

# Qt's Polish texts are data, the same for every system: the host's Qt of the same version has them
# (Debian's qt6-translations-l10n).
find_file(TARGOMAT_QT_POLISH_TEXTS qtbase_pl.qm
          PATHS "${QT_HOST_PATH}/share/qt6/translations" "${qt_root}/${QT6_INSTALL_TRANSLATIONS}"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TARGOMAT_QT_POLISH_TEXTS)
    message(FATAL_ERROR "Qt's Polish texts (qtbase_pl.qm) not found: install qt6-translations-l10n")
endif()
targomat_windows_file(${TARGOMAT_QT_POLISH_TEXTS} translations)

# The compiler's runtime, which Qt's DLLs and the window program share.
if(MINGW)
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${runtime_path}")
            # The compiler names a file it has not got by its bare name.
            find_file(runtime_path_${runtime} ${runtime} PATHS /usr/${TARGOMAT_MINGW_TRIPLET}/lib
                      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
            set(runtime_path ${runtime_path_${runtime}})
        endif()
        targomat_windows_file(${runtime_path} .)
    endforeach()
    targomat_windows_file(${CMAKE_SOURCE_DIR}/resources/windows/licences/gcc-runtime-LICENSE.txt .)
    targomat_windows_file(${CMAKE_SOURCE_DIR}/resources/windows/licences/winpthreads-LICENSE.txt .)
endif()

# Qt's licence and the notices of the libraries built into it (scripts/build-windows-qt).
foreach(licence Qt-LGPL-3.0-only.txt Qt-GPL-3.0-only.txt Qt-third-party-notices.txt)
    targomat_windows_file(${qt_root}/licences/${licence} .)
endforeach()
