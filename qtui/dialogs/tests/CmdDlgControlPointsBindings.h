// The binding table of the control points dialog, written out by hand in
// the order of its bindings: each name with the widget bound to it and what
// its binding needs of the name. The dialog's tests over written groups and
// over the real controller's group both check against it.
#pragma once

#include <vector>

namespace CmdDlgControlPointsTable {

// A selection input, a value of a kind, the list of matching names (texts),
// or a direction (a geometric value with its "GeoCtl" group and "_Sel"
// input).
enum class Need { Selection, Bool, Int, Double, TextList, Direction };

struct Row {
    const char16_t* name;
    const char* widget;  // null: a label the form makes at binding time
    Need need;
};

inline const std::vector<Row>& Rows()
{
    using N = Need;
    static const std::vector<Row> rows = {
        {u"ModelingCmdTabPage", "tabWidget", N::Int},
        {u"SelectedDatums", "selectionBoxSelectedDatums", N::Selection},
        {u"SymmetryPlane", "selectionBoxSymmetryPlane", N::Selection},
        {u"SelectRegion", "toolButtonSelectRegion", N::Bool},
        {u"MeshCoorModeDlg", "toolButtonViewCoordinates", N::Int},
        {u"MeshModeAlongDlg", "comboBoxMeshModeAlong", N::Int},
        {u"MeshModeAcross", "comboBoxMeshModeAcross", N::Int},
        {u"MeshTranslationMode", "comboBoxMeshTranslationMode", N::Int},
        {u"MeshStaticVal", "doubleSpinBoxMeshStaticVal", N::Double},
        {u"MeshAttenuationVal", "doubleSpinBoxMeshAttenuationVal", N::Double},
        {u"StaticInvert", "toolButtonStaticInvert", N::Bool},
        {u"MeshAttenuation", "checkButtonMeshAttenuation", N::Bool},
        {u"MeshSymmetry", "checkButtonMeshSymmetry", N::Bool},
        {u"MeshAlignOptionIntersect", "toolButtonMeshAlignOptionIntersect", N::Bool},
        {u"CtrlPtMeshGlobal", "checkButtonCtrlPtMeshGlobal", N::Bool},
        {u"Mirror", "toolButtonMirror", N::Bool},
        {u"MeshSymmetryPlaneXYZ", "comboBoxMeshSymmetryPlaneXYZ", N::Int},
        {u"MeshAlignMode", "comboBoxMeshAlignMode", N::Int},
        {u"Create4PtPatch", "toolButtonCreate4PtPatch", N::Int},
        {u"SplitToggle", "toolButtonSplitToggle", N::Int},
        {u"MatchSurfaceSelInfo", "selectionBoxMatchSurfaceSelInfo", N::Selection},
        {u"MatchReferenceSelInfo", "selectionBoxMatchReferenceSelInfo", N::Selection},
        {u"MatchNameList", "listViewMatchName", N::TextList},
        {u"ExplicitMatching", "listViewMatchName", N::Int},
        {u"MatchAssociative", "checkButtonMatchAssociative", N::Bool},
        {u"MatchBiDirectional", "checkButtonMatchBidirectional", N::Bool},
        {u"MatchToBasicSurface", "checkButtonMatchUntrimmed", N::Bool},
        {u"MatchPartly", "checkButtonMatchPartly", N::Bool},
        {u"MatchCreationToggle", "toolButtonMatchCreationToggle", N::Bool},
        {u"MatchRepeatToggle", "toolButtonMatchRepeatToggle", N::Bool},
        {u"GetMatchings", "toolButtonGetMatchings", N::Bool},
        {u"MatchDeleteToggle", "toolButtonMatchDeleteToggle", N::Bool},
        {u"MatchContinuity", "continuityButtonsMatch", N::Int},
        {u"MatchPlaneMatchingAngle", "spinBoxMatchPlaneMatchingAngle", N::Double},
        {u"MatchEdges", "checkButtonMatchEdges", N::Bool},
        {u"MatchExact", "checkButtonMatchExact", N::Bool},
        {u"MatchExactAlignment", "toolButtonMatchExactAlignment", N::Bool},
        {u"MatchBlendOption", "checkButtonMatchBlendOption", N::Bool},
        {u"MatchPlaneMatching", "checkButtonMatchPlaneMatching", N::Bool},
        {u"MatchCombDisplay", "toolButtonMatchCombDisplay", N::Bool},
        {u"DynamicMatching", "toolButtonMatchDynamic", N::Bool},
        {u"MatchInside", "checkButtonMatchInside", N::Bool},
        {u"MatchInsideExtrapol", "toolButtonMatchInsideExtrapol", N::Int},
        {u"MatchInsideTrim", "switchButtonInsideTrim", N::Int},
        {u"Direction", "selectionBoxInside", N::Direction},
        {u"MatchExactLength", "comboBoxMatchExactLength", N::Int},
        {u"MatchBlendOptionFix", "comboBoxMatchBlendOptionFix", N::Int},
        {u"MatchResultDeviation", nullptr, N::Double},
        {u"MatchResultNormalDeviation", nullptr, N::Double},
        {u"MatchResultCurvatureDeviation", nullptr, N::Double},
        {u"MatchResultG3Deviation", nullptr, N::Double},
        {u"MeshOrderVisible", "checkButtonMeshOrderVisible", N::Bool},
        {u"ExtrapolVisible", "checkButtonExtrapolVisible", N::Bool},
        {u"PreHighlight", "checkButtonPreHighlight", N::Bool},
        {u"LocSecurityCheck", "checkButtonLocSecurityCheck", N::Bool},
        {u"DisplayDeviation", "checkButtonDeviation", N::Bool},
        {u"EdgeModeling", "checkButtonEdgeModeling", N::Bool},
        {u"NurbsBezierModelling", "checkButtonNurbsBezierModelling", N::Bool},
        {u"RunMorphing", "checkButtonRunMorphing", N::Bool},
        {u"OvercrowningValue", "spinBoxOvercrownValue", N::Double},
        {u"OvercrowningType", "comboBoxOvercrownType", N::Int},
        {u"MeshEdgeCondition", "continuityButtonsMeshEdgeCondition", N::Int},
        {u"ExtrapolMode", "comboBoxExtrapolMode", N::Int},
        {u"DisplaySmoothTools", "toolButtonDisplaySmoothToolsPtSmooth", N::Int},
        {u"SplitToggle", "toolButtonSplitToggle2", N::Int},
    };
    return rows;
}

}  // namespace CmdDlgControlPointsTable
