# OpenCASCADE behind the host stand-in's border: linked PRIVATE into
# zh_host_algorithms, its headers seen only by algorithms/src (and by the tests
# and benchmarks, which link orvane_occt_peer or zh_occt_border_peer).
find_path(ZH_OCCT_INCLUDE_DIR Standard.hxx PATH_SUFFIXES opencascade)
set(ZH_OCCT_TOOLKITS TKernel TKMath TKG2d TKG3d TKGeomBase TKBRep TKGeomAlgo TKTopAlgo TKBO TKBool TKShHealing TKMesh TKOffset)
set(ZH_OCCT_LIBS)
foreach(tk IN LISTS ZH_OCCT_TOOLKITS)
  find_library(ZH_OCCT_LIB_${tk} ${tk})
  if(NOT ZH_OCCT_LIB_${tk})
    message(FATAL_ERROR "OpenCASCADE toolkit ${tk} not found: run scripts/install-deps.sh")
  endif()
  list(APPEND ZH_OCCT_LIBS ${ZH_OCCT_LIB_${tk}})
endforeach()
if(NOT ZH_OCCT_INCLUDE_DIR)
  message(FATAL_ERROR "OpenCASCADE headers not found: run scripts/install-deps.sh")
endif()

# Some packagings of 7.6 ship headers that include NCollection_AliasedArray.hxx
# without shipping it: then our own compatible header fills the gap.
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_INCLUDES ${ZH_OCCT_INCLUDE_DIR})
check_include_file_cxx(NCollection_AliasedArray.hxx ZH_OCCT_HAS_ALIASED_ARRAY)
unset(CMAKE_REQUIRED_INCLUDES)
set(ZH_OCCT_INCLUDE_DIRS ${ZH_OCCT_INCLUDE_DIR})
if(NOT ZH_OCCT_HAS_ALIASED_ARRAY)
  list(PREPEND ZH_OCCT_INCLUDE_DIRS ${CMAKE_CURRENT_LIST_DIR}/src/compat)
endif()

target_include_directories(zh_host_algorithms SYSTEM PRIVATE ${ZH_OCCT_INCLUDE_DIRS})
target_link_libraries(zh_host_algorithms PRIVATE ${ZH_OCCT_LIBS})

# For the border's own tests and benchmarks: the same headers (with the gap
# filled) and toolkits.
add_library(zh_occt_border_peer INTERFACE)
target_include_directories(zh_occt_border_peer SYSTEM INTERFACE ${ZH_OCCT_INCLUDE_DIRS})
target_link_libraries(zh_occt_border_peer INTERFACE ${ZH_OCCT_LIBS})
