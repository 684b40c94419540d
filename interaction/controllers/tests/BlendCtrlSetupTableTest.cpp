// The group the blend controller sets up, against listings written out by
// hand: every value's kind, range, step, start value and storage flags, the
// global-option bindings of a new and of an edited blend, the tool and
// topology attributes, the selection inputs, and which values come back from
// the dialog's settings file and go into saved variants (read from the files
// themselves).
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>

#include "host/services/HevKrParSettingsImpl.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParSettings.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"

namespace {

// NaN serves as the mark because 0 and negative numbers are real limits in the listing (AngleA1
// starts at about -0.785). It has to be tested with std::isnan: NaN compares unequal to itself, so
// a == test against this constant would be false for every row.
constexpr double kBlendSetupX = std::numeric_limits<double>::quiet_NaN();

// One expected value of the group. The minimum decides for all three numbers: when it is NaN,
// maximum and step are passed over as well, so a row has to give either all three or none.
struct BlendSetupRow {
    const char16_t* name;
    int kind;        // -1: not checked
    double minimum;  // NaN: not checked
    double maximum;
    double step;
    // Compared as a whole number, not bit by bit: a value listed with 6 fails if the group has
    // just 2 or just 4. Unlike kind and range it has no mark for "not checked", so each row must
    // give it.
    int storage;     // the storage flags: 1 none, 2 settings file, 4 variants, 6 both
};

// Every value whose attributes the set-up gives, and a few it leaves at the
// start attributes (range 0 to 1.0e6, step 1, storage 1).
const BlendSetupRow kBlendSetupListing[] = {
    // Dialog values before the tools.
    {u"TabPage", 1, 0.0, 1.0e6, 1.0, 1},
    {u"GlobalPointTolPar", 3, 0.0, 1.0e6, 1.0, 1},
    {u"GlobalNormalTolPar", 3, 0.0, 1.0e6, 1.0, 1},
    {u"GlobalWidthTolPar", 3, 0.0, 1.0e6, 1.0, 1},
    {u"GetTolerances", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    // Tool values and tool choices.
    {u"ContToolSupport1", 10, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"ContToolSupport2", 10, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"ContToolAction1", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"ContToolAction2", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"OrderToolSupport", 10, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"BoundaryLinkFromA1ToAll", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"BoundaryLinkFromE2ToE1", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"BlendAlignPositionA1", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"BlendTangentPositionE2", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"BlendOrthogonalPositionA2", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    // After the variants.
    {u"Offset1Dist", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"Offset2Dist", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"InsideTab", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 2},
    // Ranges set at the end.
    {u"ApproxTolerance", 3, 0.0001, 1.0e6, 0.001, 1},
    {u"NewNormalTolerance", 3, 0.0001745329252, 0.03490658504, 0.001745329252, 1},
    {u"NormalProblemTolerance", 3, 0.0001, 1.0e6, 0.01745329252, 1},
    {u"InitialAngleTolerance", 3, 0.0, 1.0e6, 0.001745329252, 1},
    {u"SegmentTolerance", 3, 0.0, 1.0e6, 1.0, 1},
    {u"Segmentation", 1, 0.0, 1.0e6, 1.0, 1},
    {u"ApproxOrder", 1, 2.0, 16.0, 1.0, 1},
    {u"SmoothingFactor", 3, 0.0, 1000.0, 1.0, 1},
    {u"MinimumCrossRadius", 3, 0.0, 1.0e6, 0.1, 2},
    {u"TrimBase", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 2},
    {u"TrimBase2", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 2},
    {u"Edge1Continuity", 1, 0.0, 1.0e6, 1.0, 6},
    {u"Edge1Boundary", 1, 0.0, 1.0e6, 1.0, 6},
    {u"Edge1Boundary2", 1, 0.0, 1.0e6, 1.0, 6},
    {u"Edge2Continuity", 1, 0.0, 1.0e6, 1.0, 6},
    {u"Edge2Boundary", 1, 0.0, 1.0e6, 1.0, 6},
    {u"Edge2Boundary2", 1, 0.0, 1.0e6, 1.0, 6},
    {u"ShowCurvatureTools", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 2},
    {u"Offset1Value", 3, 0.0, 1000.0, 1.0, 2},
    {u"Offset2Value", 3, 0.0, 1000.0, 1.0, 2},
    {u"Offset1EValue", 3, 0.0, 1000.0, 1.0, 1},
    {u"Offset2EValue", 3, 0.0, 1000.0, 1.0, 1},
    {u"Edge1ExtendValue", 3, 1.0, 100.0, 1.0, 2},
    {u"Edge2ExtendValue", 3, 1.0, 100.0, 1.0, 2},
    {u"AddOrderForBoundary", 1, 0.0, 8.0, 1.0, 1},
    {u"TensionFactorA1", 3, 0.01, 1.0e6, 0.01, 1},
    {u"TensionFactorE1", 3, 0.01, 1.0e6, 0.01, 1},
    {u"TensionFactorA2", 3, 0.01, 1.0e6, 0.01, 1},
    {u"TensionFactorE2", 3, 0.01, 1.0e6, 0.01, 1},
    {u"CurvatureFactorA1", 3, -10.0, 10.0, 0.01, 1},
    {u"CurvatureFactorA2", 3, -10.0, 10.0, 0.01, 1},
    {u"CurvatureFactorE1", 3, -10.0, 10.0, 0.01, 1},
    {u"CurvatureFactorE2", 3, -10.0, 10.0, 0.01, 1},
    {u"AngleA1", 3, -0.7853981633974483, 0.7853981633974483, 0.0017453292519943296, 1},
    {u"AngleA2", 3, -0.7853981633974483, 0.7853981633974483, 0.0017453292519943296, 1},
    {u"AngleE1", 3, -0.7853981633974483, 0.7853981633974483, 0.0017453292519943296, 1},
    {u"AngleE2", 3, -0.7853981633974483, 0.7853981633974483, 0.0017453292519943296, 1},
    // Overcrowning: the lengths of either sign, lengths and type remembered.
    {u"OvercrowningLength", 3, -10000.0, 10000.0, 1.0, 2},
    {u"OvercrowningLength2", 3, -10000.0, 10000.0, 1.0, 2},
    {u"OvercrowningType", 1, kBlendSetupX, kBlendSetupX, kBlendSetupX, 2},
    {u"OvercrowningInvert", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    {u"OvercrowningOrder", 1, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
    // Left at the start attributes.
    {u"TensionScaleA1", 3, 0.0, 1.0e6, 1.0, 1},
    {u"RadiusFactorE2", 3, 0.0, 1.0e6, 1.0, 1},
    {u"TensionBackUpA2", 3, 0.0, 1.0e6, 1.0, 1},
    {u"CLCMode", 1, 0.0, 1.0e6, 1.0, 1},
    {u"Boundary1Planar", 1, 0.0, 1.0e6, 1.0, 1},
    {u"Offset1", 1, 0.0, 1.0e6, 1.0, 1},
    {u"Edge1Extend", 0, kBlendSetupX, kBlendSetupX, kBlendSetupX, 1},
};

// The values that hold a tool (and snap: topology attributes).
struct BlendSetupTool {
    // Looked up in the set-up group; a name that does not resolve ends the test at that row, so
    // the rows after it go unchecked.
    const char16_t* name;
    // False is an expectation too: the value must then have no tool attribute. The
    // CurvatureSupport and ContToolSupport rows rely on this.
    bool tool;
    bool topology;
    int shown;  // 1 shown, 0 hidden, -1 left to the selection check and the refresh
};
// Tool and topology are independent columns: Boundary1Plane has a tool without topology,
// Support1Point has both, and OrderToolSupport has neither. A value that gains or loses an
// attribute in the controller needs its row changed here.
const BlendSetupTool kBlendSetupTools[] = {
    {u"TensionFactorA1", true, false, 1},   {u"TensionFactorA2", true, false, 1},
    {u"TensionFactorE1", true, false, 1},   {u"TensionFactorE2", true, false, 1},
    {u"CurvatureFactorA1", true, false, 1}, {u"CurvatureFactorA2", true, false, 1},
    {u"CurvatureFactorE1", true, false, 1}, {u"CurvatureFactorE2", true, false, 1},
    {u"Support1Point", true, true, -1},      {u"Support2Point", true, true, -1},
    {u"Boundary1Plane", true, false, -1},    {u"Boundary2Plane", true, false, -1},
    {u"ClosingSupport1", true, true, 0},   {u"ClosingSupport2", true, true, 0},
    {u"TensionSupportA1", true, true, 0},  {u"TensionSupportA2", true, true, 0},
    {u"TensionSupportE1", true, true, 0},  {u"TensionSupportE2", true, true, 0},
    {u"CurvatureSupportA1", false, false, 0}, {u"CurvatureSupportA2", false, false, 0},
    {u"CurvatureSupportE1", false, false, 0}, {u"CurvatureSupportE2", false, false, 0},
    {u"ContToolAction1", true, false, 1},   {u"ContToolAction2", true, false, 1},
    {u"ContToolSupport1", false, false, 0}, {u"ContToolSupport2", false, false, 0},
    {u"OrderToolSupport", false, false, 0},
};

}  // namespace

// Compares the group as it stands after the dialog's set-up has reached the controller, not just
// after construction, so ranges given late in the set-up count. A changed range, step or storage
// flag in the controller must be changed in the listing by hand.
TEST_F(BlendCtrlTest, TheGroupAfterSetUpMatchesTheListing) {
    Make();
    EXPECT_EQ(Group()->GetName(), HevKrWString(u"RynBlend"));
    EXPECT_EQ(Group()->GetKind(), 26);
    EXPECT_EQ(m_control->GetKindCode(), 4);
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_TRUE(Group()->optionSettings);
    EXPECT_FALSE(Group()->autoApply);
    // The name check is an ASSERT because the lines below it dereference the value; the
    // comparisons are EXPECTs, so one run reports every differing attribute of the rows it
    // reaches.
    for (const BlendSetupRow& e : kBlendSetupListing) {
        const std::string name = BlendCtrlTestNarrow(e.name);
        HevKrParUIValue* value = Value(e.name);
        ASSERT_NE(value, nullptr) << name;
        if (e.kind >= 0) {
            EXPECT_EQ(value->GetKind(), e.kind) << name;
        }
        // Reading the minimum alone is enough, since the rows give NaN for all three numbers
        // together.
        if (!std::isnan(e.minimum)) {
            // The comparison allows a few units in the last place, no more, so the digits in the
            // listing matter. 0.01 degrees in full precision is 0.00017453292519943296; against
            // the listed 0.0001745329252 it differs in about the twelfth digit and would fail. The
            // tolerance rows therefore expect the rounded constants, while the angle rows expect
            // full precision.
            EXPECT_DOUBLE_EQ(value->GetMinimum(), e.minimum) << name;
            EXPECT_DOUBLE_EQ(value->GetMaximum(), e.maximum) << name;
            EXPECT_DOUBLE_EQ(value->GetStepSize(), e.step) << name;
        }
        EXPECT_EQ(value->GetDisplayHint(), e.storage) << name;
    }
    // Start values of the dialog's own values.
    EXPECT_EQ(Int(u"TabPage"), 0);
    // Start values are a separate check, since the listing has no column for them. The names are a
    // sample of each family and partly differ from those in the listing, for example
    // BoundaryLinkFromA2ToAll here and BoundaryLinkFromA1ToAll there.
    for (const char16_t* off : {u"GetTolerances", u"ContToolAction1", u"ContToolAction2", u"BoundaryLinkFromA2ToAll",
                                u"BlendAlignPositionE2", u"Offset1Dist", u"Offset2Dist", u"InsideTab",
                                u"OvercrowningInvert"}) {
        EXPECT_FALSE(Bool(off)) << BlendCtrlTestNarrow(off);
    }
}

// Checks attributes and visibility with no object selected, which is the state the shown column
// describes. A selection made before the loop could change which tools are visible.
TEST_F(BlendCtrlTest, ToolValuesCarryTheirAttributesAndStayHiddenUntilPlaced) {
    Make();
    for (const BlendSetupTool& t : kBlendSetupTools) {
        const std::string name = BlendCtrlTestNarrow(t.name);
        HevKrParUIValue* value = Value(t.name);
        ASSERT_NE(value, nullptr) << name;
        // Comparing two truth values checks both directions: a missing attribute fails where the
        // row says true, and an unexpected one fails where it says false.
        EXPECT_EQ(value->GetToolAttr<HevKrParUIToolAttr>() != nullptr, t.tool) << name;
        EXPECT_EQ(value->GetTopoAttr<HevKrParUITopoAttr>() != nullptr, t.topology) << name;
        // Rows with -1 skip the visibility check, because their state depends on steps other than
        // the set-up under test. Their attributes are still checked above.
        if (t.shown >= 0) {
            EXPECT_EQ(value->IsVisible(), t.shown == 1) << name;
        }
    }
    // Both support points are yellow.
    for (const char16_t* name : {u"Support1Point", u"Support2Point"}) {
        // Starting from 0, 0, 0 makes a colour that was not filled in read as black, which differs
        // from the expected 255, 255, 0.
        int red = 0;
        int green = 0;
        int blue = 0;
        Value(name)->GetToolAttr<HevKrParUIToolAttr>()->GetColor(red, green, blue);
        EXPECT_EQ(std::make_tuple(red, green, blue), std::make_tuple(255, 255, 0)) << BlendCtrlTestNarrow(name);
    }
    // The coupling elements' support points snap to the chains: topology
    // attributes in the prototype; the other element values have none.
    auto* array = dynamic_cast<HevKrParArray*>(Find(u"CouplingParArray"));
    ASSERT_NE(array, nullptr);
    // The prototype is examined because the array of a new blend need not hold any element. Real
    // elements are covered by the test of stored couplings at the end of the file.
    auto* prototype = dynamic_cast<HevKrParList*>(array->GetPrototypeParameter());
    ASSERT_NE(prototype, nullptr);
    // CouplingToolAlign1 is the counter-example: without a row expecting no topology attribute, a
    // set-up that gave one to every element value would pass.
    const struct {
        const char16_t* name;
        bool snaps;
    } elementValues[] = {{u"CouplingSupport1", true}, {u"CouplingSupport2", true}, {u"CouplingToolAlign1", false}};
    for (const auto& e : elementValues) {
        auto* value = dynamic_cast<HevKrParUIValue*>(prototype->FindParameter(HevKrWString(e.name)).Get());
        ASSERT_NE(value, nullptr) << BlendCtrlTestNarrow(e.name);
        EXPECT_EQ(value->GetTopoAttr<HevKrParUITopoAttr>() != nullptr, e.snaps) << BlendCtrlTestNarrow(e.name);
    }
}

// Runs the same seven bindings through a new and an edited blend. In a new one all seven follow
// their option; in an edited one just the three Global values do, and the blend's own tolerances
// must be unbound.
TEST_F(BlendCtrlTest, NewAndEditedBlendsBindTheGlobalTolerancesAsListed) {
    struct Binding {
        const char16_t* name;
        const char16_t* option;
        // True for the Global values alone. With false, the edited pass demands that the link flag
        // is off, not merely that it may be.
        bool inEdit;  // bound also when a feature is edited
    };
    const Binding bindings[] = {
        {u"GlobalPointTolPar", u"PointTolerance", true},   {u"GlobalNormalTolPar", u"NewNormalTolerance", true},
        {u"GlobalWidthTolPar", u"Width", true},            {u"ApproxTolerance", u"PointTolerance", false},
        {u"NewNormalTolerance", u"NewNormalTolerance", false}, {u"SegmentTolerance", u"Width", false},
        {u"Segmentation", u"SegmentationMode", false},
    };
    for (bool edit : {false, true}) {
        Make(edit);
        for (const Binding& b : bindings) {
            const std::string name = BlendCtrlTestNarrow(b.name) + (edit ? " (edited)" : " (new)");
            HevKrParUIValue* value = Value(b.name);
            ASSERT_NE(value, nullptr) << name;
            // Traced for ApproxTolerance, whose inEdit is false: new gives !false || false, so it
            // is bound; edited gives !true || false, so it is not. GlobalPointTolPar, with inEdit
            // true, comes out bound in both passes.
            const bool bound = !edit || b.inEdit;
            EXPECT_EQ(value->GetOptionLinkFlag(), bound) << name;
            // The option's name is compared just for bound values; what an unbound value reports
            // as its name is not part of the expectation.
            if (bound) {
                EXPECT_EQ(value->GetOptionLinkName(), HevKrWString(b.option)) << name;
            }
        }
        // Nothing else of the group follows an option but the base's own
        // command-state values.
        for (const char16_t* own : {u"TensionFactorA1", u"Edge1Continuity", u"NormalProblemTolerance",
                                    u"InitialAngleTolerance", u"ApproxOrder"}) {
            EXPECT_FALSE(Value(own)->GetOptionLinkFlag()) << BlendCtrlTestNarrow(own);
        }
        // Make overwrites m_dialog, and TearDown disconnects just the dialog held at the end. Each
        // pass therefore disconnects its own dialog before the next one is assembled. After the
        // last pass the pointer is empty and TearDown skips it.
        m_dialog->Disconnect();
        m_dialog.Reset();
    }
}

// Checks the inputs both in the group and in the selection request, where their order counts.
TEST_F(BlendCtrlTest, SelectionInputsAsListed) {
    struct Selection {
        const char16_t* name;
        const char16_t* prompt;
        int minimum;
        int maximum;
        bool countReport;
        // A sample of type codes, not the full set: a code in neither list is not checked. Codes 5
        // and 6 stand on opposite sides, refused by the edge inputs and admitted by the support
        // inputs, so exchanged filters show up.
        std::vector<int> admitted;
        std::vector<int> refused;
        // Kept apart from the minimum because the two do not follow from each other: all six rows
        // have a minimum of 1, yet just the two edge inputs are required.
        bool required;
    };
    const Selection listing[] = {
        {u"Edge1Input", u"Edge1Selection", 1, 0, false, {1, 4, 3, 2}, {6, 5}, true},
        {u"Edge2Input", u"Edge2Selection", 1, 0, false, {1, 4, 3, 2}, {6, 5}, true},
        {u"Support1Input", u"Support1Selection", 1, 0, false, {6, 5, 13}, {1, 4}, false},
        {u"Support2Input", u"Support2Selection", 1, 0, false, {6, 5, 13}, {1, 4}, false},
        {u"Boundary1", u"BoundarySSelection", 1, 1, true, {4, 3, 2}, {1, 6}, false},
        {u"Boundary2", u"BoundaryESelection", 1, 1, true, {4, 3, 2}, {1, 6}, false},
    };
    Make();
    HevKrParUISelReq* request = m_control->GetSelectionRequest();
    ASSERT_NE(request, nullptr);
    // Starting at -1 lets the first input sit at index 0 and makes an index of -1 fail.
    int previous = -1;
    for (const Selection& s : listing) {
        const std::string name = BlendCtrlTestNarrow(s.name);
        HevKrParUISelInfo* input = Input(s.name);
        ASSERT_NE(input, nullptr) << name;
        EXPECT_EQ(input->GetPrompt(), HevKrWString(s.prompt)) << name;
        EXPECT_EQ(input->GetMinimumCount(), s.minimum) << name;
        EXPECT_EQ(input->GetMaximumCount(), s.maximum) << name;
        EXPECT_EQ(input->GetCountReportFlag(), s.countReport) << name;
        EXPECT_EQ(input->GetSelectionKind(), 0) << name;
        EXPECT_FALSE(input->IsMultiplePick()) << name;
        for (int type : s.admitted) {
            EXPECT_TRUE(input->IsAllowedType(type)) << name << " type " << type;
        }
        for (int type : s.refused) {
            EXPECT_FALSE(input->IsAllowedType(type)) << name << " type " << type;
        }
        EXPECT_EQ(input->GetSelectionFlag(), s.required) << name;
        // Registered in the order of the listing.
        const int index = request->IndexOfInput(input);
        // Strictly increasing, not consecutive: other inputs may be registered between the listed
        // ones, but exchanging two of these fails. The rows of the listing must therefore stay in
        // registration order.
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
}

// The six captions the mappings switch between are the English texts of
// their keys in the blend's message file.
TEST_F(BlendCtrlTest, CaptionsComeFromTheBlendMessages) {
    // The message folder is shared state outside the fixture, so the old one is kept and put back.
    // The new folder has to be set before Make, during which the controller must pick up its
    // captions.
    const std::filesystem::path before = GetNlsFolder();
    // Goes three levels up from the folder of this source file and then down into the English
    // messages. Moving the file to another depth breaks the path. If the build passes a relative
    // __FILE__, the path also depends on the working directory of the run.
    SetNlsFolder(std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles" /
                 "english");
    Make();
    // Put back before any caption is checked, so a failing expectation cannot leave the folder
    // changed for later tests. An ASSERT that fails inside Make returns from Make alone, so this
    // line is still reached in that case.
    SetNlsFolder(before);
    struct Caption {
        HevKrWString text;
        const char16_t* expected;
        // Used in the failure message; the test does not look the key up itself.
        const char* key;
    };
    const Caption captions[] = {
        {m_control->GetTensionRadiusTextA(), u"Radius A:", "TensionTextA.Radius"},
        {m_control->GetTensionRadiusTextE(), u"Radius E:", "TensionTextE.Radius"},
        {m_control->GetTensionTextA(), u"Tension A:", "TensionTextA.Tension"},
        {m_control->GetTensionTextE(), u"Tension E:", "TensionTextE.Tension"},
        {m_control->GetEdgeText(), u"Edge 1", "BoundaryEdge1Text.Edge"},
        {m_control->GetContinuityText(), u"Continuity to edge 1", "BoundaryEdge1Text.Continuity"},
    };
    for (const Caption& c : captions) {
        EXPECT_EQ(c.text, HevKrWString(c.expected)) << c.key;
    }
}

namespace {

// Lets the real settings code write files without touching the user's own: APPDATA points to a
// scratch folder for the length of each test. Environment and settings maker are process-wide, so
// TearDown has to undo both or later tests in the same run would inherit them.
class BlendCtrlSettingsFiles : public BlendCtrlTest {
protected:
    void SetUp() override {
        BlendCtrlTest::SetUp();
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, which works because they run one after another and each starts by
        // emptying the folder.
        m_dir = std::filesystem::temp_directory_path() / ("blend_ctrl_settings_" + std::to_string(getpid()));
        // Clears what an aborted run with the same process id may have left; a missing folder is
        // not an error here. Old settings would otherwise show up as remembered values.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const char* before = std::getenv("APPDATA");
        // A separate flag, because an unset variable and an empty one would both be kept as an
        // empty string, and TearDown has to tell them apart.
        m_hadAppData = before != nullptr;
        // Copied into a string before setenv, since the pointer from getenv may no longer be valid
        // once the environment changes.
        m_savedAppData = before != nullptr ? before : "";
        setenv("APPDATA", m_dir.c_str(), 1);
        // Installed after APPDATA has been redirected, so that any path worked out from here on
        // lies in the scratch folder.
        HevKrInstallParSettings();
    }
    void TearDown() override {
        // Cleared first, while APPDATA still names the scratch folder. The base's TearDown
        // disconnects the dialog later, when the variable is the user's again, and by then no
        // maker is set.
        HevKrParSettings::SetMaker(nullptr);
        if (m_hadAppData) {
            setenv("APPDATA", m_savedAppData.c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        std::filesystem::remove_all(m_dir);
        BlendCtrlTest::TearDown();
    }
    // The names of a settings file's lines ("Name=...").
    static std::set<std::string> NamesIn(const std::filesystem::path& path) {
        // A file that cannot be opened gives an empty set, so a settings file that was not written
        // fails the comparison with the expected names rather than ending the test here.
        std::ifstream in(path, std::ios::binary);
        std::set<std::string> names;
        std::string line;
        while (std::getline(in, line)) {
            // Splits at the first equals sign, so "Name=a=b" gives "Name". Lines without one are
            // skipped, and a carriage return left by the binary mode stays on the value's side,
            // which is cut off. A name on two lines counts once.
            const size_t equals = line.find('=');
            if (equals != std::string::npos) {
                names.insert(line.substr(0, equals));
            }
        }
        return names;
    }

    std::filesystem::path m_dir;
    bool m_hadAppData = false;
    std::string m_savedAppData;
};

}  // namespace

// The dialog's settings file keeps the values of storage flag 2 (and 6);
// a saved variant keeps those of flag 4 (and 6): the continuities, never
// the tension factors.
TEST_F(BlendCtrlSettingsFiles, SettingsFileAndVariantsKeepTheListedValues) {
    Make();
    ASSERT_TRUE(HevKrParSettings::WriteOnce(Group()));
    // The file is expected under the group's name, RynBlend, which the listing test checks;
    // renaming the group changes this path too.
    const std::set<std::string> remembered = NamesIn(m_dir / "ZorSettings" / "RynBlend.settings");
    // The names of the listing with storage 2 or 6: twelve with 2 and six with 6 make these
    // eighteen. The sets are compared whole, so a value that is stored without being listed fails
    // as well as a missing one.
    const std::set<std::string> expectedRemembered = {
        "Edge1Continuity", "Edge1Boundary", "Edge1Boundary2", "Edge2Continuity", "Edge2Boundary", "Edge2Boundary2",
        "TrimBase", "TrimBase2", "MinimumCrossRadius", "ShowCurvatureTools", "Offset1Value", "Offset2Value",
        "Edge1ExtendValue", "Edge2ExtendValue", "InsideTab", "OvercrowningLength", "OvercrowningLength2",
        "OvercrowningType"};
    EXPECT_EQ(remembered, expectedRemembered);

    HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(Group());
    ASSERT_TRUE(settings);
    const std::filesystem::path variantPath = m_dir / "variant.settings";
    const std::string variant = variantPath.string();
    // The path is widened one char to one UTF-16 unit, which is right for ASCII; the temporary
    // folder's path must therefore be plain ASCII.
    ASSERT_TRUE(settings->WriteFlagged(HevKrWString(std::u16string(variant.begin(), variant.end()).c_str())));
    const std::set<std::string> saved = NamesIn(variantPath);
    // Just the six values of storage 6, since the group has no listed value with 4 alone. Flag 2
    // values such as TrimBase must not appear here although the settings file above holds them.
    const std::set<std::string> expectedSaved = {"Edge1Continuity", "Edge1Boundary", "Edge1Boundary2",
                                                 "Edge2Continuity", "Edge2Boundary", "Edge2Boundary2"};
    EXPECT_EQ(saved, expectedSaved);
}

// What the last use of the dialog left comes back at the next set-up of a
// new blend: a remembered continuity does, a tension factor does not.
TEST_F(BlendCtrlSettingsFiles, TheNextNewBlendStartsFromTheRememberedValues) {
    Make();
    PutInt(u"Edge1Continuity", 3);
    PutInt(u"Edge2Boundary2", 0);
    PutDouble(u"Offset1Value", 7.5);
    // The counter-example: it is stored with flag 1, so the save below must leave it out. 2.5 lies
    // within its range and differs from the start value 1.0, so a wrongly remembered factor is
    // visible at the end.
    PutDouble(u"TensionFactorA1", 2.5);
    m_dialog->SaveSettings();
    // The first dialog is gone before the second is made, and Make also builds a new operator and
    // list. The values can then reach the second group through the settings file, not through
    // shared objects.
    m_dialog->Disconnect();
    m_dialog.Reset();

    Make();
    // The test requests the read itself and asserts that it succeeded, so the checks below compare
    // values that were really read.
    ASSERT_TRUE(HevKrParSettings::ReadOnce(Group()));
    EXPECT_EQ(Int(u"Edge1Continuity"), 3);
    EXPECT_EQ(Int(u"Edge2Boundary2"), 0);
    EXPECT_DOUBLE_EQ(Double(u"Offset1Value"), 7.5);
    EXPECT_DOUBLE_EQ(Double(u"TensionFactorA1"), 1.0);
}

// A stored manual coupling comes into the dialog element by element, each
// element's support points able to snap to the chains.
TEST_F(BlendCtrlTest, StoredCouplingElementsComeIntoTheDialogWithSnappingSupports) {
    // Built by hand instead of with Make, which creates the operator and the controller in one go:
    // the stored elements must be in the operator's list before the controller is constructed over
    // it. No dialog is made, so TearDown has nothing to disconnect.
    m_op = HevKrMakeRef<RynBlendOperator>();
    m_op->CreateParameterList(m_list);
    // Kept in its own reference so that the raw pointer taken from it below stays valid while the
    // elements are added.
    HevKrRefPtr<HevKrParBase> found = m_list->FindParameter(HevKrWString(u"CouplingParArray"));
    auto* stored = dynamic_cast<HevKrParArray*>(found.Get());
    ASSERT_NE(stored, nullptr);
    // All six numbers differ, so exchanged elements or exchanged sides are noticed. In the middle
    // pair the second is the smaller one, which also catches sorting within a pair.
    const double chordal[3][2] = {{0.1, 0.15}, {0.5, 0.45}, {0.9, 0.95}};
    for (const auto& pair : chordal) {
        stored->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        // The new element is expected at the end, at count - 1: index 0 after the first pass, 2
        // after the third. Writing through this reference must change the stored element itself,
        // otherwise the comparison below fails.
        ASSERT_TRUE(stored->GetElement(stored->GetCount() - 1, element));
        element->SetDouble(HevKrWString(u"ChordalParameter1"), pair[0]);
        element->SetDouble(HevKrWString(u"ChordalParameter2"), pair[1]);
    }
    // Constructed for editing, with no set-up call afterwards, so the elements have to be taken
    // over by the construction alone.
    m_control = HevKrMakeRef<RynUIBlendCtrl>(m_list.Get(), true);
    auto* array = dynamic_cast<HevKrParArray*>(Find(u"CouplingParArray"));
    ASSERT_NE(array, nullptr);
    // An ASSERT, because the loop below reads the indices 0 to 2.
    ASSERT_EQ(array->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(array->GetElement(i, element));
        EXPECT_DOUBLE_EQ(element->GetDouble(HevKrWString(u"ChordalParameter1")), chordal[i][0]) << i;
        EXPECT_DOUBLE_EQ(element->GetDouble(HevKrWString(u"ChordalParameter2")), chordal[i][1]) << i;
        for (const char16_t* name : {u"CouplingSupport1", u"CouplingSupport2"}) {
            auto* value = dynamic_cast<HevKrParUIValue*>(element->FindParameter(HevKrWString(name)).Get());
            ASSERT_NE(value, nullptr) << i << BlendCtrlTestNarrow(name);
            // Checked on each element, not on the prototype as in the tool test: elements taken
            // over from a stored blend need the attribute themselves for their supports to snap.
            EXPECT_NE(value->GetTopoAttr<HevKrParUITopoAttr>(), nullptr) << i << BlendCtrlTestNarrow(name);
        }
    }
}
