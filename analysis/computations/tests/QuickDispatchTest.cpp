// The quick-analysis dispatcher: which analyses its switches start, and how
// often.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/computations/HevKrTopQuickAnalysis.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// One log serves the whole test program because it is a function-local static. It outlives each
// test, so whoever wants a clean record must clear it, as SetUp and Dispatch do.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Does no geometry. Run only notes the analysis name and the mode held at that moment, so a log
// entry shows which analysis ran, in what order, and that the mode was set before Run. An analysis
// called "connect" run with mode 3 leaves "connect:3".
class Recorder : public HevKrTopQuickAnalysis {
public:
    Recorder(std::string name, const HevKrQuickObjects& inputs) : HevKrTopQuickAnalysis(inputs), m_name(std::move(name)) {}
    int Run() override {
        Log().push_back(m_name + ":" + std::to_string(GetMode()));
        return 1;
    }

private:
    std::string m_name;
};

// List sizes seen by the distance maker, kept apart from the log because they are known when the
// analysis is made, not when it runs.
struct DistanceCall {
    std::size_t faces = 0, edges = 0;
};
// Dispatch does not reset these counts. After a dispatch that makes no distance analysis they
// still hold the values of the previous one, or the zeros from SetUp.
DistanceCall& LastDistance() {
    static DistanceCall call;
    return call;
}

HevKrQuickAnalysisMakers RecordingMakers() {
    HevKrQuickAnalysisMakers m;
    // The inner lambda keeps the bare pointer, not a copy of the text. That works because the
    // names passed below are string literals, which live as long as the program. A pointer into a
    // temporary string would dangle by the time a maker is called.
    auto cells = [](const char* name) {
        return [name](const HevKrQuickObjects& o, const HevKrQuickCells&, const HevKrParList*, bool) {
            return HevKrRefPtr<HevKrTopQuickAnalysis>(HevKrMakeRef<Recorder>(name, o));
        };
    };
    m.controlPoints = cells("controlPoints");
    m.curvature = cells("curvature");
    m.geoInfo = cells("geoInfo");
    m.connect = [](const HevKrQuickObjects& o, const HevKrQuickObjects&, const HevKrQuickCells&, const HevKrParList*,
                   bool) { return HevKrRefPtr<HevKrTopQuickAnalysis>(HevKrMakeRef<Recorder>("connect", o)); };
    // Edges come before faces in this parameter list. Both have the same type, so swapping them
    // would compile and silently exchange the two counts.
    m.distance = [](const HevKrQuickObjects& o, const HevKrParList*, const HevKrQuickCells& edges,
                    const HevKrQuickCells& faces, std::vector<double>&, HevKrRefPtr<HevKrBaseUnknown>&) {
        LastDistance().faces = faces.size();
        LastDistance().edges = edges.size();
        return HevKrRefPtr<HevKrTopQuickAnalysis>(HevKrMakeRef<Recorder>("distance", o));
    };
    return m;
}

class QuickDispatch : public ::testing::Test {
protected:
    // Installing hands back the makers that were active before. They must be kept, since TearDown
    // has no other way to restore them.
    void SetUp() override {
        m_previous = HevKrInstallQuickAnalysisMakers(RecordingMakers());
        Log().clear();
        LastDistance() = {};
    }
    // The installed makers outlast the fixture. Without this step later tests in the same program
    // would go on receiving recorders.
    void TearDown() override { HevKrInstallQuickAnalysisMakers(m_previous); }

    // The looked-up option is used without a check, so the key must name an option that the tree
    // already contains.
    void Set(const char16_t* key, bool on) { m_tree->GetOption(HevKrWString(key))->SetBool(on); }
    void SetInt(const char16_t* key, int v) { m_tree->GetOption(HevKrWString(key))->SetInt(v); }

    // Runs the dispatcher once and returns a copy of what it logged. The same objects are passed
    // as both object sets and the cell lists stay empty, so faces or edges that reach a maker can
    // only come from the objects themselves.
    std::vector<std::string> Dispatch(bool commandContext, bool distanceOnly, const HevKrQuickObjects& objects = {},
                                      unsigned char mode = 0) {
        Log().clear();
        std::vector<double> out;
        // The dispatcher takes a raw pointer, so this local reference keeps the group alive for
        // the length of the call.
        const HevKrRefPtr<HevKrParList> group = m_tree->GetOptionGroup(HevKrWString(u"QuickAnalysis"));
        RunQuickAnalyses(objects, {}, {}, objects, out, group.Get(), m_root.Get(), mode, commandContext, distanceOnly);
        return Log();
    }

    HevKrRefPtr<HevKrGlobalOptions> m_tree = HevKrMakeRef<HevKrGlobalOptions>();
    // Initialised from m_tree, so it has to be declared after it: members are built in declaration
    // order.
    HevKrRefPtr<HevKrParList> m_root = m_tree->GetRootList();
    HevKrQuickAnalysisMakers m_previous;
};

using Names = std::vector<std::string>;

TEST_F(QuickDispatch, AllSwitchesOffRunsNothingButRefreshesTheIdentifierLists) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    // Stale entries of the wrong length go in first, so the later checks can only pass if the
    // dispatcher replaces both lists: 3 entries become 6 and 1 becomes 12.
    container->GetFirstIdList() = {7, 7, 7};
    container->GetSecondIdList() = {8};
    const int elements = container->GetElementCount();
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // release() gives the brep to the new body, and box.brep is empty from here on.
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep.release()));
    EXPECT_EQ(Dispatch(false, false, {body}), Names{});
    // One entry per face and per edge: the topology's cell numbers (-1).
    EXPECT_EQ(container->GetFirstIdList(), std::vector<int>(6, -1));
    EXPECT_EQ(container->GetSecondIdList(), std::vector<int>(12, -1));
    EXPECT_EQ(container->GetElementCount(), elements);
}

// Rows are independent and their expected lists are ordered, so the last row also fixes the
// running order. Several switches of one analysis still start it once (row 2). A global switch
// needs both QuickGlobalSwitch and a command context (rows 3 to 6). QuickDistanceSwitch works only
// outside a command context (rows 7 and 8), and distanceOnly keeps the other analyses from
// starting (rows 9 and 12). Rows count from 0, as in the failure message.
TEST_F(QuickDispatch, SwitchTable) {
    struct Case {
        std::vector<const char16_t*> on;
        bool commandContext;
        bool distanceOnly;
        Names expected;
    };
    const std::vector<Case> cases = {
        {{u"QuickControlPointAngleSwitch"}, true, false, {"controlPoints:3"}},
        {{u"QuickConnectLocalSwitch"}, true, false, {"connect:3"}},
        {{u"QuickConnectSwitch", u"QuickConnectGlobalSwitch", u"QuickGlobalSwitch"}, true, false, {"connect:3"}},
        {{u"QuickConnectGlobalSwitch", u"QuickGlobalSwitch"}, true, false, {"connect:3"}},
        {{u"QuickConnectGlobalSwitch", u"QuickGlobalSwitch"}, false, false, {}},
        {{u"QuickControlPointGlobalSwitch"}, true, false, {}},
        {{u"QuickControlPointGlobalSwitch", u"QuickGlobalSwitch"}, true, false, {"controlPoints:3"}},
        {{u"QuickDistanceSwitch"}, true, false, {}},
        {{u"QuickDistanceSwitch"}, false, false, {"distance:3"}},
        {{u"QuickDistanceLocalSwitch", u"QuickConnectSwitch", u"QuickCurvatureSwitch"}, false, true, {"distance:3"}},
        {{u"QuickCurvatureLocalSwitch"}, true, false, {"curvature:3"}},
        {{u"QuickGeoInfoSwitch", u"QuickGeoInfoGlobalSwitch", u"QuickGlobalSwitch"}, true, false, {"geoInfo:3"}},
        {{u"QuickGeoInfoGlobalSwitch", u"QuickGlobalSwitch"}, true, true, {}},
        {{u"QuickControlPointSwitch", u"QuickConnectSwitch", u"QuickDistanceSwitch", u"QuickCurvatureSwitch",
          u"QuickGeoInfoSwitch"},
         false,
         false,
         {"controlPoints:3", "connect:3", "distance:3", "curvature:3", "geoInfo:3"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A new tree per row, because switches set by an earlier row would otherwise stay on. The
        // root list has to be fetched again as well, or the dispatcher would get the root of the
        // old tree.
        m_tree = HevKrMakeRef<HevKrGlobalOptions>();
        m_root = m_tree->GetRootList();
        for (const char16_t* key : cases[i].on) {
            Set(key, true);
        }
        EXPECT_EQ(Dispatch(cases[i].commandContext, cases[i].distanceOnly, {}, 3), cases[i].expected) << "case " << i;
    }
}

TEST_F(QuickDispatch, IsolineAndSectionCountsStartTheCurvatureAnalysis) {
    // No boolean switch is set in this test. The count of 2 alone starts the analysis, and the log
    // shows mode 0 because Dispatch is called with its default mode.
    SetInt(u"QuickSectionsLocalSwitch", 2);
    EXPECT_EQ(Dispatch(true, false), Names{"curvature:0"});
}

TEST_F(QuickDispatch, MissingOrMistypedSwitchesDisableTheirAnalysis) {
    // A group holding only some of the control-point switches: the analysis
    // does not run even though the ones present are on.
    HevKrRefPtr<HevKrParList> partial = HevKrMakeRef<HevKrParList>(HevKrWString(u"QuickAnalysis"));
    HevKrRefPtr<HevKrParValue> angle =
        HevKrMakeRef<HevKrParValue>(HevKrWString(u"QuickControlPointAngleSwitch"), HevKrParKindBool);
    angle->SetBool(true);
    partial->AddParameter(angle);
    // A connection switch of the wrong kind counts as missing.
    for (const char16_t* key : {u"QuickConnectSwitch", u"QuickConnectLocalSwitch"}) {
        HevKrRefPtr<HevKrParValue> v = HevKrMakeRef<HevKrParValue>(HevKrWString(key), HevKrParKindInt);
        v->SetInt(1);
        partial->AddParameter(v);
    }
    std::vector<double> out;
    // This test calls the dispatcher directly, without the clearing that Dispatch does.
    Log().clear();
    RunQuickAnalyses({}, {}, {}, {}, out, partial.Get(), nullptr, 0, false, false);
    EXPECT_EQ(Log(), Names{});
    // No group at all: nothing, no crash.
    RunQuickAnalyses({nullptr}, {}, {}, {nullptr}, out, nullptr, nullptr, 0, false, false);
    // The log was not cleared between the two calls, so this check covers both of them.
    EXPECT_EQ(Log(), Names{});
}

TEST_F(QuickDispatch, OneFaceObjectsGiveFacesEdgesOnlyWhileNoFaceIsFound) {
    using namespace OrvaneTestBreps;
    Twins face = Make(Kind::FaceWithTwoHoles);
    // Must come before release() below, which leaves face.brep null. The expected counts rest on
    // this body having exactly one face.
    ASSERT_EQ(face.brep->m_F.Count(), 1);
    const HevKrRefPtr<HevKrTopBody> single = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(face.brep.release()));
    Twins box = Make(Kind::Box);
    const HevKrRefPtr<HevKrTopBody> six = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep.release()));
    Set(u"QuickDistanceSwitch", true);
    // The box has six faces and so contributes none, while the two one-face bodies give one face
    // each: 2 faces. Since faces were found, no edges are collected, not even the 12 of the box.
    // The command context must be off, or QuickDistanceSwitch would not start the analysis and the
    // counts would stay at 0.
    Dispatch(false, false, {six, single, single});
    EXPECT_EQ(LastDistance().faces, 2u);
    EXPECT_EQ(LastDistance().edges, 0u);
}

TEST_F(QuickDispatch, DefaultMakersMakeEveryAnalysis) {
    // Asks for the defaults directly, so the recorders installed by SetUp play no part. The makers
    // are tested for presence only and are not called.
    const HevKrQuickAnalysisMakers defaults = HevKrDefaultQuickAnalysisMakers();
    EXPECT_TRUE(defaults.controlPoints);
    EXPECT_TRUE(defaults.connect);
    EXPECT_TRUE(defaults.distance);
    EXPECT_TRUE(defaults.curvature);
    EXPECT_TRUE(defaults.geoInfo);
}

}  // namespace
