# Resources are registered by type and number from any folder and compiled
# into one table (target slidewell_resources) at the end of the configure run;
# resources/ResourceTable.h looks them up.
#
#   slidewell_add_resource(TYPE BIN NUMBER 200 FILE <path> [DEPENDS <target>])
#
# FILE may be a file generated at build time; DEPENDS names the target making it.

define_property(GLOBAL PROPERTY SLIDEWELL_RESOURCE_LIST
  BRIEF_DOCS "type|number|file triples" FULL_DOCS "type|number|file triples")
define_property(GLOBAL PROPERTY SLIDEWELL_RESOURCE_DEPENDS
  BRIEF_DOCS "targets producing resources" FULL_DOCS "targets producing resources")

function(slidewell_add_resource)
  cmake_parse_arguments(R "" "TYPE;NUMBER;FILE" "DEPENDS" ${ARGN})
  if(NOT R_TYPE OR NOT R_NUMBER OR NOT R_FILE)
    message(FATAL_ERROR "slidewell_add_resource needs TYPE, NUMBER and FILE")
  endif()
  get_filename_component(abs "${R_FILE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY SLIDEWELL_RESOURCE_LIST "${R_TYPE}|${R_NUMBER}|${abs}")
  if(R_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY SLIDEWELL_RESOURCE_DEPENDS ${R_DEPENDS})
  endif()
endfunction()

function(slidewell_finish_resources)
  get_property(entries GLOBAL PROPERTY SLIDEWELL_RESOURCE_LIST)
  get_property(deps GLOBAL PROPERTY SLIDEWELL_RESOURCE_DEPENDS)
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")
  set(out "${CMAKE_BINARY_DIR}/generated/ResourceData.cpp")
  set(args "")
  set(files "")
  foreach(e IN LISTS entries)
    string(REPLACE "|" ";" parts "${e}")
    list(GET parts 2 f)
    list(APPEND args "${e}")
    list(APPEND files "${f}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND slidewell_embed "${out}" ${args}
    DEPENDS slidewell_embed ${files} ${deps}
    COMMENT "Embedding resources"
    VERBATIM)
  # Defined here, in the scope of the command that makes its table.
  add_library(slidewell_resources STATIC "${PROJECT_SOURCE_DIR}/resources/ResourceTable.cpp" "${out}")
  target_include_directories(slidewell_resources PUBLIC "${PROJECT_SOURCE_DIR}/resources/include")
  target_link_libraries(slidewell_resources PUBLIC slidewell_base)
endfunction()
