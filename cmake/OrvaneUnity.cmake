# The libraries' sources are compiled in batches (unity build), as the test
# programs' are: most files include the same kernel and framework headers,
# and parsing them once per batch rather than once per file takes a third
# off a cold build. A batch shares one translation unit, so file-local names
# of its files must not collide. The files below keep helpers under names a
# neighbour also uses (small vector helpers, constants, type names); they are
# compiled alone. So are the two sources scripts/test-tsan.sh compiles once
# more under ThreadSanitizer and links in place of the library's objects:
# inside a batch they would come along with their neighbours twice. So are
# the feature manager's explorer sources that zorhost's feature probe
# compiles itself while the plug-in does not carry the explorer: inside a
# batch with code the plug-in uses they would come into the plug-in too.
# A new collision shows as a redefinition error in a
# Unity/unity_N_cxx.cxx: rename the helper or add its file here.
option(ORVANE_UNITY "Compile the libraries' sources in batches" ON)
set(ORVANE_UNITY_BATCH 8 CACHE STRING "Library sources per unity batch")
if(ORVANE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVANE_UNITY_BATCH})
  # In a batch g++ takes a type in one file's anonymous namespace, used by a
  # class of another file's header, as leaking and warns; alone it would not.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()

set(ORVANE_UNITY_ALONE
  analysis/computations/HevKrTopFaceDeviation.cpp
  analysis/display/HevKrDisplayManagerImpl.cpp
  analysis/shading/HevKrHighlightsMapping.cpp
  features/other/RynFeatureManagerActions.cpp
  features/other/RynFeatureManagerOperator.cpp
  features/other/RynHighlightsOperator.cpp
  features/other/RynSectionOperator.cpp
  framework/HevKrParList.cpp
  framework/HevKrParListCopy.cpp
  framework/HevKrParValue.cpp
  host/plugin/ZorPlugInTrace.cpp
  host/plugin/ZorViewCommands.cpp
  host/services/HevKrCurrentViewImpl.cpp
  host/services/HevKrParSettingsText.cpp
  host/services/HevKrPickRequest.cpp
  host/services/HevKrSelectionAgentRHN.cpp
  host/services/HevKrUI3DDrawablesRHN.cpp
  host/services/HevKrUI3DManipulatorRHN.cpp
  host/services/HevKrUI3DViewManipulatorRHN.cpp
  interaction/commands/HevKrGlobalOptionController.cpp
  interaction/cptools/HevKrUI3DMeshPointRep.cpp
  interaction/controllers/RynUIFeatureManagerCtrl.cpp
  interaction/controllers/RynUIFilletCtrl.cpp
  interaction/controllers/RynUIHighlightsCtrl.cpp
  interaction/handles/HevKrUI3DLightRotateHandle.cpp
  interaction/handles/HevKrUI3DMovePlaneHandle.cpp
  interaction/tools/HevKrUI3DLightTool.cpp
  interaction/tools/HevKrUIContextMenuEntry.cpp
  kernel/blends/Krx3SideBlend.cpp
  kernel/continuity/KrxDiParMorphing.cpp
  kernel/continuity/KrxEndControlPoints.cpp
  kernel/continuity/KrxNDiParsC0ToG1Chain.cpp
  kernel/continuity/KrxNDiParsC0ToG1Lines.cpp
  kernel/continuity/KrxNDiParsC0ToG1Network.cpp
  kernel/continuity/KrxSurfSmoothBaseEQ.cpp
  kernel/curves/KrxCircleFit.cpp
  kernel/curves/KrxLine.cpp
  kernel/curves/KrxNurbsMonoForm.cpp
  kernel/curves/KrxNurbsPCurve.cpp
  kernel/fillets/KrxBlendRadiusUtilities.cpp
  kernel/fillets/KrxFilletStartGrid.cpp
  kernel/fillets/KrxFilletStartPCrvGrid.cpp
  kernel/fillets/KrxGeoFillet.cpp
  kernel/fillets/KrxHoldCurveEdgeFunc.cpp
  kernel/fillets/KrxHoldCurveFunc.cpp
  kernel/fillets/KrxRadiusOrChordEdgeFunc.cpp
  kernel/fillets/KrxRadiusOrChordFunc.cpp
  kernel/fitting/KrxSmoothCurveKnots.cpp
  kernel/fitting/KrxSmoothCurveStep.cpp
  kernel/linalg/Krx3AxesArray.cpp
  kernel/linalg/KrxSparseMatrixCG.cpp
  kernel/queries/KrxCrvPlaneIntersect.cpp
  kernel/queries/KrxCurvatureOnPlanarCurve.cpp
  kernel/queries/KrxDistanceSolvers.cpp
  kernel/queries/KrxNormalProjOnSurf.cpp
  kernel/surfaces/KrxNurbsDiParEvaluate.cpp
  kernel/surfaces/KrxNurbsDiParExtension.cpp
  kernel/surfaces/KrxNurbsDiParKnots.cpp
  kernel/surfaces/KrxNurbsDiParNormalData.cpp
  model/document/HevKrPartDocumentImpl.cpp
  model/features/HevKrParTemplatesCoupling.cpp
  model/parameters/HevKrFeatureInput.cpp
  operators/base/HevKrFitSectionCurves.cpp
  operators/base/HevKrTopSectionOperator.cpp
  operators/fillet/HevKrFilletFitting.cpp
  operators/fillet/HevKrTopFilletSolvers.cpp
  operators/segments/HevKrFilletSectionCurvature.cpp
  operators/segments/HevKrTopFilletGapSegment.cpp
  operators/segments/HevKrTopFilletSegment310.cpp
  operators/segments/HevKrTopFilletSegmentChain.cpp
  operators/segments/HevKrTopFilletSegmentDegenerateZones.cpp
  operators/segments/HevKrTopFilletSegmentLimits.cpp
  operators/segments/HevKrTopFilletSegmentSurface.cpp
  operators/segments/HevKrTopFilletStripBuild.cpp
  operators/segments/tests/Adapter210BoxCornerTest.cpp
  operators/segments/tests/Adapter210ConnectionTest.cpp
  operators/segments/tests/Adapter210FilletStripsTest.cpp
  operators/segments/tests/Adapter210InitializeTest.cpp
  operators/segments/tests/Adapter210RelimitTest.cpp
  operators/segments/tests/Adapter210RingTest.cpp
  operators/segments/tests/Adapter210RunTest.cpp
  operators/segments/tests/HFillBadInputTest.cpp
  operators/segments/tests/HFillInteriorPointsTest.cpp
  operators/segments/tests/HFillLoopTest.cpp
  operators/segments/tests/HFillStatusTest.cpp
  operators/segments/tests/HFillTangentTest.cpp
  platform/host/algorithms/src/zh_border_ops.cpp
  platform/host/algorithms/src/zh_border_ops2.cpp
  platform/host/algorithms/src/zh_occt_shape.cpp
  platform/host/geometry/opennurbs_nurbssurface.cpp
  qtui/widgets/SelInfoQtModels.cpp
  qtui/widgets/SelInfoQtProxy.cpp
  testing/breps/OrvaneTestBreps.cpp
  topology/HevKrBrepTools.cpp
  topology/HevKrHighlightTexture.cpp
  topology/HevKrTopFaceImpl.cpp
  topology/HevKrTopFactoryImpl.cpp
)

# orvane_unity_alone(): marks the files above in every folder that builds a
# target of them (source properties belong to a folder; the fuzz targets
# compile the libraries' sources once more in their own). Called once, after
# every folder is added.
function(orvane_unity_alone)
  set(folders ${PROJECT_SOURCE_DIR})
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending folder)
    get_property(subs DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subs})
    list(APPEND pending ${subs})
  endwhile()
  list(TRANSFORM ORVANE_UNITY_ALONE PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${folders} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
