// The mesh tool as built, copied and bound to a surface list: its handles
// and labels, the unbound tool of a joined net, the extrapolation limit,
// the fixed rows kept in step with "NurbsSrfFixRows", the order labels, the
// placement of the labels and arrows and the frames of the control points.
#include <Geom_BSplineSurface.hxx>
#include <gp_Vec.hxx>

#include <filesystem>
#include <string>
#include <utility>

#include "MeshToolTestSupport.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrMessageFile.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"

using namespace mesh_tool_test;

namespace {

// The returned pointer holds no reference of its own: the local one is released on return, so the
// pointer is good only while the handle keeps its representation. A handle without a
// representation, or with one that is not a text, gives null, which is why the construction test
// asserts on the result before reading it.
HevKrUI3DTextHandleRep* Label(HevKrUI3DOptionHandle* h) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    h->GetRep(rep);
    return dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get());
}

// A handle without a current text reads as an empty string, so a comparison then fails with a
// readable message; building a std::string from a null pointer would be undefined behaviour.
std::string Text(HevKrUI3DOptionHandle* h) {
    const HevKrString* t = h->GetCurrentText();
    return t != nullptr ? std::string(t->GetData()) : std::string();
}

// Brings an OpenCASCADE point into the tool's point type, so that expected and actual positions
// can be compared with DistanceTo.
Krx3DPoint Kr(const gp_Pnt& p) { return Krx3DPoint(p.X(), p.Y(), p.Z()); }

class MeshToolStructure : public MeshToolFixture {};

// Runs the same fixture twice in one test: first a tool without a surface binding, whose entries
// must stay off even when switched on, then a bound tool on which the same calls take effect.
TEST_F(MeshToolStructure, UnboundToolHasNoParameterNamesAndDisabledEntries) {
    MakeTool(false, false);
    EXPECT_EQ(tool->GetMeshHandle()->GetElementParameterName().GetLength(), 0);
    EXPECT_EQ(tool->GetSizeHandle()->GetElementParameterName().GetLength(), 0);
    // The frame's entries that need the tool's own surface.
    const auto enabled = [this](const char16_t* name) {
        // The value found is used without a null test, so a name passed here must exist in the
        // frame.
        return tool->GetContextFrame()->GetValue(HevKrWString(name))->IsEnabled();
    };
    for (const char16_t* name : {u"Harmonize", u"MatchRow", u"MatchRowTan", u"MatchBoth", u"MatchBothTan",
                                 u"Overcrown", u"InsertRow", u"RemoveRow", u"InsertKnot"}) {
        EXPECT_FALSE(enabled(name));
    }
    // Asks for the entries explicitly: the unbound tool has to refuse the request, not merely
    // start with the entries off.
    tool->EnableRowEditEntries(true);
    tool->EnableHarmonizeEntry(true);
    EXPECT_FALSE(enabled(u"InsertKnot") || enabled(u"Harmonize"));
    // -1 is the answer for "no order known", distinct from the orders 2 to 16 that the labels
    // offer.
    EXPECT_EQ(tool->GetOrderU(), -1);

    // Ends the first tool's life by hand and builds a fresh list, group and root. Without this the
    // next MakeTool would overwrite the pointer to a tool that was never disconnected and hang a
    // second tool under the old root. The framework's own TearDown later handles the second set.
    TearDown();
    SetUp();
    MakeTool(true, false);
    EXPECT_TRUE(tool->GetMeshHandle()->GetElementParameterName() == HevKrWString(u"NurbsSrfCtrlPoints"));
    EXPECT_TRUE(tool->GetSizeHandle()->GetElementParameterName() == HevKrWString(u"NurbsSrfNumberCtrlPoints"));
    tool->EnableRowEditEntries(true);
    // The first flag governs the single row matching, the second the matching of both sides; the
    // mixed values prove that the two are not coupled.
    tool->EnableMatchEntries(true, false);
    const auto bound = [this](const char16_t* name) {
        return tool->GetContextFrame()->GetValue(HevKrWString(name))->IsEnabled();
    };
    EXPECT_TRUE(bound(u"InsertKnot"));
    EXPECT_TRUE(bound(u"MatchRow"));
    EXPECT_FALSE(bound(u"MatchBoth"));
}

TEST_F(MeshToolStructure, JoinedNetColourAndLabelsAfterConstruction) {
    // Unbound and joined. The root is still connected to the group, so what follows comes from the
    // kind of tool and not from a missing connection.
    MakeTool(false, true);
    int r = -1, g = -1, b = -1;
    tool->GetNetColor(r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
    std::vector<HevKrUI3DOptionHandle*> labels = {tool->GetOrderHandle(true), tool->GetOrderHandle(false)};
    for (int k = 0; k < 4; ++k) {
        labels.push_back(tool->GetFixHandle(k));
    }
    for (HevKrUI3DOptionHandle* h : labels) {
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->IsHandleVisible());
        ASSERT_NE(Label(h), nullptr);
        // The text set at construction is a bare "2" on order and fix labels alike. It is not one
        // of the option texts, which are padded to two places, as in " 2" below.
        EXPECT_EQ(std::string(Label(h)->GetMainText().GetData()), "2");
        EXPECT_EQ(Label(h)->GetPosition().DistanceTo(Krx3DPoint()), 0.0);
    }
    // Unlike the six labels, the four extrapolation arrows are visible from the start.
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(tool->GetExtrapolHandle(k)->IsHandleVisible());
    }
    std::vector<Krx3DPoint> anchors;
    tool->GetAnchorPoints(anchors);
    ASSERT_EQ(anchors.size(), 4u);
    for (const Krx3DPoint& p : anchors) {
        EXPECT_EQ(p.DistanceTo(Krx3DPoint()), 0.0);
    }
    // Fifteen orders 2..16 and seventeen fix counts 0..16, "%2d" and "Fix%2d".
    HevKrUI3DOptionHandle* order = tool->GetOrderHandle(true);
    // The option index is not the order: order = index + 2, so index 0 reads " 2" and index 14
    // reads "16".
    EXPECT_EQ(order->GetOptionCount(), 15);
    order->SetCurrentOption(0);
    EXPECT_EQ(Text(order), " 2");
    order->SetCurrentOption(14);
    EXPECT_EQ(Text(order), "16");
    HevKrUI3DOptionHandle* fix = tool->GetFixHandle(0);
    // Here the index is the count itself, since the counts start at 0: index 2 reads "Fix 2" with
    // the padding blank, index 12 reads "Fix12".
    EXPECT_EQ(fix->GetOptionCount(), 17);
    fix->SetCurrentOption(2);
    EXPECT_EQ(Text(fix), "Fix 2");
    fix->SetCurrentOption(12);
    EXPECT_EQ(Text(fix), "Fix12");
}

TEST_F(MeshToolStructure, ExtrapolationLimitAndCloneSettings) {
    MakeTool();
    EXPECT_EQ(tool->GetExtrapolationLimit(), 5.0);
    // A value outside the range is ignored and not clamped: after 1.0 and after 100.5 the limit is
    // still 5.0. The upper bound itself is allowed, as 100.0 shows.
    tool->SetExtrapolationLimit(1.0);
    EXPECT_EQ(tool->GetExtrapolationLimit(), 5.0);
    tool->SetExtrapolationLimit(100.5);
    EXPECT_EQ(tool->GetExtrapolationLimit(), 5.0);
    tool->SetExtrapolationLimit(100.0);
    EXPECT_EQ(tool->GetExtrapolationLimit(), 100.0);
    // Each ordered comparison with NaN is false, so a setter that only rejects "too small" or "too
    // large" would let it through. The check has to accept what lies inside the range.
    tool->SetExtrapolationLimit(std::nan(""));
    EXPECT_EQ(tool->GetExtrapolationLimit(), 100.0);

    // Gives the settings values that differ from a new tool's, so that the copy can only show them
    // if they were really carried over. Attribute 5 is left unbound to check that an empty name
    // stays empty.
    tool->SetCursorContextMode(3);
    tool->BindAttribute(0, HevKrWString(u"SymmetrySwitch"));
    tool->BindAttribute(22, HevKrWString(u"UsePreHighlight"));
    tool->BindStaticSwitch(HevKrWString(u"StaticOn"));
    HevKrRefPtr<HevKrUIBase> copy;
    tool->Clone(copy);
    // Clone hands the copy back as the base type, so the cast also checks that the copy is a mesh
    // tool.
    auto* clone = dynamic_cast<HevKrUI3DMeshTool*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsSurfaceBound());
    EXPECT_FALSE(clone->IsJoinedNet());
    EXPECT_EQ(clone->GetExtrapolationLimit(), 100.0);
    EXPECT_EQ(clone->GetCursorContextMode(), 3);
    EXPECT_TRUE(clone->GetAttributeParameterName(0) == HevKrWString(u"SymmetrySwitch"));
    EXPECT_TRUE(clone->GetAttributeParameterName(22) == HevKrWString(u"UsePreHighlight"));
    EXPECT_EQ(clone->GetAttributeParameterName(5).GetLength(), 0);
    EXPECT_TRUE(clone->GetSettingName(HevKrUI3DTool::kStaticSwitch) == HevKrWString(u"StaticOn"));

    HevKrRefPtr<HevKrUI3DMeshTool> joined;
    // The flag turns the copy of a bound tool into a joined net: it loses the surface binding but
    // keeps settings such as the limit of 100.0.
    tool->CloneTool(joined, true);
    ASSERT_TRUE(joined);
    EXPECT_FALSE(joined->IsSurfaceBound());
    EXPECT_TRUE(joined->IsJoinedNet());
    EXPECT_EQ(joined->GetExtrapolationLimit(), 100.0);
    EXPECT_TRUE(joined->IsAttached());
    // The fixture's TearDown disconnects only the tool it holds, so both copies have to be
    // disconnected here.
    copy->Disconnect();
    joined->Disconnect();
}

TEST_F(MeshToolStructure, NoSurfaceListMeansNothingHappens) {
    // The tool is of the bound kind, but the root is never connected to the group, so there is no
    // list to read from. Each call below has to cope with that.
    MakeTool(true, false, false);
    tool->ReadSurface();
    EXPECT_FALSE(tool->GetSurface());
    EXPECT_EQ(tool->GetSurfaceAccess(), nullptr);
    tool->PlaceAuxHandles(false);
    tool->PlaceOrderHandles();
    // Recognisable start values: GetBoundaryFrame must leave the point as it was when there is no
    // surface, and a zeroed or half-written result would show.
    Krx3DPoint p(1, 2, 3);
    Krx3DVector a(4, 5, 6), b(7, 8, 9);
    tool->GetBoundaryFrame(0, p, a, b);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(1, 2, 3)), 0.0);
    EXPECT_FALSE(tool->IsSingleSpanNet());
    EXPECT_FALSE(tool->RestoreOrder());
    // Without a surface the change records nothing, so there is nothing to restore afterwards
    // either.
    tool->ChangeOrder(true, 3);
    EXPECT_FALSE(tool->RestoreOrder());
    // Without a net every fix handle offers the count 0 only.
    tool->SetFixRows(1, 0, 0, 0);
    EXPECT_EQ(tool->GetFixRows(0), 0);
    // With a size known the handles offer more than the count 0, and the call that fell back to 0
    // before now keeps its 1.
    tool->SetNetSize(4, 4);
    tool->SetFixRows(1, 0, 0, 0);
    EXPECT_EQ(tool->GetFixRows(0), 1);
}

TEST_F(MeshToolStructure, FixRowsFollowTheParameterAndTheNetSize) {
    Store(surface, Net6x5Orders43(), 1);
    MakeTool();
    tool->SetNetSize(6, 5);
    // Starts the flag from false, so that the next check sees only what OnParModify does.
    tool->ClearStructureChanged();
    // Unchanged values: no structure change.
    Value(surface, u"NurbsSrfFixRows")->SetInts(std::vector<std::int32_t>{0, 0, 0, 0});
    tool->OnParModify(Value(surface, u"NurbsSrfFixRows").Get(), false);
    EXPECT_FALSE(tool->IsStructureChanged());
    // One changed value takes all four.
    Value(surface, u"NurbsSrfFixRows")->SetInts(std::vector<std::int32_t>{1, 0, 2, 1});
    tool->OnParModify(Value(surface, u"NurbsSrfFixRows").Get(), false);
    EXPECT_TRUE(tool->IsStructureChanged());
    EXPECT_EQ(tool->GetFixRows(0), 1);
    EXPECT_EQ(tool->GetFixRows(2), 2);
    EXPECT_EQ(tool->GetFixRows(3), 1);
    // Only the sides 0 to 3 exist; an index past them reads as 0 fixed rows.
    EXPECT_EQ(tool->GetFixRows(4), 0);
    // The label has to move along with the stored count; for fix handles index and count are the
    // same number.
    EXPECT_EQ(tool->GetFixHandle(2)->GetCurrentIndex(), 2);

    // Three points per row with (2, 2, 0, 0): the start keeps one option and
    // falls to 0, the end then has three and keeps 2.
    tool->SetNetSize(4, 3);
    EXPECT_TRUE(tool->IsStructureChanged());
    tool->SetFixRows(2, 2, 0, 0);
    // The two ends of a row share its points: an end may fix as many as the other leaves over.
    // With 3 points the start has 3 - 2 = 1 option, the count 0, and drops to it. The end is
    // fitted after that and has 3 - 0 = 3 options, 0 to 2. Fitting the end first would give the
    // opposite result.
    EXPECT_EQ(tool->GetFixHandle(0)->GetOptionCount(), 1);
    EXPECT_EQ(tool->GetFixRows(0), 0);
    EXPECT_EQ(tool->GetFixHandle(1)->GetOptionCount(), 3);
    EXPECT_EQ(tool->GetFixRows(1), 2);
    // The list receives the fitted counts, not the requested (2, 2, 0, 0).
    EXPECT_EQ(Value(surface, u"NurbsSrfFixRows")->GetInts(), (std::vector<std::int32_t>{0, 2, 0, 0}));
    // The same values again write nothing.
    Value(surface, u"NurbsSrfFixRows")->SetInts(std::vector<std::int32_t>{9, 9, 9, 9});
    // The nines are a marker that any write would replace. The tool compares the request with its
    // own counts, (0, 2, 0, 0), and not with the list, so it finds no difference and leaves the
    // marker alone.
    tool->SetFixRows(0, 2, 0, 0);
    EXPECT_EQ(Value(surface, u"NurbsSrfFixRows")->GetInts(), (std::vector<std::int32_t>{9, 9, 9, 9}));
}

TEST_F(MeshToolStructure, OrderLabelsFollowTheKnots) {
    NetSpec s = Net6x5Orders43();
    Store(surface, s, 1);
    MakeTool();
    // U has interior knots: orders from 4; V too.
    tool->UpdateOrderOptions();
    EXPECT_EQ(tool->GetMinOrder(true), 4);
    // Orders 4 to 16 make 16 - 4 + 1 = 13 options.
    EXPECT_EQ(tool->GetOrderHandle(true)->GetOptionCount(), 13);
    // The index counts from the lowest order offered: order 4 is index 0 here, and order 5 becomes
    // index 1 below.
    EXPECT_EQ(tool->GetOrderHandle(true)->GetCurrentIndex(), 0);
    // Changes the orders alone and leaves knots and points as they are: the options depend only on
    // the order and on whether interior knots exist.
    Value(surface, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{5, 3});
    tool->UpdateOrderOptions();
    EXPECT_EQ(tool->GetOrderHandle(true)->GetCurrentIndex(), 1);
    EXPECT_EQ(Text(tool->GetOrderHandle(true)), " 5");
    // Back to a Bezier patch: orders from 2 again.
    Store(surface, Patch4x4(), 1);
    tool->UpdateOrderOptions();
    EXPECT_EQ(tool->GetMinOrder(true), 2);
    EXPECT_EQ(Text(tool->GetOrderHandle(true)), " 4");
    EXPECT_EQ(tool->GetOrderU(), 4);
    // The patch has the knots 0 and 1 only, one span in each direction.
    EXPECT_TRUE(tool->IsSingleSpanNet());
}

// Interior knots offer the orders from 4, but a surface of a lower order
// offers its own order first: its label reads the order it has.
TEST_F(MeshToolStructure, AnOrderBelowFourWithInteriorKnotsIsOfferedAndShown) {
    Store(surface, Net6x5Orders43(), 1);
    MakeTool();
    // With interior knots the lowest order offered is the smaller of 4 and the surface's own
    // order, and the number of options is 17 minus that: V order 3 gives 14, order 2 gives 15,
    // orders 4 and 5 give 13. U stays at 4 throughout, which shows that a low V order does not
    // widen the U options.
    const struct {
        int orderU, orderV;
        int minV;
        int optionsV;
        const char* textV;
    } cases[] = {{4, 3, 3, 14, " 3"}, {4, 5, 4, 13, " 5"}, {4, 2, 2, 15, " 2"}, {4, 4, 4, 13, " 4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderV);
        Value(surface, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{c.orderU, c.orderV});
        tool->UpdateOrderOptions();
        EXPECT_EQ(tool->GetMinOrder(true), 4);
        EXPECT_EQ(Text(tool->GetOrderHandle(true)), " 4");
        EXPECT_EQ(tool->GetMinOrder(false), c.minV);
        EXPECT_EQ(tool->GetOrderHandle(false)->GetOptionCount(), c.optionsV);
        EXPECT_EQ(Text(tool->GetOrderHandle(false)), c.textV);
        // Checks the drawn text besides the handle's option text: the two are held in different
        // objects and must agree.
        EXPECT_EQ(std::string(Label(tool->GetOrderHandle(false))->GetMainText().GetData()), c.textV);
    }
}

// The order labels on the net say which direction's order they show, in the
// language of the message files: a bare number on the model says nothing.
TEST_F(MeshToolStructure, TheOrderLabelsNameTheirDirectionInEachLanguage) {
    // The message folder is a process-wide setting, so the old one is kept here and put back at
    // the end; otherwise later tests would run with the last language of the table.
    const std::filesystem::path before = GetNlsFolder();
    // The folder is derived from the path of this source file, so the test needs the source tree
    // at run time, with the resources three levels up.
    const std::filesystem::path messages =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "Resources" / "NlsFiles";
    Store(surface, Net6x5Orders43(), 1);
    MakeTool();
    const struct {
        const char* language;
        const char* u;
        const char* v;
    } languages[] = {{"english", "Order U ", "Order V "}, {"german", "Ordnung U ", "Ordnung V "}};
    for (const auto& l : languages) {
        SetNlsFolder(messages / l.language);
        // The pairs are (U, V) and differ within each pair, so labels with swapped directions
        // would fail. The number follows the prefix without padding: "Order U 4", where the option
        // text is " 4".
        for (const auto& orders : {std::pair<int, int>{4, 3}, {5, 2}, {9, 16}}) {
            Value(surface, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{orders.first, orders.second});
            tool->UpdateOrderOptions();
            EXPECT_EQ(ToUtf8StdString(Label(tool->GetOrderHandle(true))->GetShownText()),
                      l.u + std::to_string(orders.first));
            EXPECT_EQ(ToUtf8StdString(Label(tool->GetOrderHandle(false))->GetShownText()),
                      l.v + std::to_string(orders.second));
        }
    }
    SetNlsFolder(before);
}

TEST_F(MeshToolStructure, PlacementAndFramesOnTheSurface) {
    const NetSpec s = Net6x5Orders34Uneven();
    Store(surface, s, 1);
    MakeTool();
    // The reference surface is built from the same arrays but evaluated by OpenCASCADE, so the
    // expected values do not pass through the code under test.
    const Handle(Geom_BSplineSurface) occt = Occt(s);
    const double u0 = s.uKnots.front(), u1 = s.uKnots.back(), v0 = s.vKnots.front(), v1 = s.vKnots.back();
    // Takes fractions of the domain, not parameters. U runs from 0 to 2, so a fraction of 0.4
    // means u = 0.8; mixing up the two would go unnoticed in V, which runs from 0 to 1.
    auto at = [&](double a, double b) { return occt->Value(u0 + a * (u1 - u0), v0 + b * (v1 - v0)); };

    // The arrows sit at 40 % along each boundary and point out of it.
    tool->PlaceAuxHandles(false);
    struct Arrow {
        int handle;
        double a, b;
        int derivative;  // 0 -dU, 1 dU, 2 -dV, 3 dV
    };
    // The arrow handles are numbered min U, max U, min V, max V. The anchors and boundary frames
    // below go round the patch instead: min U, max V, max U, min V.
    const Arrow arrows[4] = {{0, 0.0, 0.4, 0}, {1, 1.0, 0.4, 1}, {2, 0.4, 0.0, 2}, {3, 0.4, 1.0, 3}};
    for (const Arrow& a : arrows) {
        gp_Pnt q;
        gp_Vec du, dv;
        occt->D1(u0 + a.a * (u1 - u0), v0 + a.b * (v1 - v0), q, du, dv);
        // The derivative points towards growing parameters, so it is negated on the two minimum
        // sides to lead out of the surface.
        const gp_Vec d = a.derivative == 0 ? -du : (a.derivative == 1 ? du : (a.derivative == 2 ? -dv : dv));
        HevKrUI3DExtrapolationHandle* h = tool->GetExtrapolHandle(a.handle);
        EXPECT_NEAR(h->GetPosition().DistanceTo(Kr(q)), 0.0, 1e-9) << a.handle;
        const Krx3DVector e = h->GetEdgeDirection();
        const gp_Vec un = d.Normalized();
        // Both vectors are brought to unit length first: only the direction of the arrow is
        // checked, its length is left open.
        EXPECT_NEAR((e * (1.0 / e.Length()) - Krx3DVector(un.X(), un.Y(), un.Z())).Length(), 0.0, 1e-7) << a.handle;
    }

    tool->PlaceOrderHandles();
    std::vector<Krx3DPoint> anchors;
    tool->GetAnchorPoints(anchors);
    // Each anchor lies 5 % inside its side and 40 % along it. The first is at u = 0.05 * 2 = 0.1
    // and v = 0.4, the third at u = 1.9.
    const double expected[4][2] = {{0.05, 0.4}, {0.4, 0.95}, {0.95, 0.4}, {0.4, 0.05}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(anchors[static_cast<size_t>(k)].DistanceTo(Kr(at(expected[k][0], expected[k][1]))), 0.0, 1e-9);
    }

    // Boundary frames: raw derivatives pointing out of the domain.
    const double side[4][2] = {{0.0, 0.4}, {0.4, 1.0}, {1.0, 0.4}, {0.4, 0.0}};
    for (int k = 0; k < 4; ++k) {
        Krx3DPoint p;
        Krx3DVector out, second;
        tool->GetBoundaryFrame(k, p, out, second);
        gp_Pnt q;
        gp_Vec du, dv;
        occt->D1(u0 + side[k][0] * (u1 - u0), v0 + side[k][1] * (v1 - v0), q, du, dv);
        EXPECT_NEAR(p.DistanceTo(Kr(q)), 0.0, 1e-9) << k;
        const gp_Vec o = k == 0 ? -du : (k == 1 ? dv : (k == 2 ? du : -dv));
        // These derivatives are not normalised, so the tolerance grows with their length; the
        // added 1 keeps it from vanishing for a short one.
        EXPECT_NEAR((out - Krx3DVector(o.X(), o.Y(), o.Z())).Length(), 0.0, 1e-7 * (1.0 + o.Magnitude())) << k;
    }

    // Unit frames at the Greville parameters of every control point.
    const std::vector<double> gu = Greville(s.uKnots, s.uMultis, s.orderU, s.nU);
    // Each value is the mean of order - 1 consecutive knots. For V, of order 4 on 0, 0, 0, 0,
    // 0.35, 1, 1, 1, 1, the second is (0 + 0 + 0.35) / 3, about 0.117. The first and last fall on
    // the ends of the domain.
    const std::vector<double> gv = Greville(s.vKnots, s.vMultis, s.orderV, s.nV);
    // One entry per control point, 6 * 5 = 30, sized here before the call.
    std::vector<Krx3DVector> tu(30), tv(30), n(30);
    std::vector<double> w(30);
    tool->ComputeNetFrames(6, 5, tu, tv, n, w);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 5; ++j) {
            gp_Pnt q;
            gp_Vec du, dv;
            occt->D1(gu[static_cast<size_t>(i)], gv[static_cast<size_t>(j)], q, du, dv);
            // V runs fastest, as in the stored control points: point (2, 3) is entry 2 * 5 + 3 =
            // 13.
            const size_t k = static_cast<size_t>(i * 5 + j);
            const gp_Vec nn = du.Crossed(dv).Normalized();
            du.Normalize();
            EXPECT_NEAR((tu[k] - Krx3DVector(du.X(), du.Y(), du.Z())).Length(), 0.0, 1e-7);
            EXPECT_NEAR((n[k] - Krx3DVector(nn.X(), nn.Y(), nn.Z())).Length(), 0.0, 1e-7);
            EXPECT_EQ(w[k], 1.0);
        }
    }

    // The plane of a control point is the tangent plane at its parameters;
    // at (0, 0) of a clamped surface that is the corner.
    KrxMatPlane plane;
    // The point handed in lies far from the surface on purpose: the origin has to come from the
    // indices (0, 0), not from this point.
    tool->ComputeControlPointPlane(Krx3DPoint(100, 100, 100), plane, 0, 0);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_NEAR(origin.DistanceTo(Kr(occt->Value(u0, v0))), 0.0, 1e-9);
    Krx3DVector normal;
    plane.GetNormal(normal);
    gp_Pnt q;
    gp_Vec du, dv;
    occt->D1(u0, v0, q, du, dv);
    const gp_Vec nn = du.Crossed(dv).Normalized();
    // The absolute value accepts a normal on either side of the surface. The product reaches 1
    // only if the plane's normal is also of unit length.
    EXPECT_NEAR(std::fabs(normal.GetX() * nn.X() + normal.GetY() * nn.Y() + normal.GetZ() * nn.Z()), 1.0, 1e-9);
}

TEST_F(MeshToolStructure, OrderChangeAndItsRestore) {
    const NetSpec s = Net6x5Orders43();
    Store(surface, s, 0);
    MakeTool();
    // U already has order 4, so this request must leave the points exactly as stored, without any
    // rounding from a rebuild.
    tool->ChangeOrder(true, 4);
    EXPECT_EQ(Stored(), s.points);
    tool->ChangeOrder(false, 4);
    EXPECT_EQ(Value(surface, u"NurbsSrfOrder")->GetInts(), (std::vector<std::int32_t>{4, 4}));
    // Raising the order keeps the shape.
    HevKrParNurbsDiParAccess access(surface);
    HevKrRefPtr<KrxNurbsDiPar> raised;
    // Reads the surface back from the list, so the written orders, knots, multiplicities and
    // points are checked together as one valid surface.
    ASSERT_TRUE(access.GetSurface(raised));
    const Handle(Geom_BSplineSurface) occt = Occt(s);
    // The samples avoid the knots and fall one into each of the three spans 0 to 1, 1 to 2 and 2
    // to 3, in both directions, so a span raised wrongly cannot hide.
    for (double u : {0.1, 1.3, 2.9}) {
        for (double v : {0.2, 1.5, 2.7}) {
            const double uv[2] = {u, v};
            Krx3DPoint p;
            raised->EvaluatePointTo(uv, p);
            EXPECT_NEAR(p.DistanceTo(Kr(occt->Value(u, v))), 0.0, 1e-9);
        }
    }
    // Restoring uses up the remembered state: the first call brings back the orders 4 and 3, the
    // second finds nothing left and says so.
    EXPECT_TRUE(tool->RestoreOrder());
    EXPECT_EQ(Value(surface, u"NurbsSrfOrder")->GetInts(), (std::vector<std::int32_t>{4, 3}));
    EXPECT_FALSE(tool->RestoreOrder());
}

TEST_F(MeshToolStructure, SegmentOrderLabelsOfAJoinedNet) {
    MakeTool(false, true);
    const std::vector<Krx3DPoint> u = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0)};
    const std::vector<Krx3DPoint> v = {Krx3DPoint(0, 5, 0)};
    // One label per point, each with its own order. The index is the order minus 2, so 3, 4, 4 in
    // U give 1, 2, 2 and the 2 in V gives 0.
    tool->CreateSegmentOrderHandles(u, {3, 4, 4}, v, {2});
    const auto& hu = tool->GetSegmentOrderHandles(true);
    const auto& hv = tool->GetSegmentOrderHandles(false);
    ASSERT_EQ(hu.size(), 3u);
    ASSERT_EQ(hv.size(), 1u);
    EXPECT_EQ(hu[0]->GetCurrentIndex(), 1);
    EXPECT_EQ(hu[1]->GetCurrentIndex(), 2);
    EXPECT_EQ(hu[2]->GetCurrentIndex(), 2);
    EXPECT_EQ(hv[0]->GetCurrentIndex(), 0);
    // Every label takes the U base name with its own running number.
    const std::string last(hu[2]->GetName().GetData());
    const std::string vName(hv[0]->GetName().GetData());
    // rfind with start position 0 can match only at the front, which makes this a "starts with"
    // test.
    EXPECT_EQ(vName.rfind("MeshOrderUHandle", 0), 0u);
    // The numbering runs on from the U labels into the V labels. The names are compared as text,
    // which follows the numbers only while they have equally many digits.
    EXPECT_GT(vName, last);
    // Outside " 2" to "16" the option is clamped; a second build replaces the lists.
    tool->PlaceSegmentOrderHandles(u, {1, 20, 4}, v, {2});
    // The existing handles are updated in place: order 1 is raised to 2, index 0, and order 20 is
    // lowered to 16, index 14.
    EXPECT_EQ(hu[0]->GetCurrentIndex(), 0);
    EXPECT_EQ(hu[1]->GetCurrentIndex(), 14);
    // Handles taken from the lists before this call belong to the old build, so the getters are
    // asked again below. Empty V input must empty the V list, not keep the former label.
    tool->CreateSegmentOrderHandles(v, {5}, {}, {});
    EXPECT_EQ(tool->GetSegmentOrderHandles(true).size(), 1u);
    EXPECT_TRUE(tool->GetSegmentOrderHandles(false).empty());
    // Shown with the order switch, hidden without.
    tool->SetOrderHandlesShown(true);
    EXPECT_TRUE(tool->GetSegmentOrderHandles(true)[0]->IsHandleVisible());
    tool->SetOrderHandlesShown(false);
    EXPECT_FALSE(tool->GetSegmentOrderHandles(true)[0]->IsHandleVisible());
}

TEST_F(MeshToolStructure, NetQueriesAndJoinedNetArrows) {
    MakeTool(false, true);
    tool->SetNetSize(2, 3);
    std::vector<Krx3DPoint> net;
    for (int k = 0; k < 6; ++k) {
        // Makes each point tell its own index k, so a wrong row or column shows up in the
        // coordinates.
        net.emplace_back(k, 2.0 * k, 0.0);
    }
    tool->SetNetPoints(net);
    EXPECT_EQ(tool->GetNetRowCount(), 2);
    EXPECT_EQ(tool->GetNetColumnCount(), 3);
    tool->SetNetPoint(1, 2, Krx3DPoint(7, 8, 9));
    tool->SetNetPoint(2, 0, Krx3DPoint(-1, -1, -1));  // outside: ignored
    Krx3DPoint p;
    tool->GetNetPoint(1, 2, p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(7, 8, 9)), 0.0);
    // Rows are stored one after the other with 3 points each, so (1, 0) is entry 3, that is (3, 6,
    // 0). The ignored write to row 2 would have landed at entry 6, just past the end.
    tool->GetNetPoint(1, 0, p);
    EXPECT_EQ(p.DistanceTo(Krx3DPoint(3, 6, 0)), 0.0);

    // Side k's arrow: 0 min U, 1 max V, 2 max U, 3 min V.
    const std::vector<Krx3DPoint> at = {Krx3DPoint(1, 0, 0), Krx3DPoint(2, 0, 0), Krx3DPoint(3, 0, 0),
                                        Krx3DPoint(4, 0, 0)};
    const std::vector<Krx3DVector> dir(4, Krx3DVector(0, 0, 1));
    const std::vector<Krx3DVector> second(4, Krx3DVector(1, 0, 0));
    // Only three of the four positions: an incomplete set is refused as a whole, so even handle 0,
    // whose position is given, does not move.
    tool->PlaceExtrapolationHandles(std::vector<Krx3DPoint>(at.begin(), at.begin() + 3), dir, second);
    EXPECT_GT(tool->GetExtrapolHandle(0)->GetPosition().DistanceTo(at[0]), 0.0);
    tool->PlaceExtrapolationHandles(at, dir, second);
    EXPECT_EQ(tool->GetExtrapolHandle(0)->GetPosition().DistanceTo(at[0]), 0.0);
    // The input goes round the sides while the handles are numbered min U, max U, min V, max V.
    // Side 1 therefore feeds handle 3, side 2 handle 1 and side 3 handle 2.
    EXPECT_EQ(tool->GetExtrapolHandle(3)->GetPosition().DistanceTo(at[1]), 0.0);
    EXPECT_EQ(tool->GetExtrapolHandle(1)->GetPosition().DistanceTo(at[2]), 0.0);
    EXPECT_EQ(tool->GetExtrapolHandle(2)->GetPosition().DistanceTo(at[3]), 0.0);
}

// Walks through the conditions one at a time: hiding and suppressing are separate states, and
// lifting one must not cancel the other.
TEST_F(MeshToolStructure, DisplayStateNeedsVisibleEnabledAndAttached) {
    MakeTool();
    // Entered into the dialog's list, the tool counts as attached.
    tool->UpdateDisplayState();
    EXPECT_TRUE(tool->IsShownNow());
    tool->SetDisplaySuppressed(true);
    EXPECT_FALSE(tool->IsShownNow());
    tool->Show(false);
    // The suppression is lifted, yet the tool stays hidden because Show(false) came in between;
    // only Show(true) brings it back.
    tool->SetDisplaySuppressed(false);
    EXPECT_FALSE(tool->IsShownNow());
    tool->Show(true);
    EXPECT_TRUE(tool->IsShownNow());
    // A tool that was never attached shows nothing.
    auto loose = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(), HevKrWString(),
                                                 HevKrWString(), HevKrWString(), true, false);
    EXPECT_FALSE(loose->IsShownNow());
    // Applies the stored visibility directly, after which even this tool without a parent counts
    // as shown.
    loose->ApplyStoredVisibility();
    EXPECT_TRUE(loose->IsShownNow());
    // This tool is not the fixture's, so TearDown would not disconnect it.
    loose->Disconnect();
}

}  // namespace

namespace {

// Adds a lookup that asks the current tool's frame on each call, so it stays right after the test
// replaces the tool in its loop.
class MeshToolContextEntries : public mesh_tool_test::MeshToolFixture {
protected:
    bool Enabled(const char16_t* name) const {
        return tool->GetContextFrame()->GetValue(HevKrWString(name))->IsEnabled();
    }
};

// The point handle's entry record after a pick reaches the tool's frame;
// the entries that need the tool's surface stay off for an unbound tool.
TEST_F(MeshToolContextEntries, APickRecordSwitchesTheFramesEntries) {
    // The same record goes to both kinds of tool, so any difference in the entries comes from the
    // binding alone.
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound);
        MakeTool(bound, false);
        HevKrUI3DMeshContextEntries e;
        e.planeAdjustSelected = e.alignCompassToPoints = e.adjustView = true;
        e.matchRow = e.matchRowTan = true;
        e.harmonize = true;
        e.overcrown = e.insertRow = e.removeRow = e.insertKnot = true;
        tool->SetContextEntries(e);
        EXPECT_TRUE(Enabled(u"PlaneAdjustSelected") && Enabled(u"AlignCompassToPoints") && Enabled(u"AdjustView"));
        // The matching entries follow the record even on an unbound tool; only the five entries in
        // the loop below and the saving of the symmetry also need the binding.
        EXPECT_TRUE(Enabled(u"MatchRow") && Enabled(u"MatchRowTan"));
        // The record leaves these two unset, and switching on the row matching must not pull them
        // along.
        EXPECT_FALSE(Enabled(u"MatchBoth") || Enabled(u"MatchBothTan"));
        for (const char16_t* n : {u"Harmonize", u"Overcrown", u"InsertRow", u"RemoveRow", u"InsertKnot"}) {
            EXPECT_EQ(Enabled(n), bound);
        }
        tool->EnableSaveSymmetryEntry(true);
        EXPECT_EQ(tool->IsSaveSymmetryEntryEnabled(), bound);

        // A pick on a point with two selected: no view, no compass to
        // points, no row edits, no matching.
        tool->SetContextEntries(HevKrUI3DMeshContextEntries{});
        for (const char16_t* n : {u"PlaneAdjustSelected", u"AlignCompassToPoints", u"AdjustView", u"MatchRow",
                                  u"Harmonize", u"InsertKnot"}) {
            EXPECT_FALSE(Enabled(n));
        }
        // "Force2D" is a value, not an enable state: the record leaves it.
        EXPECT_TRUE(Enabled(u"Force2D"));
        // The entry can be used while its value is off: enable state and value are kept apart.
        EXPECT_FALSE(tool->GetContextFrame()->GetForce2D());
        // Leaves each pass with a new root and no tool, so the second MakeTool starts from nothing
        // and the framework's closing TearDown finds a root that has not been disconnected yet.
        TearDown();
        SetUp();
    }
}

}  // namespace
