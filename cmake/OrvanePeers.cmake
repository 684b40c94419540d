# Open peers that tests and benchmarks compare our geometry with. They are
# never linked into the product libraries.
#
# orvane_occt_peer: OpenCASCADE's geometry (B-spline curves and surfaces) and
# the B-rep toolkits of the oracles (face classifier, shape distance), and
# its fillet (TKFillet with the Boolean and healing toolkits it calls).
find_path(ORVANE_OCCT_INCLUDE_DIR Geom_BSplineCurve.hxx PATH_SUFFIXES opencascade)
set(ORVANE_OCCT_LIBS)
foreach(lib TKernel TKMath TKG2d TKG3d TKGeomBase TKGeomAlgo TKBRep TKTopAlgo TKPrim TKShHealing TKBO TKBool TKFillet TKOffset TKMesh)
  find_library(ORVANE_OCCT_${lib} ${lib})
  if(ORVANE_OCCT_${lib})
    list(APPEND ORVANE_OCCT_LIBS ${ORVANE_OCCT_${lib}})
  endif()
endforeach()
if(ORVANE_OCCT_INCLUDE_DIR AND ORVANE_OCCT_TKG3d)
  add_library(orvane_occt_peer INTERFACE)
  target_include_directories(orvane_occt_peer SYSTEM INTERFACE ${ORVANE_OCCT_INCLUDE_DIR})
  target_link_libraries(orvane_occt_peer INTERFACE ${ORVANE_OCCT_LIBS})
else()
  message(FATAL_ERROR "OpenCASCADE (libocct-modeling-data-dev) is needed by the tests: run scripts/install-deps.sh")
endif()
