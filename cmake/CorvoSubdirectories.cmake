# corvo_add_subdirectories([EXCLUDE <names...>])
#
# Adds every folder below the current source folder that holds a
# CMakeLists.txt, in sorted order. Components, plug-in parts and test folders
# join the build by being there.
function(corvo_add_subdirectories)
    cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
    file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT dirs)
    foreach(dir ${dirs})
        get_filename_component(name ${dir} NAME)
        if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt AND NOT name IN_LIST S_EXCLUDE)
            add_subdirectory(${name})
        endif()
    endforeach()
endfunction()
