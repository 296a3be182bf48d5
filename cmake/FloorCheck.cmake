# Each floor linked whole into a program of its own with only the floors below it: any symbol
# that a floor takes from a higher one is left undefined and the build stops there.
get_property(_pendova_floors GLOBAL PROPERTY PENDOVA_FLOORS)
add_custom_target(floor_link_check ALL)
foreach(floor ${_pendova_floors})
  if(floor STREQUAL "pendova_app")
    continue() # nothing stands above it: the program's own link checks it
  endif()
  add_executable(${floor}_link_check ${PROJECT_SOURCE_DIR}/cmake/floorcheck/main.cpp)
  target_link_libraries(${floor}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${floor}>")
  set_target_properties(${floor}_link_check PROPERTIES AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floorcheck)
  add_dependencies(floor_link_check ${floor}_link_check)
endforeach()

# Probes built only by the test that shows the check at work: a call from the engine's floor
# up into the services must fail to link, the same call down into the ground must link, and
# the up-call links where the services stand: the symbol it misses is there, above.
foreach(probe UpCall DownCall)
  add_executable(floor_probe_${probe} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/floorcheck/${probe}.cpp)
  target_link_libraries(floor_probe_${probe} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,pendova_engine>")
  set_target_properties(floor_probe_${probe} PROPERTIES AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floorcheck)
endforeach()
add_executable(floor_probe_UpCallAbove EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/floorcheck/UpCall.cpp)
target_link_libraries(floor_probe_UpCallAbove PRIVATE pendova_services)
set_target_properties(floor_probe_UpCallAbove PROPERTIES AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floorcheck)
