# Writes one small source tree per case, runs the layers check on it and
# compares: a case that breaks a rule must fail with its line, the clean tree
# must pass.
cmake_minimum_required(VERSION 3.16)

set(failures)

# check(<name> <expected line or "">  <path> <text> [<path> <text>...])
function(check name expected)
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  set(files ${ARGN})
  list(LENGTH files n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET files ${i} path)
    list(GET files ${j} text)
    file(WRITE "${tree}/${path}" "${text}\n")
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} "-DWIDGET_INCLUDE_DIRS=${WIDGET_INCLUDE_DIRS}"
            -P ${LAYERS}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      set(failures ${failures} "${name}: refused a tree that breaks no rule: ${out}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0)
    set(failures ${failures} "${name}: passed" PARENT_SCOPE)
  else()
    string(FIND "${out}" "${expected}" at)
    if(at LESS 0)
      set(failures ${failures} "${name}: failed without \"${expected}\": ${out}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

check(core_includes_qt "core/field/Model.cpp: includes <QString>: the core is C++ and POSIX only"
  core/field/Model.cpp "#include <vector>\n#include <QString>")
check(core_includes_qt_module "core/maps/Grid.h: includes <QtCore/QPointF>"
  core/maps/Grid.h "#include <QtCore/QPointF>")
check(core_includes_drawing "core/maps/Grid.h: includes \"draw/maps/MapArt.h\": core/maps may not include draw/maps"
  core/maps/Grid.h "#include \"draw/maps/MapArt.h\""
  draw/maps/MapArt.h "#include <QImage>")
check(draw_includes_widgets "draw/maps/Rose.cpp: includes <QWidget>: drawings use Qt Gui only"
  draw/maps/Rose.cpp "#include <QPainter>\n#include <QWidget>")
check(draw_includes_printing "draw/common/Sheet.cpp: includes <QtPrintSupport/QPrinter>"
  draw/common/Sheet.cpp "#include <QtPrintSupport/QPrinter>")
check(draw_includes_opengl "draw/maps/Rose.cpp: includes <GL/gl.h>"
  draw/maps/Rose.cpp "#include <GL/gl.h>")
check(page_includes_dialog "gui/maps/MagneticMap.cpp: includes \"gui/dialog/TyloDlg.h\": gui/maps may not include gui/dialog"
  gui/maps/MagneticMap.cpp "#include \"gui/dialog/TyloDlg.h\""
  gui/dialog/TyloDlg.h "#include \"gui/maps/MagneticMap.h\"")
check(dialog_includes_app "gui/dialog/TyloDlg.cpp: includes \"gui/app/TyloApp.h\": gui/dialog may not include gui/app"
  gui/dialog/TyloDlg.cpp "#include \"gui/app/TyloApp.h\"")
check(solutions_include_report "core/solutions/Search.cpp: includes \"core/report/DiagramInputs.h\""
  core/solutions/Search.cpp "#include \"core/report/DiagramInputs.h\"")
check(core_includes_plan "core/app/Settings.cpp: includes \"plan/PlanOptions.h\""
  core/app/Settings.cpp "#include \"plan/PlanOptions.h\"")
check(folder_in_no_room "net/Reader.cpp: in no room"
  net/Reader.cpp "#include <vector>")
check(gis_includes_qt "gis/PlanLines.cpp: includes <QString>: gis/ reads and writes files with GDAL, no Qt"
  gis/PlanLines.cpp "#include <gdal_priv.h>\n#include <QString>")
check(gis_includes_plan "gis/PlanLines.cpp: includes \"plan/PlanOptions.h\": gis may not include plan"
  gis/PlanLines.cpp "#include \"plan/PlanOptions.h\"")
check(include_of_no_room "plan/Gis.cpp: includes \"Reader.h\", which names no room"
  plan/Gis.cpp "#include \"Reader.h\"")
check(clean ""
  core/maps/Grid.cpp "#include \"core/maps/Grid.h\"\n#include \"core/solutions/Sensor.h\"\n#include <vector>"
  core/maps/Grid.h "#include <cmath>"
  core/solutions/Sensor.h "#include <string>"
  draw/maps/Rose.cpp "#include \"core/maps/Grid.h\"\n#include <QPainter>\n#include <QtGui/QImage>"
  gui/maps/Page.cpp "#include \"draw/maps/Rose.cpp\"\n#include \"gui/common/Services.h\"\n#include <QWidget>"
  gui/common/Services.h "class QPainter;"
  gui/dialog/Dialog.cpp "#include \"gui/maps/Page.cpp\"\n#include <QDialog>"
  plan/draw/Command.cpp "#include \"plan/Options.h\"\n#include \"draw/maps/Rose.cpp\""
  gis/Reader.cpp "#include \"core/maps/Grid.h\"\n#include <gdal_priv.h>"
  plan/gis/Command.cpp "#include \"plan/Options.h\"\n#include \"gis/Reader.cpp\""
  plan/Options.h "#include <CLI/CLI.hpp>")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
