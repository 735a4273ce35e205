# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSOURCE_DIR=... -DFOLDER=marketplace -DALLOWED="marketplace;generator;model"
#       -DCODE_FOLDERS="model;...;cli/allegroapi;cli;ui" [-DSTAMP=file] -P CheckLayering.cmake
# Fails, naming file and line, when a file of FOLDER includes a header of one of the program's
# folders that is not ALLOWED, or reaches out of its folder with "../". Writes STAMP when clean.

cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR FOLDER ALLOWED CODE_FOLDERS)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "CheckLayering.cmake needs -D${required}=...")
    endif()
endforeach()

file(GLOB files ${SOURCE_DIR}/${FOLDER}/*.cpp ${SOURCE_DIR}/${FOLDER}/*.h)
list(SORT files)
string(REPLACE ";" ", " allowed_text "${ALLOWED}")
set(violations "")
foreach(file ${files})
    # One list element a line; the characters that CMake's lists treat specially are no part of
    # an include's name, so they are replaced first.
    file(READ ${file} content)
    string(REGEX REPLACE "[][;\\]" "_" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        set(included ${CMAKE_MATCH_1})
        # The longest of the program's folders the include starts with (cli/allegroapi before cli).
        set(folder "")
        foreach(candidate ${CODE_FOLDERS})
            string(LENGTH "${candidate}/" length)
            string(SUBSTRING "${included}" 0 ${length} head)
            string(LENGTH "${folder}" known)
            if(head STREQUAL "${candidate}/" AND length GREATER known)
                set(folder ${candidate})
            endif()
        endforeach()
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        if(included MATCHES "(^|/)\\.\\./")
            string(APPEND violations "${name}:${number}: includes \"${included}\": name the "
                                     "folder instead of reaching out with \"../\"\n")
        elseif(folder AND NOT folder IN_LIST ALLOWED)
            string(APPEND violations "${name}:${number}: includes \"${included}\", but ${FOLDER}/ "
                                     "may include only ${allowed_text}\n")
        endif()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Include of a higher folder (the layering in README.md, "
                        "\"Architecture\"):\n${violations}")
endif()
if(DEFINED STAMP)
    file(TOUCH ${STAMP})
endif()
