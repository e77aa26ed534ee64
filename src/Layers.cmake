# The rooms of src/ and what each may include; run at every build (cmake -P)
# and by the tests on small trees that break each rule.
#
#   cmake -DSOURCE_DIR=<src> [-DWIDGET_INCLUDE_DIRS=<dirs>] -P Layers.cmake
#
# A room may include itself and the rooms listed before it, never one after:
# so no folder includes, directly or through others, a folder that includes
# it. A new folder gets its place in this list, below everything it uses.
# Besides, a core or gis file includes no Qt header, and a draw file no header
# of the modules named by WIDGET_INCLUDE_DIRS (Qt Widgets, printing, OpenGL)
# and no OpenGL header. Every failure is listed, one line each, and the run
# fails.
cmake_minimum_required(VERSION 3.16)

set(rooms
  core/common
  core/platform
  core/res
  core/app
  core/field
  core/solutions
  core/survey
  core/maps
  core/report
  gis
  draw/common
  draw/maps
  draw/report
  draw/sheet
  gui/common
  gui/platform
  gui/res
  gui/browser
  gui/view3d
  gui/maps
  gui/dialog
  gui/app
  plan
  plan/draw
  plan/gis)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Layers.cmake needs -DSOURCE_DIR=<the src folder>")
endif()

# The room of a path relative to SOURCE_DIR: the longest room it lies in.
function(room_of path out_index)
  set(best -1)
  set(best_length 0)
  set(i 0)
  foreach(room IN LISTS rooms)
    string(LENGTH "${room}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${room}/" AND length GREATER best_length)
      set(best ${i})
      set(best_length ${length})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out_index} ${best} PARENT_SCOPE)
endfunction()

# The headers of the modules a drawing must not use, by name (QWidget,
# qwidget.h, QtWidgets/QWidget).
set(widget_headers)
set(widget_modules)
foreach(dir IN LISTS WIDGET_INCLUDE_DIRS)
  get_filename_component(module "${dir}" NAME)
  if(module MATCHES "^Qt(Widgets|PrintSupport|OpenGL|OpenGLWidgets)$")
    list(APPEND widget_modules ${module})
    file(GLOB names RELATIVE "${dir}" "${dir}/*")
    list(APPEND widget_headers ${names})
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.in")
list(SORT files)
set(failures)
foreach(file IN LISTS files)
  room_of("${file}" own)
  if(own LESS 0)
    list(APPEND failures "${file}: in no room; give its folder a place in src/Layers.cmake")
    continue()
  endif()
  list(GET rooms ${own} own_room)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(kind STREQUAL "\"")
      room_of("${header}" target)
      if(target LESS 0)
        list(APPEND failures "${file}: includes \"${header}\", which names no room (write it from src/)")
      elseif(target GREATER own)
        list(GET rooms ${target} target_room)
        list(APPEND failures
          "${file}: includes \"${header}\": ${own_room} may not include ${target_room}, a room above it")
      endif()
    elseif(own_room MATCHES "^core/")
      if(header MATCHES "^(Q|GL/)")
        list(APPEND failures "${file}: includes <${header}>: the core is C++ and POSIX only, no Qt")
      endif()
    elseif(own_room STREQUAL "gis")
      if(header MATCHES "^(Q|GL/)")
        list(APPEND failures "${file}: includes <${header}>: gis/ reads and writes files with GDAL, no Qt")
      endif()
    elseif(own_room MATCHES "^draw/")
      string(REGEX REPLACE "^[^/]*/" "" name "${header}")
      string(REGEX MATCH "^[^/]*" module "${header}")
      if(header MATCHES "^GL/" OR (header MATCHES "/" AND module IN_LIST widget_modules)
         OR (NOT header MATCHES "/" AND name IN_LIST widget_headers))
        list(APPEND failures
          "${file}: includes <${header}>: drawings use Qt Gui only, no widgets, printing or OpenGL")
      endif()
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Layers of src/ broken:\n${text}")
endif()
