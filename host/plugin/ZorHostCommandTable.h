// The host command classes: one per tool or service, each a ZorBaseCommand
// with a fixed English name, display-name key, category and body.
//
// ZOR_HOST_COMMANDS(X) lists them as
//   X(Class, English name, display-name key, category, body, message group,
//     label key, icon path, toggle)
// where the body is ZOR_TOOL (the tool of that name through the command
// starter, labelled by the key in the message group) or ZOR_SERVICE (a body
// of its own: update, picking, toggle, view, program and workbench commands).
#pragma once

#define ZOR_HOST_COMMANDS(X)                                                                                    \
    X(ZorFeatureManagerCmd, "FeatureManager", "Explorer", 2, ZOR_TOOL, "ZorFeatureManagerDlgWnd", "Command",   \
      nullptr, false)                                                                                           \
    X(ZorUpdateCmd, "Update", "Update", 1, ZOR_SERVICE, nullptr, nullptr, nullptr, false)                      \
    X(ZorUpdateAllCmd, "UpdateAll", "Update All", 1, ZOR_SERVICE, nullptr, nullptr, nullptr, false)            \
    X(ZorUpdateLevelCmd, "UpdateLevel", "Update Level", 1, ZOR_SERVICE, nullptr, nullptr, nullptr, false)      \
    X(ZorFilletCmd, "Fillet", "Fillet", 3, ZOR_TOOL, "ZorFilletDlgWnd", "Command", nullptr, false)             \
    X(ZorBlendCmd, "Blend", "Blend", 3, ZOR_TOOL, "ZorBlendDlgWnd", "Command", nullptr, false)                 \
    X(ZorBlendCrvCmd, "BlendCrv", "Blend Curve", 4, ZOR_TOOL, "ZorBlendCrvDlgWnd", "Command", nullptr, false)  \
    X(ZorFlangeCmd, "Flange", "Flange", 3, ZOR_TOOL, "ZorFlangeDlgWnd", "Command", nullptr, false)             \
    X(ZorHighlightsCmd, "Highlights", "Shaded Analyses", 5, ZOR_TOOL, "ZorHighlightsDlgWnd", "Command",        \
      nullptr, true)                                                                                            \
    X(ZorSectionCmd, "Section", "Sections", 5, ZOR_TOOL, "ZorSectionDlgWnd", "Command", nullptr, false)        \
    X(ZorDynSectionCmd, "DynSection", "Dynamic Section", 5, ZOR_TOOL, "ZorDynSectionDlgWnd", "Command",        \
      nullptr, false)                                                                                           \
    X(ZorDeviationCmd, "Deviation", "Deviation", 5, ZOR_TOOL, "ZorDeviationDlgWnd", "Command", nullptr, false) \
    X(ZorCurvatureCmd, "Curvature", "Curvatures", 5, ZOR_TOOL, "ZorCurvatureDlgWnd", "Command", nullptr,       \
      false)                                                                                                    \
    X(ZorConnectCheckerCmd, "ConnectChecker", "Connections", 5, ZOR_TOOL, "ZorConnectCheckerDlgWnd",           \
      "Command", nullptr, false)                                                                                \
    X(ZorTopologyCmd, "Topology", "Data Check", 5, ZOR_TOOL, "ZorTopologyDlgWnd", "Command", nullptr, false)   \
    X(ZorSplitlinesCmd, "Splitlines", "Splitlines", 5, ZOR_TOOL, "ZorSplitlinesDlgWnd", "Command", nullptr,    \
      false)                                                                                                    \
    X(ZorInflectionsCmd, "Inflections", "Inflections", 5, ZOR_TOOL, "ZorInflectionsDlgWnd", "Command",         \
      nullptr, false)                                                                                           \
    X(ZorReflectionsCmd, "Reflections", "Reflections", 5, ZOR_TOOL, "ZorReflectionsDlgWnd", "Command",         \
      nullptr, false)                                                                                           \
    X(ZorModelingCmd, "Modeling", "Freeforms", 3, ZOR_TOOL, "ZorModelingCmdDlgWnd", "RynControlPoints",        \
      nullptr, false)                                                                                           \
    X(ZorMatchingCmd, "Matching", "Matching", 3, ZOR_TOOL, "ZorMatchingDlgWnd", "Command", nullptr, false)     \
    X(ZorOptionsCmd, "Options", "Options", 1, ZOR_TOOL, "ZorOptionsDlgWnd", "Command", nullptr, false)         \
    X(ZorSymmetryCmd, "Symmetry", "Symmetry", 3, ZOR_TOOL, "ZorSymmetryDlgWnd", "Command", nullptr, false)     \
    X(ZorEditCurveCmd, "EditCurve", "Edit Curve", 2, ZOR_SERVICE, nullptr, nullptr, nullptr, false)            \
    X(ZorSelectionCmd, "Selection", "Edit Object", 2, ZOR_SERVICE, nullptr, nullptr, nullptr, false)           \
    X(ZorAnalysisManagerCmd, "AnalysisManager", "Analyses", 5, ZOR_TOOL, "ZorAnalysisManagerDlgWnd",           \
      "Command", nullptr, false)                                                                                \
    X(ZorDisplayListsCmd, "DisplayLists", "Display Lists", 2, ZOR_TOOL, "ZorDisplayListsDlgWnd", "Command",    \
      nullptr, false)                                                                                           \
    X(ZorMaterialEditorCmd, "MaterialEditor", "Materials", 2, ZOR_TOOL, "ZorMaterialEditorDlgWnd", "Command",  \
      nullptr, false)                                                                                           \
    X(ZorCPlanesCmd, "CPlanes", "Planes", 2, ZOR_TOOL, "ZorCPlanesDlgWnd", "Command", nullptr, false)          \
    X(ZorViewsCmd, "Views", "Views", 2, ZOR_TOOL, "ZorViewsDlgWnd", "Command", nullptr, false)                 \
    X(ZorEdgeFilletCmd, "EdgeFillet", "Edge Fillet", 3, ZOR_TOOL, "ZorEdgeFilletDlgWnd", "Command", nullptr,   \
      false)                                                                                                    \
    X(ZorFillCmd, "Fill", "Surface from Curves", 3, ZOR_TOOL, "ZorFillDlgWnd", "Command", nullptr, false)      \
    X(ZorProfileCmd, "Profile", "Profile", 3, ZOR_TOOL, "ZorProfileDlgWnd", "Command", nullptr, false)         \
    X(ZorCrvOffsetCmd, "CrvOffset", "Offset Curve", 4, ZOR_TOOL, "ZorCrvOffsetDlgWnd", "Command", nullptr,     \
      false)                                                                                                    \
    X(ZorProjectionCmd, "Projection", "Projection", 4, ZOR_TOOL, "ZorProjectionDlgWnd", "Command", nullptr,    \
      false)                                                                                                    \
    X(ZorIntersectionCmd, "Intersection", "Intersection", 4, ZOR_TOOL, "ZorIntersectionDlgWnd", "Command",     \
      nullptr, false)                                                                                           \
    X(ZorRulerCmd, "Ruler", "Ruler", 5, ZOR_SERVICE, nullptr, nullptr, nullptr, false)                         \
    X(ZorSurfaceCreationCmd, "SurfaceCreation", "Surface Creation", 3, ZOR_TOOL, "ZorSurfaceCreationDlgWnd",   \
      "Command", nullptr, false)                                                                                \
    X(ZorCurveCreationCmd, "CurveCreation", "Curve Creation", 4, ZOR_TOOL, "ZorCurveCreationDlgWnd",           \
      "Command", nullptr, false)                                                                                \
    X(ZorCurveCreationCvCmd, "CurveCreationCv", "Curve Creation CVs", 4, ZOR_TOOL,                             \
      "ZorCurveCreationCvDlgWnd", "Command", nullptr, false)                                                    \
    X(ZorArcCreationCmd, "ArcCreation", "Arc Creation", 4, ZOR_TOOL, "ZorArcCreationDlgWnd", "Command",        \
      nullptr, false)                                                                                           \
    X(ZorLineCreationCmd, "LineCreation", "Line Creation", 2, ZOR_TOOL, "ZorLineCreationDlgWnd", "Command",    \
      nullptr, false)                                                                                           \
    X(ZorPointCreationCmd, "PointCreation", "Point Creation", 4, ZOR_TOOL, "ZorPointCreationDlgWnd",           \
      "Command", nullptr, false)                                                                                \
    X(ZorIntersectionPointCmd, "IntersectionPoint", "Intersection Point", 4, ZOR_TOOL,                         \
      "ZorIntersectionPointDlgWnd", "Command", nullptr, false)                                                  \
    X(ZorTrimCmd, "Trim", "Trim", 3, ZOR_TOOL, "ZorTrimDlgWnd", "Command", nullptr, false)                     \
    X(ZorTrimCrvCmd, "TrimCrv", "Trim Curve", 4, ZOR_TOOL, "ZorTrimCrvDlgWnd", "Command", nullptr, false)      \
    X(ZorUntrimCmd, "Untrim", "Unface", 3, ZOR_TOOL, "ZorUntrimDlgWnd", "Command", nullptr, false)             \
    X(ZorJoinCmd, "Join", "Join", 3, ZOR_TOOL, "ZorJoinDlgWnd", "Command", nullptr, false)                     \
    X(ZorDisassembleCmd, "Disassemble", "Disassemble", 3, ZOR_TOOL, "ZorDisassembleDlgWnd", "Command",         \
      nullptr, false)                                                                                           \
    X(ZorCurveJoinCmd, "CurveJoin", "Join Curves", 4, ZOR_TOOL, "ZorCurveJoinDlgWnd", "Command", nullptr,      \
      false)                                                                                                    \
    X(ZorTransformationCmd, "Transformation", "Transformation", 3, ZOR_TOOL, "ZorTransformationDlgWnd",        \
      "Command", nullptr, false)                                                                                \
    X(ZorMorphingCmd, "Morphing", "Morphing", 3, ZOR_TOOL, "ZorMorphingDlgWnd", "Command", nullptr, false)     \
    X(ZorDistanceCmd, "Distance", "Distance", 5, ZOR_TOOL, "ZorDistanceDlgWnd", "Command", nullptr, false)     \
    X(ZorPlaneCreationCmd, "PlaneCreation", "Plane Creation", 2, ZOR_TOOL, "ZorPlaneCreationDlgWnd",           \
      "Command", nullptr, false)                                                                                \
    X(ZorBoundaryCmd, "Boundary", "Boundary", 4, ZOR_TOOL, "ZorBoundaryDlgWnd", "Command", nullptr, false)     \
    X(ZorConvertCmd, "Convert", "Convert", 3, ZOR_TOOL, "ZorConvertDlgWnd", "Command", nullptr, false)         \
    X(ZorOffsetCmd, "Offset", "Offset", 3, ZOR_TOOL, "ZorOffsetDlgWnd", "Command", nullptr, false)             \
    X(ZorHelpCmd, "Help", "Launch help window", 1, ZOR_SERVICE, nullptr, nullptr, nullptr, false)              \
    X(ZorExtrapolationCmd, "Extrapolation", "Extrapolation", 3, ZOR_TOOL, "ZorExtrapolationDlgWnd", "Command", \
      nullptr, false)                                                                                           \
    X(ZorVisSymmetryCmd, "VisSymmetry", "Setup visual symmetry", 0, ZOR_SERVICE, nullptr, nullptr, nullptr,    \
      false)                                                                                                    \
    X(CCommandZorViewScale, "ViewScale", "View scale", 1, ZOR_SERVICE, nullptr, nullptr,                       \
      ":/icons/general/Compress_Stretch_view.svg", false)                                                       \
    X(CCommandZorViewUnScale, "ViewUnScale", "View unscale", 1, ZOR_SERVICE, nullptr, nullptr,                 \
      ":/icons/general/undo_compress_stretch_view.svg", false)                                                  \
    X(CCommandZorDockbar, "Dockbar", "View Display Options", 1, ZOR_SERVICE, nullptr, nullptr,                 \
      ":/icons/ui/dockbar.svg", false)                                                                          \
    X(ZorGenerateToolbarsCmd, "GenerateToolbars", "Generate Toolbar", 0, ZOR_SERVICE, nullptr, nullptr,        \
      nullptr, false)                                                                                           \
    X(CCommandZorUndoRedoToggle, "UndoRedoToggle", "Undo Redo Toggle", 1, ZOR_SERVICE, nullptr, nullptr,       \
      ":/icons/general/undo_redo.svg", false)                                                                   \
    X(ZorStartUiCommandCmd, "StartCommand", "Start Orvane Commanmd", 0, ZOR_SERVICE, nullptr, nullptr,         \
      nullptr, false)                                                                                           \
    X(ZorAboutCmd, "About", "Show the about dialog", 1, ZOR_SERVICE, nullptr, nullptr, nullptr, false)        \
    X(ZorIsoCurveCmd, "IsoCurve", "Iso Curve", 4, ZOR_TOOL, "ZorIsoCurveDlgWnd", "Command", nullptr, false)    \
    X(ZorFilletCurveCmd, "FilletCurve", "Fillet Curve", 4, ZOR_TOOL, "ZorFilletCurveDlgWnd", "Command",        \
      nullptr, false)                                                                                           \
    X(ZorImportEDFCmd, "ImportEDF", "EDF Import", 0, ZOR_TOOL, "ZorImportEDFDlgWnd", "Command", nullptr,       \
      false)                                                                                                    \
    X(ZorExportEDFCmd, "ExportEDF", "EDF Export", 0, ZOR_TOOL, "ZorExportEDFDlgWnd", "Command", nullptr,       \
      false)                                                                                                    \
    X(ZorChangeWorkbenchCmd, "Orvane", "Change Workbench", 1, ZOR_SERVICE, nullptr, nullptr, nullptr, false)
