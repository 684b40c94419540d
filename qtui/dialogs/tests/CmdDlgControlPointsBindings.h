// The binding table of the control points dialog, written out by hand page
// by page: each name with the widget bound to it and what its binding needs
// of the name. The dialog's tests over written groups and over the real
// controller's group both check against it; the rows of the parts the
// dialog shares with the reduced and the matching dialogs serve their
// tables too.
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

// The rows of the "Control Points" page from the translation mode to the
// three ways to create, which the reduced dialog binds alike.
inline std::vector<Row> ControlPointsPageRows()
{
    using N = Need;
    return {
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
    };
}

// The matching rows the matching dialog binds alike but for the name of the
// angle's check button; the direction is not among them.
inline std::vector<Row> MatchingRows(const char* angleButton)
{
    using N = Need;
    return {
        {u"MatchSurfaceSelInfo", "selectionBoxMatchSurfaceSelInfo", N::Selection},
        {u"MatchReferenceSelInfo", "selectionBoxMatchReferenceSelInfo", N::Selection},
        {u"MatchToBasicSurface", "checkButtonMatchUntrimmed", N::Bool},
        {u"MatchPartly", "checkButtonMatchPartly", N::Bool},
        {u"MatchContinuity", "continuityButtonsMatch", N::Int},
        {u"MatchPlaneMatchingAngle", "spinBoxMatchPlaneMatchingAngle", N::Double},
        {u"MatchEdges", "checkButtonMatchEdges", N::Bool},
        {u"MatchExact", "checkButtonMatchExact", N::Bool},
        {u"MatchExactAlignment", "toolButtonMatchExactAlignment", N::Bool},
        {u"MatchBlendOption", "checkButtonMatchBlendOption", N::Bool},
        {u"MatchPlaneMatching", angleButton, N::Bool},
        {u"MatchCombDisplay", "toolButtonMatchCombDisplay", N::Bool},
        {u"DynamicMatching", "toolButtonMatchDynamic", N::Bool},
        {u"MatchInside", "checkButtonMatchInside", N::Bool},
        {u"MatchInsideTrim", "switchButtonInsideTrim", N::Int},
        {u"MatchExactLength", "comboBoxMatchExactLength", N::Int},
        {u"MatchBlendOptionFix", "comboBoxMatchBlendOptionFix", N::Int},
    };
}

// The rows of the "Options" page's options and smoothing tools, which the
// reduced dialog binds alike.
inline std::vector<Row> OptionsRows()
{
    using N = Need;
    return {
        {u"MeshOrderVisible", "checkButtonMeshOrderVisible", N::Bool},
        {u"ExtrapolVisible", "checkButtonExtrapolVisible", N::Bool},
        {u"PreHighlight", "checkButtonPreHighlight", N::Bool},
        {u"LocSecurityCheck", "checkButtonLocSecurityCheck", N::Bool},
        {u"EdgeModeling", "checkButtonEdgeModeling", N::Bool},
        {u"NurbsBezierModelling", "checkButtonNurbsBezierModelling", N::Bool},
        {u"RunMorphing", "checkButtonRunMorphing", N::Bool},
        {u"OvercrowningValue", "spinBoxOvercrownValue", N::Double},
        {u"OvercrowningType", "comboBoxOvercrownType", N::Int},
        {u"MeshEdgeCondition", "continuityButtonsMeshEdgeCondition", N::Int},
        {u"ExtrapolMode", "comboBoxExtrapolMode", N::Int},
        {u"DisplaySmoothTools", "toolButtonDisplaySmoothToolsPtSmooth", N::Int},
    };
}

inline const std::vector<Row>& Rows()
{
    using N = Need;
    static const std::vector<Row> rows = [] {
        std::vector<Row> made = {
            {u"ModelingCmdTabPage", "tabWidget", N::Int},
            {u"SelectedDatums", "selectionBoxSelectedDatums", N::Selection},
            {u"SymmetryPlane", "selectionBoxSymmetryPlane", N::Selection},
            {u"SelectRegion", "toolButtonSelectRegion", N::Bool},
            {u"MeshCoorModeDlg", "toolButtonViewCoordinates", N::Int},
            {u"MeshModeAlongDlg", "comboBoxMeshModeAlong", N::Int},
            {u"MeshModeAcross", "comboBoxMeshModeAcross", N::Int},
        };
        const auto append = [&made](const std::vector<Row>& more) { made.insert(made.end(), more.begin(), more.end()); };
        append(ControlPointsPageRows());
        made.push_back({u"SplitToggle", "toolButtonSplitToggle", N::Int});
        append(MatchingRows("checkButtonMatchPlaneMatching"));
        append({
            {u"Direction", "selectionBoxInside", N::Direction},
            {u"MatchNameList", "listViewMatchName", N::TextList},
            {u"ExplicitMatching", "listViewMatchName", N::Int},
            {u"MatchAssociative", "checkButtonMatchAssociative", N::Bool},
            {u"MatchBiDirectional", "checkButtonMatchBidirectional", N::Bool},
            {u"MatchCreationToggle", "toolButtonMatchCreationToggle", N::Bool},
            {u"MatchRepeatToggle", "toolButtonMatchRepeatToggle", N::Bool},
            {u"GetMatchings", "toolButtonGetMatchings", N::Bool},
            {u"MatchDeleteToggle", "toolButtonMatchDeleteToggle", N::Bool},
            {u"MatchInsideExtrapol", "toolButtonMatchInsideExtrapol", N::Int},
            {u"MatchResultDeviation", nullptr, N::Double},
            {u"MatchResultNormalDeviation", nullptr, N::Double},
            {u"MatchResultCurvatureDeviation", nullptr, N::Double},
            {u"MatchResultG3Deviation", nullptr, N::Double},
            {u"DisplayDeviation", "checkButtonDeviation", N::Bool},
        });
        append(OptionsRows());
        made.push_back({u"SplitToggle", "toolButtonSplitToggle2", N::Int});
        return made;
    }();
    return rows;
}

}  // namespace CmdDlgControlPointsTable
