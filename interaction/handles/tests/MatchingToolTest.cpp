// The matching tool in a top view: the pair value places the link, the
// continuity label, the swap arrow and the selection marker (read back from
// the host's drawables and mapped to the world through the tool's two
// frames, the expected positions computed with OpenCASCADE), the label
// follows the continuity setting, the colours follow tool and selection,
// clicks toggle swap and selection, and no drag moves anything. Short, long,
// empty and NaN values and a zero direction at B leave no NaN anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrUI3DHandleRepImpl.h"
#include "host/services/HevKrUI3DToolContImpl.h"
#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DMatchHandleReps.h"
#include "interaction/handles/HevKrUI3DMatchSupportHandle.h"
#include "interaction/handles/tests/HandleTestSupport.h"
#include "interaction/tools/HevKrUI3DMatchingTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"

namespace {

// SetUp builds the settings and an empty root list but no tool. The tool comes with Attach, so a
// test can give the pair its value first and see the tool placed from it at once. Changing a
// setting later is only half a step: the tests then call root->InitFromParameter() or one of
// root's change notifications before they look at the tool. The array test does without Attach and
// builds its own dialog.
class MatchingTool : public ::testing::Test {
protected:
    void SetUp() override {
        view = StartTopViewWithTestHandles();
        ASSERT_NE(view, nullptr);
        group = HevKrMakeRef<HevKrParList>(HevKrWString(u"Dialog"));
        // The pair is the one setting made with tool attributes; the colour test fetches them with
        // HevKrParUIToolAttr::Of and needs them to be there.
        pair = Value(u"MatchingSupport", HevKrParKindDoubles, true);
        swap = Value(u"MatchSwapReference", HevKrParKindBool);
        swap->SetBool(false);
        continuity = Value(u"MatchContinuity", HevKrParKindInt);
        continuity->SetInt(0);
        action = Value(u"MatchingAction", HevKrParKindBool);
        action->SetBool(false);
        selected = Value(u"MatchingToolSel", HevKrParKindBool);
        selected->SetBool(false);
        root = HevKrMakeRef<HevKrUIList>(HevKrString("Dialog"));
    }
    // GoogleTest calls this even when the ASSERT in SetUp has failed, and then root is still
    // empty. One test also resets root itself, hence the check. The tool is disconnected while the
    // test handles are still running, and these stop last.
    void TearDown() override {
        if (root) {
            root->Disconnect();
        }
        StopTestHandles();
    }
    // The name is the link between setting and tool: Attach passes the same strings to the tool's
    // constructor, so a name changed here must change there too. The returned reference and the
    // group share one object, so a value set through the reference is the one the dialog list
    // holds.
    HevKrRefPtr<HevKrParUIValue> Value(const char16_t* name, int kind, bool withToolAttr = false) {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind, true, withToolAttr);
        group->AddParameter(v);
        return v;
    }
    // The tool goes into the root before the root is connected to the group, and the first values
    // are pulled in last. Whatever a test sets on the parameters before this call is therefore the
    // tool's starting state. The fixture keeps its own reference, so the tool can still be read
    // after root has disconnected it.
    void Attach() {
        tool = HevKrMakeRef<HevKrUI3DMatchingTool>(nullptr, HevKrString("MatchingTool"),
                                                  HevKrWString(u"MatchingSupport"),
                                                  HevKrWString(u"MatchSwapReference"), HevKrWString(u"MatchContinuity"),
                                                  HevKrWString(u"MatchingAction"), HevKrWString(u"MatchingToolSel"));
        root->AddChild(tool.Get());
        root->Connect(group.Get());
        root->InitFromParameter();
    }
    // Null comes back for a missing representation as well as for one whose implementation is not
    // the host's, so callers test a single pointer.
    static HevKrUI3DContRepRHN* Items(HevKrUI3DHandleRep* rep) {
        auto* impl = rep != nullptr ? dynamic_cast<HevKrUI3DHandleRepImpl*>(rep->GetImpl()) : nullptr;
        return impl != nullptr ? impl->GetDrawableContainer() : nullptr;
    }
    // The cast makes the result null when the drawable at index i is of another type than T.
    // Asserting that the pointer is set thus checks the order of the drawables along with their
    // presence.
    template <class T>
    static const T* Item(HevKrUI3DHandleRep* rep, int i) {
        HevKrUI3DContRepRHN* items = Items(rep);
        return items != nullptr ? dynamic_cast<const T*>(items->GetAt(i)) : nullptr;
    }
    // The frame is returned by value: it is a snapshot, and a frame read before a change does not
    // follow it. World therefore fetches it anew on each call.
    static Krx3DAxis FrameOf(HevKrUI3DToolCont* container) {
        auto* impl = dynamic_cast<HevKrUI3DToolContImpl*>(container->GetImpl());
        return impl != nullptr ? impl->GetDisplay()->GetAxis() : Krx3DAxis();
    }
    // A point of a drawable, drawn in the container's frame, in the world:
    // the frame's translation and rotation as an OpenCASCADE transformation.
    static gp_Pnt World(HevKrUI3DToolCont* container, const Krx3DPoint& local) {
        const Krx3DAxis frame = FrameOf(container);
        Krx3DPoint o;
        Krx3DVector x, y, z;
        frame.GetOrigin(o);
        frame.GetAxes(x, y, z);
        gp_Trsf t;
        // SetValues takes a 3 by 4 matrix row by row, so the axes have to be spread over the
        // columns, with the origin as the fourth. For x = (0, 1, 0), y = (-1, 0, 0), z = (0, 0, 1)
        // and origin (3, 2, 1) the rows are (0, -1, 0, 3), (1, 0, 0, 2) and (0, 0, 1, 1), and the
        // local point (1, 0, 0) lands at (3, 3, 1). With the axes written as rows the rotation
        // would be turned the other way.
        t.SetValues(x.GetX(), y.GetX(), z.GetX(), o.GetX(), x.GetY(), y.GetY(), z.GetY(), o.GetY(), x.GetZ(),
                    y.GetZ(), z.GetZ(), o.GetZ());
        return gp_Pnt(local.GetX(), local.GetY(), local.GetZ()).Transformed(t);
    }
    static gp_Pnt Pnt(const Krx3DPoint& p) { return gp_Pnt(p.GetX(), p.GetY(), p.GetZ()); }
    // Infinite coordinates are refused as well as NaN, so the checks built on this are stricter
    // than a plain NaN test.
    static bool Finite(const Krx3DPoint& p) {
        return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
    }
    static bool Finite(const Krx3DVector& v) {
        return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
    }
    // Every coordinate of every item of the tool's drawables is finite.
    bool NothingNaN(const HevKrUI3DMatchingTool* which = nullptr) const {
        const HevKrUI3DMatchingTool* t = which != nullptr ? which : tool.Get();
        for (HevKrUI3DHandleRep* rep : {static_cast<HevKrUI3DHandleRep*>(t->GetMatchRep()),
                                        static_cast<HevKrUI3DHandleRep*>(t->GetSwapRep()),
                                        static_cast<HevKrUI3DHandleRep*>(t->GetSelectRep())}) {
            HevKrUI3DContRepRHN* items = Items(rep);
            if (items == nullptr) {
                return false;
            }
            // Each drawable is tried against the types the tool's representations are made of,
            // since the coordinates sit in differently named members. A new type of drawable needs
            // a branch of its own here, or it is passed over.
            for (int i = 0; i < items->GetCount(); ++i) {
                const HevKrUI3DBaseObjectRHN* item = items->GetAt(i);
                if (auto* p = dynamic_cast<const HevKrUI3DPointRHN*>(item); p && !Finite(p->position)) {
                    return false;
                }
                // This t hides the tool of the same name, but only within this if; the loop over
                // the containers below uses the tool again.
                if (auto* t = dynamic_cast<const HevKrUI3DFixedPointTxtLineRHN*>(item);
                    t && (!Finite(t->position) || !Finite(t->direction))) {
                    return false;
                }
                if (auto* l = dynamic_cast<const HevKrUI3DFixedLineRHN*>(item); l && (!Finite(l->start) || !Finite(l->end))) {
                    return false;
                }
                if (auto* a = dynamic_cast<const HevKrUI3DFixedArrowRHN*>(item);
                    a && (!Finite(a->start) || !Finite(a->direction) || !std::isfinite(a->shaftLength))) {
                    return false;
                }
                if (auto* m = dynamic_cast<const HevKrUI3DFixedPointLineRHN*>(item);
                    m && (!Finite(m->position) || !Finite(m->direction))) {
                    return false;
                }
            }
        }
        // Drawable coordinates are local to a container's frame, so a NaN in the frame's origin
        // would not show in any of them and is looked for separately.
        for (HevKrUI3DToolCont* c : {t->GetContainerA(), t->GetContainerB()}) {
            Krx3DPoint o;
            FrameOf(c).GetOrigin(o);
            if (!Finite(o)) {
                return false;
            }
        }
        return true;
    }
    void ScreenOf(const Krx3DPoint& p, int& x, int& y) const {
        host_test::PixelOf(*view, p, x, y);
    }
    static std::string MouseItem(const char* action, int x, int y) {
        return host_test::LeftMouseItem(action, x, y);
    }
    // Hover, press, move by the offset, release, leave: a drag or, with a
    // zero offset, a click.
    void DragAt(const Krx3DPoint& p, int dx, int dy) {
        int x, y;
        ScreenOf(p, x, y);
        const std::string macro = MouseItem("move", x, y) + MouseItem("down", x, y) +
                                  MouseItem("move", x + dx, y + dy) + MouseItem("up", x + dx, y + dy) +
                                  MouseItem("move", x + 500, y + 400);
        ASSERT_TRUE(zh::RunMacro(macro, "matching"));
    }
    static TestHandleHost* Host(HevKrUI3DHandle* handle) { return dynamic_cast<TestHandleHost*>(handle->GetHost()); }
    // The tolerance is absolute and fits the small coordinates used here. A NaN distance fails
    // too, because a comparison with NaN is false.
    static void ExpectNear(const gp_Pnt& a, const gp_Pnt& b) {
        EXPECT_LT(a.Distance(b), 1e-12) << "(" << a.X() << ", " << a.Y() << ", " << a.Z() << ") against (" << b.X()
                                        << ", " << b.Y() << ", " << b.Z() << ")";
    }
    static std::string Text(const HevKrWString& w) { return std::string(HevKrString(w).GetData()); }

    CRhinoView* view = nullptr;
    HevKrRefPtr<HevKrParList> group;
    HevKrRefPtr<HevKrParUIValue> pair, swap, continuity, action, selected;
    HevKrRefPtr<HevKrUIList> root;
    // Empty until Attach, or until the array test puts its prototype here.
    HevKrRefPtr<HevKrUI3DMatchingTool> tool;
};

}  // namespace

TEST_F(MatchingTool, TwelveNumbersPlaceLinkLabelSwapArrowAndMarker) {
    // The value is laid out as A, direction A, B, direction B, three numbers each. Both directions
    // have length 1 (0.36 + 0.64), so the comparisons below hold whether or not a direction is
    // normalised on its way to the drawable. No coordinate of A equals that of B, so a mix-up of
    // the two ends would show.
    const gp_Pnt a(3.25, -1.5, 0.75), b(-2.0, 4.5, 1.25);
    const gp_Vec da(0.0, 0.6, 0.8), db(-0.8, 0.0, 0.6);
    pair->SetDoubles({a.X(), a.Y(), a.Z(), da.X(), da.Y(), da.Z(), b.X(), b.Y(), b.Z(), db.X(), db.Y(), db.Z()});
    Attach();
    HevKrUI3DMatchHandleRep* link = tool->GetMatchRep();
    // Markers at A and B, the link A-B, all drawn in A's frame.
    const auto* markerA = Item<HevKrUI3DPointRHN>(link, 0);
    const auto* markerB = Item<HevKrUI3DPointRHN>(link, 1);
    const auto* label = Item<HevKrUI3DFixedPointTxtLineRHN>(link, 2);
    const auto* line = Item<HevKrUI3DFixedLineRHN>(link, 3);
    // The link's drawables are read by position: 0 and 1 are the markers, 2 the label, 3 the line.
    // The other tests use the same indices, so a change of order in the representation has to be
    // followed in all of them.
    ASSERT_TRUE(markerA && markerB && label && line);
    ExpectNear(World(tool->GetContainerA(), markerA->position), a);
    // B is stored relative to A: with an unrotated frame at A its local position would be (-5.25,
    // 6, 0.5). Comparing it with b directly would fail, which is why it goes through A's frame.
    ExpectNear(World(tool->GetContainerA(), markerB->position), b);
    ExpectNear(World(tool->GetContainerA(), line->start), a);
    ExpectNear(World(tool->GetContainerA(), line->end), b);
    EXPECT_TRUE(markerA->filled && !markerA->pixelScaled && !markerB->pixelScaled);
    // The label "G0" at A along direction A, 12 off it, its leader not drawn.
    ExpectNear(World(tool->GetContainerA(), label->position), a);
    // Directions are compared as stored, without passing through the container's frame as the
    // positions do.
    EXPECT_LT((gp_Vec(label->direction.GetX(), label->direction.GetY(), label->direction.GetZ()) - da).Magnitude(),
              1e-12);
    EXPECT_FLOAT_EQ(label->leaderLength, 12.0f);
    EXPECT_TRUE(label->noLeader);
    EXPECT_FALSE(label->cameraRelative);
    EXPECT_EQ(Text(label->text), "G0");
    // The swap arrow at B along direction B, length 5 with head ratio 0.5.
    const auto* arrow = Item<HevKrUI3DFixedArrowRHN>(tool->GetSwapRep(), 0);
    ASSERT_NE(arrow, nullptr);
    ExpectNear(World(tool->GetContainerB(), arrow->start), b);
    EXPECT_LT((gp_Vec(arrow->direction.GetX(), arrow->direction.GetY(), arrow->direction.GetZ()) - db).Magnitude(),
              1e-12);
    EXPECT_DOUBLE_EQ(tool->GetSwapRep()->GetLength(), 5.0);
    // The ratio is checked instead of the two lengths, so it holds at whatever scale the arrow is
    // drawn.
    EXPECT_NEAR(arrow->headLength / arrow->shaftLength, 0.5, 1e-6);
    EXPECT_TRUE(arrow->IsVisible());
    // The selection marker at A without a leader.
    const auto* marker = Item<HevKrUI3DFixedPointLineRHN>(tool->GetSelectRep(), 0);
    ASSERT_NE(marker, nullptr);
    ExpectNear(World(tool->GetContainerA(), marker->position), a);
    EXPECT_FALSE(marker->withLeader);
    EXPECT_FLOAT_EQ(marker->leaderLength, 0.0f);
    // The handles stand where their drawables are, in the world.
    Krx3DAxis at;
    tool->GetSwapHandle()->GetAxis(at);
    Krx3DPoint o;
    at.GetOrigin(o);
    ExpectNear(Pnt(o), b);
    tool->GetSelectHandle()->GetAxis(at);
    at.GetOrigin(o);
    ExpectNear(Pnt(o), a);
    EXPECT_TRUE(NothingNaN());
}

// Of a longer value the first twelve numbers count; of a shorter one the
// rest count as 0; an empty or a NaN value keeps the placed pair.
TEST_F(MatchingTool, ShortLongEmptyAndNaNValues) {
    // Fifteen numbers: 99, 98 and 97 lie past the twelfth and must not show up in B or its
    // direction.
    pair->SetDoubles({1, 2, 3, 0, 0, 1, 4, 5, 6, 1, 0, 0, 99, 98, 97});
    Attach();
    HevKrUI3DMatchSupportHandle* support = tool->GetMatchSupport();
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->GetPointB(), Krx3DPoint(4, 5, 6));
    EXPECT_EQ(support->GetDirectionB(), Krx3DVector(1, 0, 0));
    // A default point serves as the local origin, so World returns the place of the container
    // itself. Later checks use the same trick to ask where the tool stands.
    ExpectNear(World(tool->GetContainerB(), Krx3DPoint()), gp_Pnt(4, 5, 6));

    struct Row {
        const char* what;
        std::vector<double> value;
        Krx3DPoint a, b;
        Krx3DVector da, db;
        bool arrowDrawn;
    };
    // The rows run in order on one tool and build on each other. "empty" expects what "six
    // numbers" left behind, and the last two expect the pair of "twelve", so rows cannot be
    // reordered or dropped singly. A bad number refuses the whole value, not just its own point:
    // in the NaN row B stays at (2, 2, 2) although the 5, 5, 5 given for it are finite.
    const std::vector<Row> rows = {
        {"six numbers", {7, 8, 9, 0, 1, 0}, {7, 8, 9}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, false},
        {"empty", {}, {7, 8, 9}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, false},
        {"twelve", {1, 1, 1, 1, 0, 0, 2, 2, 2, 0, 0, -1}, {1, 1, 1}, {2, 2, 2}, {1, 0, 0}, {0, 0, -1}, true},
        {"NaN", {1, NAN, 1, 1, 0, 0, 5, 5, 5, 0, 1, 0}, {1, 1, 1}, {2, 2, 2}, {1, 0, 0}, {0, 0, -1}, true},
        {"infinite direction", {0, 0, 0, 1, 0, 0, 3, 3, 3, INFINITY, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 0, 0},
         {0, 0, -1}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pair->SetDoubles(row.value, 0, true);
        root->InitFromParameter();
        EXPECT_EQ(support->GetPointA(), row.a);
        EXPECT_EQ(support->GetDirectionA(), row.da);
        EXPECT_EQ(support->GetPointB(), row.b);
        EXPECT_EQ(support->GetDirectionB(), row.db);
        // The tool stands at the stored pair.
        ExpectNear(World(tool->GetContainerA(), Krx3DPoint()), Pnt(row.a));
        ExpectNear(World(tool->GetContainerB(), Krx3DPoint()), Pnt(row.b));
        const auto* markerB = Item<HevKrUI3DPointRHN>(tool->GetMatchRep(), 1);
        ASSERT_NE(markerB, nullptr);
        ExpectNear(World(tool->GetContainerA(), markerB->position), Pnt(row.b));
        EXPECT_EQ(tool->IsSwapArrowDrawn(), row.arrowDrawn);
        const auto* arrow = Item<HevKrUI3DFixedArrowRHN>(tool->GetSwapRep(), 0);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->IsVisible(), row.arrowDrawn);
        EXPECT_TRUE(NothingNaN());
    }
}

// Without a direction at B the arrow draws nothing, and a click at B still
// toggles the swap; hiding and showing the tool does not bring it back.
TEST_F(MatchingTool, AZeroDirectionAtBDrawsNoArrowButAClickStillSwaps) {
    // Six numbers give A = (2, 1, 0) and leave B and its direction at zero. B is thus a real place
    // to click, the world origin, but has no direction to draw an arrow along.
    pair->SetDoubles({2, 1, 0, 0, 0, 1});
    Attach();
    ASSERT_FALSE(tool->IsSwapArrowDrawn());
    // The drawable is looked up afresh on each call, so the checks do not hang on a pointer taken
    // before the tool was hidden, shown or given a new value.
    const auto arrow = [&] { return Item<HevKrUI3DFixedArrowRHN>(tool->GetSwapRep(), 0); };
    ASSERT_NE(arrow(), nullptr);
    EXPECT_FALSE(arrow()->IsVisible());
    tool->Show(false);
    tool->Show(true);
    EXPECT_FALSE(arrow()->IsVisible());
    // The handle stays visible although its arrow is not drawn; the clicks below depend on that.
    EXPECT_TRUE(tool->GetSwapHandle()->IsHandleVisible());
    // B is the origin: the click there reaches the swap handle only.
    DragAt(Krx3DPoint(0, 0, 0), 0, 0);
    // The first click takes the swap from false to true and the second one back to false, which
    // tells a toggle from a click that merely sets the value. A lies away from the click, so
    // selection and action must keep their false.
    EXPECT_TRUE(swap->GetBool());
    EXPECT_FALSE(selected->GetBool());
    EXPECT_FALSE(action->GetBool());
    DragAt(Krx3DPoint(0, 0, 0), 0, 0);
    EXPECT_FALSE(swap->GetBool());
    // A direction at B brings the arrow back.
    pair->SetDoubles({2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, true);
    root->InitFromParameter();
    EXPECT_TRUE(tool->IsSwapArrowDrawn());
    EXPECT_TRUE(arrow()->IsVisible());
    EXPECT_TRUE(NothingNaN());
}

TEST_F(MatchingTool, ContinuityZeroToThreeNameTheLabelAndOtherValuesLeaveIt) {
    // The pair gets no value here: the label has to follow the continuity even so.
    Attach();
    // Another integer setting of the tool.
    const auto other = Value(u"OtherInt", HevKrParKindInt);
    other->SetInt(0);
    tool->BindStaticDirection(HevKrWString(u"OtherInt"));
    root->InitFromParameter();
    const auto label = [&] { return Text(Item<HevKrUI3DFixedPointTxtLineRHN>(tool->GetMatchRep(), 2)->text); };
    struct Row {
        int value;
        const char* expected;
    };
    // The order matters. The run starts with 2 because SetUp has already left the continuity at 0,
    // and a first row of 0 could pass without any update. 4 and -1 come right after 1, so "G1"
    // shows that the last good label is kept and that the number is not clamped, which would give
    // "G3" and "G0".
    for (const Row& row : {Row{2, "G2"}, Row{0, "G0"}, Row{3, "G3"}, Row{1, "G1"}, Row{4, "G1"}, Row{-1, "G1"}}) {
        SCOPED_TRACE(row.value);
        continuity->SetInt(row.value, 0, true);
        root->InitFromParameter();
        EXPECT_EQ(label(), row.expected);
    }
    // If the tool took any integer setting for the continuity, this 2 would turn the label into
    // "G2".
    other->SetInt(2, 0, true);
    root->InitFromParameter();
    EXPECT_EQ(label(), "G1");
}

TEST_F(MatchingTool, AToolColourReachesLinkAndLabelButNotTheYellowArrow) {
    pair->SetDoubles({0, 0, 0, 1, 0, 0, 5, 0, 0, 0, 1, 0});
    Attach();
    const auto colour = [](HevKrUI3DHandleRep* rep) {
        HevKrUI3DRgb c;
        rep->GetImpl()->GetAttributes().GetColor(c.red, c.green, c.blue);
        return c;
    };
    EXPECT_EQ(colour(tool->GetSwapRep()), (HevKrUI3DRgb{255, 255, 0}));
    // Through the tool attributes of the pair's setting.
    HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*pair);
    ASSERT_NE(attributes, nullptr);
    attributes->SetColor(10, 20, 200, true);
    // A colour change is announced through the root as an attribute change; the value of the pair
    // stays as it was.
    root->OnChangeAttr(pair.Get(), true);
    int r, g, b;
    tool->GetToolColor(r, g, b);
    EXPECT_EQ((HevKrUI3DRgb{r, g, b}), (HevKrUI3DRgb{10, 20, 200}));
    // The colour is followed all the way down: from the tool to the attributes of the link's
    // representation, then to the colour the label is really drawn with. The arrow and the
    // selection marker are checked as well, since they must keep their own colours.
    EXPECT_EQ(colour(tool->GetMatchRep()), (HevKrUI3DRgb{10, 20, 200}));
    const auto* label = Item<HevKrUI3DFixedPointTxtLineRHN>(tool->GetMatchRep(), 2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->DrawColor(), ON_Color(10, 20, 200));
    EXPECT_EQ(colour(tool->GetSwapRep()), (HevKrUI3DRgb{255, 255, 0}));
    EXPECT_EQ(colour(tool->GetSelectRep()), (HevKrUI3DRgb{124, 124, 124}));
    // The colour outlives a new pair and a new label.
    pair->SetDoubles({1, 1, 1, 0, 0, 1, 2, 2, 2, 1, 0, 0}, 0, true);
    continuity->SetInt(3, 0, true);
    root->InitFromParameter();
    EXPECT_EQ(colour(tool->GetMatchRep()), (HevKrUI3DRgb{10, 20, 200}));
    EXPECT_EQ(Item<HevKrUI3DFixedPointTxtLineRHN>(tool->GetMatchRep(), 2)->DrawColor(), ON_Color(10, 20, 200));
    EXPECT_EQ(Item<HevKrUI3DFixedLineRHN>(tool->GetMatchRep(), 3)->DrawColor(), ON_Color(10, 20, 200));
    // A clone has the colour and a highlighted arrow of its own.
    HevKrRefPtr<HevKrUIBase> copy;
    tool->Clone(copy);
    auto* clone = dynamic_cast<HevKrUI3DMatchingTool*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    // The clone must have a swap representation of its own; a shared one would tie the arrows of
    // both tools together.
    EXPECT_NE(clone->GetSwapRep(), tool->GetSwapRep());
    EXPECT_EQ(colour(clone->GetMatchRep()), (HevKrUI3DRgb{10, 20, 200}));
    EXPECT_EQ(colour(clone->GetSwapRep()), (HevKrUI3DRgb{255, 255, 0}));
    EXPECT_TRUE(clone->GetSwapRep()->GetImpl()->GetAttributes().IsActive());
    // The test has not added the clone to root, so it disconnects it here itself and does not
    // leave that to TearDown.
    clone->Disconnect();
}

TEST_F(MatchingTool, TheMarkerIsOrangeWhileSelectedAndItsOwnGreyOtherwise) {
    // A at (1, 2, 0) and B at (6, 2, 0) are five units apart, which keeps the click on the marker
    // clear of the swap arrow.
    pair->SetDoubles({1, 2, 0, 0, 0, 1, 6, 2, 0, 1, 0, 0});
    Attach();
    const auto marker = [&] { return Item<HevKrUI3DFixedPointLineRHN>(tool->GetSelectRep(), 0); };
    ASSERT_NE(marker(), nullptr);
    EXPECT_EQ(marker()->DrawColor(), ON_Color(124, 124, 124));
    // First the setting alone drives the colour, both ways and without a click. The click at the
    // end goes the other way round: it writes the setting, and the refresh after it brings the new
    // state to the marker.
    selected->SetBool(true, 0, true);
    root->InitFromParameter();
    EXPECT_EQ(marker()->DrawColor(), ON_Color(255, 127, 39));
    selected->SetBool(false, 0, true);
    root->InitFromParameter();
    EXPECT_EQ(marker()->DrawColor(), ON_Color(124, 124, 124));
    // A click on the marker at A selects the pair.
    DragAt(Krx3DPoint(1, 2, 0), 0, 0);
    EXPECT_TRUE(selected->GetBool());
    root->InitFromParameter();
    EXPECT_EQ(marker()->DrawColor(), ON_Color(255, 127, 39));
}

TEST_F(MatchingTool, DraggingAnyHandleMovesNothing) {
    const std::vector<double> value{1, 2, 0, 0, 0, 1, 6, 2, 0, 1, 0, 0};
    pair->SetDoubles(value);
    Attach();
    for (HevKrUI3DActionHandle* handle : {tool->GetActionHandle(), tool->GetSwapHandle(), tool->GetSelectHandle()}) {
        SCOPED_TRACE(handle->GetName().GetData());
        Krx3DAxis frame;
        handle->GetAxis(frame);
        Krx3DPoint at;
        frame.GetOrigin(at);
        // The action handle shares A with the marker: both are under the
        // pointer there, and both drags must leave the tool.
        DragAt(at, 40, -30);
        // The comparison is exact on purpose: a pair written back with even a small rounding error
        // counts as moved.
        EXPECT_EQ(pair->GetDoubles(), value);
        ExpectNear(World(tool->GetContainerA(), Krx3DPoint()), gp_Pnt(1, 2, 0));
        ExpectNear(World(tool->GetContainerB(), Krx3DPoint()), gp_Pnt(6, 2, 0));
        Krx3DAxis after;
        handle->GetAxis(after);
        Krx3DPoint moved;
        after.GetOrigin(moved);
        // The host side moved its frame under the pointer; the tool put
        // nothing of it into its drawables.
        const auto* markerB = Item<HevKrUI3DPointRHN>(tool->GetMatchRep(), 1);
        // The container standing still is not enough, as the drawables have coordinates of their
        // own inside it; B's marker and the arrow's start are therefore checked too.
        ExpectNear(World(tool->GetContainerA(), markerB->position), gp_Pnt(6, 2, 0));
        const auto* arrow = Item<HevKrUI3DFixedArrowRHN>(tool->GetSwapRep(), 0);
        ExpectNear(World(tool->GetContainerB(), arrow->start), gp_Pnt(6, 2, 0));
        // The dragged handle's host gets back the frame it had before the drag, so that its
        // displacement is not carried into the next round.
        if (TestHandleHost* host = Host(handle)) {
            host->SetAxis(frame);
        }
    }
}

// Released from its tool, the support handle places nothing.
TEST_F(MatchingTool, ADisconnectedToolIsLeftAlone) {
    pair->SetDoubles({1, 2, 0, 0, 0, 1, 6, 2, 0, 1, 0, 0});
    Attach();
    // This reference keeps the support handle alive past the disconnect, so that it can be called
    // without its tool.
    HevKrRefPtr<HevKrUI3DMatchSupportHandle> support(tool->GetMatchSupport());
    root->Disconnect();
    EXPECT_EQ(support->GetMatchingTool(), nullptr);
    // Both updates arrive when the support handle has no tool any more, and they must return
    // without reaching for one.
    HevKrRefPtr<HevKrParValue> value(pair.Get());
    support->UpdateFromValue(value.Get());
    support->UpdateVisible(pair.Get());
    ExpectNear(World(tool->GetContainerA(), Krx3DPoint()), gp_Pnt(1, 2, 0));
    // With root empty, TearDown skips its own Disconnect, as the list has already been
    // disconnected above.
    root.Reset();
}

// The dialog's prototype in an element array: one clone per pair, each
// placed by its own element's value and toggling its own element's swap.
TEST_F(MatchingTool, AnElementArrayClonesOneToolPerPairOnItsOwnValues) {
    // This list is the pattern for the array's elements. Its parameter names must match those
    // given to the tool below, because each clone finds its settings by name within its own
    // element.
    auto element = HevKrMakeRef<HevKrParList>(HevKrWString(u"Pair"));
    for (const char16_t* name : {u"MatchingSupport", u"MatchSwapReference", u"MatchContinuity", u"MatchingAction",
                                 u"MatchingToolSel"}) {
        // The names are compared as std::u16string, by content; comparing the bare pointers would
        // say nothing about the text. Whatever is neither the pair nor the continuity becomes a
        // bool: swap, action and selection.
        const int kind = std::u16string(name) == u"MatchingSupport"  ? HevKrParKindDoubles
                         : std::u16string(name) == u"MatchContinuity" ? HevKrParKindInt
                                                                      : HevKrParKindBool;
        element->AddParameter(HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind));
    }
    auto pairs = HevKrMakeRef<HevKrParArray>(HevKrWString(u"MatchingParArray"), HevKrRefPtr<HevKrParBase>(element),
                                             true, 0);
    const std::vector<gp_Pnt> as = {gp_Pnt(0, 0, 0), gp_Pnt(10, -3, 1), gp_Pnt(-7, 8, 2)};
    for (size_t i = 0; i < as.size(); ++i) {
        pairs->AddElement(-1, -1, false);
    }
    // The raw pointer returned outlives the local references because the array holds the element
    // and the element holds the parameter. It must not be kept after an element is removed.
    const auto field = [&](int i, const char16_t* name) {
        HevKrRefPtr<HevKrParList> list;
        pairs->GetElement(i, list);
        HevKrRefPtr<HevKrParBase> found;
        list->FindChild(HevKrWString(name), found);
        return dynamic_cast<HevKrParValue*>(found.Get());
    };
    for (int i = 0; i < 3; ++i) {
        const gp_Pnt& a = as[static_cast<size_t>(i)];
        // B lies four units along x from A, so the second pair, with A at (10, -3, 1), has its
        // arrow at (14, -3, 1), the point clicked at the end. The continuity is the element's
        // index, which gives the labels G0, G1 and G2 and would expose a clone bound to the wrong
        // element.
        field(i, u"MatchingSupport")->SetDoubles({a.X(), a.Y(), a.Z(), 0, 0, 1, a.X() + 4, a.Y(), a.Z(), 0, 1, 0});
        field(i, u"MatchContinuity")->SetInt(i);
        field(i, u"MatchSwapReference")->SetBool(false);
    }
    auto dialog = HevKrMakeRef<HevKrParList>(HevKrWString(u"Modelling"));
    dialog->AddParameter(pairs);
    root->SetParameter(dialog.Get());
    tool = HevKrMakeRef<HevKrUI3DMatchingTool>(nullptr, HevKrString("MatchingTool"), HevKrWString(u"MatchingSupport"),
                                              HevKrWString(u"MatchSwapReference"), HevKrWString(u"MatchContinuity"),
                                              HevKrWString(u"MatchingAction"), HevKrWString(u"MatchingToolSel"));
    // The colour is set on the prototype before the array is connected, and each of the three
    // clones is expected to carry it.
    tool->SetHandleColor(0, 0, 255);
    const auto array = HevKrMakeRef<HevKrUIArray>(tool.Get(), root.Get(), HevKrWString(u"MatchingParArray"));
    array->Connect(dialog.Get());
    root->RouteParModify(pairs.Get());
    ASSERT_EQ(array->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* item = dynamic_cast<HevKrUI3DMatchingTool*>(array->GetItem(i));
        ASSERT_NE(item, nullptr);
        // The prototype itself is not among the items; it only serves as the source of the clones.
        EXPECT_NE(item, tool.Get());
        const gp_Pnt& a = as[static_cast<size_t>(i)];
        ExpectNear(World(item->GetContainerA(), Krx3DPoint()), a);
        ExpectNear(World(item->GetContainerB(), Krx3DPoint()), gp_Pnt(a.X() + 4, a.Y(), a.Z()));
        EXPECT_EQ(Text(Item<HevKrUI3DFixedPointTxtLineRHN>(item->GetMatchRep(), 2)->text),
                  "G" + std::to_string(i));
        HevKrUI3DRgb c;
        item->GetMatchRep()->GetImpl()->GetAttributes().GetColor(c.red, c.green, c.blue);
        EXPECT_EQ(c, (HevKrUI3DRgb{0, 0, 255}));
        EXPECT_TRUE(NothingNaN(item));
    }
    // A click on the second pair's arrow swaps that pair only.
    DragAt(Krx3DPoint(14, -3, 1), 0, 0);
    EXPECT_FALSE(field(0, u"MatchSwapReference")->GetBool());
    EXPECT_TRUE(field(1, u"MatchSwapReference")->GetBool());
    EXPECT_FALSE(field(2, u"MatchSwapReference")->GetBool());
}

// The whole tool follows the pair's visibility; the stored pair goes back
// into the setting as twelve numbers, a short value completed with zeros.
TEST_F(MatchingTool, TheToolFollowsThePairsVisibilityAndWritesTwelveNumbersBack) {
    pair->SetDoubles({1, 2, 3, 0, 0, 1});
    Attach();
    ASSERT_TRUE(tool->IsVisible());
    pair->SetVisible(false);
    // Setting the flag on the parameter is one step and telling the root is another; the tool is
    // checked only after both.
    root->OnChangeVisible(pair.Get(), true);
    EXPECT_FALSE(tool->IsVisible());
    for (HevKrUI3DActionHandle* handle : {tool->GetActionHandle(), tool->GetSwapHandle(), tool->GetSelectHandle()}) {
        EXPECT_FALSE(handle->IsHandleVisible());
    }
    pair->SetVisible(true);
    root->OnChangeVisible(pair.Get(), true);
    EXPECT_TRUE(tool->IsVisible());
    EXPECT_TRUE(tool->GetSelectHandle()->IsHandleVisible());
    HevKrUI3DEditState edit;
    edit.state = 3;
    // This call makes the support handle store its pair in the setting. The six numbers given
    // above come back as twelve, with B and its direction filled in as zeros, so the setting now
    // holds more than was put in.
    tool->GetMatchSupport()->NotifyEditState(edit);
    EXPECT_EQ(pair->GetDoubles(), (std::vector<double>{1, 2, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(NothingNaN());
}

// The support handle holds its tool: disconnected, tool, clone and their
// handles all go.
TEST_F(MatchingTool, ADisconnectedToolAndItsCloneLeaveNoHandleBehind) {
    // The baseline is taken after SetUp and before Attach, so handles that exist already are in
    // both counts and do not disturb the comparison.
    const int before = HevKrUI3DHandle::GetLiveCount();
    pair->SetDoubles({1, 2, 3, 0, 0, 1, 4, 5, 6, 1, 0, 0});
    Attach();
    int withClone = 0, atEnd = 0;
    CloneAndLetGo(tool, root, withClone, atEnd);
    // The count has to rise first. Without this check the last line would also pass if no handle
    // had ever been made or counted.
    EXPECT_GT(withClone, before);
    EXPECT_EQ(atEnd, before);
}
