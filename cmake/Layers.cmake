# SPDX-License-Identifier: GPL-3.0-or-later
# The core's libraries, one per folder, and the rule that a folder includes only its own headers
# and those of the folders below it (README, "Architecture").
#
# Two guards, so that an upward include stops the build instead of waiting for a review:
# - each library sees the source tree through a folder of its own, build/layers/<name>, holding
#   links to the folders it may include and nothing else, so the compiler does not find a header
#   of a higher folder;
# - before a library is built, a scan of its folder's files (cmake/CheckLayering.cmake) names the
#   file and line of any include of a folder it may not use, "../" paths included, which the links
#   alone would let through.

# Every folder of the program's own code; an include naming another first folder (nlohmann/,
# curl/, sys/, the generated targomat/) is a library's or the system's, not the program's.
set(TARGOMAT_CODE_FOLDERS model generator storage tools marketplace pictures allegroapi allegroapi/net
    cli/allegroapi cli ui)

# targomat_enforce_layering(TARGET FOLDER ALLOWED...): TARGET's files in FOLDER may include only
# the ALLOWED folders (FOLDER itself among them); TARGET sees the tree through their links.
function(targomat_enforce_layering target folder)
    set(allowed ${ARGN})
    string(REPLACE "/" "_" layer ${folder})
    set(view ${CMAKE_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${view})
    # A folder the layer no longer may include loses its link.
    file(GLOB present LIST_DIRECTORIES true RELATIVE ${view} ${view}/*)
    foreach(name ${present})
        if(NOT name IN_LIST allowed)
            file(REMOVE ${view}/${name})
        endif()
    endforeach()
    set(linked ON)
    foreach(name ${allowed})
        if(name MATCHES "/") # a sub-folder comes with its parent's link
            continue()
        endif()
        if(NOT IS_SYMLINK ${view}/${name})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${view}/${name} RESULT failed SYMBOLIC)
            if(failed)
                set(linked OFF)
            endif()
        endif()
    endforeach()
    if(linked)
        target_include_directories(${target} PUBLIC ${view})
    else()
        # A system that cannot make the links (Windows without the right to) still has the scan.
        message(STATUS "${folder}: no links in ${view}; the scan alone guards its includes")
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    endif()

    targomat_check_includes(${target} ${folder} "${TARGOMAT_CODE_FOLDERS}" ${allowed})
endfunction()

# targomat_check_includes(TARGET FOLDER CODE_FOLDERS ALLOWED...): before TARGET is built, the scan
# of FOLDER's files stops the build at an include of one of CODE_FOLDERS that is not ALLOWED.
function(targomat_check_includes target folder code_folders)
    set(allowed ${ARGN})
    string(REPLACE "/" "_" layer ${folder})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    set(stamp ${CMAKE_BINARY_DIR}/layers/${layer}.checked)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFOLDER=${folder}
                "-DALLOWED=${allowed}" "-DCODE_FOLDERS=${code_folders}"
                -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake
        DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake
        COMMENT "Checking the includes of ${folder}/" VERBATIM)
    add_custom_target(${target}_${layer}_layering DEPENDS ${stamp})
    add_dependencies(${target} ${target}_${layer}_layering)
endfunction()

# targomat_add_layer(NAME [DEPENDS LAYER...] [PUBLIC_LIBRARIES ...] [PRIVATE_LIBRARIES ...]):
# the static library targomat_NAME of NAME/*.cpp, which may include the folders of the layers it
# depends on and of theirs.
function(targomat_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "DEPENDS;PUBLIC_LIBRARIES;PRIVATE_LIBRARIES")
    set(allowed ${name})
    set(depends)
    foreach(lower ${layer_DEPENDS})
        get_property(lower_allowed GLOBAL PROPERTY TARGOMAT_LAYER_${lower})
        list(APPEND allowed ${lower_allowed})
        list(APPEND depends targomat_${lower})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL PROPERTY TARGOMAT_LAYER_${name} ${allowed})

    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
    add_library(targomat_${name} STATIC ${sources})
    # Position-independent: the Allegro client's module is linked from the same libraries.
    set_target_properties(targomat_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(targomat_${name} PUBLIC ${depends} ${layer_PUBLIC_LIBRARIES}
                                           PRIVATE targomat_warnings ${layer_PRIVATE_LIBRARIES})
    targomat_enforce_layering(targomat_${name} ${name} ${allowed})
    set_property(GLOBAL APPEND PROPERTY TARGOMAT_LAYERS ${name})
endfunction()

# The folders a layer may include (its own and every one below it).
function(targomat_layer_folders name result)
    get_property(folders GLOBAL PROPERTY TARGOMAT_LAYER_${name})
    set(${result} ${folders} PARENT_SCOPE)
endfunction()
