# The floors the libraries stand on, lowest first: a source of one floor may
# include headers of its own floor and of the floors below, never of one
# above. Calls go down; notification goes up through the event bus. Folders
# on one line share a floor. Test programs are not bound by it (they link
# whatever the case needs), so the `tests/` folders are not checked.
set(ORVANE_FLOORS
  "framework platform"
  "kernel"
  "topology"
  "operators"
  "model"
  "analysis"
  "features"
  "interaction"
  "qtui"
  "host"
  "helpviewer zorhost")

# Included by the project: the check runs as a test.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(ORVANE_BUILD_TESTS)
    add_test(NAME Floors.NoSourceIncludesAHigherFloor
             COMMAND ${CMAKE_COMMAND} -DORVANE_FLOORS_ROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_FILE})
    # The check itself, on a small tree with one climbing include in a
    # library source and one in a test: it must name the first, only it.
    add_test(NAME Floors.ACheckNamesTheClimbingInclude
             COMMAND ${CMAKE_COMMAND} -DORVANE_FLOORS_ROOT=${PROJECT_SOURCE_DIR}/cmake/tests/floors-climb -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(Floors.ACheckNamesTheClimbingInclude PROPERTIES
      PASS_REGULAR_EXPRESSION "operators/base/Climbing\\.cpp includes analysis/computations/Above\\.h \\(floor 3 includes floor 5\\)"
      FAIL_REGULAR_EXPRESSION "tests/|Level\\.h")
  endif()
  return()
endif()

# Script mode: cmake -DORVANE_FLOORS_ROOT=<tree> -P OrvaneFloors.cmake
if(NOT ORVANE_FLOORS_ROOT)
  message(FATAL_ERROR "ORVANE_FLOORS_ROOT: the tree to check is not given")
endif()
set(floor 0)
set(folders)
foreach(row IN LISTS ORVANE_FLOORS)
  string(REPLACE " " ";" row "${row}")
  foreach(folder IN LISTS row)
    set(floor_of_${folder} ${floor})
    list(APPEND folders ${folder})
  endforeach()
  math(EXPR floor "${floor} + 1")
endforeach()

set(climbs)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${ORVANE_FLOORS_ROOT}
       ${ORVANE_FLOORS_ROOT}/${folder}/*.h ${ORVANE_FLOORS_ROOT}/${folder}/*.hpp
       ${ORVANE_FLOORS_ROOT}/${folder}/*.cpp ${ORVANE_FLOORS_ROOT}/${folder}/*.inl)
  list(FILTER sources EXCLUDE REGEX "(^|/)tests/")
  foreach(source IN LISTS sources)
    file(STRINGS ${ORVANE_FLOORS_ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "include[ \t]*[\"<](([A-Za-z0-9_]+)/[^\">]+)[\">]")
        continue()
      endif()
      set(header ${CMAKE_MATCH_1})
      set(top ${CMAKE_MATCH_2})
      if(NOT DEFINED floor_of_${top} OR NOT EXISTS ${ORVANE_FLOORS_ROOT}/${header})
        continue()
      endif()
      if(floor_of_${top} GREATER floor_of_${folder})
        list(APPEND climbs
             "${source} includes ${header} (floor ${floor_of_${folder}} includes floor ${floor_of_${top}})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(climbs)
  list(LENGTH climbs count)
  string(REPLACE ";" "\n  " text "${climbs}")
  message(FATAL_ERROR "${count} include(s) climb to a higher floor (cmake/OrvaneFloors.cmake):\n  ${text}")
endif()
message(STATUS "No source includes a header of a higher floor")
