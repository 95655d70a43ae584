# Checks that every project include points down the layers, and prints the
# include graph between folders:
#   cmake -P cmake/CheckIncludeLayers.cmake            (from the source tree)
#   cmake -DSOURCE_DIR=<tree> -P cmake/CheckIncludeLayers.cmake
# The layers, lowest first; a file may include its own folder and the folders
# of lower layers only. Folders of one layer (elements3d, elements2d) do not
# include each other.
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(LAYERS
  "core/base"
  "core/model"
  "core/solution"
  "core/output"
  "core/run"
  "elements/common"
  "elements3d|elements2d"
  "programs")

# The folder of a path relative to the tree (a sub-folder belongs to its
# layer's folder: core/solution/sparse is core/solution), and its layer.
function(folder_of path out_folder out_rank)
  set(rank 0)
  foreach(layer IN LISTS LAYERS)
    string(REPLACE "|" ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}/" length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL "${folder}/")
        set(${out_folder} "${folder}" PARENT_SCOPE)
        set(${out_rank} ${rank} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out_folder} "" PARENT_SCOPE)
  set(${out_rank} -1 PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/core/*.cpp" "${SOURCE_DIR}/core/*.hpp" "${SOURCE_DIR}/core/*.h"
  "${SOURCE_DIR}/elements/*.cpp" "${SOURCE_DIR}/elements/*.hpp"
  "${SOURCE_DIR}/elements3d/*.cpp" "${SOURCE_DIR}/elements3d/*.hpp"
  "${SOURCE_DIR}/elements2d/*.cpp" "${SOURCE_DIR}/elements2d/*.hpp"
  "${SOURCE_DIR}/programs/*.cpp" "${SOURCE_DIR}/programs/*.hpp")
list(SORT sources)
set(violations 0)
set(edges "")
foreach(source IN LISTS sources)
  folder_of("${source}" from from_rank)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    folder_of("${target}" to to_rank)
    if(to STREQUAL "")
      continue()
    endif()
    if(NOT to STREQUAL from)
      list(APPEND edges "${from} -> ${to}")
    endif()
    if(to_rank GREATER from_rank OR (to_rank EQUAL from_rank AND NOT to STREQUAL from))
      message(SEND_ERROR "${source} includes ${target}: ${to} is not below ${from}")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES edges)
list(SORT edges)
foreach(edge IN LISTS edges)
  message(STATUS "${edge}")
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) point up or sideways")
endif()
message(STATUS "every include points down")
