// The configuration vocabulary: every key of the options tree, in the order
// in which the tree holds it, with its kind, its initial value and whether it
// keeps that value as its stored default. Settings files, dialogs and
// name-bound parameters use these keys as they stand.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrGlobalOptions.h"

namespace {

enum class RowKind {
    Group,       // starts a group (a sub-list of the root); the rows after it belong to it
    Bool,        // kind 0
    Int,         // kind 1
    Double,      // kind 3
    WideText,    // kind 4, starts empty
    Text,        // kind 40, starts empty
    BoolList,    // kind 18, held as ints 0 and 1
    IntList,     // kind 19; a colour is red, green, blue
    DoubleList,  // kind 20
    StringList,  // kind 23
    Kind10,      // kinds 10 and 14 keep their kind's initial state
    Kind14
};

struct OptionRow {
    RowKind kind;
    const char* key;
    double number = 0.0;  // bool, int and double initial values
    bool storedDefault = false;
    std::vector<int> ints = {};
    std::vector<double> doubles = {};
    std::vector<std::string> strings = {};
};

constexpr RowKind Group = RowKind::Group;
constexpr RowKind Bool = RowKind::Bool;
constexpr RowKind Int = RowKind::Int;
constexpr RowKind Double = RowKind::Double;
constexpr RowKind WideText = RowKind::WideText;
constexpr RowKind Text = RowKind::Text;
constexpr RowKind BoolList = RowKind::BoolList;
constexpr RowKind IntList = RowKind::IntList;
constexpr RowKind DoubleList = RowKind::DoubleList;
constexpr RowKind StringList = RowKind::StringList;
constexpr RowKind Kind10 = RowKind::Kind10;
constexpr RowKind Kind14 = RowKind::Kind14;
constexpr bool Yes = true;
constexpr bool No = false;

// The keyboard command lists have one entry per key number of the host key
// handler: 0-11 F1-F12, 12-23 Q W E R T Z U I O P OEM_1 OEM_PLUS, 24-36
// A S D F G H J K L OEM_3 OEM_7 OEM_2 OEM_102, 37-46 Y X C V B N M
// OEM_COMMA OEM_PERIOD OEM_MINUS, 47-56 the keypad digits 0-9. An empty
// entry binds nothing.
constexpr int kKeyNumbers = 57;

std::vector<std::string> KeyCommands(std::initializer_list<std::pair<int, const char*>> bound) {
    std::vector<std::string> commands(kKeyNumbers);
    for (const auto& entry : bound) {
        commands[entry.first] = entry.second;
    }
    return commands;
}

// The quick-select command lists start as eight zeros.
std::vector<int> EightZeros() {
    return std::vector<int>(8, 0);
}

const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> rows = {
        // Keys of the root list itself.
        {Bool, "ClassAWorkbench", false, No},
        {Bool, "InitFaceFeatures", false, No},
        {Bool, "UpdateFaceFeatures", false, No},
        {Double, "Width", 1.0, Yes},
        {Double, "PointTolerance", 0.001, Yes},
        {Double, "NewNormalTolerance", 0.0017453292519943296, Yes},  // 0.1 degree in radians
        {Double, "PointContTolerance", 0.01, No},
        {Double, "TangentContTolerance", 0.1, No},
        {Double, "CurvatureContTolerance", 1.0, Yes},
        {Double, "G3ContTolerance", 0.017453292519943295, Yes},  // 1 degree in radians
        {Double, "PointToleranceWeak", 0.01, No},
        {Double, "TangentToleranceWeak", 0.1, No},
        {Double, "CurvatureToleranceWeak", 0.1, No},
        {Double, "G3ToleranceWeak", 0.1, No},
        {Int, "SegmentationMode", 0, No},
        {Bool, "BezierOption", false, No},
        {Int, "UpdateLevel", 0, No},
        {Bool, "QuickApply", false, No},
        {Int, "QuickApplyMode", 0, No},
        {WideText, "QuickSelectRepeatCmd", 0, No},
        {Bool, "HDMaxSizeOption", false, No},
        {Double, "HDMaxSize", 1.0, No},
        {Int, "ButtonActionMethod", 1, No},
        {Bool, "DialogClose", true, No},
        {Bool, "CloseManagerOnFeatureEdit", true, No},
        {Bool, "CursorContext", true, No},
        {Int, "CursorContextMode", 0, No},
        {Bool, "CursorCrosshairs", false, No},
        {Bool, "SkipWarnings", false, No},
        {Bool, "SkipWarningsActive", false, No},
        {Bool, "DesignFeatureEnabled", false, No},
        {Int, "ModellingCreationApplied", 0, No},
        {Bool, "GlobSecurityCheck", false, No},
        {Int, "CompassEditType", 0, No},
        {Text, "OrvaneUiGeometry", 0, No},
        {Bool, "Fading", false, Yes},
        {Double, "FadingMinimum", 0.2, Yes},
        {Double, "GumballSize", 25.0, Yes},
        {Bool, "AllApply", false, Yes},
        {Bool, "DynamicNavigation", false, Yes},
        {Double, "DynamicNavigationMin", 0.1, Yes},
        {Double, "DynamicNavigationMax", 2.0, Yes},
        {Double, "DynamicNavigationRange", 20.0, Yes},

        {Group, "QuickAnalysis"},
        {Bool, "QuickGlobalSwitch", false, No},
        {Bool, "QuickConfigurationSwitch", false, No},
        {Bool, "QuickResetAllFlags", false, No},
        {Bool, "QuickConnectSwitch", false, No},
        {Bool, "QuickConnectGlobalSwitch", false, No},
        {Bool, "QuickConnectG0Switch", false, No},
        {IntList, "QuickConnectPointColor", 0, Yes, {255, 0, 0}},
        {Double, "QuickConnectPointTolerance", 0.01, No},
        {Bool, "QuickConnectG1Switch", false, No},
        {IntList, "QuickConnectNormalColor", 0, Yes, {255, 255, 0}},
        {Double, "QuickConnectNormalTolerance", 0.008726646259971648, No},  // 0.5 degree in radians
        {Bool, "QuickConnectG2Switch", false, No},
        {IntList, "QuickConnectCurvatureColor", 0, Yes, {0, 0, 255}},
        {Double, "QuickConnectCurvatureTolerance", 0.1, No},
        {Double, "QuickConnectCurvatureNullValue", 1e-06, No},
        {Bool, "QuickConnectCurvatureAbsolute", false, No},
        {Bool, "QuickConnectG3Switch", false, No},
        {IntList, "QuickConnectG3Color", 0, Yes, {0, 255, 255}},
        {Double, "QuickConnectG3Tolerance", 0.0017453292519943296, No},  // 0.1 degree in radians
        {Bool, "QuickConnectTrimmedRefSwitch", false, No},
        {Bool, "QuickConnectUseNeighboursSwitch", false, No},
        {Int, "QuickConnectDiscretize", 45, No},
        {Int, "QuickConnectToleranceSource", 0, No},
        {Bool, "QuickConnectWarningSwitch", false, No},
        {Double, "QuickConnectWarningLevel", 50.0, No},
        {Double, "QuickConnectMaximumGap", 1.0, No},
        {Bool, "QuickConnectGraphicSwitch", false, No},
        {Bool, "QuickConnectDataSwitch", true, No},
        {Int, "QuickConnectDataOptions", 1, No},
        {Bool, "QuickConnectMinimumSwitch", true, No},
        {Bool, "QuickConnectCombSwitch", true, No},
        {Double, "QuickConnectCombScaling", 100.0, No},
        {Bool, "QuickConnectAutoScale", false, No},
        {Bool, "QuickControlPointLocalSwitch", false, No},
        {Bool, "QuickControlPointAngleSwitch", false, No},
        {Double, "QuickControlPointAngleTolerance", 0.017453292519943295, No},  // 1 degree in radians
        {Bool, "QuickControlPointTwistSwitch", false, No},
        {Double, "QuickControlPointTwistTolerance", 1.0, No},
        {Bool, "QuickControlPointDistanceSwitch", false, No},
        {Bool, "QuickControlPointCrossAngleSwitch", false, No},
        {Int, "QuickControlPointNumericalDisplay", 0, No},
        {Int, "QuickControlPointMeshLines", 1, No},
        {Bool, "QuickControlPointAngleDiagram", false, No},
        {Bool, "QuickDistanceLocalSwitch", false, No},
        {Bool, "QuickGeoInfoLocalSwitch", false, No},
        {Bool, "QuickConnectLocalSwitch", false, No},
        {Bool, "QuickConnectLocalG0", false, No},
        {Bool, "QuickConnectLocalG1", false, No},
        {Bool, "QuickConnectLocalG2", false, No},
        {Bool, "QuickConnectLocalG3", false, No},
        {Bool, "QuickConnectLocalCombSwitch", false, No},
        {Bool, "QuickConnectLocalDataSwitch", false, No},
        {Bool, "QuickControlPointGlobalSwitch", false, No},
        {Bool, "QuickOnlyOnActiveCommand", false, No},
        {Bool, "QuickClearSelection", false, No},
        {Int, "QuickSelectionType", -1, No},
        {Bool, "QuickSelAllVisible", false, No},
        {Bool, "QuickSelRemoveAll", false, No},
        {Bool, "QuickControlPointSwitch", false, No},
        {Bool, "QuickControlPointMeshSwitch", true, No},
        {Bool, "QuickControlPointSegmentationSwitch", false, No},
        {Bool, "QuickControlPointIsoLinesSwitch", false, No},
        {IntList, "QuickControlPointSegmentColor", 0, Yes, {192, 192, 192}},
        {Int, "QuickControlPointNumIsos", 0, No},
        {Int, "QuickControlPointIsoType", 0, No},
        {IntList, "QuickControlPointSegmentationColor", 0, Yes, {255, 255, 0}},
        {IntList, "QuickControlPointPointColor", 0, Yes, {255, 128, 0}},
        {Int, "QuickControlPointLineWidth", 1, No},
        {Bool, "QuickControlPointTrimmedRefSwitch", false, No},
        {Bool, "QuickControlPointPropertiesSwitch", false, No},
        {Kind10, "QuickControlPointTool", 0, No},
        {Bool, "QuickDistanceSwitch", false, No},
        {IntList, "QuickDistanceColor", 0, Yes, {0, 0, 255}},
        {Double, "QuickDistanceColorLimit1", 0.01, No},
        {Double, "QuickDistanceColorLimit2", 0.5, No},
        {Bool, "QuickDistanceGraphicSwitch", false, No},
        {Bool, "QuickDistanceMaximumSwitch", true, No},
        {Bool, "QuickDistanceDynamicSwitch", true, No},
        {Int, "QuickDistanceDiscretize", 10, No},
        {Bool, "QuickCurvatureSwitch", false, No},
        {Bool, "QuickCurvatureLocalSwitch", false, No},
        {Int, "QuickIsolinesLocalSwitch", 0, No},
        {Int, "QuickSectionsLocalSwitch", 0, No},
        {DoubleList, "QuickSectionsLocalPlane", 0, Yes, {}, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}},
        {Bool, "QuickCurvatureSpikesSwitch", true, No},
        {Bool, "QuickCurvatureDiagramSwitch", false, No},
        {Bool, "QuickCurvatureExtremesSwitch", false, No},
        {Int, "QuickCurvatureExtremesType", 0, No},
        {Int, "QuickCurvatureDiscretize", 100, No},
        {Double, "QuickCurvatureScale", 10000.0, No},
        {Bool, "QuickCurvatureAutoScale", true, No},
        {Int, "QuickCurvatureIsolinesType", 1, No},
        {Int, "QuickCurvatureIsolines", 3, No},
        {Int, "QuickCurvatureSectionsType", 0, No},
        {Int, "QuickCurvatureSections", 3, No},
        {Kind10, "QuickCurvatureTool", 0, No},
        {Bool, "QuickGeoInfoGlobalSwitch", false, No},
        {Bool, "QuickGeoInfoSwitch", false, No},
        {Bool, "QuickGeoInfoSegmentAndOrderSwitch", true, No},
        {Bool, "QuickGeoInfoFaceInfoSwitch", true, No},
        {Bool, "QuickGeoInfoPCurveInfoSwitch", true, No},
        {Bool, "QuickGeoInfoOtherInfoSwitch", true, No},
        {IntList, "QuickGeoInfoBezierColor", 0, Yes, {0, 255, 0}},
        {IntList, "QuickGeoInfoNurbsColor", 0, Yes, {0, 0, 255}},
        {IntList, "QuickGeoInfoOtherColor", 0, Yes, {128, 128, 128}},
        {IntList, "QuickGeoInfoFaceColor", 0, Yes, {255, 0, 0}},
        {IntList, "QuickGeoInfoPCurveColor", 0, Yes, {255, 255, 0}},
        {Bool, "QuickGeoInfoTrimmedRefSwitch", false, No},
        {Bool, "QuickGeoInfoNormalsSwitch", false, No},
        {IntList, "QuickGeoInfoNormalsColor", 0, Yes, {224, 224, 224}},
        {Bool, "QuickHighlightsSwitch", false, No},
        {Kind14, "QuickHighlightsDirection", 0, No},
        {Bool, "QuickHighlightsNewTexture", false, No},
        {Bool, "QuickHighlightsSubdivide", false, No},
        {Bool, "QuickHighlightsPlusRed", false, No},
        {Bool, "QuickHighlightsRainbowColors", false, No},
        {Bool, "QuickHighlightsTunnelMode", false, No},
        {Double, "QuickHighlightsDensity", 50.0, No},
        {Double, "QuickHighlightsWidth", 50.0, No},
        {Double, "QuickHighlightsSharpness", 100.0, No},
        {Double, "QuickHighlightsMaterialMix", 0.0, No},
        {Double, "QuickHighlightsRainbowDensity", 10.0, No},
        {Double, "QuickHighlightsTunnelRadius", 3000.0, No},
        {Int, "QuickHighlightsIntDensity", 50, No},
        {Int, "QuickHighlightsIntWidth", 50, No},
        {Int, "QuickHighlightsIntSharpness", 100, No},
        {Int, "QuickHighlightsIntMaterialMix", 0, No},
        {Int, "QuickHighlightsIntRainbowDensity", 10, No},
        {Bool, "QuickHighlightsPrecise", false, No},
        {Bool, "QuickHighlightsGrid", false, No},
        {Bool, "QuickHighlightsAngleDistribution", false, No},
        {Bool, "QuickHighlightsViewDependent", false, No},

        {Group, "CreateDatum"},
        {Bool, "UpdateAll", false, Yes},
        {Bool, "UpdateAutomatic", true, Yes},
        {Bool, "DynamicUpdate", true, Yes},
        {Bool, "UpdateAlert", true, Yes},
        {Int, "AlertMode", 1, Yes},
        {Bool, "DisassembleDatum", true, Yes},
        {Bool, "CreateBezier", false, Yes},
        {Int, "CreateBezierMode", 0, No},
        {Int, "CreateBezierOrder", 6, No},
        {Bool, "KeepNameInDatum", false, No},
        {Bool, "DialogPrototype", false, No},
        {Bool, "CreateModellingFeature", false, No},
        {Bool, "HevKrXModeling", false, No},
        {Bool, "HevKrXSymmetry", true, No},
        {Bool, "HevKrXBlend", true, No},
        {Bool, "HevKrXIsoline", false, No},
        {Bool, "HevKrXSmoothing", false, No},
        {Bool, "HevKrXSmoothCrv", false, No},
        {Bool, "HevKrXAnaCrv", false, No},
        {Bool, "HevKrTopIsoCrv", false, No},
        {Bool, "HevKrXHFill", true, No},
        {Bool, "HevKrXAdapter", false, No},
        {Bool, "HevKrMorphing", true, No},
        {Bool, "HevKrXRPatch", false, No},
        {Bool, "HevKrXExtrapolation", false, No},
        {Bool, "HevKrIntersection", true, No},
        {Bool, "HevKrXProjection", true, No},
        {Bool, "RynXCrvOffset", true, No},
        {Bool, "HevKrXDesign", false, No},
        {Bool, "HevKrXEdgeFillet", false, No},
        {Bool, "HevKrXFillet", true, No},
        {Bool, "HevKrFlange", true, No},
        {Bool, "HevKrFlangeNew", true, No},
        {Bool, "HevKrAdapter", true, No},
        {Bool, "HevKrXProfile", true, No},
        {Bool, "RynXHelix", false, No},
        {Bool, "HevKrXSrfFromCurves", false, No},
        {Bool, "HevKrX4PtPatch", false, No},
        {Bool, "HevKrIsoCurve", true, No},
        {Bool, "HevKrXBlendCrv", true, No},
        {Bool, "HevKrFilletCurve", true, No},
        {Bool, "HevKrIntersectionPint", true, No},
        {Bool, "HevKrCrvDesign", false, No},
        {Bool, "HevKrXCrvCreation", false, No},
        {Bool, "HevKrXTrim", true, No},
        {Bool, "HevKrXDesignUntrim", false, No},
        {Bool, "HevKrX2DCurve", false, No},
        {Bool, "RynXResize", false, No},
        {Bool, "RynXOffset", false, No},
        {Int, "HevKrFeatureCreationMode", 0, No},
        {Bool, "MultipleSelection", true, Yes},

        {Group, "UI3DToolConfig"},
        {Bool, "ControlPointFeature", false, No},
        {Bool, "CrvControlPointFeature", false, No},
        {Bool, "MatchingFeature", false, No},
        {Bool, "UI3DIndividualToolColor", false, No},
        {IntList, "UI3DToolColor", 0, Yes, {220, 220, 220}},
        {Bool, "UI3DIndividualMeshColor", false, No},
        {Bool, "ShowModelling", false, No},
        {IntList, "UI3DRulerColor", 0, Yes, {255, 255, 255}},
        {Int, "UI3DToolCursorType", 1, No},
        {Double, "UI3DMeshPointRadius", 25.0, No},

        {Group, "QuickSelect"},
        {BoolList, "QuickSelectOptions", 0, No, {0}},
        {IntList, "QuickSelectParameters", 0, Yes, {6, 2, 1}},
        {Bool, "QuickSelectAutoExit", true, No},
        {Int, "QuickSelectContextID", -1, No},
        {IntList, "QuickSelectEngineeringCommands", 0, Yes, EightZeros()},
        {IntList, "QuickSelectEngineeringCommands2", 0, Yes, EightZeros()},
        {IntList, "QuickSelectEngineeringCommands3", 0, Yes, EightZeros()},
        {IntList, "QuickSelectShapeDesignCommands", 0, Yes, EightZeros()},
        {IntList, "QuickSelectShapeDesignCommands2", 0, Yes, EightZeros()},
        {IntList, "QuickSelectShapeDesignCommands3", 0, Yes, EightZeros()},
        {IntList, "QuickSelectAnalysisCommands", 0, Yes, EightZeros()},
        {IntList, "QuickSelectAnalysisCommands2", 0, Yes, EightZeros()},
        {IntList, "QuickSelectAnalysisCommands3", 0, Yes, EightZeros()},
        {IntList, "QuickSelectViewCommands", 0, Yes, EightZeros()},

        {Group, "FunctionKey"},
        {StringList, "KeyboardCommandsModifierNone", 0, Yes, {}, {},
         KeyCommands({{0, "help/orvaneHelpWindow"},  // F1
                      {1, "view/zoomExtents"},  // F2
                      {5, "view/symmetry/deactivate"},  // F6
                      {6, "view/symmetry/mirrored"},  // F7
                      {7, "view/symmetry/both"}})},  // F8
        {StringList, "KeyboardCommandsModifierCtrl", 0, Yes, {}, {},
         KeyCommands({{17, "document/undo"},  // Z
                      {20, "document/open"},  // O
                      {21, "document/print"},  // P
                      {24, "selection/All"},  // A
                      {25, "document/save"},  // S
                      {29, "view/hideObjects"},  // H
                      {37, "document/redo"},  // Y
                      {38, "document/cut"},  // X
                      {39, "document/copy"},  // C
                      {40, "document/paste"},  // V
                      {42, "document/new"},  // N
                      {43, "view/MaxViewport"}})},  // M
        {StringList, "KeyboardCommandsModifierShiftCtrl", 0, Yes, {}, {}, KeyCommands({})},

        {Group, "Debug"},
        {Int, "MaxMemcheckSize", 500000, No},
        {Text, "TestFilesDirectory", 0, No},
        {Bool, "ReadWriteSettings", true, No},

        {Group, "RadialMenu"},
        {Bool, "RadialMenuOnFly", true, No},
        {Double, "RadialMenuDrawDelay", 2.0, Yes},
        {Bool, "RadialMenuStartHidden", false, Yes},
        {StringList, "RadialMenuCommands1", 0, Yes, {}, {},
         {"zorCmd/surfaces/Modeling",
          "zorCmd/surfaces/Matching",
          "zorCmd/surfaces/Blend",
          "zorCmd/surfaces/Flange",
          "zorCmd/surfaces/Fillet",
          "zorCmd/surfaces/Profile",
          "zorCmd/surfaces/Fill",
          "zorCmd/surfaces/Trim"}},
        {StringList, "RadialMenuCommands2", 0, Yes, {}, {},
         {"zorCmd/analyses/AnalysisManager",
          "zorCmd/analyses/Highlights",
          "zorCmd/analyses/Section",
          "zorCmd/analyses/DynSection",
          "zorCmd/analyses/Curvature",
          "zorCmd/analyses/Deviation",
          "zorCmd/analyses/Distance",
          "zorCmd/analyses/Ruler"}},
        {StringList, "RadialMenuCommands3", 0, Yes, {}, {},
         {"zorCmd/tools/FeatureManager",
          "zorCmd/tools/EditCurve",
          "zorCmd/tools/Selection",
          "zorCmd/tools/LineCreation",
          "zorCmd/tools/PlaneCreation",
          "zorCmd/tools/CPlanes",
          "zorCmd/tools/MaterialEditor",
          "zorCmd/other/Options"}},

        {Group, "CadSystemUiBehavior"},
        {Bool, "CadSystemUiEnableDisplayOptions", false, No},
        {Bool, "CadSystemUiEnable3DViewManipulator", false, No},
        {Bool, "CadSystemUiEnableEditFeatureDoubleClick", false, No},
        {Bool, "CadSystemUiEnableRadialMenu", false, No},
        {Bool, "CadSystemUiEnableContextMenuExtention", false, No},
        {Bool, "CadSystemUiEnableAll", false, No},

        {Group, "UIColors"},
        {IntList, "GlobalColorBackgroundWireFrame", 0, Yes, {60, 60, 60}},
        {IntList, "GlobalColorBackgroundShading", 0, Yes, {60, 60, 60}},
        {IntList, "GlobalColorControlPoints", 0, Yes, {220, 220, 220}},

        {Group, "SelectionColors"},
        {IntList, "GlobalColorInput", 0, Yes, {255, 255, 0}},
        {IntList, "GlobalColor2ndInput", 0, Yes, {255, 255, 255}},
        {IntList, "GlobalColor3rdInput", 0, Yes, {200, 200, 200}},

        {Group, "DisplayColors"},
        {IntList, "GlobalColorCurves", 0, Yes, {0, 255, 255}},
        {IntList, "GlobalColorBezierSurfaces", 0, Yes, {108, 255, 0}},
        {IntList, "GlobalColorNURBSSurfaces", 0, Yes, {255, 77, 113}},
        {IntList, "GlobalColorFaces", 0, Yes, {179, 179, 255}},
        {IntList, "GlobalColorJoins", 0, Yes, {255, 255, 255}},
        {IntList, "GlobalColorMeshes", 0, Yes, {176, 112, 80}},
        {IntList, "GlobalColorCVs", 0, Yes, {252, 168, 71}},

        {Group, "FeatureColors"},
        {IntList, "GlobalColorFeature", 0, Yes, {255, 0, 255}},
        {IntList, "GlobalColorMorphing", 0, Yes, {128, 128, 255}},

        {Group, "UpdateColors"},
        {IntList, "GlobalColorUpdateLevel1", 0, Yes, {255, 0, 0}},
        {IntList, "GlobalColorUpdateAll", 0, Yes, {255, 165, 0}},
        {IntList, "GlobalColorUpdateFailed", 0, Yes, {255, 120, 120}},

        {Group, "AnalysesColors"},
        {IntList, "GlobalColorSections", 0, Yes, {255, 255, 0}},
        {IntList, "GlobalColorSectionsMesh", 0, Yes, {255, 0, 0}},
        {IntList, "GlobalColorCurvatures", 0, Yes, {255, 255, 0}},
        {IntList, "GlobalColorSplitlines", 0, Yes, {255, 128, 0}},
        {IntList, "GlobalColorInflections", 0, Yes, {255, 128, 0}},
        {IntList, "GlobalColorReflections", 0, Yes, {255, 128, 0}},
        {IntList, "GlobalColorDeviation", 0, Yes, {255, 255, 0}},
        {IntList, "GlobalColorDistances", 0, Yes, {220, 220, 220}},
    };
    return rows;
}

}  // namespace

void HevKrGlobalOptions::AddTableOptions() {
    HevKrParList* list = m_root.Get();
    HevKrRefPtr<HevKrParList> group;
    for (const OptionRow& row : OptionTable()) {
        const HevKrWString key(row.key);
        switch (row.kind) {
            case RowKind::Group:
                group = AddOptionGroup(key);
                list = group.Get();
                break;
            case RowKind::Bool:
                AddBoolOption(list, key, row.number != 0.0, row.storedDefault);
                break;
            case RowKind::Int:
                AddIntOption(list, key, static_cast<int>(row.number), row.storedDefault);
                break;
            case RowKind::Double:
                AddDoubleOption(list, key, row.number, row.storedDefault);
                break;
            case RowKind::WideText:
                AddWideTextOption(list, key, u"");
                break;
            case RowKind::Text:
                AddTextOption(list, key, "");
                break;
            case RowKind::BoolList: {
                // No construction operation of its own: the option is made in
                // its kind's initial state and given its elements.
                const HevKrRefPtr<HevKrParUIValue> option = MakeOption(key, HevKrParKindBools);
                const std::vector<char> bytes(row.ints.begin(), row.ints.end());
                option->SetBools(static_cast<int>(bytes.size()), bytes.data());
                if (row.storedDefault) {
                    option->StoreAsDefault();
                }
                AddToList(list, option);
                break;
            }
            case RowKind::IntList:
                AddIntListOption(list, key, row.ints);
                break;
            case RowKind::DoubleList:
                AddDoubleListOption(list, key, row.doubles);
                break;
            case RowKind::StringList:
                AddStringListOption(list, key, row.strings);
                break;
            case RowKind::Kind10:
                AddOption(list, key, HevKrParKindAxis);
                break;
            case RowKind::Kind14:
                AddOption(list, key, HevKrParKindFrame);
                break;
        }
    }
}
