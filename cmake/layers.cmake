# One static library per layer folder; its sources are every .cpp in the folder, so adding a
# file needs no edit here. Dependencies follow the layer table of docs/architecture.md, against
# which tests/layers checks every include.
function(tessellon_layer name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
