# Run by ctest: builds the floor probes. The call down must link; the call up must fail, and
# fail at the link, not at the compile; the same call made from the services' floor must link,
# so that the symbol the up-call misses is known to stand above the engine.
foreach(probe DownCall UpCall UpCallAbove)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target floor_probe_${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${probe}_result ${result})
  set(${probe}_out "${out}")
endforeach()
if(NOT DownCall_result EQUAL 0)
  message(FATAL_ERROR "The call into the floor below did not link:\n${DownCall_out}")
endif()
if(UpCall_result EQUAL 0)
  message(FATAL_ERROR "A call from the engine up into the services linked: the floors do not hold")
endif()
if(NOT UpCall_out MATCHES "undefined reference to `pdv::ResetSharedState\\(\\)'")
  message(FATAL_ERROR "The up-call failed, but not for the missing symbol:\n${UpCall_out}")
endif()
if(NOT UpCallAbove_result EQUAL 0)
  message(FATAL_ERROR "The call made from the services' floor did not link:\n${UpCallAbove_out}")
endif()
message(STATUS "The up-call fails to link, the down-call and the call from above link")
