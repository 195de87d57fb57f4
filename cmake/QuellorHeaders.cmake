# Every library exports an include root of its own that holds exactly its
# public headers, so `#include "area/Name.h"` compiles only in a target that
# links the library owning that header. The roots live in the build tree and
# hold links to the headers under their paths from the project root; no
# source folder is ever on an include path of another target.
#
# quellor_public_headers(TARGET [HEADERS file...] [FOLDERS folder...])
#   HEADERS  header files of the current source folder
#   FOLDERS  folders of the current source folder whose .h files all belong
#            to the target ("." for the folder itself)
function(quellor_public_headers target)
  cmake_parse_arguments(ARG "" "" "HEADERS;FOLDERS" ${ARGN})
  set(headers)
  foreach(header IN LISTS ARG_HEADERS)
    list(APPEND headers ${CMAKE_CURRENT_SOURCE_DIR}/${header})
  endforeach()
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()

  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${header})
      message(FATAL_ERROR "${target}: no header ${header}")
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
    get_filename_component(folder ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC COPY_ON_ERROR)
  endforeach()

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
