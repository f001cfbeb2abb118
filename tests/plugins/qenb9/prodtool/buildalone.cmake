# cmake -DSOURCE=<plugins/qenb9/prodtool> -DWORK=<folder> -DGENERATOR=<generator>
#       -DC_COMPILER=<cc> -P buildalone.cmake
#
# Copies the production tool's folder, as a user gets it, to WORK and builds
# it there on its own from vireo_cfg/Prj; the program must then answer with
# its usage text and exit code 1.
cmake_policy(VERSION 3.18)

file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK}/productionTool)
# Only the tool's own folders: our tree's entry file stays behind.
file(REMOVE ${WORK}/productionTool/CMakeLists.txt)

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${WORK}/productionTool/vireo_cfg/Prj -B ${WORK}/build -G ${GENERATOR}
            -DCMAKE_C_COMPILER=${C_COMPILER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the tool on its own failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building the tool on its own failed:\n${out}")
endif()
if(out MATCHES "warning")
    message(FATAL_ERROR "building the tool on its own warned:\n${out}")
endif()

execute_process(COMMAND ${WORK}/build/vireo_cfg RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1 OR NOT out MATCHES "^QenB9 configuration utility\n")
    message(FATAL_ERROR "the tool built on its own answered ${rc}:\n${out}")
endif()
message(STATUS "the tool builds on its own")
