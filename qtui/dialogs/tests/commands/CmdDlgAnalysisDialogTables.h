// The binding tables of the analysis dialogs, written out by hand in the
// order each dialog binds: the section and dynamic section, curvature,
// connection check, deviation, split-line, inflection and reflection
// dialogs, the data check (topology), the distance dialog, the highlights
// and the reduced highlights. The tests over groups written by hand and the test over the
// real controllers' groups read the same tables.
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"

namespace CmdDlgBindings {

// The add-on modes and the display modes, as the section dialogs list them.
inline std::vector<ComboItem> AddOnModeItems() { return {{0, "Curvature"}, {1, "Radius"}, {2, "Distances"}}; }
// Shared by the section, dynamic section, curvature and deviation tables, so a changed value or
// text here changes what all four expect. The list is returned by value, so a caller may alter its
// copy without touching the other tables.
inline std::vector<ComboItem> DisplayModeItems() { return {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}}; }

// SectionType fills four rows because each radio button needs its own row, told apart by its own
// value: 2 belongs to radioButtonSectionPosition, 3 to radioButtonSectionPlane. A parameter name
// is therefore no unique key into the rows; the widget name is. XType, YType and ZType are three
// separate booleans and carry no such value.
inline DialogTable SectionDialogTable()
{
    using N = Need;
    using K = Kind;
    // The initialisers are positional: name, widget, need, kind, the radio button's own value,
    // then the combo items. A combo row therefore writes a 0 in the fifth place just to reach its
    // items, and rows that stop at the kind leave the rest at their defaults. Position is a number
    // while SelectPosition and Position1 are selection inputs, so the similar names need different
    // parameter classes. CreateCurves is a PlainCommand but CreatePlane a Command, so the two rows
    // cannot be treated alike.
    return {"CmdDlgSection", u"RynSection",
            {
                {u"SectionColor", "colorButton", N::IntVector, K::Colour},
                {u"InputAll", "checkButtonInputAll", N::Bool, K::PlainCheck},
                {u"Hidden", "checkButtonHidden", N::Bool, K::Check},
                {u"Input", "selectionBoxInput", N::Selection, K::Selection},
                {u"XType", "checkButtonSectionX", N::Bool, K::Check},
                {u"YType", "checkButtonSectionY", N::Bool, K::Check},
                {u"ZType", "checkButtonSectionZ", N::Bool, K::Check},
                {u"SectionType", "radioButtonSectionNumber", N::Int, K::Radio, 0},
                {u"SectionType", "radioButtonSectionDistance", N::Int, K::Radio, 1},
                {u"SectionType", "radioButtonSectionPosition", N::Int, K::Radio, 2},
                {u"SectionType", "radioButtonSectionPlane", N::Int, K::Radio, 3},
                {u"Number", "spinBoxSectionNumber", N::Int, K::Integer},
                {u"Distance", "spinBoxSectionDistance", N::Double, K::Double},
                {u"Position", "spinBoxSectionPosition", N::Double, K::Double},
                {u"SelectPosition", "selectionBoxPosition", N::Selection, K::Selection},
                {u"CreateCurves", "toolButtonCreateCurves", N::Bool, K::PlainCommand},
                {u"CreatePlane", "toolButtonCreatePlane", N::Bool, K::Command},
                {u"ShowAddOn", "checkButtonOptionsShow", N::Bool, K::Check},
                {u"IndColor", "checkButtonColorIndividual", N::Bool, K::PlainCheck},
                {u"Invert", "checkButtonOptionsInvert", N::Bool, K::Check},
                {u"Clipping", "checkButtonOptionsClipping", N::Bool, K::Check},
                {u"ScalingFactor", "spinBoxOptionsScale", N::Double, K::Double},
                {u"SuggestScale", "toolButtonOptionsAutoScale", N::Bool, K::Command},
                {u"AddOnMode", "comboBoxOptionsShow", N::Int, K::Combo, 0, AddOnModeItems()},
                {u"DisplayMode", "comboBoxOptionsDisplay", N::Int, K::Combo, 0, DisplayModeItems()},
                {u"SelectScanReference", "selectionBoxOptionsReference", N::Selection, K::Selection},
                {u"Position1", "selectionBoxPlane", N::Selection, K::Selection},
                {u"TrueSection", "checkButtonTrue", N::Bool, K::Check},
            }};
}

// The dynamic section binds to the same group "RynSection".
inline DialogTable DynSectionDialogTable()
{
    using N = Need;
    using K = Kind;
    // Eleven of these twelve names also stand in SectionDialogTable, and SaveDefinition is the one
    // found here alone. The group has to hold the names of both tables, and renaming a shared
    // parameter means changing both. The rows cannot be shared as they are, because the widgets
    // differ: ScalingFactor is bound to spinBoxOptionsScale there and to doubleSpinBoxScale here.
    return {"CmdDlgDynSection", u"RynSection",
            {
                {u"XType", "checkButtonSectionX", N::Bool, K::Check},
                {u"YType", "checkButtonSectionY", N::Bool, K::Check},
                {u"ZType", "checkButtonSectionZ", N::Bool, K::Check},
                {u"ScalingFactor", "doubleSpinBoxScale", N::Double, K::Double},
                {u"ShowAddOn", "checkButtonShow", N::Bool, K::Check},
                {u"Invert", "checkButtonInvert", N::Bool, K::Check},
                {u"Clipping", "checkButtonClipping", N::Bool, K::Check},
                {u"SuggestScale", "pushButtonAutoScale", N::Bool, K::Command},
                {u"SaveDefinition", "pushButtonSaveDefinition", N::Bool, K::Command},
                {u"AddOnMode", "comboBoxAddOnMode", N::Int, K::Combo, 0, AddOnModeItems()},
                {u"DisplayMode", "comboBoxDisplayMode", N::Int, K::Combo, 0, DisplayModeItems()},
                {u"SelectScanReference", "selectionBoxReference", N::Selection, K::Selection},
            }};
}

// Type is one integer spread over four radio buttons with the own values 0 to 3, so a value of 3
// belongs to radioButton3D. DirectionU and DirectionV are independent booleans instead, and they
// differ in kind: the first is a PlainCheck, the second a Check.
inline DialogTable CurvatureDialogTable()
{
    using N = Need;
    using K = Kind;
    // AddOnMode writes out its own two items instead of calling AddOnModeItems(), whose third
    // entry, 2 for "Distances", this combo box does not list. The display modes are the full
    // shared list.
    return {"CmdDlgCurvature", u"RynCurvature",
            {
                {u"CurvatureColor", "colorButtonCurvature", N::IntVector, K::Colour},
                {u"Input", "selectionBoxInput", N::Selection, K::Selection},
                {u"Type", "radioButtonX", N::Int, K::Radio, 0},
                {u"Type", "radioButtonY", N::Int, K::Radio, 1},
                {u"Type", "radioButtonZ", N::Int, K::Radio, 2},
                {u"Type", "radioButton3D", N::Int, K::Radio, 3},
                {u"NumberGraphs", "spinBoxNoGraphs", N::Int, K::Integer},
                {u"NumberPoints", "spinBoxNoPoints", N::Int, K::Integer},
                {u"DirectionU", "checkButtonU", N::Bool, K::PlainCheck},
                {u"DirectionV", "checkButtonV", N::Bool, K::Check},
                {u"IndColor", "checkButtonColorIndividual", N::Bool, K::PlainCheck},
                {u"Invert", "checkButtonOptionsInvert", N::Bool, K::Check},
                {u"ScalingFactor", "spinBoxOptionsScale", N::Double, K::Double},
                {u"SuggestScale", "toolButtonOptionsAutoScale", N::Bool, K::Command},
                {u"AddOnMode", "comboBoxOptionsShow", N::Int, K::Combo, 0, {{0, "Curvature"}, {1, "Radius"}}},
                {u"DisplayMode", "comboBoxOptionsDisplay", N::Int, K::Combo, 0, DisplayModeItems()},
            }};
}

// The four result labels are added to the result frame as they are bound;
// the absolute curvature difference is read by the curvature label.
inline DialogTable ConnectCheckerDialogTable()
{
    using N = Need;
    using K = Kind;
    // Five rows have a null widget although there are four labels, because ResultCurvatureAbsolute
    // shares the curvature label. Code that walks the rows must test the widget for null before
    // looking it up: in Qt, a findChild call with a null name matches any child of the type, so
    // the lookup would prove nothing. Continuity is a single integer row for the whole
    // continuityButtons widget, while OneContinuity is a boolean of its own on a checkable tool
    // button.
    return {"CmdDlgConnectChecker", u"RynConnectChecker",
            {
                {u"Input", "selectionBoxInput", N::Selection, K::Selection},
                {u"Continuity", "continuityButtons", N::Int, K::Continuity},
                {u"NumberPoints", "spinBoxNoPoints", N::Int, K::Integer},
                {u"DisplayOption", "checkButtonDisplay", N::Bool, K::Check},
                {u"CombDisplay", "checkButtonComb", N::Bool, K::PlainCheck},
                {u"MaxGap", "doubleSpinBoxMaxGap", N::Double, K::Double},
                {u"OneContinuity", "checkButtonOneContinuity", N::Bool, K::ToolCheck},
                {u"ResultDeviation", nullptr, N::Double, K::Result},
                {u"ResultNormalDeviation", nullptr, N::Double, K::Result},
                {u"ResultCurvatureDeviation", nullptr, N::Double, K::Result},
                {u"ResultG3Deviation", nullptr, N::Double, K::Result},
                {u"ResultCurvatureAbsolute", nullptr, N::Double, K::Result},
                {u"G0Tolerance", "spinBoxG0Tolerance", N::Double, K::Double},
                {u"G1Tolerance", "spinBoxG1Tolerance", N::Double, K::Double},
                {u"G2Tolerance", "spinBoxG2Tolerance", N::Double, K::Double},
                {u"G3Tolerance", "spinBoxG3Tolerance", N::Double, K::Double},
                {u"GetTolerances", "pushButtonGetTolerances", N::Bool, K::Command},
            }};
}

// Input and Reference are two separate selection inputs, each with its own box, and both must be
// in the group for the table to resolve. There is no AddOnMode row here, unlike in the section and
// curvature tables, so DisplayMode is the only combo box.
inline DialogTable DeviationDialogTable()
{
    using N = Need;
    using K = Kind;
    // IndColor, ShowMin and ShowMax are PlainCheck but NormalDirection is Check, so a test that
    // expects parameter help on check boxes has to go by the kind and not by the checkButton
    // prefix.
    return {"CmdDlgDeviation", u"RynDeviation",
            {
                {u"DeviationColor", "colorButtonDeviation", N::IntVector, K::Colour},
                {u"Input", "selectionBoxInput", N::Selection, K::Selection},
                {u"Reference", "selectionBoxReference", N::Selection, K::Selection},
                {u"NumberPoints", "spinBoxNoPoints", N::Int, K::Integer},
                {u"IndColor", "checkButtonColorIndividual", N::Bool, K::PlainCheck},
                {u"ShowMin", "checkButtonMin", N::Bool, K::PlainCheck},
                {u"ShowMax", "checkButtonMax", N::Bool, K::PlainCheck},
                {u"ScalingFactor", "spinBoxOptionsScale", N::Double, K::Double},
                {u"NormalDirection", "checkButtonNormal", N::Bool, K::Check},
                {u"DisplayMode", "comboBoxOptionsDisplay", N::Int, K::Combo, 0, DisplayModeItems()},
            }};
}

// The rows every line dialog ends with, after its own.
inline std::vector<Row> LineDialogTailRows()
{
    // These four rows are appended to the split-line, inflection and reflection tables, so a row
    // added, removed or reordered here changes all three. A dialog's own rows must not repeat
    // these names, or the joined table would list the binding twice. The colour is called
    // DisplayColor in all three groups, not after the dialog as with CurvatureColor or
    // DeviationColor.
    return {
        {u"Tolerance", "doubleSpinBoxTolerance", Need::Double, Kind::Double},
        {u"IndColor", "checkButtonColorIndividual", Need::Bool, Kind::PlainCheck},
        {u"DisplayColor", "colorButton", Need::IntVector, Kind::Colour},
        {u"CreateCurves", "toolButtonCreateCurves", Need::Bool, Kind::PlainCommand},
    };
}

// Three rows of its own and the four of the tail give seven, in the order Input, Direction, Angle,
// Tolerance, IndColor, DisplayColor, CreateCurves. SplitlinesDialogBindings lists the same names
// and widgets in its own row type, so a renamed parameter or widget has to be changed there too.
inline DialogTable SplitlinesDialogTable()
{
    // A direction needs more of the group than its one row shows. ProblemsInGroup, which checks
    // the sibling tables, looks for three names from such a row: Direction itself, with a kind
    // from point to frame, then DirectionGeoCtl and Direction_Sel. That is why the last two get no
    // rows of their own.
    return {"CmdDlgSplitlines", u"RynSplitlines",
            Join({
                     {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
                     {u"Direction", "selectionBoxDirection", Need::Direction, Kind::Direction},
                     {u"Angle", "doubleSpinBoxAngle", Need::Double, Kind::Double},
                 },
                 LineDialogTailRows())};
}

// The shortest of the line dialogs: the selection input followed by the four tail rows, five in
// all.
inline DialogTable InflectionsDialogTable()
{
    // The outer braces are the list of own rows and the inner ones its single row; a further row
    // goes beside the inner pair, before the tail.
    return {"CmdDlgInflections", u"RynInflections",
            Join({{u"Input", "selectionBoxInput", Need::Selection, Kind::Selection}}, LineDialogTailRows())};
}

// Seven rows of its own come before the four of the tail, eleven in all. The eye point is bound as
// three separate doubles, one spin box for each coordinate, and not as a geometric value, so it
// needs neither a direction row nor a pick input.
inline DialogTable ReflectionsDialogTable()
{
    // PlaneType is an integer whose values are the item positions, so 2 stands for "Top" and 3 for
    // "Plane". The 0 before the items fills the place of a radio button's own value and is not the
    // default choice of the combo box.
    return {"CmdDlgReflections", u"RynReflections",
            Join({
                     {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
                     {u"PlaneType", "comboBoxLightPlane", Need::Int, Kind::Combo, 0,
                      {{0, "Front"}, {1, "Side"}, {2, "Top"}, {3, "Plane"}}},
                     {u"EyeX", "doubleSpinBoxEyeX", Need::Double, Kind::Double},
                     {u"EyeY", "doubleSpinBoxEyeY", Need::Double, Kind::Double},
                     {u"EyeZ", "doubleSpinBoxEyeZ", Need::Double, Kind::Double},
                     {u"Number", "spinBoxNumber", Need::Int, Kind::Integer},
                     {u"Distance", "doubleSpinBoxDistance", Need::Double, Kind::Double},
                 },
                 LineDialogTailRows())};
}

// The data check: the texts are the result labels of the counts.
inline DialogTable TopologyDialogTable()
{
    using N = Need;
    // Apart from TypeDoubles, the rows give no kind, so only their name, widget and need can be
    // relied on; TypeDoubles must state its kind and a 0 because its items come after them. Order,
    // Segments, Edges and Area each follow the pattern switch, limit, result text, and Doubles has
    // the combo box in place of the limit. The limits of Edges and Area are doubles though their
    // widgets are called spinBox like the integer ones, so the need decides the type, not the
    // widget's prefix.
    return {"CmdDlgTopology", u"RynTopology",
            {
                {u"Input", "selectionBoxInput", N::Selection},
                {u"InputAll", "checkButtonInputAll", N::Bool},
                {u"Hidden", "checkButtonHidden", N::Bool},
                {u"Order", "checkButtonOrder", N::Bool},
                {u"MaxOrder", "spinBoxMaxOrder", N::Int},
                {u"InvalidOrder", "labelInvalidOrder", N::Text},
                {u"Segments", "checkButtonSegments", N::Bool},
                {u"MaxSegments", "spinBoxMaxSegments", N::Int},
                {u"InvalidSegments", "labelInvalidSegments", N::Text},
                {u"Edges", "checkButtonEdges", N::Bool},
                {u"MinEdges", "spinBoxMinEdges", N::Double},
                {u"InvalidEdges", "labelInvalidEdges", N::Text},
                {u"Area", "checkButtonArea", N::Bool},
                {u"MinArea", "spinBoxMinArea", N::Double},
                {u"InvalidArea", "labelInvalidArea", N::Text},
                {u"Doubles", "checkButtonDoubles", N::Bool},
                {u"TypeDoubles", "comboBoxTypeDoubles", N::Int, Kind::Combo, 0, {{0, "Identical"}, {1, "All"}}},
                {u"InvalidDoubles", "labelInvalidDoubles", N::Text},
                {u"Curves", "checkButtonCurves", N::Bool},
                {u"Surfaces", "checkButtonSurfaces", N::Bool},
            }};
}

// The distance dialog's one binding.
inline DialogTable DistanceDialogTable()
{
    // Even with one row the list keeps its own pair of braces: table, rows, row, items and item
    // are nested in that order. A DistanceType of 1 is the item "Point + Object".
    return {"CmdDlgDistance", u"RynDistance",
            {{u"DistanceType", "comboBoxType", Need::Int, Kind::Combo, 0, {{0, "2 Points"}, {1, "Point + Object"}}}}};
}

// The highlights dialog's four pages over the highlight tool's group.
inline DialogTable HighlightsDialogTable()
{
    using N = Need;
    // Five integers, from IntDensity to IntRainbowDensity, have two rows each, one for the spin
    // box and one for the slider, so a map keyed by parameter name would drop half of them. Widget
    // names are compared letter for letter, so spinBoxDesity and sliderDesity must stay spelled as
    // the dialog's object names are. Rows bound to labels, such as CurvMinValue and
    // RadiusMaxValue, need a double in the group and not a text, unlike the result labels of the
    // data check.
    return {"CmdDlgHighlights", u"RynHighlights",
            {
                {u"Input", "selectionBoxInput", N::Selection},
                {u"InputAll", "checkButtonInputAll", N::Bool},
                {u"ShadingType", "shadingTabs", N::Int},
                {u"XType", "checkButtonX", N::Bool},
                {u"YType", "checkButtonY", N::Bool},
                {u"ZType", "checkButtonZ", N::Bool},
                {u"IntDensity", "spinBoxDesity", N::Int},
                {u"IntDensity", "sliderDesity", N::Int},
                {u"IntWidth", "spinBoxWidth", N::Int},
                {u"IntWidth", "sliderWidth", N::Int},
                {u"IntSharpness", "spinBoxSharpness", N::Int},
                {u"IntSharpness", "sliderSharpness", N::Int},
                {u"IntMaterialMix", "spinBoxMaterialMix", N::Int},
                {u"IntMaterialMix", "sliderMaterialMix", N::Int},
                {u"IntRainbowDensity", "spinBoxRainbowDensity", N::Int},
                {u"IntRainbowDensity", "sliderRainbowDensity", N::Int},
                {u"Subdivide", "checkButtonSubdivide", N::Bool},
                {u"Grid", "checkButtonGrid", N::Bool},
                {u"AngleDistribution", "checkButtonAngleDistribution", N::Bool},
                {u"NewTexture", "checkButtonNewTexture", N::Bool},
                {u"RainbowColors", "checkButtonRainbowColors", N::Bool},
                {u"TunnelMode", "checkButtonTunnelMode", N::Bool},
                {u"Dir1ViewDependent", "checkButtonViewDependent", N::Bool},
                {u"TunnelRadius", "doubleSpinBoxTunnelRadius", N::Double},
                {u"TessellateSAG", "doubleSpinBoxTessellateSAG", N::Double},
                {u"SplitlinesReference", "selectionBoxReference", N::Selection},
                {u"SplitlinesAngle", "doubleSpinBoxSplitlinesAngle", N::Double},
                {u"SplitlineMinValue", "labelMinAngleOutput", N::Double},
                {u"SplitComputeBestDir", "pushButtonSplitComputeBestDir", N::Bool},
                {u"CurvRadius1", "spinBoxCurvRadius1", N::Double},
                {u"CurvRadius2", "spinBoxCurvRadius2", N::Double},
                {u"CurvMinValue", "labelMinCurveOutput", N::Double},
                {u"CurvMaxValue", "labelMaxCurveOutput", N::Double},
                {u"CurvRGB1", "colorButtonCurvRGB1", N::IntVector},
                {u"CurvRGB2", "colorButtonCurvRGB2", N::IntVector},
                {u"CurvRGBOK", "colorButtonCurvRGBOK", N::IntVector},
                {u"HeadImpact", "checkButtonHeadImpact", N::Bool},
                {u"HeadImpactDiameter", "doubleSpinBoxHeadImpact", N::Double},
                {u"CurvInvertNormals", "checkButtonInverse", N::Bool},
                {u"RadiusIncrement", "spinBoxRadiusIncrement", N::Double},
                {u"RadiusLimit", "doubleSpinBoxRadiusLimit", N::Double},
                {u"RadiusNumber", "spinBoxRadiusNumber", N::Int},
                {u"RadiusUseNumber", "checkButtonRadiusUseNumber", N::Bool},
                {u"RadiusUseIntColor", "checkButtonRadiusUseIntColor", N::Bool},
                {u"RadiusDisplayData", "checkButtonRadiusDisplayData", N::Bool},
                {u"RadiusMinColor", "colorButtonRadiusMinColor", N::IntVector},
                {u"RadiusMaxColor", "colorButtonRadiusMaxColor", N::IntVector},
                {u"RadiusIntColor", "colorButtonRadiusIntColor", N::IntVector},
                {u"RadiusMinValue", "labelRadiusMinValue", N::Double},
                {u"RadiusMaxValue", "labelRadiusMaxValue", N::Double},
            }};
}

// The reduced highlights over the highlights controller's group; a name
// bound by a spin box and a slider has a row for each.
inline DialogTable HighlightsLiteDialogTable()
{
    using N = Need;
    // These nineteen rows are the unbroken run from IntDensity to TessellateSAG in
    // HighlightsDialogTable, with the same widgets and needs. Both tables name the group
    // RynHighlights, so a parameter renamed there has to be changed in both. Input, InputAll,
    // ShadingType and the three axis switches are left out here, as is everything after
    // TessellateSAG.
    return {"CmdDlgHighlightsLite", u"RynHighlights",
            {
                {u"IntDensity", "spinBoxDesity", N::Int},
                {u"IntDensity", "sliderDesity", N::Int},
                {u"IntWidth", "spinBoxWidth", N::Int},
                {u"IntWidth", "sliderWidth", N::Int},
                {u"IntSharpness", "spinBoxSharpness", N::Int},
                {u"IntSharpness", "sliderSharpness", N::Int},
                {u"IntMaterialMix", "spinBoxMaterialMix", N::Int},
                {u"IntMaterialMix", "sliderMaterialMix", N::Int},
                {u"IntRainbowDensity", "spinBoxRainbowDensity", N::Int},
                {u"IntRainbowDensity", "sliderRainbowDensity", N::Int},
                {u"Subdivide", "checkButtonSubdivide", N::Bool},
                {u"Grid", "checkButtonGrid", N::Bool},
                {u"AngleDistribution", "checkButtonAngleDistribution", N::Bool},
                {u"NewTexture", "checkButtonNewTexture", N::Bool},
                {u"RainbowColors", "checkButtonRainbowColors", N::Bool},
                {u"TunnelMode", "checkButtonTunnelMode", N::Bool},
                {u"Dir1ViewDependent", "checkButtonViewDependent", N::Bool},
                {u"TunnelRadius", "doubleSpinBoxTunnelRadius", N::Double},
                {u"TessellateSAG", "doubleSpinBoxTessellateSAG", N::Double},
            }};
}

}  // namespace CmdDlgBindings
