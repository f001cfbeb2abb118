# corvo_copy_folder(<target> SOURCE <folder> DESTINATION <folder>)
#
# A target, built by default, that copies every file below the source folder
# to the same place below the destination folder, again whenever a file
# changes. Files added to the source folder are picked up on the next build.
function(corvo_copy_folder target)
    cmake_parse_arguments(C "" "SOURCE;DESTINATION" "" ${ARGN})
    file(GLOB_RECURSE files RELATIVE ${C_SOURCE} CONFIGURE_DEPENDS ${C_SOURCE}/*)
    set(copies)
    foreach(file ${files})
        add_custom_command(OUTPUT ${C_DESTINATION}/${file}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${C_SOURCE}/${file} ${C_DESTINATION}/${file}
            DEPENDS ${C_SOURCE}/${file}
            VERBATIM)
        list(APPEND copies ${C_DESTINATION}/${file})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${copies})
endfunction()
