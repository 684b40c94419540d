/*
 * Holds the whole tool catalogue as constant data and answers lookups in it by linear search. A
 * caller usually goes from a dialog name or class name to a command row, and from that row's
 * dialog definition to a dialog row. Two more lists of names decide availability, and nothing ties
 * them to the tables: finding a row does not mean the class can be started, so a caller must ask
 * both questions. The last two functions build the message table name and the icon path from
 * values kept in the rows. All of it is read-only, and no lookup depends on an earlier call.
 */
#include "interaction/dialogs/RynCommandTables.h"

#include <cstring>

namespace {

// The command classes that RynIsCommandClassAvailable accepts. Each entry must match the className
// of a row in RynCommandClassTable letter for letter, because a misspelt name compiles and merely
// makes the tool answer "not available". The order has no meaning here and differs from that of
// the table. Shared bases such as RynFilletCmdBase are listed beside their leaves, so a true
// answer does not imply that the class has a dialog of its own.
const char* const kBuiltCommands[] = {
    "RynFilletCmdBase",
    "RynFilletCmd",
    "RynEdgeFilletCmd",
    "RynHighlightsCmd",
    "RynBlendCmd",
    "RynBlendCrvCmd",
    "RynFlangeCmd",
    "RynModelingCmdCmd",
    "RynMatchingCmd",
    "RynSectionCmd",
    "RynDynSectionCmd",
    "RynDeviationCmd",
    "RynCurvatureCmd",
    "RynConnectCheckerCmd",
    "RynTopologyCmd",
    "RynSplitlinesCmd",
    "RynInflectionsCmd",
    "RynTrimCmd",
    "RynReflectionsCmd",
    "RynExtrapolationCmd",
    "RynImportEDFCmd",
    "RynExportEDFCmd",
    "RynProfileCmd",
    "RynFillCmd",
    "RynTrimCrvCmd",
    "RynUntrimCmd",
    "RynAnalysisManagerCmd",
    "RynSymmetryCmd",
    "RynOptionsCmd",
    "RynDisplayListsCmd",
    "RynViewsCmd",
    "RynMaterialEditorCmd",
    "RynCPlanesCmd",
    "RynFeatureManagerCmd",
    "RynRulerCmd",
    "RynJoinBaseCmd",
    "RynJoinCmd",
    "RynJoinCurveCmd",
    "RynDisassembleCmd",
    "RynCrvOffsetCmd",
    "RynProjectionCmd",
    "RynIntersectionCmd",
    "RynSurfaceCreationCmd",
    "RynCurveCreationCmd",
    "RynCurveCreationCvCmd",
    "RynArcCreationCmd",
    "RynLineCreationCmd",
    "RynPointCreationCmd",
    "RynIntersectionPointCmd",
    "RynPlaneCreationCmd",
    "RynDistanceCmd",
    "RynBoundaryCmd",
    "RynTransformationCmd",
    "RynMorphingCmd",
    "RynOffsetCmd",
    "RynConvertCmd",
    "RynIsoCurveCmd",
    "RynFilletCurveCmd",
};
// The same kind of list for dialog definitions, kept apart from the commands because the two do
// not pair one to one. RynMatchingCmd has no entry of its own here since it uses
// RynModelingCmdDlg, and the shared bases RynFilletCmdBase and RynJoinBaseCmd have no dialog at
// all. A new tool with its own dialog therefore needs a name in both lists and a row in both
// tables.
const char* const kBuiltDialogs[] = {
    "RynFilletDlg",
    "RynEdgeFilletDlg",
    "RynHighlightsDlg",
    "RynBlendDlg",
    "RynBlendCrvDlg",
    "RynFlangeDlg",
    "RynModelingCmdDlg",
    "RynSectionDlg",
    "RynDynSectionDlg",
    "RynDeviationDlg",
    "RynCurvatureDlg",
    "RynConnectCheckerDlg",
    "RynTopologyDlg",
    "RynSplitlinesDlg",
    "RynInflectionsDlg",
    "RynTrimDlg",
    "RynReflectionsDlg",
    "RynExtrapolationDlg",
    "RynImportEDFDlg",
    "RynExportEDFDlg",
    "RynProfileDlg",
    "RynFillDlg",
    "RynTrimCrvDlg",
    "RynUntrimDlg",
    "RynAnalysisManagerDlg",
    "RynSymmetryDlg",
    "RynOptionsDlg",
    "RynDisplayListsDlg",
    "RynViewsDlg",
    "RynMaterialEditorDlg",
    "RynCPlanesDlg",
    "RynFeatureManagerDlg",
    "RynRulerDlg",
    "RynJoinDlg",
    "RynCurveJoinDlg",
    "RynDisassembleDlg",
    "RynCrvOffsetDlg",
    "RynProjectionDlg",
    "RynIntersectionDlg",
    "RynSurfaceCreationDlg",
    "RynCurveCreationDlg",
    "RynCurveCreationCvDlg",
    "RynArcCreationDlg",
    "RynLineCreationDlg",
    "RynPointCreationDlg",
    "RynIntersectionPointDlg",
    "RynPlaneCreationDlg",
    "RynDistanceDlg",
    "RynBoundaryDlg",
    "RynTransformationDlg",
    "RynMorphingDlg",
    "RynOffsetDlg",
    "RynConvertDlg",
    "RynIsoCurveDlg",
    "RynFilletCurveDlg",
};

}  // namespace

// Returns one table shared by all callers, built on the first call, so it can be used even while
// other static objects are being initialised. It is const and never resized, so references and row
// pointers taken from it stay valid until the program's statics are destroyed. Names can't be
// derived from one another: RynJoinCurveCmd uses RynCurveJoinDlg, and RynBlendCmd has the
// identifier "Blend". Always read the field wanted. The feature type is no unique key either, as
// RynCurveCreationCmd and RynCurveCreationCvCmd both write "HevKrXCrvCreation".
const std::vector<RynCommandClassRow>& RynCommandClassTable() {
    // Values are matched to the fields of RynCommandClassRow by position alone. Two neighbouring
    // char strings put in the wrong order still compile, and a trailing value left out becomes
    // null instead of empty. Text without a value must be written as "" because the lookups
    // compare className and dialogName as strings, which is undefined for null. An AsBase row
    // leaves operatorClass empty: for RynEdgeFilletCmd, follow baseClass to the RynFilletCmdBase
    // row, which names RynFilletOperator. A dialogType other than -1 appears only for the two
    // commands sharing RynModelingCmdDlg, 7 for modeling and 8 for matching.
    static const std::vector<RynCommandClassRow> rows = {
    {"RynFeatureManagerCmd", "HevKrAnalysisCommand", u"RynFeatureManager", "RynFeatureManagerOperator", RynOperatorReuse::New, false, "RynFeatureManagerDlg", -1, "ZorFeatureManager", u"", "End, IsAnalysisCommand"},
    {"RynFilletCmdBase", "HevKrCommand", u"RynFillet", "RynFilletOperator", RynOperatorReuse::Feature, false, "", -1, "", u"HevKrXFillet", "Activate, CreateFeature, GetFeatureTypeNames"},
    {"RynFilletCmd", "RynFilletCmdBase", u"RynFillet", "", RynOperatorReuse::AsBase, false, "RynFilletDlg", -1, "ZorFillet", u"HevKrXFillet", ""},
    {"RynEdgeFilletCmd", "RynFilletCmdBase", u"RynFillet", "", RynOperatorReuse::AsBase, false, "RynEdgeFilletDlg", -1, "ZorEdgeFillet", u"HevKrXEdgeFillet", ""},
    {"RynBlendCmd", "HevKrCommand", u"Blend", "RynBlendOperator", RynOperatorReuse::Feature, false, "RynBlendDlg", -1, "ZorBlend", u"HevKrXBlend", "GetFeatureTypeNames"},
    {"RynBlendCrvCmd", "HevKrCommand", u"RynBlendCrv", "RynBlendCrvOperator", RynOperatorReuse::Feature, false, "RynBlendCrvDlg", -1, "ZorBlendCrv", u"HevKrXBlendCrv", "GetFeatureTypeNames"},
    {"RynFlangeCmd", "HevKrCommand", u"RynFlange", "RynFlangeOperator", RynOperatorReuse::Feature, false, "RynFlangeDlg", -1, "ZorFlange", u"HevKrFlange", "GetFeatureTypeNames"},
    {"RynHighlightsCmd", "HevKrAnalysisCommand", u"Highlights", "RynHighlightsOperator", RynOperatorReuse::New, false, "RynHighlightsDlg", -1, "ZorHighlights", u"HevKrXHighlights", "SetController, OnDialogCancel, OnDialogApply, OnDialogOK, OnDialogPreview, Activate, Cancel, Deactivate, LocalUndo, LocalRedo, GetFeatureTypeNames, OnObjectsChanged"},
    {"RynSectionCmd", "HevKrAnalysisCommand", u"RynSection", "RynSectionOperator", RynOperatorReuse::Analysis, false, "RynSectionDlg", -1, "ZorSection", u"HevKrSection", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynDynSectionCmd", "HevKrAnalysisCommand", u"RynDynSection", "RynSectionOperator", RynOperatorReuse::New, false, "RynDynSectionDlg", -1, "ZorDynSection", u"", "End"},
    {"RynDeviationCmd", "HevKrAnalysisCommand", u"RynDeviation", "RynDeviationOperator", RynOperatorReuse::Analysis, false, "RynDeviationDlg", -1, "ZorDeviation", u"HevKrDeviation", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynCurvatureCmd", "HevKrAnalysisCommand", u"RynCurvature", "RynCurvatureOperator", RynOperatorReuse::Analysis, false, "RynCurvatureDlg", -1, "ZorCurvature", u"HevKrCurvature", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynConnectCheckerCmd", "HevKrAnalysisCommand", u"RynConnectChecker", "RynConnectCheckerOperator", RynOperatorReuse::Analysis, false, "RynConnectCheckerDlg", -1, "ZorConnectChecker", u"HevKrConnectChecker", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynTopologyCmd", "HevKrCommand", u"RynTopology", "RynTopologyOperator", RynOperatorReuse::New, false, "RynTopologyDlg", -1, "ZorTopology", u"", "End"},
    {"RynSplitlinesCmd", "HevKrAnalysisCommand", u"RynSplitlines", "RynSplitlinesOperator", RynOperatorReuse::Analysis, false, "RynSplitlinesDlg", -1, "ZorSplitlines", u"HevKrSplitlines", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynInflectionsCmd", "HevKrAnalysisCommand", u"RynInflections", "RynInflectionsOperator", RynOperatorReuse::Analysis, false, "RynInflectionsDlg", -1, "ZorInflections", u"HevKrInflections", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynReflectionsCmd", "HevKrAnalysisCommand", u"RynReflections", "RynReflectionsOperator", RynOperatorReuse::Analysis, false, "RynReflectionsDlg", -1, "ZorReflections", u"HevKrReflections", "GetFeatureTypeNames, End, GetAnalysisName"},
    {"RynModelingCmdCmd", "HevKrCommand", u"ModelingCmd", "RynModelingCmdOperator", RynOperatorReuse::Feature, true, "RynModelingCmdDlg", 7, "ZorModelingCmd", u"HevKrXModelingCmd", "Connect, GetFeatureTypeNames, RememberResultHidden, RestoreResultHidden, End, IsAnalysisCommand"},
    {"RynMatchingCmd", "HevKrCommand", u"Matching", "RynModelingCmdOperator", RynOperatorReuse::Feature, true, "RynModelingCmdDlg", 8, "ZorMatching", u"HevKrXMatching", "Connect, GetFeatureTypeNames, RememberResultHidden, RestoreResultHidden, IsAnalysisCommand"},
    {"RynOptionsCmd", "HevKrAnalysisCommand", u"RynOptions", "RynOptionsOperator", RynOperatorReuse::New, false, "RynOptionsDlg", -1, "ZorOptions", u"", "End, IsAnalysisCommand"},
    {"RynSymmetryCmd", "HevKrCommand", u"RynSymmetry", "RynSymmetryOperator", RynOperatorReuse::Feature, false, "RynSymmetryDlg", -1, "ZorSymmetry", u"HevKrSymmetry", "GetFeatureTypeNames"},
    {"RynAnalysisManagerCmd", "HevKrAnalysisCommand", u"RynAnalysisManager", "RynAnalysisManagerOperator", RynOperatorReuse::New, false, "RynAnalysisManagerDlg", -1, "ZorAnalysisManager", u"", "End"},
    {"RynDisplayListsCmd", "HevKrAnalysisCommand", u"RynDisplayLists", "RynDisplayListsOperator", RynOperatorReuse::New, false, "RynDisplayListsDlg", -1, "ZorDisplayLists", u"", "End"},
    {"RynMaterialEditorCmd", "HevKrAnalysisCommand", u"RynMaterialEditor", "RynMaterialEditorOperator", RynOperatorReuse::New, false, "RynMaterialEditorDlg", -1, "ZorMaterialEditor", u"", "End"},
    {"RynCPlanesCmd", "HevKrAnalysisCommand", u"RynCPlanes", "RynCPlanesOperator", RynOperatorReuse::New, false, "RynCPlanesDlg", -1, "ZorCPlanes", u"", ""},
    {"RynViewsCmd", "HevKrAnalysisCommand", u"RynViews", "RynViewsOperator", RynOperatorReuse::New, false, "RynViewsDlg", -1, "ZorViews", u"", "End"},
    {"RynFillCmd", "HevKrCommand", u"RynFill", "RynFillOperator", RynOperatorReuse::Feature, false, "RynFillDlg", -1, "ZorFill", u"HevKrFill", "GetFeatureTypeNames"},
    {"RynProfileCmd", "HevKrCommand", u"RynXProfile", "RynProfileOperator", RynOperatorReuse::Feature, false, "RynProfileDlg", -1, "ZorProfile", u"HevKrProfile", "GetFeatureTypeNames"},
    {"RynCrvOffsetCmd", "HevKrCommand", u"RynXCrvOffset", "RynCrvOffsetOperator", RynOperatorReuse::Feature, false, "RynCrvOffsetDlg", -1, "ZorCrvOffset", u"HevKrCrvOffset", "GetFeatureTypeNames"},
    {"RynProjectionCmd", "HevKrCommand", u"RynProjection", "RynProjectionOperator", RynOperatorReuse::Feature, false, "RynProjectionDlg", -1, "ZorProjection", u"HevKrProjection", "GetFeatureTypeNames"},
    {"RynIntersectionCmd", "HevKrCommand", u"HevKrIntersection", "RynIntersectionOperator", RynOperatorReuse::Feature, false, "RynIntersectionDlg", -1, "ZorIntersection", u"HevKrIntersection", "GetFeatureTypeNames"},
    {"RynRulerCmd", "HevKrAnalysisCommand", u"RynRuler", "RynRulerOperator", RynOperatorReuse::New, false, "RynRulerDlg", -1, "HevKrEditRulerTool", u"", "End"},
    {"RynSurfaceCreationCmd", "HevKrCommand", u"RynSurfaceCreation", "RynSurfaceCreationOperator", RynOperatorReuse::Feature, true, "RynSurfaceCreationDlg", -1, "ZorSurfaceCreation", u"HevKrX4PtPatch", "GetFeatureTypeNames"},
    {"RynCurveCreationCmd", "HevKrCommand", u"RynCurveCreation", "RynCurveCreationOperator", RynOperatorReuse::Feature, true, "RynCurveCreationDlg", -1, "ZorCurveCreation", u"HevKrXCrvCreation", "GetFeatureTypeNames"},
    {"RynCurveCreationCvCmd", "HevKrCommand", u"RynCurveCreationCv", "RynCurveCreationOperator", RynOperatorReuse::Feature, true, "RynCurveCreationCvDlg", -1, "ZorCurveCreationCv", u"HevKrXCrvCreation", "GetFeatureTypeNames"},
    {"RynArcCreationCmd", "HevKrCommand", u"RynArcCreation", "RynArcCreationOperator", RynOperatorReuse::Feature, false, "RynArcCreationDlg", -1, "ZorArcCreation", u"HevKrXArcCreation", "GetFeatureTypeNames"},
    {"RynLineCreationCmd", "HevKrCommand", u"RynLineCreation", "RynLineCreationOperator", RynOperatorReuse::Feature, false, "RynLineCreationDlg", -1, "ZorLineCreation", u"HevKrXLineCreation", "GetFeatureTypeNames"},
    {"RynPointCreationCmd", "HevKrCommand", u"RynPointCreation", "RynPointCreationOperator", RynOperatorReuse::Feature, false, "RynPointCreationDlg", -1, "ZorPointCreation", u"HevKrXPointCreation", "GetFeatureTypeNames"},
    {"RynIntersectionPointCmd", "HevKrCommand", u"RynIntersectionPoint", "RynIntersectionPointOperator", RynOperatorReuse::Feature, false, "RynIntersectionPointDlg", -1, "ZorIntersectionPoint", u"HevKrIntersectionPoint", "GetFeatureTypeNames"},
    {"RynTrimCmd", "HevKrCommand", u"RynTrim", "RynTrimOperator", RynOperatorReuse::Feature, false, "RynTrimDlg", -1, "ZorTrim", u"HevKrTrim", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynTrimCrvCmd", "HevKrCommand", u"RynTrimCrv", "RynTrimCrvOperator", RynOperatorReuse::Feature, false, "RynTrimCrvDlg", -1, "ZorTrimCrv", u"HevKrTrimCrv", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynUntrimCmd", "HevKrCommand", u"RynUntrim", "RynUntrimOperator", RynOperatorReuse::New, true, "RynUntrimDlg", -1, "ZorUntrim", u"HevKrUntrim", "GetFeatureTypeNames"},
    {"RynJoinBaseCmd", "HevKrCommand", u"RynJoin", "RynJoinOperator", RynOperatorReuse::Feature, false, "", -1, "", u"HevKrJoin", "GetFeatureTypeNames, IsAnalysisCommand, RemovesInput, ReplaceInputObjects"},
    {"RynJoinCmd", "RynJoinBaseCmd", u"RynJoin", "", RynOperatorReuse::AsBase, false, "RynJoinDlg", -1, "ZorJoin", u"HevKrJoin", ""},
    {"RynJoinCurveCmd", "RynJoinBaseCmd", u"RynJoin", "", RynOperatorReuse::AsBase, false, "RynCurveJoinDlg", -1, "ZorCurveJoin", u"HevKrCurveJoin", ""},
    {"RynDisassembleCmd", "HevKrCommand", u"RynDisassemble", "RynDisassembleOperator", RynOperatorReuse::New, true, "RynDisassembleDlg", -1, "ZorDisassemble", u"HevKrDisassemble", "GetFeatureTypeNames"},
    {"RynTransformationCmd", "HevKrCommand", u"RynTransformation", "RynTransformationOperator", RynOperatorReuse::Feature, false, "RynTransformationDlg", -1, "ZorTransformation", u"HevKrTransformation", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynMorphingCmd", "HevKrCommand", u"RynMorphing", "RynMorphingOperator", RynOperatorReuse::Feature, false, "RynMorphingDlg", -1, "ZorMorphing", u"HevKrMorphing", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynDistanceCmd", "HevKrAnalysisCommand", u"RynDistance", "RynDistanceOperator", RynOperatorReuse::New, false, "RynDistanceDlg", -1, "ZorDistance", u"", "End"},
    {"RynPlaneCreationCmd", "HevKrCommand", u"RynPlaneCreation", "RynPlaneCreationOperator", RynOperatorReuse::Feature, true, "RynPlaneCreationDlg", -1, "ZorPlaneCreation", u"HevKrXPlane", "GetFeatureTypeNames"},
    {"RynBoundaryCmd", "HevKrCommand", u"RynBoundary", "RynBoundaryOperator", RynOperatorReuse::Feature, false, "RynBoundaryDlg", -1, "ZorBoundary", u"HevKrXBoundary", "GetFeatureTypeNames"},
    {"RynConvertCmd", "HevKrCommand", u"RynConvert", "RynConvertOperator", RynOperatorReuse::Feature, false, "RynConvertDlg", -1, "ZorConvert", u"HevKrConvert", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynOffsetCmd", "HevKrCommand", u"RynOffset", "RynOffsetOperator", RynOperatorReuse::Feature, false, "RynOffsetDlg", -1, "ZorOffset", u"HevKrOffset", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynExtrapolationCmd", "HevKrCommand", u"Extrapolation", "RynExtrapolationOperator", RynOperatorReuse::Feature, false, "RynExtrapolationDlg", -1, "ZorExtrapolation", u"HevKrXExtrapolation", "GetFeatureTypeNames, RemovesInput, ReplaceInputObjects"},
    {"RynIsoCurveCmd", "HevKrCommand", u"RynIsoCurve", "RynIsoCurveOperator", RynOperatorReuse::Feature, false, "RynIsoCurveDlg", -1, "ZorIsoCurve", u"HevKrIsoCurve", "GetFeatureTypeNames"},
    {"RynFilletCurveCmd", "HevKrCommand", u"RynFilletCurve", "RynFilletCurveOperator", RynOperatorReuse::Feature, false, "RynFilletCurveDlg", -1, "ZorFilletCurve", u"HevKrFilletCurve", "GetFeatureTypeNames"},
    {"RynImportEDFCmd", "HevKrCommand", u"RynImportEDF", "RynImportEDFOperator", RynOperatorReuse::Feature, true, "RynImportEDFDlg", -1, "ZorImportEDF", u"HevKrXImportEDF", "GetFeatureTypeNames"},
    {"RynExportEDFCmd", "HevKrCommand", u"RynExportEDF", "RynExportEDFOperator", RynOperatorReuse::Feature, true, "RynExportEDFDlg", -1, "ZorExportEDF", u"HevKrXExportEDF", "GetFeatureTypeNames"},
    };
    return rows;
}

// Built once and shared in the same way as the command table, with the same lifetime for row
// pointers. The key is the dialog class, which a command row gives in dialogDefinition, not its
// dialogName: "ZorFillet" finds nothing here, while "RynFilletDlg" does. Controllers and icons are
// not unique. RynJoinDlg and RynCurveJoinDlg both use RynUIJoinCtrl and differ in its argument,
// "0" or "1", and RynFillDlg shows the same icon file as RynSurfaceCreationDlg.
const std::vector<RynDialogDefinitionRow>& RynDialogDefinitionTable() {
    // The button value is a sum of the bits listed at RynDialogDefinitionRow. For example 0x67 is
    // 0x40 + 0x20 + 0x04 + 0x02 + 0x01: remove morphing, creation-mode switch, Apply, Cancel and
    // OK. 0xE7 adds 0x80 for the variants, and 0x10 alone leaves just Close. The last three values
    // describe a second dialog and are filled only for RynModelingCmdDlg; the other rows carry "",
    // 0, "". RynRulerDlg has no Qt dialog, so its icon is empty and its flags are 0, yet it still
    // names a controller.
    static const std::vector<RynDialogDefinitionRow> rows = {
    {"RynFeatureManagerDlg", "CmdDlgExplorer", "FeatureManager.svg", 0x10, "RynUIFeatureManagerCtrl", "", "", 0, ""},
    {"RynFilletDlg", "CmdDlgFillet", "Fillet.svg", 0xE7, "RynUIFilletCtrl", "type 0, edit flag", "", 0, ""},
    {"RynEdgeFilletDlg", "CmdDlgEdgeFillet", "EdgeFillet.svg", 0x67, "RynUIFilletCtrl", "type 1, edit flag", "", 0, ""},
    {"RynBlendDlg", "CmdDlgBlend", "Blend.svg", 0xE7, "RynUIBlendCtrl", "edit flag", "", 0, ""},
    {"RynBlendCrvDlg", "CmdDlgBlendCurve", "BlendCrv.svg", 0x67, "RynUIBlendCrvCtrl", "", "", 0, ""},
    {"RynFlangeDlg", "CmdDlgFlange", "Flange.svg", 0xE7, "RynUIFlangeCtrl", "edit flag", "", 0, ""},
    {"RynHighlightsDlg", "CmdDlgHighlights", "Highlights.svg", 0x07, "RynUIHighlightsCtrl", "", "", 0, ""},
    {"RynSectionDlg", "CmdDlgSection", "Section.svg", 0x07, "RynUISectionCtrl", "", "", 0, ""},
    {"RynDynSectionDlg", "CmdDlgDynSection", "DynSection.svg", 0x07, "RynUIDynSectionCtrl", "", "", 0, ""},
    {"RynDeviationDlg", "CmdDlgDeviation", "Deviation.svg", 0x07, "RynUIDeviationCtrl", "", "", 0, ""},
    {"RynCurvatureDlg", "CmdDlgCurvature", "Curvature.svg", 0x07, "RynUICurvatureCtrl", "", "", 0, ""},
    {"RynConnectCheckerDlg", "CmdDlgConnectChecker", "ConnectChecker.svg", 0x07, "RynUIConnectCheckerCtrl", "edit flag", "", 0, ""},
    {"RynTopologyDlg", "CmdDlgTopology", "Topology.svg", 0x05, "RynUITopologyCtrl", "", "", 0, ""},
    {"RynSplitlinesDlg", "CmdDlgSplitlines", "Splitlines.svg", 0x07, "RynUISplitlinesCtrl", "", "", 0, ""},
    {"RynInflectionsDlg", "CmdDlgInflections", "Inflections.svg", 0x07, "RynUIInflectionsCtrl", "", "", 0, ""},
    {"RynReflectionsDlg", "CmdDlgReflections", "Reflections.svg", 0x07, "RynUIReflectionsCtrl", "", "", 0, ""},
    {"RynModelingCmdDlg", "CmdDlgControlPoints", "Modeling.svg", 0x07, "RynUIModelingCmdCtrl", "type", "CmdDlgMatching", 0x87, "Matching.svg"},
    {"RynOptionsDlg", "ZorOptions", "Options.svg", 0x03, "RynUIOptionsCtrl", "", "", 0, ""},
    {"RynSymmetryDlg", "CmdDlgSymmetry", "Symmetry.svg", 0x67, "RynUISymmetryCtrl", "", "", 0, ""},
    {"RynAnalysisManagerDlg", "CmdDlgAnalysisManager", "AnalysisManager.svg", 0x10, "RynUIAnalysisManagerCtrl", "", "", 0, ""},
    {"RynDisplayListsDlg", "CmdDlgDisplayLists", "DisplayLists.svg", 0x10, "RynUIDisplayListsCtrl", "", "", 0, ""},
    {"RynMaterialEditorDlg", "CmdDlgMaterialEditor", "MaterialEditor.svg", 0x10, "RynUIMaterialEditorCtrl", "", "", 0, ""},
    {"RynCPlanesDlg", "CmdDlgCPlanesManager", "CPlanes.svg", 0x10, "RynUICPlanesCtrl", "", "", 0, ""},
    {"RynViewsDlg", "CmdDlgViews", "Views.svg", 0x10, "RynUIViewsCtrl", "", "", 0, ""},
    {"RynFillDlg", "CmdDlgFill", "SurfaceCreation.svg", 0x67, "RynUIFillCtrl", "edit flag", "", 0, ""},
    {"RynProfileDlg", "CmdDlgProfile", "Profile.svg", 0x67, "RynUIProfileCtrl", "", "", 0, ""},
    {"RynCrvOffsetDlg", "CmdDlgOffsetCurve", "CrvOffset.svg", 0x67, "RynUICrvOffsetCtrl", "", "", 0, ""},
    {"RynProjectionDlg", "CmdDlgProjection", "Projection.svg", 0x67, "RynUIProjectionCtrl", "", "", 0, ""},
    {"RynIntersectionDlg", "CmdDlgIntersection", "Intersection.svg", 0x67, "RynUIIntersectionCtrl", "", "", 0, ""},
    {"RynRulerDlg", "", "", 0, "RynUIRulerCtrl", "", "", 0, ""},
    {"RynSurfaceCreationDlg", "CmdDlgSurfaceCreation", "SurfaceCreation.svg", 0x03, "RynUISurfaceCreationCtrl", "", "", 0, ""},
    {"RynCurveCreationDlg", "CmdDlgCurveCreation", "CurveCreation.svg", 0x03, "RynUICurveCreationCtrl", "0", "", 0, ""},
    {"RynCurveCreationCvDlg", "CmdDlgCurveCreationCv", "CrvControlPointModeling.svg", 0x03, "RynUICurveCreationCtrl", "1", "", 0, ""},
    {"RynArcCreationDlg", "CmdDlgArcCreation", "CircleCreation.svg", 0x67, "RynUIArcCreationCtrl", "", "", 0, ""},
    {"RynLineCreationDlg", "CmdDlgLineCreation", "LineCreation.svg", 0x67, "RynUILineCreationCtrl", "", "", 0, ""},
    {"RynPointCreationDlg", "CmdDlgPointCreation", "PointCreation.svg", 0x67, "RynUIPointCreationCtrl", "", "", 0, ""},
    {"RynIntersectionPointDlg", "CmdDlgIntersectionPoint", "IntersectionPoint.svg", 0x67, "RynUIIntersectionPointCtrl", "", "", 0, ""},
    {"RynTrimDlg", "CmdDlgTrim", "Trim.svg", 0x67, "RynUITrimCtrl", "", "", 0, ""},
    {"RynTrimCrvDlg", "CmdDlgTrimCrv", "TrimCrv.svg", 0x67, "RynUITrimCrvCtrl", "", "", 0, ""},
    {"RynUntrimDlg", "CmdDlgUntrim", "Untrim.svg", 0x67, "RynUIUntrimCtrl", "", "", 0, ""},
    {"RynJoinDlg", "CmdDlgJoin", "Join.svg", 0x67, "RynUIJoinCtrl", "0", "", 0, ""},
    {"RynCurveJoinDlg", "CmdDlgJoinCurves", "CurveJoin.svg", 0x67, "RynUIJoinCtrl", "1", "", 0, ""},
    {"RynDisassembleDlg", "CmdDlgDisassemble", "Disassemble.svg", 0x03, "RynUIDisassembleCtrl", "", "", 0, ""},
    {"RynTransformationDlg", "CmdDlgTransformation", "Transformation.svg", 0x67, "RynUITransformationCtrl", "", "", 0, ""},
    {"RynMorphingDlg", "CmdDlgMorphing", "Morphing.svg", 0x67, "RynUIMorphingCtrl", "", "", 0, ""},
    {"RynDistanceDlg", "CmdDlgDistance", "Distance.svg", 0x01, "RynUIDistanceCtrl", "", "", 0, ""},
    {"RynPlaneCreationDlg", "CmdDlgPlaneCreation", "PlaneCreation.svg", 0x07, "RynUIPlaneCreationCtrl", "", "", 0, ""},
    {"RynBoundaryDlg", "CmdDlgBoundary", "Boundary.svg", 0x67, "RynUIBoundaryCtrl", "", "", 0, ""},
    {"RynConvertDlg", "CmdDlgConvert", "Convert.svg", 0x67, "RynUIConvertCtrl", "", "", 0, ""},
    {"RynOffsetDlg", "CmdDlgOffset", "Offset.svg", 0x67, "RynUIOffsetCtrl", "", "", 0, ""},
    {"RynExtrapolationDlg", "CmdDlgExtrapolation", "Extrapolation.svg", 0x67, "RynUIExtrapolationCtrl", "", "", 0, ""},
    {"RynIsoCurveDlg", "CmdDlgIsoCurve", "IsoCurve.svg", 0x67, "RynUIIsoCurveCtrl", "", "", 0, ""},
    {"RynFilletCurveDlg", "CmdDlgFilletCurve", "FilletCurve.svg", 0x67, "RynUIFilletCurveCtrl", "", "", 0, ""},
    {"RynImportEDFDlg", "CmdDlgImportEDF", "ImportEDF.svg", 0x03, "RynUIImportEDFCtrl", "", "", 0, ""},
    {"RynExportEDFDlg", "CmdDlgExportEDF", "ExportEDF.svg", 0x07, "RynUIExportEDFCtrl", "", "", 0, ""},
    };
    return rows;
}

// Walks the table in order and returns the first row with this exact, case-sensitive class name.
// Class names are unique in the table, so the order of rows does not affect the result. An empty
// name gives null, as no row has an empty className. So does a framework base: looking up the
// baseClass of RynBlendCmd, "HevKrCommand", finds no row, while "RynJoinBaseCmd" does. The table
// keeps ownership, so the caller must not delete the result.
const RynCommandClassRow* RynFindCommandClass(const std::string& className) {
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        // std::string compares its text with the characters behind the pointer, so a name built at
        // run time matches too; comparing two char pointers would test addresses only.
        if (className == row.className) {
            return &row;
        }
    }
    return nullptr;
}

// Takes the dialogDefinition of a command row as it stands. For a shared base that field is empty
// and the result is null, so callers going from command to dialog must check before they read the
// row. "RynModelingCmdDlg" gives one row for both of its commands; the command's dialogType is
// what tells them apart.
const RynDialogDefinitionRow* RynFindDialogDefinition(const std::string& className) {
    for (const RynDialogDefinitionRow& row : RynDialogDefinitionTable()) {
        if (className == row.className) {
            return &row;
        }
    }
    return nullptr;
}

// Finds the command from the dialog's side, for instance "ZorCurveJoin" gives the RynJoinCurveCmd
// row. It expects the bare dialog name: "ZorCurveJoinDlgWnd", the message table, matches nothing.
// The ruler is found under "HevKrEditRulerTool", which lacks the prefix the other names have. The
// non-empty dialog names are unique, so at most one row can match.
const RynCommandClassRow* RynFindCommandByDialogName(const std::string& dialogName) {
    // Shared bases store an empty dialog name. Without this test an empty argument would match the
    // first of them, RynFilletCmdBase, and the caller would get a command that has no dialog
    // instead of null.
    if (dialogName.empty()) {
        return nullptr;
    }
    for (const RynCommandClassRow& row : RynCommandClassTable()) {
        if (dialogName == row.dialogName) {
            return &row;
        }
    }
    return nullptr;
}

// Looks only at kBuiltCommands and never at the table, so true does not promise a row and a found
// row does not promise true. Unknown and empty names fall through to false, which lets callers
// pass unchecked text. Adding a row without adding its name above leaves the tool switched off.
bool RynIsCommandClassAvailable(const std::string& className) {
    for (const char* name : kBuiltCommands) {
        if (className == name) {
            return true;
        }
    }
    return false;
}

// Does the same for dialog classes, against kBuiltDialogs. The empty dialogDefinition of a shared
// base gives false, so a command can be available while its dialog definition is not:
// RynFilletCmdBase is such a case. Test the two separately.
bool RynIsDialogDefinitionAvailable(const std::string& className) {
    for (const char* name : kBuiltDialogs) {
        if (className == name) {
            return true;
        }
    }
    return false;
}

// Builds the name from the row's dialogName, so the row must hold a non-null string there.
// "ZorCPlanes" becomes "ZorCPlanesDlgWnd", the same text that RynCPlanesCmd writes out for its
// title and dialog; changing the rule here would not change it there.
std::string RynMessageTableOf(const RynCommandClassRow& row) {
    const std::string name(row.dialogName);
    // A shared base has no dialog name and must stay empty, or it would yield the bare suffix
    // "DlgWnd". The ruler is recognised by its class name, not by its dialog name, and gives
    // "HevKrEditRulerTool" unchanged; renaming that class in the table means changing it here as
    // well.
    if (name.empty() || std::strcmp(row.className, "RynRulerCmd") == 0) {
        return name;
    }
    return name + "DlgWnd";
}

// Turns the file name from a dialog row into a path in the Qt resource system, which the leading
// ":/" marks. "CPlanes.svg" gives ":/icons/commands/CPlanes.svg". Whether such a resource exists
// is not checked.
std::string RynIconPathOf(const char* icon) {
    // The null test has to come first, since the second test reads the first character. An empty
    // icon, as in the RynRulerDlg row, must give an empty string; otherwise the caller would
    // receive the bare folder path and take it for an icon.
    if (icon == nullptr || *icon == '\0') {
        return std::string();
    }
    // The prefix is made a std::string first because two char pointers can't be added with +.
    return std::string(":/icons/commands/") + icon;
}
