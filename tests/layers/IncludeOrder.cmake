# Holds the layering of the sources: run as
#   cmake -DROOT=<repository> -P IncludeOrder.cmake
# and fails, naming each offending line, when
# - a project include does not start at the repository root with its layer
#   ("core/…", "ui/…", "tool/…", "tests/…", "bench/…", "halvo/…");
# - a file in core/ includes a Qt header (<QString>, <QtCore/QString>,
#   <qglobal.h>) or anything outside core/;
# - a file in core/<folder> includes a core folder that is not below its own
#   in the order below (a folder may include itself and lower ranks only).
# - a file in ui/<folder> includes a ui folder that is not below its own in
#   the window order below: the ground floor (common) includes no other ui
#   folder; the log's views (track: grid and tree; stats: charts) include
#   only the ground floor; an area (charts, device, export, map, photo, plan)
#   includes no other area and not the main window; only the main window and
#   its composition (app) and ui/main.cpp include the areas.
# - a file in halvo/<folder> includes a halvo folder that is not below its own
#   in the device library's order: the log format (log) knows no transport;
#   the protocol and its jobs (link) read logs; the emulated logger (logger)
#   answers over the link; the library's C calls (api) and the emulator
#   program (emulator) sit on top and include each other never.
# A new core, ui or halvo folder must be given its rank here before it builds green.
cmake_minimum_required(VERSION 3.25)
set(CORE_ORDER
  "app:0" "track:1" "stats:2" "import:2" "datamodule:3" "export:4"
  "map:5" "photo:5" "device:6" "plan:6")
set(UI_ORDER
  "common:0" "track:1" "stats:1"
  "charts:2" "device:2" "export:2" "map:2" "photo:2" "plan:2" "app:3")
set(HALVO_ORDER
  "log:0" "link:1" "logger:2" "api:3" "emulator:3")
set(LAYERS core ui tool tests bench halvo)

# Sets RANK_<layer>_<folder> for each "folder:rank" entry.
function(set_ranks layer)
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 rank)
    set(RANK_${layer}_${folder} ${rank} PARENT_SCOPE)
  endforeach()
endfunction()
set_ranks(core ${CORE_ORDER})
set_ranks(ui ${UI_ORDER})
set_ranks(halvo ${HALVO_ORDER})

# Notes a problem when <layer>/<from> may not include <target> in <layer>/<to>.
macro(check_rank layer from to target order)
  if(NOT DEFINED RANK_${layer}_${from})
    list(APPEND problems "${source}: ${layer}/${from} has no place in the ${order}")
  elseif(NOT DEFINED RANK_${layer}_${to})
    list(APPEND problems "${source}: \"${target}\": ${layer}/${to} has no place in the ${order}")
  elseif(NOT "${to}" STREQUAL "${from}" AND NOT RANK_${layer}_${to} LESS RANK_${layer}_${from})
    list(APPEND problems "${source}: ${layer}/${from} may not include \"${target}\" (${layer}/${to} is not below it)")
  endif()
endmacro()

set(problems "")
foreach(layer IN LISTS LAYERS)
  if(NOT IS_DIRECTORY "${ROOT}/${layer}")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.c")
  foreach(source IN LISTS sources)
    if(source MATCHES "^tests/data/")
      continue()
    endif()
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    string(REGEX MATCH "^core/([^/]+)/" in_core "${source}")
    set(folder "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^ui/([^/]+)/" in_ui "${source}")
    set(ui_folder "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^halvo/([^/]+)/" in_halvo "${source}")
    set(halvo_folder "${CMAKE_MATCH_1}")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target "${CMAKE_MATCH_1}")
        if(target MATCHES "\\.moc$" OR target MATCHES "^ui_")
          continue()
        endif()
        string(REGEX MATCH "^([^/]+)/" first "${target}")
        set(first "${CMAKE_MATCH_1}")
        if(NOT first IN_LIST LAYERS)
          list(APPEND problems "${source}: \"${target}\" does not name its layer")
          continue()
        endif()
        if(in_core)
          if(NOT first STREQUAL "core")
            list(APPEND problems "${source}: core includes \"${target}\" from outside core")
          elseif(target MATCHES "^core/([^/]+)/")
            check_rank(core "${folder}" "${CMAKE_MATCH_1}" "${target}" "folder order")
          endif()
        elseif(in_ui AND target MATCHES "^ui/([^/]+)/")
          check_rank(ui "${ui_folder}" "${CMAKE_MATCH_1}" "${target}" "window order")
        elseif(in_halvo AND target MATCHES "^halvo/([^/]+)/")
          check_rank(halvo "${halvo_folder}" "${CMAKE_MATCH_1}" "${target}" "device library's order")
        endif()
      elseif(in_core AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*(/[^>]*)?|qt[^>]*)>")
        list(APPEND problems "${source}: core includes the Qt header <${CMAKE_MATCH_1}>")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "include order broken:\n  ${text}")
endif()
message(STATUS "include order holds")
