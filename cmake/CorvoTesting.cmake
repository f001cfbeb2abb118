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
#
# In a sanitizer build (CORVO_SANITIZE) every test also gets the sanitizers'
# options: leaks are reported (LeakSanitizer) except those of tests/lsan.supp,
# which lists only leaks inside Qt's offscreen platform plug-in and
# fontconfig; undefined behaviour fails the test; child processes that
# preload a test library (the console tests' scenarios) are let through.

set(CORVO_EMULATOR_DIR ${CMAKE_BINARY_DIR}/emulators)
set(CORVO_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
get_filename_component(CORVO_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/lsan.supp ABSOLUTE)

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
    if(CORVO_SANITIZE)
        list(APPEND env
            "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:verify_asan_link_order=0"
            "LSAN_OPTIONS=suppressions=${CORVO_LSAN_SUPPRESSIONS}:print_suppressions=0"
            "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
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
