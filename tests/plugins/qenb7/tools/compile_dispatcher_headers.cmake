# Compiles every dispatcher header below FOLDER (written there by
# tst_dispatcherwidget) as C11 in the firmware source DRIVER, each in turn
# as its dispatcher_config.h, with every warning an error. A header whose
# table rows begin "{0, NULL, " has subscribers with parameters; the
# firmware defines each subscriber the header declares, with the
# header's prototype.
#
# Each header is compiled twice: as it stands, and in a firmware that
# includes <math.h> too (WITH_MATH_H). A header named *.fails.h holds a name
# the dispatcher page refuses: it must not compile in one firmware or in
# both. Every other header must compile in both.
cmake_minimum_required(VERSION 3.18)

file(GLOB headers ${FOLDER}/*.h)
list(LENGTH headers count)
if(count EQUAL 0)
    message(FATAL_ERROR "found no dispatcher header below ${FOLDER}")
endif()
set(work ${FOLDER}/compiling)
set(wrong 0)
set(compiled)
file(MAKE_DIRECTORY ${work})
foreach(header ${headers})
    # Many tests leave the same table: each text is compiled once.
    file(MD5 ${header} digest)
    if(header MATCHES "\\.fails\\.h$")
        string(APPEND digest "-fails")
    endif()
    if(digest IN_LIST compiled)
        continue()
    endif()
    list(APPEND compiled ${digest})
    configure_file(${header} ${work}/dispatcher_config.h COPYONLY)
    file(READ ${header} content)
    set(parameters)
    set(signature "(void) { firmware_handled(0, NULL); }")
    string(FIND "${content}" "\n\t{0, NULL, " found)
    if(NOT found EQUAL -1)
        set(parameters -DWITH_PARAMETERS)
        set(signature "(uint8_t size, uint8_t *p_data) { firmware_handled(size, p_data); }")
    endif()

    # One definition per subscriber, however many handles it serves.
    string(REGEX MATCHALL "\nextern void [^\n(]* \\(" prototypes "${content}")
    set(subscribers)
    foreach(prototype ${prototypes})
        string(REGEX REPLACE "^\nextern void (.*) \\($" "\\1" name "${prototype}")
        list(APPEND subscribers "${name}")
    endforeach()
    list(REMOVE_DUPLICATES subscribers)
    set(definitions)
    foreach(name ${subscribers})
        string(APPEND definitions "void ${name} ${signature}\n")
    endforeach()
    file(WRITE ${work}/dispatcher_subscribers.inc "${definitions}")

    set(failed)
    set(reason)
    foreach(firmware plain math)
        set(variant)
        if(firmware STREQUAL "math")
            set(variant -DWITH_MATH_H)
        endif()
        execute_process(
            COMMAND ${COMPILER} -std=c11 -Wall -Werror -fsyntax-only ${parameters} ${variant} -I ${work} ${DRIVER}
            RESULT_VARIABLE result
            ERROR_VARIABLE errors)
        if(NOT result EQUAL 0)
            list(APPEND failed ${firmware})
            if(NOT reason)
                string(REGEX MATCH "error: [^\n]*" reason "${errors}")
                set(reason "${reason} (${firmware} firmware)")
            endif()
            set(errors_${firmware} "${errors}")
        endif()
    endforeach()
    if(header MATCHES "\\.fails\\.h$")
        if(NOT failed)
            message(SEND_ERROR "${header} compiles, but holds a name the dispatcher page refuses")
            math(EXPR wrong "${wrong} + 1")
        else()
            message(STATUS "does not compile, as it should: ${header}: ${reason}")
        endif()
    elseif(NOT failed)
        message(STATUS "compiles: ${header}")
    else()
        foreach(firmware ${failed})
            message(SEND_ERROR "${header} does not compile in the ${firmware} firmware:\n${errors_${firmware}}")
        endforeach()
        math(EXPR wrong "${wrong} + 1")
    endif()
endforeach()
if(wrong GREATER 0)
    message(FATAL_ERROR "${wrong} of ${count} dispatcher headers do not compile as they should")
endif()
list(LENGTH compiled texts)
message(STATUS "${count} dispatcher headers (${texts} different texts) compile as they should")
