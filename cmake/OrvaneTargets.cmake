# Helpers shared by the subsystem folders.
#
# Sources are collected per folder so that adding a file to a subsystem needs
# no edit of the build files; CONFIGURE_DEPENDS re-runs the glob on build.

# orvane_collect_sources(<out-var> <dir>...): the .cpp files directly in each dir.
function(orvane_collect_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# orvane_test_program(<target> [<header>...]): what every test program shares.
# GoogleTest's header (and the given system headers) is precompiled once per
# program, and the tests' own sources are not optimised: their code is
# assertions and set-up around library calls, and building them at -O3 took
# most of a cold CI run. Against -O1, -O0 takes a third less compile time
# and a fifth more test time, a net gain of minutes on two cores. The
# libraries under test keep their own flags.
# The test sources are also compiled in batches (unity build): each test file
# pulls in most of the kernel's headers, and parsing them once per batch
# rather than once per file halves the compile time of a cold build. Test
# files therefore keep their file-local names distinct from their neighbours'.
option(ORVANE_TEST_PCH "Precompile the test programs' common headers" ON)
option(ORVANE_TEST_UNITY "Compile the test programs' sources in batches" ON)
set(ORVANE_TEST_UNITY_BATCH 8 CACHE STRING "Test sources per unity batch")
set(ORVANE_TEST_OPT_FLAGS "-O0" CACHE STRING "Optimisation of the test programs' own sources in Release")
# Programs that precompile nothing beyond GoogleTest share a precompiled
# header: made once per program it cost some seven minutes of a cold build
# on two cores. g++ uses a header only where it was made with the flags of
# the program using it, and two links change them: Qt (position-independent
# code) and OpenMP. So there is one header per combination, and each program
# is given its own once every target is known (its links decide). A program
# that fits none reads the header as text, as it would without one.
function(orvane_test_shared_pch name)
  if(TARGET ${name})
    return()
  endif()
  # An executable, so that it is compiled as position-independent as the
  # test programs are.
  add_executable(${name} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/OrvaneTestPch.cpp)
  target_link_libraries(${name} PRIVATE GTest::gtest ${ARGN})
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  target_compile_options(${name} PRIVATE "$<$<CONFIG:Release>:${ORVANE_TEST_OPT_FLAGS}>")
endfunction()

# Which of Qt and OpenMP <target> links, directly or through the targets it
# links (imported targets are known by name: they are not visible here).
function(orvane_test_links target qt_out omp_out)
  set(todo ${target})
  set(seen)
  set(qt FALSE)
  set(omp FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt5::")
      set(qt TRUE)
    elseif(t MATCHES "^OpenMP::")
      set(omp TRUE)
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(libs)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    foreach(l IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(NOT l MATCHES "\\$<")
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  set(${qt_out} ${qt} PARENT_SCOPE)
  set(${omp_out} ${omp} PARENT_SCOPE)
endfunction()

function(orvane_assign_test_pch)
  get_property(programs GLOBAL PROPERTY ORVANE_SHARED_PCH_PROGRAMS)
  foreach(target IN LISTS programs)
    orvane_test_links(${target} qt omp)
    set(name orvane_test_pch)
    set(links)
    if(qt)
      find_package(Qt5 REQUIRED COMPONENTS Core)
      string(APPEND name _qt)
      list(APPEND links Qt5::Core)
    endif()
    if(omp)
      find_package(OpenMP REQUIRED COMPONENTS CXX)
      string(APPEND name _openmp)
      list(APPEND links OpenMP::OpenMP_CXX)
    endif()
    orvane_test_shared_pch(${name} ${links})
    target_precompile_headers(${target} REUSE_FROM ${name})
  endforeach()
endfunction()

function(orvane_test_program target)
  if(ORVANE_TEST_PCH)
    if(ARGN)
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${ARGN})
    else()
      get_property(programs GLOBAL PROPERTY ORVANE_SHARED_PCH_PROGRAMS)
      if(NOT programs)
        cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL orvane_assign_test_pch)
      endif()
      set_property(GLOBAL APPEND PROPERTY ORVANE_SHARED_PCH_PROGRAMS ${target})
    endif()
  endif()
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Release>:${ORVANE_TEST_OPT_FLAGS}>")
endfunction()

# orvane_discover_tests(<target> [WORKING_DIRECTORY <dir>] [ENVIRONMENT <list>]
#                       [LABELS <list>] [TIMEOUT <seconds>]): registers a
# GoogleTest program with CTest, each test case as a test of its own (a
# failure names its case, and `ctest -R` picks cases). With
# ORVANE_CTEST_PER_PROGRAM (CI's run) the program is one test instead: six
# thousand process starts of some 40 ms each are minutes on two cores. The
# TIMEOUT, meant for one case, then gives way to CTest's own.
# Every test runs on Qt's offscreen platform unless its ENVIRONMENT names
# another: a program that makes a QApplication must not depend on a display in
# the caller's shell (a fresh machine has none), nor on an earlier case of the
# same process having set the platform (the per-program mode runs them all in
# one). Tests that need a real display start their own xvfb-run.
# The environment and the labels are lists, which gtest_discover_tests would
# flatten into the discovered tests' property arguments (only the first entry
# would stay an environment variable): they are set on the discovered tests
# by a file of their own, read after the discovery's.
set(ORVANE_TEST_SETTINGS_HOME "${PROJECT_BINARY_DIR}/test-settings")
option(ORVANE_CTEST_PER_PROGRAM "Register each test program as one CTest test" OFF)
function(orvane_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 D "" "WORKING_DIRECTORY;ENVIRONMENT;LABELS;TIMEOUT;SHARDS" "")
  if(NOT "${D_ENVIRONMENT}" MATCHES "(^|;)QT_QPA_PLATFORM=")
    list(APPEND D_ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT "${D_ENVIRONMENT}" MATCHES "(^|;)XDG_CONFIG_HOME=")
    list(APPEND D_ENVIRONMENT "XDG_CONFIG_HOME=${ORVANE_TEST_SETTINGS_HOME}/${target}")
  endif()
  set(wd)
  if(D_WORKING_DIRECTORY)
    set(wd WORKING_DIRECTORY "${D_WORKING_DIRECTORY}")
  endif()
  if(ORVANE_CTEST_PER_PROGRAM AND DEFINED D_SHARDS AND D_SHARDS GREATER 1)
    # A long program runs as that many tests, each a share of its cases
    # (GoogleTest's sharding), so that no one of them nears CTest's timeout
    # and two cores share its cases.
    math(EXPR last "${D_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}_${i} COMMAND ${target} --gtest_brief=1 ${wd})
      set_tests_properties(${target}_${i} PROPERTIES ENVIRONMENT
                           "${D_ENVIRONMENT};GTEST_TOTAL_SHARDS=${D_SHARDS};GTEST_SHARD_INDEX=${i}")
      if(DEFINED D_LABELS)
        set_tests_properties(${target}_${i} PROPERTIES LABELS "${D_LABELS}")
      endif()
    endforeach()
  elseif(ORVANE_CTEST_PER_PROGRAM)
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1 ${wd})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${D_ENVIRONMENT}")
    if(DEFINED D_LABELS)
      set_tests_properties(${target} PROPERTIES LABELS "${D_LABELS}")
    endif()
  else()
    set(props)
    if(DEFINED D_TIMEOUT)
      list(APPEND props PROPERTIES TIMEOUT ${D_TIMEOUT})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${wd} ${props})
    set(lists "set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT [==[${D_ENVIRONMENT}]==]")
    if(DEFINED D_LABELS)
      string(APPEND lists " LABELS [==[${D_LABELS}]==]")
    endif()
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${file}" "if(${target}_TESTS)\n  ${lists})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
  endif()
endfunction()

# orvane_add_tests(<name> DIR <tests-dir> [SHARDS <n>] LIBS <libs>...): one test executable
# for a subsystem folder, its cases registered with CTest one by one (in CI's
# per-program run, as <n> tests of a share each where SHARDS is given).
function(orvane_add_tests name)
  cmake_parse_arguments(T "" "DIR;SHARDS" "LIBS" ${ARGN})
  if(NOT ORVANE_BUILD_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS "${T_DIR}/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvane_testing GTest::gtest GTest::gmock GTest::gtest_main)
  orvane_test_program(${name})
  set(shards)
  if(T_SHARDS)
    set(shards SHARDS ${T_SHARDS})
  endif()
  orvane_discover_tests(${name} WORKING_DIRECTORY "${T_DIR}"
                       ENVIRONMENT "ORVANE_TEST_DATA=${T_DIR}/data" ${shards})
endfunction()

# orvane_library(<name> DIRS <dir>... LINKS <libs>...): a static library of
# the .cpp files in the dirs, linking <libs> publicly. A folder whose sources
# are not written yet gives an interface library, so the tree configures
# while a module grows.
function(orvane_library name)
  cmake_parse_arguments(L "" "" "DIRS;LINKS" ${ARGN})
  orvane_collect_sources(sources ${L_DIRS})
  # A plug-in module (ORVANE_HOST_SDK on, see orvane_link_host_sdk) takes the
  # host stand-in from libzorhostsdk.so: the static stand-in modules must not
  # reach its link line, or the module would carry a second copy of the host
  # (GNU ld extracts archive members even for symbols a shared library before
  # them defines). Everything else links the static modules.
  set(links)
  foreach(l IN LISTS L_LINKS)
    if(l MATCHES "^zh_(host_[a-z]+|win|mfc)$")
      list(APPEND links "$<IF:$<BOOL:$<TARGET_PROPERTY:ORVANE_HOST_SDK>>,zorhostsdk_headers,${l}>")
    else()
      list(APPEND links ${l})
    endif()
  endforeach()
  set(L_LINKS ${links})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LINKS})
  endif()
endfunction()
