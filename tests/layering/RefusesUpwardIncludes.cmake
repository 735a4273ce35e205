# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -P RefusesUpwardIncludes.cmake
# The build refuses an include of a higher folder, by both of its guards: the compiler does not
# find the header through a lower layer's view of the tree (and does through the higher one's),
# and the scan names every such line.

cmake_minimum_required(VERSION 3.25)

function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

build(targomat_layering_probe_allowed code text)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the probe does not build as a file of allegroapi/:\n${text}")
endif()
build(targomat_layering_probe code text)
if(code EQUAL 0)
    message(FATAL_ERROR "a file of marketplace/ included allegroapi/Http.h and still built")
endif()
if(NOT text MATCHES "allegroapi/Http\\.h'?:? (No such file|file not found)")
    message(FATAL_ERROR "the probe failed, but not for want of allegroapi/Http.h:\n${text}")
endif()

function(scan folder allowed expected)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR}/tests/layering/tree
                            -DFOLDER=${folder} "-DALLOWED=${allowed}"
                            "-DCODE_FOLDERS=model;generator;storage;tools;marketplace;allegroapi;cli/allegroapi;cli;ui"
                            -P ${SOURCE_DIR}/cmake/CheckLayering.cmake
                    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
    if(code EQUAL 0)
        message(FATAL_ERROR "the scan let ${folder}/ through:\n${text}")
    endif()
    # Exactly the expected lines, in order, and no other.
    string(REGEX MATCHALL "${folder}/[A-Za-z]+\\.cpp:[0-9]+: includes \"[^\"]+\"" found "${text}")
    if(NOT found STREQUAL expected)
        message(FATAL_ERROR "${folder}/: the scan reported\n  ${found}\ninstead of\n  ${expected}\n${text}")
    endif()
endfunction()

scan(marketplace "marketplace;generator;model"
     "marketplace/Upward.cpp:9: includes \"allegroapi/Http.h\";marketplace/Upward.cpp:12: includes \"../storage/AtomicFile.h\";marketplace/Upward.cpp:13: includes \"ui/common/QtText.h\"")
scan(cli "model;generator;storage;tools;marketplace;cli"
     "cli/Command.cpp:8: includes \"cli/allegroapi/AllegroApiCommand.h\"")
