# Test helpers shared by every folder under tests/.
#
# corvo_add_qtest(<name> SOURCES <files...> [LIBS <targets...>] [USB_EMULATOR]
#                 [ENVIRONMENT <VAR=value...>] [LABELS <labels...>])
#
# Builds one Qt Test executable and registers it with CTest. Every test runs
# with the offscreen platform plugin, its own empty per-user configuration
# folder (so QSettings never touches the developer's files) and, with
# USB_EMULATOR, the emulated USB bus in place of the real libusb. Headers in
# tests/support/ (fixtures shared across test folders) are on its include path.

set(CORVO_EMULATOR_DIR ${CMAKE_BINARY_DIR}/emulators)
set(CORVO_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support)

function(corvo_add_qtest name)
    cmake_parse_arguments(T "USB_EMULATOR" "" "SOURCES;LIBS;ENVIRONMENT;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CORVO_TEST_SUPPORT_DIR})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${name}/config"
        "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testhome/${name}/data"
        "HOME=${CMAKE_BINARY_DIR}/testhome/${name}"
        "CORVO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}"
        ${T_ENVIRONMENT})
    if(T_USB_EMULATOR)
        # The emulator carries the real libusb SONAME; linking it directly
        # makes the loader bind every libusb symbol of the board library to
        # it. LD_LIBRARY_PATH covers child processes the test starts.
        target_link_libraries(${name} PRIVATE usbemulator)
        # The device models (tests/emulators/usbmodels), once configured.
        if(TARGET usbemulator_models)
            target_link_libraries(${name} PRIVATE usbemulator_models)
        endif()
        target_compile_definitions(${name} PRIVATE CORVO_USB_EMULATOR)
        list(APPEND env "LD_LIBRARY_PATH=${CORVO_EMULATOR_DIR}/usb:${CORVO_OUTPUT_DIR}")
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${env}"
        TIMEOUT 300
        LABELS "${T_LABELS}")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/${name}/config)
endfunction()

# corvo_use_vendor_stand_ins(<test> [<stand-in target>...])
#
# Vendor-library stand-ins (tests/emulators/ftd2xx, tests/emulators/jlink).
# The board library looks for the FTDI and J-Link libraries in the program's
# own folder first, so a test that wants a stand-in gets a folder of its own
# with a copy of it beside the executable. One folder never holds two
# different stand-ins of the same library.
function(corvo_use_vendor_stand_ins test)
    set(folder ${CMAKE_BINARY_DIR}/tests/${test})
    set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    target_include_directories(${test} PRIVATE
        ${CMAKE_SOURCE_DIR}/tests/emulators/ftd2xx ${CMAKE_SOURCE_DIR}/tests/emulators/jlink)
    target_link_libraries(${test} PRIVATE ${CMAKE_DL_LIBS})
    set(copies)
    foreach(stand_in ${ARGN})
        set(copy ${folder}/$<TARGET_FILE_NAME:${stand_in}>)
        add_custom_command(OUTPUT ${folder}/${stand_in}.stamp
            COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${stand_in}> ${copy}
            COMMAND ${CMAKE_COMMAND} -E touch ${folder}/${stand_in}.stamp
            DEPENDS ${stand_in}
            VERBATIM)
        list(APPEND copies ${folder}/${stand_in}.stamp)
    endforeach()
    add_custom_target(${test}_stand_ins DEPENDS ${copies})
    add_dependencies(${test} ${test}_stand_ins)
endfunction()
