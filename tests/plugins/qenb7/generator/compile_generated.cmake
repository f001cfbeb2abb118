# Compiles every generated services.c below FOLDER (one folder per fixture
# profile and code generation version, its services.h beside it) as C99
# against the stand-in's headers in INCLUDE. Every warning is an error but
# for unused variables: the mapping array of a version 0 header is defined
# in every file that includes it. EXPECTED is the number of folders the
# writer test made.
file(GLOB sources ${FOLDER}/*/services.c)
list(LENGTH sources count)
if(NOT count EQUAL EXPECTED)
    message(FATAL_ERROR "found ${count} generated services.c below ${FOLDER}, expected ${EXPECTED}")
endif()
foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    execute_process(
        COMMAND ${COMPILER} -std=c99 -Wall -Werror -Wno-error=unused-variable -fsyntax-only
            -I ${INCLUDE} -I ${folder} ${source}
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${source} does not compile:\n${errors}")
    endif()
    message(STATUS "compiles: ${source}")
endforeach()
