# Test helpers shared by every folder under tests/.
#
# corvo_add_qtest(<name> SOURCES <files...> [LIBS <targets...>] [USB_EMULATOR]
#                 [VIREO_SETUP_RECORDER] [XVFB_SCREENS <WxH...>]
#                 [ENVIRONMENT <VAR=value...>] [LABELS <labels...>])
#
# Builds one Qt Test executable and registers it with CTest. Every test runs
# with the offscreen platform plugin, its own empty per-user configuration
# folder (so QSettings never touches the developer's files) and, with
# USB_EMULATOR, the emulated USB bus in place of the real libusb; with
# VIREO_SETUP_RECORDER, the vireo_setup recorder in place of our vireo_setup
# stand-in (tests/emulators/vireo_setup_recorder; the test checks it with
# vireosetuprecorder::unboundFunctions()). Headers in tests/support/
# (fixtures shared across test folders) are on its include path.
#
# XVFB_SCREENS registers the same program once more for every screen size
# given (test <name>_xvfb_<W>x<H>): it then runs on an X server of its own
# with one screen of that size (tests/support/run-under-xvfb, Qt's xcb
# platform plug-in), where fonts are measured as on a user's desktop. A
# layout test (a name ending in "layout") gets the two laptop screens,
# 1366x768 and 1024x768, without asking: text widths there differ from those
# of the offscreen plug-in.
#
# In a sanitizer build (CORVO_SANITIZE) and in the fuzz build (CORVO_FUZZERS
# with clang, where everything carries the sanitizers too) every test also
# gets the sanitizers' options: leaks are reported (LeakSanitizer) except
# those of tests/lsan.supp, which lists only leaks inside Qt's platform
# plug-ins and fontconfig; undefined behaviour fails the test; child
# processes that preload a test library (the console tests' scenarios) are
# let through. A program ends only once the threads QtTest waited for have
# ended (tests/support/threadsendedatexit.cpp): a thread that is still ending
# at the leak check would have its thread data reported.
#
# corvo_bind_vireo_setup_recorder(<target>)
#
# Makes the recorder the libvireo_setup.so that <target> loads, also for the
# libraries it links that use vireo_setup: it links the recorder first and
# puts the recorder's folder first on the program's run-time search path.
# corvo_add_qtest does this for VIREO_SETUP_RECORDER; other test programs
# may call it themselves.
#
# corvo_add_picture_taker(<set> <program> FOLDER <source folder>
#                         SOURCES <files...> LIBS <targets...> [COMMENT <text>])
#
# A program that takes a set of pictures for scripts/help-screenshots (its
# windows drawn offscreen), built into build/tests with tests/support/ on
# its include path. The target help_screenshots renews every set in its
# folder of the source tree; the test <set>_help_screenshots takes the set
# into a folder of the build, so `make test` runs the script too.
#
# corvo_add_benchmarks(<prefix> <folder> LIBS <targets...>)
#
# Builds every <folder>/bench_*.cpp as a Google Benchmark program named
# <prefix>_bench_... into build/benchmarks, linked with the targets, with
# tests/support/ on its include path. CTest never runs them.

set(CORVO_EMULATOR_DIR ${CMAKE_BINARY_DIR}/emulators)
set(CORVO_VIREO_SETUP_RECORDER_DIR ${CORVO_EMULATOR_DIR}/vireo_setup_recorder)
set(CORVO_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
get_filename_component(CORVO_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/lsan.supp ABSOLUTE)
# The sanitizers' options, for tests registered with add_test as well.
set(CORVO_SANITIZER_ENVIRONMENT)
if(CORVO_SANITIZE OR CORVO_FUZZERS_ENABLED)
    set(CORVO_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0"
        "LSAN_OPTIONS=suppressions=${CORVO_LSAN_SUPPRESSIONS}:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

function(corvo_bind_vireo_setup_recorder target)
    # Both files carry the SONAME libvireo_setup.so, and the loader keeps the
    # first one it finds for every object that needs that name: the
    # recorder's folder leads the program's run-time search path. The
    # recorder is handed to the linker as a file rather than a CMake link
    # item, so CMake's own search path (which holds the program folder when
    # the test also links the stand-in) raises no conflict.
    add_dependencies(${target} vireo_setup_recorder)
    target_link_libraries(${target} PRIVATE vireo_setup_headers)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:vireo_setup_recorder,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_options(${target} PRIVATE
        "LINKER:-rpath,${CORVO_VIREO_SETUP_RECORDER_DIR}"
        "LINKER:--push-state,--no-as-needed"
        $<TARGET_FILE:vireo_setup_recorder>
        "LINKER:--pop-state")
    target_compile_definitions(${target} PRIVATE CORVO_VIREO_SETUP_RECORDER)
endfunction()

function(corvo_add_qtest name)
    cmake_parse_arguments(T "USB_EMULATOR;VIREO_SETUP_RECORDER" "" "SOURCES;LIBS;ENVIRONMENT;LABELS;XVFB_SCREENS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(CORVO_SANITIZE OR CORVO_FUZZERS_ENABLED)
        # Threads that QtTest has waited for end before the leak check.
        target_sources(${name} PRIVATE ${CORVO_TEST_SUPPORT_DIR}/threadsendedatexit.cpp)
    endif()
    if(name MATCHES "layout$" AND NOT T_XVFB_SCREENS)
        set(T_XVFB_SCREENS 1366x768 1024x768)
    endif()
    if(T_VIREO_SETUP_RECORDER)
        corvo_bind_vireo_setup_recorder(${name})
    endif()
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CORVO_TEST_SUPPORT_DIR})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "CORVO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}"
        ${CORVO_SANITIZER_ENVIRONMENT}
        ${T_ENVIRONMENT})
    set(library_path)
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
        list(APPEND library_path ${CORVO_EMULATOR_DIR}/usb)
    endif()
    if(T_VIREO_SETUP_RECORDER)
        # Child processes the test starts load the recorder too.
        list(PREPEND library_path ${CORVO_VIREO_SETUP_RECORDER_DIR})
    endif()
    if(library_path)
        list(APPEND library_path ${CORVO_OUTPUT_DIR})
        list(JOIN library_path ":" library_path)
        list(APPEND env "LD_LIBRARY_PATH=${library_path}")
    endif()
    add_test(NAME ${name} COMMAND ${name})
    corvo_set_qtest_properties(${name} "${env}" "${T_LABELS}")
    # Under Xvfb, Qt's xcb plug-in loads libraries of the desktop at run time
    # and unloads some of them before the leak check. The fast unwinder stops
    # in such a library, so the stack of memory the plug-in keeps would never
    # reach the plug-in and its suppression; the exact unwinder follows it.
    # Leaks of our own code are reported as before.
    set(xvfb_env ${env})
    list(TRANSFORM xvfb_env REPLACE "^(LSAN_OPTIONS=.*)$" "\\1:fast_unwind_on_malloc=0")
    foreach(screen ${T_XVFB_SCREENS})
        add_test(NAME ${name}_xvfb_${screen}
            COMMAND ${CORVO_TEST_SUPPORT_DIR}/run-under-xvfb ${screen} $<TARGET_FILE:${name}>)
        corvo_set_qtest_properties(${name}_xvfb_${screen} "${xvfb_env}" "${T_LABELS};xvfb")
    endforeach()
endfunction()

# A test's properties: the environment given, with a per-user folder of its
# own (so tests run side by side never share settings), and its labels.
function(corvo_set_qtest_properties test env labels)
    list(APPEND env
        "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${test}/config"
        "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testhome/${test}/data"
        "HOME=${CMAKE_BINARY_DIR}/testhome/${test}")
    set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "${env}"
        TIMEOUT 300
        LABELS "${labels}")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testhome/${test}/config)
endfunction()

# corvo_use_vendor_stand_ins(<test> [<stand-in target>...])
#
# Vendor-library stand-ins (tests/emulators/ftd2xx, tests/emulators/jlink).
# The board library looks for the FTDI and J-Link libraries in the program's
# own folder first, so a test that wants a stand-in gets a folder of its own
# with a copy of it beside the executable. One folder never holds two
# different stand-ins of the same library.
function(corvo_use_vendor_stand_ins test)
    set(folder ${CMAKE_BINARY_DIR}/tests/${test}.run)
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

function(corvo_add_picture_taker set program)
    cmake_parse_arguments(P "" "FOLDER;COMMENT" "SOURCES;LIBS" ${ARGN})
    add_executable(${program} ${P_SOURCES})
    target_link_libraries(${program} PRIVATE ${P_LIBS})
    target_include_directories(${program} PRIVATE ${CORVO_TEST_SUPPORT_DIR})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(script ${CMAKE_SOURCE_DIR}/scripts/help-screenshots)
    if(NOT TARGET help_screenshots)
        add_custom_target(help_screenshots)
    endif()
    add_custom_target(${set}_screenshots
        COMMAND ${script} ${set} $<TARGET_FILE:${program}> ${CMAKE_SOURCE_DIR}/${P_FOLDER}
        DEPENDS ${program}
        COMMENT "${P_COMMENT}"
        VERBATIM)
    add_dependencies(help_screenshots ${set}_screenshots)
    add_test(NAME ${set}_help_screenshots
        COMMAND ${script} ${set} $<TARGET_FILE:${program}>
                ${CMAKE_BINARY_DIR}/testhome/${set}_help_screenshots/images)
    set_tests_properties(${set}_help_screenshots PROPERTIES LABELS ${set} TIMEOUT 300
        ENVIRONMENT "${CORVO_SANITIZER_ENVIRONMENT}")
endfunction()

function(corvo_add_benchmarks prefix folder)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/bench_*.cpp)
    if(NOT sources)
        return()
    endif()
    find_package(benchmark REQUIRED)
    foreach(source ${sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${prefix}_${name} ${source})
        target_link_libraries(${prefix}_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
        target_include_directories(${prefix}_${name} PRIVATE ${CORVO_TEST_SUPPORT_DIR})
        set_target_properties(${prefix}_${name} PROPERTIES
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
    endforeach()
endfunction()

# corvo_add_fuzz_target(<name> SOURCE <file> LIBS <targets...>
#                       INPUTS <files or folders...> [INCLUDES <folders...>])
#
# A fuzz target's entry function (LLVMFuzzerTestOneInput, and
# LLVMFuzzerInitialize when it has one) is built twice, both into
# build/fuzzers:
# - always, with the ordinary compiler, as the CTest program <name>_replay
#   (tests/support/fuzzreplaymain.cpp), which hands it every file of INPUTS
#   once: the seed corpus and the inputs that ever crashed it, kept in the
#   repository. A crash, an abort or a sanitizer report fails the test, so
#   the target never stops building and no crash comes back unnoticed;
# - with CORVO_FUZZERS and clang, as the libFuzzer program <name>.
# Both carry the suppressions of tests/lsan.supp as LeakSanitizer's own
# (tests/support/lsansuppressions.cpp.in), so they run by hand as in CTest.
# INCLUDES go on both programs' include path, beside tests/support/.
file(READ ${CORVO_LSAN_SUPPRESSIONS} CORVO_LSAN_SUPPRESSIONS_TEXT)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVO_LSAN_SUPPRESSIONS})
set(CORVO_FUZZ_SUPPRESSIONS_SOURCE ${CMAKE_BINARY_DIR}/fuzzers/lsansuppressions.cpp)
configure_file(${CORVO_TEST_SUPPORT_DIR}/lsansuppressions.cpp.in ${CORVO_FUZZ_SUPPRESSIONS_SOURCE} @ONLY)
function(corvo_add_fuzz_target name)
    cmake_parse_arguments(F "" "SOURCE" "LIBS;INPUTS;INCLUDES" ${ARGN})
    set(programs ${name}_replay)
    add_executable(${name}_replay ${F_SOURCE} ${CORVO_FUZZ_SUPPRESSIONS_SOURCE}
        ${CORVO_TEST_SUPPORT_DIR}/fuzzreplaymain.cpp)
    if(CORVO_FUZZERS AND CORVO_FUZZERS_ENABLED)
        add_executable(${name} ${F_SOURCE} ${CORVO_FUZZ_SUPPRESSIONS_SOURCE})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        list(APPEND programs ${name})
    endif()
    foreach(program ${programs})
        target_link_libraries(${program} PRIVATE ${F_LIBS})
        target_include_directories(${program} PRIVATE ${CORVO_TEST_SUPPORT_DIR} ${F_INCLUDES})
        set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    endforeach()
    corvo_add_fuzz_replay(${name}_replay ${name} INPUTS ${F_INPUTS})
endfunction()

# corvo_add_fuzz_replay(<test> <target> INPUTS <files or folders...>
#                       [ENVIRONMENT <VAR=value...>])
#
# A CTest run of the replay program of the fuzz target <target> over INPUTS,
# labelled fuzz, with the offscreen platform, the sanitizers' options and
# ENVIRONMENT. corvo_add_fuzz_target registers <target>_replay with it; a
# target may register more runs (a set of inputs with a check of its own).
#
# The target fuzz_replays builds every program these runs use, and nothing
# else: in the fuzz build the fuzzers' own targets leave the replays out, so
# `ctest -L fuzz` there needs it first (tests/readme asks Ninja what it
# builds and checks the README's fuzz commands against that).
add_custom_target(fuzz_replays)
function(corvo_add_fuzz_replay test target)
    cmake_parse_arguments(R "" "" "INPUTS;ENVIRONMENT" ${ARGN})
    add_test(NAME ${test} COMMAND ${target}_replay ${R_INPUTS})
    add_dependencies(fuzz_replays ${target}_replay)
    set(env "QT_QPA_PLATFORM=offscreen" ${CORVO_SANITIZER_ENVIRONMENT} ${R_ENVIRONMENT})
    set_tests_properties(${test} PROPERTIES
        ENVIRONMENT "${env}"
        TIMEOUT 300
        LABELS fuzz)
endfunction()

# A test that reads the QenB7 plug-in's predefined templates runs from a
# folder of its own with the templates of the source folder in
# ".predefined" beside it, as the program has them.
function(corvo_test_with_predefined_templates test source)
    set(folder ${CMAKE_BINARY_DIR}/tests/${test}.run)
    set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    corvo_copy_folder(${test}_templates SOURCE ${source} DESTINATION ${folder}/.predefined)
    add_dependencies(${test} ${test}_templates)
endfunction()
