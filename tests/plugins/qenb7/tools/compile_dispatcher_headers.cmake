# Compiles every dispatcher header below FOLDER (written there by
# tst_dispatcherwidget) as C11 in the firmware source DRIVER, each in turn
# as its dispatcher_config.h, with every warning an error. A header whose
# table rows begin "{0, NULL, " has subscribers with parameters.
file(GLOB headers ${FOLDER}/*.h)
list(LENGTH headers count)
if(count EQUAL 0)
    message(FATAL_ERROR "found no dispatcher header below ${FOLDER}")
endif()
set(work ${FOLDER}/compiling)
set(failed 0)
file(MAKE_DIRECTORY ${work})
foreach(header ${headers})
    configure_file(${header} ${work}/dispatcher_config.h COPYONLY)
    file(READ ${header} content)
    set(parameters)
    string(FIND "${content}" "\n\t{0, NULL, " found)
    if(NOT found EQUAL -1)
        set(parameters -DWITH_PARAMETERS)
    endif()
    execute_process(
        COMMAND ${COMPILER} -std=c11 -Wall -Werror -fsyntax-only ${parameters} -I ${work} ${DRIVER}
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(result EQUAL 0)
        message(STATUS "compiles: ${header}")
    else()
        message(SEND_ERROR "${header} does not compile:\n${errors}")
        math(EXPR failed "${failed} + 1")
    endif()
endforeach()
if(failed GREATER 0)
    message(FATAL_ERROR "${failed} of ${count} dispatcher headers do not compile")
endif()
message(STATUS "${count} dispatcher headers compile")
