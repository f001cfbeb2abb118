# cmake -DLIBRARY=<libvireo_translator.so> -DNM=<nm> -DOBJDUMP=<objdump> -P check_exports.cmake
#
# Fails unless the library defines every export below (as shown by nm -DC),
# keeps its internal classes hidden, and links QtCore but no other Qt module.

execute_process(COMMAND ${NM} -DC ${LIBRARY}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -DC ${LIBRARY} failed: ${rc}")
endif()

set(exports
    "vireo_translator::vireo_translator(char*, char*, char*, int)"
    "vireo_translator::~vireo_translator()"
    "vireo_translator::getLastError()"
    "vireo_translator::getLastProccessedLineNum()"
    "vireo_translator::code2text(unsigned char const*)"
    "vireo_translator_init(char*, char*, char*)"
    "vireo_translator_code2text(unsigned char const*)"
    "vireo_translator_terminate()"
    "vireo_translator_getLastError()")
set(failed FALSE)
foreach(name IN LISTS exports)
    string(FIND "${symbols}" " T ${name}\n" at)
    if(at EQUAL -1)
        message(SEND_ERROR "not exported: ${name}")
        set(failed TRUE)
    endif()
endforeach()

foreach(hidden vireo_lookup_table vireo_hfile_parser)
    string(REGEX MATCH "[^\n]* [TDBVWR] [^\n]*${hidden}[^\n]*" leaked "${symbols}")
    if(leaked)
        message(SEND_ERROR "internal class exported: ${leaked}")
        set(failed TRUE)
    endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
    OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
string(REGEX MATCHALL "NEEDED +[^\n]*Qt[^\n]*" qt_needed "${headers}")
string(REGEX REPLACE "NEEDED +" "" qt_needed "${qt_needed}")
if(NOT rc EQUAL 0 OR NOT qt_needed MATCHES "^libQt5Core\\.so\\.5$")
    message(SEND_ERROR "Qt libraries needed: ${qt_needed} (expected libQt5Core.so.5 only)")
    set(failed TRUE)
endif()

if(failed)
    message(FATAL_ERROR "export check failed for ${LIBRARY}")
endif()
message(STATUS "exports of ${LIBRARY} are as expected")
