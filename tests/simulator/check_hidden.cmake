# cmake -DLIBRARIES=<a.so;b.so> -DNM=<nm> -P check_hidden.cmake
#
# Fails when a library that links the simulator library exports one of its
# names (nm -D lists the dynamic symbols).
set(names ParameterTable ParameterConfiguration ConfigurationCx ConfigurationDx CurrentInput
    CurrentModel ConnectionModel PipeModels SimulatorModel WakeupEvent CurrentConsumption
    SimulatorSemaphore ModelHandshake HandoverSemaphore ModelRequest ModelSequence
    NotEnoughIntervals ModelStopped Semaphore transactionPending acquireWpiCredit
    releaseWpiCredit truncatedToInt Idle Sleep Tifs Settle Bug20Ms WindowWidening
    SimulatorPlotClass PhaseSpan plotSegments PlotWidget)
set(failed FALSE)
foreach(library IN LISTS LIBRARIES)
    execute_process(COMMAND ${NM} -DC --defined-only ${library}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${NM} -DC ${library} failed: ${rc}")
    endif()
    foreach(name IN LISTS names)
        string(REGEX MATCH "[^\n]*${name}[^\n]*" leaked "${symbols}")
        if(leaked)
            message(SEND_ERROR "${library} exports ${leaked}")
            set(failed TRUE)
        endif()
    endforeach()
    if(NOT symbols MATCHES "qt_plugin_instance")
        message(SEND_ERROR "${library} is no plug-in (no qt_plugin_instance)")
        set(failed TRUE)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "the simulator library's names leak")
endif()
message(STATUS "no simulator name exported by ${LIBRARIES}")
