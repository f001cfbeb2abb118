# corvo_add_static_library(<name> <sources...>)
#
# A static library linked into several deliverables (the GUI program,
# plug-ins): position-independent and with hidden symbols, so that each
# deliverable keeps its own copy of the library's statics and singletons and
# exports nothing of it. The library's folder is its public include folder.
function(corvo_add_static_library name)
    add_library(${name} STATIC ${ARGN})
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
