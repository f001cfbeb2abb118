# cmake -DREADME=<README.md> -DBUILD_DIR=<build> -DCTEST=<ctest>
#       -DNINJA=<ninja> -P check_fuzz_commands.cmake
#
# Fails unless the README's commands, taken in order, build every program a
# test labelled fuzz runs before they run `ctest -L fuzz` in build-fuzz, and
# unless building the target fuzz_replays builds every such program.
#
# The tests are those `ctest -N -L fuzz` lists in BUILD_DIR, their programs
# those of its CTestTestfile.cmake files. What a target builds is what Ninja,
# which builds BUILD_DIR, runs a rule for when it brings that target up to
# date: every file of its dependency graph made by a rule other than phony
# (`ninja -t query`, followed from the target through every input, implicit
# and order-only ones included). The commands are the README's indented
# lines (a line ending in a backslash goes on in the next); a command counts
# when it builds in build-fuzz (`cmake --build build-fuzz --target
# <targets...>`) or runs CTest there (`(cd build-fuzz && ctest ...)` or
# `ctest --test-dir build-fuzz ...`) with `-L fuzz`. A target that BUILD_DIR
# does not have (the libFuzzer programs exist in the fuzz build alone)
# counts as building none of the tests' programs.
cmake_minimum_required(VERSION 3.18)

foreach(variable README BUILD_DIR CTEST NINJA)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "-D${variable}=... missing")
    endif()
endforeach()
if(NOT EXISTS ${BUILD_DIR}/build.ninja)
    message(FATAL_ERROR "${BUILD_DIR} has no build.ninja: configure it with -G Ninja")
endif()

# The tests `ctest -N -L fuzz` runs.
execute_process(COMMAND ${CTEST} -N -L fuzz
    WORKING_DIRECTORY ${BUILD_DIR}
    TIMEOUT 60
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ctest -N -L fuzz in ${BUILD_DIR} failed (${rc}): ${errors}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" entries "${listing}")
set(tests)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^Test +#[0-9]+: " "" test "${entry}")
    string(STRIP "${test}" test)
    list(APPEND tests ${test})
endforeach()
if(NOT tests)
    message(FATAL_ERROR "ctest -N -L fuzz in ${BUILD_DIR} lists no test:\n${listing}")
endif()

# Their programs, as CTest reads them: the test files are read with
# commands of our own that note each test's program.
function(add_test name program)
    set_property(GLOBAL PROPERTY corvo_program_of_${name} "${program}")
endfunction()
function(subdirs)
    foreach(folder ${ARGN})
        if(NOT IS_ABSOLUTE "${folder}")
            set(folder ${CMAKE_CURRENT_LIST_DIR}/${folder})
        endif()
        if(EXISTS ${folder}/CTestTestfile.cmake)
            include(${folder}/CTestTestfile.cmake)
        endif()
    endforeach()
endfunction()
function(set_tests_properties)
endfunction()
function(set_directory_properties)
endfunction()
include(${BUILD_DIR}/CTestTestfile.cmake)

# Every target Ninja knows in BUILD_DIR, files and phony names alike.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t targets all
    TIMEOUT 60
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ninja -t targets all in ${BUILD_DIR} failed (${rc}): ${errors}")
endif()
string(REGEX MATCHALL "(^|\n)[^\n:]+:" known "${listing}")
list(TRANSFORM known REPLACE "^\n?(.*):$" "\\1")

# The files Ninja makes when it brings the targets up to date, with absolute
# paths; a target Ninja does not know makes none.
function(built_by result)
    set(queue)
    foreach(target IN LISTS ARGN)
        if(target IN_LIST known)
            list(APPEND queue ${target})
        endif()
    endforeach()
    set(seen ${queue})
    set(made)
    while(queue)
        execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t query ${queue}
            TIMEOUT 60
            OUTPUT_VARIABLE answer ERROR_VARIABLE errors RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "ninja -t query in ${BUILD_DIR} failed (${rc}): ${errors}")
        endif()
        set(queue)
        # "<node>:", then "  input: <rule>" with the inputs below it, marked
        # "| " (implicit), "|| " (order-only) or "|@ " (validation), then
        # "  outputs:" with the nodes made from it.
        string(REPLACE ";" "\\;" answer "${answer}")
        string(REPLACE "\n" ";" lines "${answer}")
        set(section)
        foreach(line IN LISTS lines)
            if(line MATCHES "^([^ ].*):$")
                set(node "${CMAKE_MATCH_1}")
                set(section)
            elseif(line MATCHES "^  input: (.+)$")
                set(section input)
                if(NOT CMAKE_MATCH_1 STREQUAL "phony")
                    if(IS_ABSOLUTE "${node}")
                        list(APPEND made "${node}")
                    else()
                        list(APPEND made "${BUILD_DIR}/${node}")
                    endif()
                endif()
            elseif(line MATCHES "^  outputs:")
                set(section outputs)
            elseif(section STREQUAL "input" AND line MATCHES "^    (\\|\\|? |\\|@ )?(.+)$")
                set(input "${CMAKE_MATCH_2}")
                if(NOT input IN_LIST seen)
                    list(APPEND seen "${input}")
                    list(APPEND queue "${input}")
                endif()
            endif()
        endforeach()
    endwhile()
    set(${result} ${made} PARENT_SCOPE)
endfunction()

set(failures)
built_by(replays fuzz_replays)
foreach(test IN LISTS tests)
    get_property(program GLOBAL PROPERTY corvo_program_of_${test})
    if(NOT program)
        list(APPEND failures "the test ${test} is in no CTestTestfile.cmake of ${BUILD_DIR}")
    elseif(NOT program IN_LIST replays)
        list(APPEND failures "the test ${test} runs ${program}, which building fuzz_replays does not build (register the test with corvo_add_fuzz_replay)")
    endif()
endforeach()

# The README's commands, in order.
set(built_files)
set(ctest_runs 0)
set(pending)
set(number 0)
file(READ ${README} text)
while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
        set(line "${text}")
        set(text "")
    else()
        string(SUBSTRING "${text}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^    ")
        set(pending)
        continue()
    endif()
    if(NOT pending)
        set(start ${number})
    endif()
    string(APPEND pending " ${line}")
    if(pending MATCHES "\\\\$")
        string(REGEX REPLACE "\\\\$" "" pending "${pending}")
        continue()
    endif()
    set(command "${pending}")
    set(pending)
    string(REGEX REPLACE "[ \t]+#.*$" "" command "${command}")
    string(REGEX REPLACE "[ \t]+" " " command "${command}")
    string(STRIP "${command}" command)

    if(command MATCHES "^cmake --build build-fuzz/?( |$)")
        separate_arguments(words UNIX_COMMAND "${command}")
        set(in_targets FALSE)
        set(targets)
        foreach(word IN LISTS words)
            if(word STREQUAL "--target" OR word STREQUAL "-t")
                set(in_targets TRUE)
            elseif(word MATCHES "^-")
                set(in_targets FALSE)
            elseif(in_targets)
                list(APPEND targets ${word})
            endif()
        endforeach()
        built_by(files ${targets})
        list(APPEND built_files ${files})
    elseif((command MATCHES "^\\(?cd build-fuzz/? && ctest( |\\)|$)"
            OR command MATCHES "^ctest( .*)? --test-dir build-fuzz/?( |$)")
           AND command MATCHES " (-L|--label-regex) fuzz( |\\)|$)")
        math(EXPR ctest_runs "${ctest_runs} + 1")
        foreach(test IN LISTS tests)
            get_property(program GLOBAL PROPERTY corvo_program_of_${test})
            if(NOT program OR program IN_LIST built_files)
                continue()
            endif()
            file(RELATIVE_PATH shown ${BUILD_DIR} ${program})
            list(APPEND failures "README.md line ${start} runs `${command}` before any command builds ${shown}, which the test ${test} runs (it stays \"Not Run\")")
        endforeach()
    endif()
endwhile()

if(ctest_runs EQUAL 0)
    list(APPEND failures "README.md never runs `ctest -L fuzz` in build-fuzz: after the fuzzers' build lines it needs\n      cmake --build build-fuzz --target fuzz_replays\n      (cd build-fuzz && ctest -L fuzz)")
endif()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The README's fuzz commands leave tests of `ctest -L fuzz` unbuilt or unrun:\n  ${text}")
endif()
list(LENGTH tests count)
message(STATUS "README.md builds the ${count} tests of `ctest -L fuzz` in build-fuzz before it runs them")
