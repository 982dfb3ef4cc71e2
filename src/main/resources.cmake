# Embeds the window icon as a GResource. glib-compile-resources writes C, so C is enabled here;
# the generated file registers its resources when the program loads.
enable_language(C)
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

get_filename_component(tessellon_icon_dir "${CMAKE_CURRENT_LIST_DIR}/../../icons" ABSOLUTE)
set(tessellon_resource_xml "${CMAKE_CURRENT_LIST_DIR}/resources.gresource.xml")
set(TESSELLON_RESOURCE_SOURCES "${CMAKE_CURRENT_BINARY_DIR}/tessellon_resources.c")
add_custom_command(
  OUTPUT ${TESSELLON_RESOURCE_SOURCES}
  COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --c-name tessellon
          --sourcedir ${tessellon_icon_dir} --target ${TESSELLON_RESOURCE_SOURCES}
          ${tessellon_resource_xml}
  DEPENDS ${tessellon_resource_xml} ${tessellon_icon_dir}/32x32.png
  COMMENT "Embedding the application icon"
  VERBATIM)
# The generated data is one long string literal, longer than ISO C promises to support.
set_source_files_properties(${TESSELLON_RESOURCE_SOURCES} PROPERTIES COMPILE_OPTIONS
  -Wno-overlength-strings)
