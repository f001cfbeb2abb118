# cmake -DLIBRARY=<libvireo_setup.so> -DHEADER=<vireo_setup.h> -DNM=<nm> -DOBJDUMP=<objdump>
#       [-DCONTROL_API=ON] -P check_exports.cmake
#
# Fails unless the library defines, with C names, exactly the functions that
# vireo_setup.h declares (twenty), and carries the SONAME libvireo_setup.so.
# With CONTROL_API the library may export C++ symbols besides (the
# recorder's control functions), but no other C function.

cmake_policy(VERSION 3.18)

file(READ ${HEADER} header)
string(REGEX MATCHALL "VIREO_SETUP_API int (vireo_setup_[a-z_]+)\\(" declared "${header}")
string(REGEX REPLACE "VIREO_SETUP_API int (vireo_setup_[a-z_]+)\\(" "\\1" declared "${declared}")
list(LENGTH declared count)
if(NOT count EQUAL 20)
    message(FATAL_ERROR "${HEADER} declares ${count} functions, not 20: ${declared}")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -D ${LIBRARY} failed: ${rc}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" lines "${symbols}")

set(failed FALSE)
set(exported)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-f]+ ([A-Za-z]) (.+)$" "\\1;\\2" entry "${line}")
    list(GET entry 0 kind)
    list(GET entry 1 name)
    if(name MATCHES "^_Z" AND CONTROL_API)
        continue()
    endif()
    if(NOT kind STREQUAL "T" OR NOT name IN_LIST declared)
        message(SEND_ERROR "exported but not declared in vireo_setup.h: ${kind} ${name}")
        set(failed TRUE)
    endif()
    list(APPEND exported ${name})
endforeach()
foreach(name IN LISTS declared)
    if(NOT name IN_LIST exported)
        message(SEND_ERROR "not exported: ${name}")
        set(failed TRUE)
    endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT headers MATCHES "SONAME +libvireo_setup\\.so\n")
    message(SEND_ERROR "${LIBRARY} does not carry the SONAME libvireo_setup.so")
    set(failed TRUE)
endif()
if(headers MATCHES "NEEDED +libQt")
    message(SEND_ERROR "${LIBRARY} needs Qt")
    set(failed TRUE)
endif()

if(failed)
    message(FATAL_ERROR "export check failed for ${LIBRARY}")
endif()
message(STATUS "${LIBRARY} exports the 20 vireo_setup functions")
