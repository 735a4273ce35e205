# SPDX-License-Identifier: GPL-3.0-or-later
# The marketplace's libraries as targomat::gumbo, nlohmann_json::nlohmann_json and CURL::libcurl.

# The licences of the libraries built here go with the programs that contain them.
if(WIN32)
    set(licence_folder ${CMAKE_INSTALL_BINDIR}) # beside the .exe files
else()
    set(licence_folder ${CMAKE_INSTALL_DATAROOTDIR}/doc/targomat)
endif()

if(TARGOMAT_GUMBO_SOURCE_DIR)
    # The parser's C files as a static library of this build. The files are named one by one, so
    # a source folder that lacks one stops the configuration instead of linking a partial parser.
    if(NOT EXISTS ${TARGOMAT_GUMBO_SOURCE_DIR}/src/gumbo.h)
        message(FATAL_ERROR "TARGOMAT_GUMBO_SOURCE_DIR: no src/gumbo.h in ${TARGOMAT_GUMBO_SOURCE_DIR}; "
                            "fetch it with scripts/fetch-debian-source gumbo-parser build/third-party")
    endif()
    enable_language(C)
    set(gumbo_sources)
    foreach(name attribute char_ref error parser string_buffer string_piece tag tokenizer utf8 util
                 vector)
        set(file ${TARGOMAT_GUMBO_SOURCE_DIR}/src/${name}.c)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "The HTML5 parser's source file ${file} is missing")
        endif()
        list(APPEND gumbo_sources ${file})
    endforeach()
    add_library(targomat_gumbo STATIC ${gumbo_sources})
    set_target_properties(targomat_gumbo PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
                                                    C_EXTENSIONS ON)
    # Users see the public header (and the tag list it includes) alone, not the parser's own
    # error.h, util.h or vector.h.
    set(gumbo_include ${CMAKE_BINARY_DIR}/third-party/gumbo-parser/include)
    file(COPY ${TARGOMAT_GUMBO_SOURCE_DIR}/src/gumbo.h ${TARGOMAT_GUMBO_SOURCE_DIR}/src/tag_enum.h
         DESTINATION ${gumbo_include})
    target_include_directories(targomat_gumbo PRIVATE ${TARGOMAT_GUMBO_SOURCE_DIR}/src)
    target_include_directories(targomat_gumbo SYSTEM INTERFACE ${gumbo_include})
    target_compile_definitions(targomat_gumbo PRIVATE NDEBUG)
    add_library(targomat::gumbo ALIAS targomat_gumbo)

    # Its licence: Apache-2.0.
    set(gumbo_licence ${TARGOMAT_GUMBO_SOURCE_DIR}/doc/COPYING)
    if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
        configure_file(${gumbo_licence} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/gumbo-parser-LICENSE.txt
                       COPYONLY)
    endif()
    install(FILES ${gumbo_licence} DESTINATION ${licence_folder} RENAME gumbo-parser-LICENSE.txt)
else()
    # Through pkg-config where there is one (Debian, MSYS2), else by its header and library
    # (a library installed by hand).
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(GUMBO IMPORTED_TARGET gumbo)
    endif()
    if(TARGET PkgConfig::GUMBO)
        add_library(targomat::gumbo ALIAS PkgConfig::GUMBO)
    else()
        find_path(TARGOMAT_GUMBO_INCLUDE_DIR gumbo.h REQUIRED)
        find_library(TARGOMAT_GUMBO_LIBRARY gumbo REQUIRED)
        add_library(targomat_gumbo INTERFACE)
        target_include_directories(targomat_gumbo INTERFACE ${TARGOMAT_GUMBO_INCLUDE_DIR})
        target_link_libraries(targomat_gumbo INTERFACE ${TARGOMAT_GUMBO_LIBRARY})
        add_library(targomat::gumbo ALIAS targomat_gumbo)
    endif()
endif()

if(TARGOMAT_JSON_HEADER_DIR)
    # Only the library's own headers: Debian's CMake package would add the whole /usr/include,
    # the build machine's headers, to a cross build. They are copied into the build, so no
    # other header of that folder is seen.
    if(NOT EXISTS ${TARGOMAT_JSON_HEADER_DIR}/nlohmann/json.hpp)
        message(FATAL_ERROR "TARGOMAT_JSON_HEADER_DIR: no nlohmann/json.hpp in ${TARGOMAT_JSON_HEADER_DIR}")
    endif()
    set(json_include ${CMAKE_BINARY_DIR}/third-party/nlohmann-json/include)
    file(COPY ${TARGOMAT_JSON_HEADER_DIR}/nlohmann DESTINATION ${json_include})
    add_library(targomat_nlohmann_json INTERFACE)
    target_include_directories(targomat_nlohmann_json SYSTEM INTERFACE ${json_include})
    add_library(nlohmann_json::nlohmann_json ALIAS targomat_nlohmann_json)
else()
    find_package(nlohmann_json 3 REQUIRED)
endif()

if(TARGOMAT_CURL_SOURCE_DIR)
    # libcurl as a static library of this build, for the Windows build: HTTP and HTTPS only, TLS
    # through Windows' own Schannel (the system's certificates), nothing else it could link.
    if(NOT EXISTS ${TARGOMAT_CURL_SOURCE_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "TARGOMAT_CURL_SOURCE_DIR: no CMakeLists.txt in ${TARGOMAT_CURL_SOURCE_DIR}; "
                            "fetch it with scripts/fetch-debian-source curl build/third-party")
    endif()
    enable_language(C)
    set(saved_testing ${BUILD_TESTING}) # curl's own tests are not this project's
    foreach(setting BUILD_CURL_EXE BUILD_SHARED_LIBS BUILD_TESTING BUILD_LIBCURL_DOCS BUILD_MISC_DOCS
                    ENABLE_CURL_MANUAL CURL_USE_LIBPSL CURL_USE_LIBSSH2 CURL_ZLIB CURL_BROTLI CURL_ZSTD
                    USE_NGHTTP2 USE_LIBIDN2)
        set(${setting} OFF)
    endforeach()
    foreach(setting BUILD_STATIC_LIBS CURL_USE_SCHANNEL HTTP_ONLY CURL_DISABLE_LDAP
                    CURL_DISABLE_INSTALL)
        set(${setting} ON)
    endforeach()
    add_subdirectory(${TARGOMAT_CURL_SOURCE_DIR} ${CMAKE_BINARY_DIR}/third-party/curl EXCLUDE_FROM_ALL)
    set(BUILD_TESTING ${saved_testing})
    if(NOT TARGET CURL::libcurl)
        message(FATAL_ERROR "curl's build in ${TARGOMAT_CURL_SOURCE_DIR} defined no CURL::libcurl")
    endif()
    # Its licence (COPYING) and the ISC notices at the head of the files under that licence.
    file(READ ${TARGOMAT_CURL_SOURCE_DIR}/COPYING curl_notices)
    file(GLOB_RECURSE curl_sources ${TARGOMAT_CURL_SOURCE_DIR}/lib/*.c)
    foreach(source ${curl_sources})
        file(STRINGS ${source} isc LIMIT_COUNT 1 REGEX "SPDX-License-Identifier: ISC")
        if(isc)
            file(READ ${source} head LIMIT 4000)
            string(FIND "${head}" "*/" end)
            string(SUBSTRING "${head}" 0 ${end} head)
            file(RELATIVE_PATH name ${TARGOMAT_CURL_SOURCE_DIR} ${source})
            string(APPEND curl_notices "\n${name} is under the ISC licence:\n\n${head}*/\n")
        endif()
    endforeach()
    set(curl_licence ${CMAKE_BINARY_DIR}/third-party/curl-LICENSE.txt)
    file(WRITE ${curl_licence} "${curl_notices}")
    if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
        configure_file(${curl_licence} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/curl-LICENSE.txt COPYONLY)
    endif()
    install(FILES ${curl_licence} DESTINATION ${licence_folder} RENAME curl-LICENSE.txt)
else()
    find_package(CURL REQUIRED)
endif()
