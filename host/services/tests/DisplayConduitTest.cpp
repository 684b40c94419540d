// The display conduit of 3D tools and its drawables, read from the recording
// pipeline and checked against the viewport's independent projection: the
// channels and passes, the scored pick of a container, the arrow head and
// text hit tests and the ruler's spacing under zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/services/HevKrUI3DDisplayRHN.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/zh_text_layout.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/tests/ViewportProjection.h"
#include "platform/win/win_api.h"

namespace {

ON_3dPoint On(const Krx3DPoint& p) { return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ()); }

class Conduit : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        ON_SimpleArray<CRhinoView*> views;
        RhinoApp().ActiveDoc()->GetViewList(views);
        // The top view: parallel, looking down -Z.
        for (int i = 0; i < views.Count(); ++i) {
            const ON_Viewport& vp = views[i]->ActiveViewport().VP();
            if (vp.IsParallelProjection() && std::fabs(vp.CameraDirection().z) > 0.99) {
                view = views[i];
            }
        }
        ASSERT_NE(view, nullptr);
        RhinoApp().ActiveDoc()->SetActiveView(view);
        // Pixels per world unit, from the independent projection.
        const auto a = viewport_projection::Project(Vp(), ON_3dPoint(0, 0, 0));
        const auto b = viewport_projection::Project(Vp(), ON_3dPoint(1, 0, 0));
        scale = std::hypot(b.x - a.x, b.y - a.y);
        ASSERT_GT(scale, 0.0);
        u = 2.0 / scale;
    }
    void TearDown() override { zh::ResetInputState(); }
    const ON_Viewport& Vp() const { return view->ActiveViewport().VP(); }
    // The pick line through the pixel where the world origin is seen.
    Krx3DLine PickLineAtOrigin() const { return PickLineAt(Krx3DPoint(0, 0, 0)); }
    Krx3DLine PickLineAt(const Krx3DPoint& p) const {
        const auto s = viewport_projection::Project(Vp(), On(p));
        Krx3DLine line;
        EXPECT_TRUE(HevKrUI3DScreen::PickLineAt(Vp(), s.x, s.y, line));
        return line;
    }
    void PutCursorAt(double x, double y) const {
        POINT p{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
        view->ClientToScreen(&p);
        SetCursorPos(p.x, p.y);
    }
    void Draw(HevKrUI3DBaseObjectRHN& d) const {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        HevKrUI3DDrawObject(pipeline, d);
    }

    CRhinoView* view = nullptr;
    double scale = 0.0;
    double u = 0.0;
};

TEST_F(Conduit, EveryItemIsDrawnClippedThenUnclippedWithNestedListsFirst) {
    HevKrUI3DDisplayRHN conduit;
    EXPECT_EQ(conduit.ChannelMask(), 32u + 128u + 512u + 1024u + 2048u);
    EXPECT_FALSE(conduit.IsEnabled());
    // A free object, then a container holding a text, a line and a nested
    // container with a point.
    const int freeIndex = conduit.AddObject(
        std::make_unique<HevKrUI3DFixedLineRHN>(Krx3DPoint(9, 9, 0), Krx3DPoint(10, 9, 0), Krx3DPoint(), false,
                                                false, false));
    EXPECT_EQ(freeIndex, 0);
    EXPECT_TRUE(conduit.IsEnabled());
    const int id = conduit.CreateContainer();
    EXPECT_EQ(id, 0);
    conduit.AddObject(std::make_unique<HevKrUI3DFixedPointTxtRHN>(Krx3DPoint(), Krx3DPoint(), false, false,
                                                                  HevKrWString(u"T"), 12.0f));
    conduit.AddObject(std::make_unique<HevKrUI3DFixedLineRHN>(Krx3DPoint(), Krx3DPoint(1, 0, 0), Krx3DPoint(), false,
                                                              false, false));
    auto nested = std::make_unique<HevKrUI3DContRepRHN>();
    nested->AddItem(std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(5, 5, 0), Krx3DPoint(), false, false, true));
    conduit.AddObject(std::move(nested));

    CRhinoDisplayPipeline pipeline(view->ActiveViewport());
    zh::DrawViewFrame(*view, pipeline);
    std::vector<std::string> order[2];
    for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
        const int pass = call.channel == CRhinoDisplayConduit::SC_POSTDRAWOBJECTS   ? 0
                         : call.channel == CRhinoDisplayConduit::SC_DRAWFOREGROUND ? 1
                                                                                   : -1;
        if (pass < 0) {
            continue;
        }
        if (call.kind == zh::DrawCall::clipping) {
            EXPECT_EQ(call.flag, pass == 0);  // clipped first, then unclipped
        } else if (call.kind == zh::DrawCall::line) {
            order[pass].push_back(call.points[0].x == 9 ? "free line" : "line");
        } else if (call.kind == zh::DrawCall::point) {
            order[pass].push_back("point");
        } else if (call.kind == zh::DrawCall::string) {
            order[pass].push_back("text");
        }
    }
    const std::vector<std::string> expected = {"free line", "point", "line", "text"};
    EXPECT_EQ(order[0], expected);
    EXPECT_EQ(order[1], expected);

    // Hidden: nothing drawn.
    conduit.SetVisible(false);
    EXPECT_FALSE(conduit.IsEnabled());
    CRhinoDisplayPipeline hidden(view->ActiveViewport());
    zh::DrawViewFrame(*view, hidden);
    for (const zh::DrawCall& call : zh::DrawCalls(hidden)) {
        EXPECT_NE(call.kind, zh::DrawCall::line);
    }
}

TEST_F(Conduit, ContainerIdsAndPlacementRules) {
    HevKrUI3DDisplayRHN conduit;
    // Without a container the free objects take drawables: 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(conduit.AddObject(std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(), Krx3DPoint(), false, false,
                                                                        true)),
                  i);
    }
    EXPECT_EQ(conduit.AddObject(nullptr), -1);
    EXPECT_EQ(conduit.AddContainer(nullptr), -1);
    const int a = conduit.CreateContainer();
    const int b = conduit.CreateContainer();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // The removed current container still is current: the drawable is
    // deleted (the sanitiser run shows no leak) until another is selected.
    conduit.RemoveContainer(b);
    EXPECT_EQ(conduit.GetCurrentContainerId(), b);
    EXPECT_EQ(conduit.AddObject(std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(), Krx3DPoint(), false, false, true)),
              -1);
    conduit.SelectContainer(7);  // no such container: unchanged
    EXPECT_EQ(conduit.GetCurrentContainerId(), b);
    conduit.SelectContainer(a);
    EXPECT_EQ(conduit.AddObject(std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(), Krx3DPoint(), false, false, true)),
              0);
    // Replacing out of range deletes the newcomer and keeps the list.
    conduit.ReplaceObject(4, std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(), Krx3DPoint(), false, false, true));
    EXPECT_EQ(conduit.FindContainer(a)->GetCount(), 1);
    EXPECT_EQ(conduit.RemoveContainerItem(b, 0), -1);
    EXPECT_EQ(conduit.RemoveContainerItem(a, 0), 0);
    EXPECT_EQ(conduit.FindContainer(a)->GetCount(), 0);
    // Ids are not reused until Clear.
    EXPECT_EQ(conduit.CreateContainer(), 2);
    conduit.Clear();
    EXPECT_FALSE(conduit.IsEnabled());
    EXPECT_EQ(conduit.GetCurrentContainerId(), -1);
    EXPECT_TRUE(conduit.GetFreeObjects().empty());
    EXPECT_EQ(conduit.CreateContainer(), 0);
}

TEST_F(Conduit, AxisReachesDirectItemsButNotNestedOnes) {
    HevKrUI3DDisplayRHN conduit;
    const Krx3DAxis moved(Krx3DPoint(1, 2, 3), Krx3DVector(0, 1, 0), Krx3DVector(-1, 0, 0), Krx3DVector(0, 0, 1));
    conduit.SetAxis(moved);
    conduit.CreateContainer();
    auto nested = std::make_unique<HevKrUI3DContRepRHN>();
    HevKrUI3DContRepRHN* inner = nested.get();
    inner->AddItem(std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(1, 0, 0), Krx3DPoint(), false, false, true));
    conduit.AddObject(std::move(nested));
    conduit.AddObject(std::make_unique<HevKrUI3DPointRHN>(Krx3DPoint(1, 0, 0), Krx3DPoint(), false, false, true));
    auto* direct = static_cast<HevKrUI3DPointRHN*>(conduit.GetObject(1));
    // The point is drawn where the frame puts it: origin + 1 * X axis.
    Draw(*direct);
    EXPECT_NEAR(direct->lastDrawn.GetX(), 1.0, 1e-12);
    EXPECT_NEAR(direct->lastDrawn.GetY(), 3.0, 1e-12);
    EXPECT_NEAR(direct->lastDrawn.GetZ(), 3.0, 1e-12);
    conduit.SetAxis(Krx3DAxis());
    Draw(*direct);
    EXPECT_NEAR(direct->lastDrawn.GetX(), 1.0, 1e-12);
    EXPECT_NEAR(direct->lastDrawn.GetY(), 0.0, 1e-12);
    auto* deep = static_cast<HevKrUI3DPointRHN*>(inner->GetItem(0));
    Draw(*deep);
    EXPECT_NEAR(deep->lastDrawn.GetY(), 0.0, 1e-12);  // never given the moved frame
}

// Items at a pixel distance d from the pick line through the origin.
class PickScore : public Conduit {
protected:
    // World offset for a pixel distance.
    double W(double pixels) const { return pixels / scale; }
    std::unique_ptr<HevKrUI3DBaseObjectRHN> Make(int kind, double d, int where) {
        const double w = W(d);
        // where: 0 above the origin, 1 to the right, 2 below, 3 to the left,
        // 4 above-right; the kinds differ in the point they report.
        const double ang = where * 1.5707963267948966 + (where == 4 ? -0.7853981633974483 : 0.0);
        const Krx3DVector n(std::cos(ang + 1.5707963267948966), std::sin(ang + 1.5707963267948966), 0);
        const Krx3DVector along(-n.GetData()[1], n.GetData()[0], 0);
        const Krx3DPoint p = Krx3DPoint() + n * w;
        std::unique_ptr<HevKrUI3DBaseObjectRHN> item;
        switch (kind) {
        case kUI3DKindPoint:
            item = std::make_unique<HevKrUI3DPointRHN>(p, Krx3DPoint(), false, false, true);
            break;
        case kUI3DKindPointLine:
            item = std::make_unique<HevKrUI3DFixedPointLineRHN>(p, along, Krx3DPoint(), false, false, true, 0.0f,
                                                                false);
            break;
        case kUI3DKindTextLine:
            // The text itself 100 pixels away along the leader; the anchor at d.
            item = std::make_unique<HevKrUI3DFixedPointTxtLineRHN>(p, n, Krx3DPoint(), false, false, false,
                                                                   HevKrWString(u"x"), 12.0f, 50.0f, false, false);
            break;
        case kUI3DKindLine:
            item = std::make_unique<HevKrUI3DFixedLineRHN>(p - along * 5.0, p + along * 5.0, Krx3DPoint(), false,
                                                           false, false);
            break;
        case kUI3DKindArc:
            // Angle 0 of the arc lies at p; the arc bends away from the origin.
            item = std::make_unique<HevKrUI3DFixedArcRHN>(p + n * 3.0, Krx3DVector(0, 0, 1), -n, 3.0f, 0.0f, 1.0f,
                                                          Krx3DPoint(), false, false);
            break;
        case kUI3DKindArrow:
            // A long shaft through p, the small head far from the origin.
            item = std::make_unique<HevKrUI3DFixedArrowRHN>(p - along * 5.0, along, 10.0 / (3.0 * u), 0.05,
                                                            Krx3DPoint(), false, false);
            break;
        case kUI3DKindWorkPlane: {
            // The square's near edge at p.
            const double half = 20.0 * u;
            item = std::make_unique<HevKrUI3DFixedWorkPlaneRHN>(KrxMatPlane(p + n * half, along, n), false);
            break;
        }
        default:
            break;
        }
        Draw(*item);
        return item;
    }
    void CursorAtOrigin() const {
        const auto o = viewport_projection::Project(Vp(), ON_3dPoint(0, 0, 0));
        PutCursorAt(o.x, o.y);
    }
    static Krx3DPoint Reported(HevKrUI3DBaseObjectRHN& item, const Krx3DLine& line) {
        Krx3DPoint q;
        item.PickDistance(line, q);
        return q;
    }
};

TEST_F(PickScore, EachKindScoresByItsRule) {
    const double t = 10.0, d = 4.0;
    struct Row {
        int kind;
        double expected;  // with the incoming score 1e30
        double unbeaten;  // an incoming score the item must not replace
    } rows[] = {
        {kUI3DKindTextLine, 0.5 * t + 10 * d, 11 * d},  {kUI3DKindPoint, d, d},
        {kUI3DKindPointLine, d, d},                     {kUI3DKindArrow, 2 * t + 100 * d, 102 * d},
        {kUI3DKindArc, 2 * t + 100 * d, 102 * d},       {kUI3DKindLine, 2 * t + 500 * d, 102 * d},
        {kUI3DKindWorkPlane, 2 * t + 500 * d, 102 * d},
    };
    const Krx3DLine line = PickLineAtOrigin();
    CursorAtOrigin();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        HevKrUI3DContRepRHN container;
        container.AddItem(Make(row.kind, d, 0));
        double s = 1e30;
        Krx3DPoint closest(-7, -7, -7);
        ASSERT_TRUE(container.Pick(-1, line, t, closest, s));
        EXPECT_NEAR(s, row.expected, 1e-6);
        const Krx3DPoint q = Reported(*container.GetItem(0), line);
        EXPECT_NEAR((closest - q).Length(), 0.0, 1e-12);
        EXPECT_NEAR(line.DistanceTo(q) * scale, d, 1e-6);
        // A hit that does not beat the score leaves score and point alone.
        s = row.unbeaten;
        Krx3DPoint kept(-7, -7, -7);
        EXPECT_TRUE(container.Pick(-1, line, t, kept, s));
        EXPECT_EQ(s, row.unbeaten);
        EXPECT_EQ(kept, Krx3DPoint(-7, -7, -7));
        // Outside the tolerance: no hit.
        s = 1e30;
        EXPECT_FALSE(container.Pick(-1, line, d, kept, s));
        // The category of another kind family: no hit.
        const bool pointLike = row.kind == kUI3DKindPoint || row.kind == kUI3DKindPointLine;
        s = 1e30;
        EXPECT_FALSE(container.Pick(pointLike ? 4 : 0, line, t, kept, s));
    }
    // Never picked: polylines and lights.
    HevKrUI3DContRepRHN others;
    others.AddItem(std::make_unique<HevKrUI3DON_PolylineRHN>(
        std::vector<Krx3DPoint>{Krx3DPoint(-1, 0, 0), Krx3DPoint(1, 0, 0)}, HevKrUI3DRgb{}, 1));
    others.AddItem(std::make_unique<HevKrUI3DFixedLightRHN>(Krx3DPoint(), Krx3DPoint(), Krx3DVector(1, 0, 0), 5, 1,
                                                            false));
    double s = 1e30;
    Krx3DPoint q;
    EXPECT_FALSE(others.Pick(-1, line, 1e6, q, s));
}

TEST_F(PickScore, KindOrderDecidesBetweenItemsAtTheSameDistance) {
    const double t = 10.0, d = 4.0;
    const Krx3DLine line = PickLineAtOrigin();
    // Kinds from the weakest to the strongest; each set adds the next one.
    CursorAtOrigin();
    const int kinds[] = {kUI3DKindLine, kUI3DKindArc, kUI3DKindArrow, kUI3DKindPoint, kUI3DKindTextLine};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        HevKrUI3DContRepRHN container;
        for (int i = 0; i < n; ++i) {
            container.AddItem(Make(kinds[i], d, i));
        }
        double s = 1e30;
        Krx3DPoint closest;
        ASSERT_TRUE(container.Pick(-1, line, t, closest, s));
        const Krx3DPoint winner = Reported(*container.GetItem(n - 1), line);
        EXPECT_NEAR((closest - winner).Length(), 0.0, 1e-12);
    }
    // Two points within tolerance: the first in list order, though farther.
    HevKrUI3DContRepRHN points;
    points.AddItem(Make(kUI3DKindPoint, 6.0, 0));
    points.AddItem(Make(kUI3DKindPoint, 1.0, 2));
    double s = 1e30;
    Krx3DPoint closest;
    ASSERT_TRUE(points.Pick(-1, line, t, closest, s));
    EXPECT_NEAR(s, 6.0, 1e-6);
    // A text in a nested container wins over a point of the list.
    HevKrUI3DContRepRHN outer;
    outer.AddItem(Make(kUI3DKindPoint, 1.0, 0));
    auto nested = std::make_unique<HevKrUI3DContRepRHN>();
    nested->AddItem(Make(kUI3DKindTextLine, 5.0, 2));
    HevKrUI3DContRepRHN* inner = nested.get();
    outer.AddItem(std::move(nested));
    s = 1e30;
    ASSERT_TRUE(outer.Pick(-1, line, t, closest, s));
    EXPECT_NEAR(s, 0.5 * t + 50.0, 1e-6);
    // Not pickable: nothing, whatever lies under the cursor.
    inner->SetPickable(false);
    outer.SetPickable(false);
    s = 1e30;
    EXPECT_FALSE(outer.Pick(-1, line, t, closest, s));
}

// The container pick against the pick rules read literally (every pass
// asks every item for its kind), on random lists of every pickable kind at
// random pixel distances, nested containers among them, with random
// tolerances, categories and incoming scores: the same answer, point and
// score.
bool LiteralPick(HevKrUI3DContRepRHN& c, int category, const Krx3DLine& line, double t, Krx3DPoint& closest,
                 double& s) {
    if (!c.IsPickable()) return false;
    const CRhinoView* view = RhinoApp().ActiveView();
    const HevKrUI3DScreen::PixelScale scale(view != nullptr ? &view->ActiveViewport().VP() : nullptr);
    auto pixels = [&](HevKrUI3DBaseObjectRHN& item, Krx3DPoint& q) {
        line.PointAt(0.0, q);
        const double world = item.PickDistance(line, q);
        return world * scale.At(q);
    };
    bool hit = false;
    Krx3DPoint q;
    if (category == -1 || category == 1) {
        for (const auto& item : c.GetItems()) {
            if (!item) continue;
            if (item->GetKind() == kUI3DKindContainer) {
                hit = LiteralPick(static_cast<HevKrUI3DContRepRHN&>(*item), 1, line, t, closest, s) || hit;
            } else if (item->GetKind() == kUI3DKindTextLine || item->GetKind() == kUI3DKindText) {
                const double d = pixels(*item, q);
                if (d < t) {
                    hit = true;
                    if (s > 11.0 * d) {
                        closest = q;
                        s = 0.5 * t + 10.0 * d;
                    }
                }
            }
        }
    }
    const struct {
        int category, a, b;
        double factor;
    } passes[] = {{0, kUI3DKindPoint, kUI3DKindPointLine, 0.0},
                  {2, kUI3DKindArrow, kUI3DKindArrow, 100.0},
                  {3, kUI3DKindArc, kUI3DKindArc, 100.0},
                  {4, kUI3DKindLine, kUI3DKindWorkPlane, 500.0}};
    for (const auto& pass : passes) {
        if (category != -1 && category != pass.category) continue;
        for (const auto& item : c.GetItems()) {
            if (hit) break;
            if (!item) continue;
            if (item->GetKind() == kUI3DKindContainer) {
                hit = LiteralPick(static_cast<HevKrUI3DContRepRHN&>(*item), pass.category, line, t, closest, s);
                continue;
            }
            if (item->GetKind() != pass.a && item->GetKind() != pass.b) continue;
            const double d = pixels(*item, q);
            if (!(d < t)) continue;
            hit = true;
            if (pass.factor == 0.0) {
                if (d < s) {
                    closest = q;
                    s = d;
                }
            } else if (s > 102.0 * d) {
                closest = q;
                s = 2.0 * t + pass.factor * d;
            }
        }
    }
    return hit;
}

TEST_F(PickScore, RandomListsGiveTheLiteralPick) {
    const Krx3DLine line = PickLineAtOrigin();
    CursorAtOrigin();
    std::mt19937 rng(1229);
    const int kinds[] = {kUI3DKindPoint, kUI3DKindPointLine, kUI3DKindTextLine, kUI3DKindLine,
                         kUI3DKindArc,   kUI3DKindArrow,     kUI3DKindWorkPlane};
    auto unit = [&]() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); };
    auto fill = [&](HevKrUI3DContRepRHN& c, int count) {
        for (int i = 0; i < count; ++i) {
            const int kind = kinds[std::uniform_int_distribution<int>(0, 6)(rng)];
            c.AddItem(Make(kind, 1.0 + 14.0 * unit(), std::uniform_int_distribution<int>(0, 4)(rng)));
        }
    };
    int hits = 0;
    for (int round = 0; round < 150; ++round) {
        HevKrUI3DContRepRHN container;
        fill(container, std::uniform_int_distribution<int>(0, 8)(rng));
        if (unit() < 0.4) {
            auto nested = std::make_unique<HevKrUI3DContRepRHN>();
            fill(*nested, std::uniform_int_distribution<int>(1, 4)(rng));
            nested->SetPickable(unit() < 0.8);
            container.AddItem(std::move(nested));
            fill(container, std::uniform_int_distribution<int>(0, 3)(rng));
        }
        const double t = 2.0 + 14.0 * unit();
        const int category = std::uniform_int_distribution<int>(-1, 4)(rng);
        const double start = unit() < 0.5 ? 1e30 : 200.0 * unit();
        double s = start, expectedScore = start;
        Krx3DPoint closest(-7, -7, -7), expectedPoint(-7, -7, -7);
        const bool expected = LiteralPick(container, category, line, t, expectedPoint, expectedScore);
        const bool got = container.Pick(category, line, t, closest, s);
        ASSERT_EQ(got, expected) << "round " << round;
        EXPECT_EQ(s, expectedScore) << "round " << round;
        EXPECT_EQ(closest, expectedPoint) << "round " << round;
        hits += got;
    }
    // Both answers come up often.
    EXPECT_GT(hits, 30);
    EXPECT_LT(hits, 140);
}

TEST_F(PickScore, ConduitPicksOnlyWhileVisible) {
    HevKrUI3DDisplayRHN conduit;
    const int id = conduit.CreateContainer();
    conduit.AddObject(Make(kUI3DKindPoint, 2.0, 0));
    const Krx3DLine line = PickLineAtOrigin();
    double s = 1e30;
    Krx3DPoint q;
    EXPECT_TRUE(conduit.Pick(id, line, 10.0, q, s));
    EXPECT_FALSE(conduit.Pick(id + 1, line, 10.0, q, s));
    conduit.SetVisible(false);
    s = 1e30;
    EXPECT_FALSE(conduit.Pick(id, line, 10.0, q, s));
    conduit.SetVisible(true);
    const auto hidden = HevKrMakeRef<HevKrUI3DHandleAttrImpl>();
    hidden->SetVisible(false);
    conduit.SetAttributes(hidden.Get());
    EXPECT_FALSE(conduit.Pick(id, line, 10.0, q, s));
}

TEST_F(Conduit, ArrowHeadHitIsZeroAndBesideTheShaftTheShaftDistance) {
    // Along +X from the origin: a shaft of 1.5 x 10 x 2u, u being two
    // pixels, 60 pixels long.
    HevKrUI3DFixedArrowRHN arrow(Krx3DPoint(), Krx3DVector(1, 0, 0), 10.0, 4.0, Krx3DPoint(), false, true);
    Draw(arrow);
    ASSERT_EQ(arrow.lastHead.size(), 3u);
    const Krx3DPoint tip = arrow.lastHead[2];
    // The tip lies 30 pixels from the start on the screen.
    const auto s0 = viewport_projection::Project(Vp(), ON_3dPoint(0, 0, 0));
    const auto s1 = viewport_projection::Project(Vp(), On(tip));
    EXPECT_NEAR(std::hypot(s1.x - s0.x, s1.y - s0.y), 60.0, 1e-6);
    // Inside the head: its centroid.
    const Krx3DPoint c((arrow.lastHead[0].GetX() + arrow.lastHead[1].GetX() + tip.GetX()) / 3,
                       (arrow.lastHead[0].GetY() + arrow.lastHead[1].GetY() + tip.GetY()) / 3, 0);
    Krx3DPoint q;
    EXPECT_EQ(arrow.PickDistance(PickLineAt(c), q), 0.0);
    // Beside the shaft's middle, three pixels off: the distance to the shaft.
    const Krx3DPoint beside(tip.GetX() / 3, 3.0 / scale, 0);
    EXPECT_NEAR(arrow.PickDistance(PickLineAt(beside), q) * scale, 3.0, 1e-6);
    EXPECT_NEAR(q.GetY(), 0.0, 1e-9);
    // Before any drawing the arrow computes itself in the active view.
    HevKrUI3DFixedArrowRHN fresh(Krx3DPoint(), Krx3DVector(1, 0, 0), 10.0, 4.0, Krx3DPoint(), false, true);
    EXPECT_EQ(fresh.PickDistance(PickLineAt(c), q), 0.0);
}

TEST_F(Conduit, TextIsPickedOnlyStrictlyInsideItsMeasuredRectangle) {
    // Seen at the pixel (400, 300); "WIDE" at height 12 measures 26.4 x 12.
    const Krx3DPoint at = HevKrUI3DScreen::ScreenToWorld(Vp(), 400, 300, 0.5);
    const auto seen = viewport_projection::Project(Vp(), On(at));
    ASSERT_NEAR(seen.x, 400.0, 1e-6);
    ASSERT_NEAR(seen.y, 300.0, 1e-6);
    HevKrUI3DFixedPointTxtRHN text(at, Krx3DPoint(), false, false, HevKrWString(u"WIDE"), 12.0f);
    Draw(text);
    const Krx3DLine line = PickLineAt(at);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{400, 300, true},  {413, 305, true},  {387, 295, true},  {414, 300, false},
                 {386, 300, false}, {400, 307, false}, {400, 293, false}, {500, 500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        PutCursorAt(c.x, c.y);
        Krx3DPoint q(-1, -1, -1);
        const double d = text.PickDistance(line, q);
        EXPECT_EQ(d == 0.0, c.hit);
        if (c.hit) {
            EXPECT_EQ(q, text.lastText);
            EXPECT_NEAR((q - at).Length(), 0.0, 1e-12);
        } else {
            EXPECT_EQ(d, 99999.99);
            EXPECT_EQ(q, Krx3DPoint(-1, -1, -1));
        }
    }
}

TEST_F(Conduit, ADotLabelIsPickedOnItsDrawnBoxWhateverItsHeight) {
    // A label drawn as a dot (an order label " 4", height 15) at the pixel
    // (400, 300): the dot's box in the 12-pixel dot font is 13.2 + 8 wide
    // and 12 + 4 tall, and a label beside it must get the mouse 12 pixels
    // away.
    const Krx3DPoint at = HevKrUI3DScreen::ScreenToWorld(Vp(), 400, 300, 0.5);
    HevKrUI3DFixedPointTxtLineRHN dot(at, Krx3DVector(1, 0, 0), Krx3DPoint(), false, false, false,
                                      HevKrWString(u" 4"), 15.0f, 0.0f, true, true);
    Draw(dot);
    const Krx3DLine line = PickLineAt(at);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{400, 300, true},  {410, 300, true},  {390, 300, true},  {400, 307, true},  {400, 293, true},
                 {412, 300, false}, {388, 300, false}, {400, 309, false}, {400, 291, false}, {420, 315, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        PutCursorAt(c.x, c.y);
        Krx3DPoint q(-1, -1, -1);
        EXPECT_EQ(dot.PickDistance(line, q) == 0.0, c.hit);
    }
}

// A text set to stand past its point (a frame's letter past its axis tip)
// is drawn wholly beyond the point on the side away from the base, a few
// pixels clear of it, whichever way the axis points on the screen.
TEST_F(Conduit, ATextPastItsPointStandsClearOfItAwayFromTheBase) {
    const Krx3DPoint base = HevKrUI3DScreen::ScreenToWorld(Vp(), 400, 300, 0.5);
    struct Case {
        double dx, dy;  // screen pixels from the base to the point (0, 0: along the view)
        const char16_t* text;
    } cases[] = {{40, 0, u"X"},   {0, -40, u"Y"},   {-30, 30, u"Z"}, {25, 25, u"V"},
                 {-80, 0, u"Wide text"}, {3, -40, u"Wide text"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        const Krx3DPoint point = HevKrUI3DScreen::ScreenToWorld(Vp(), 400 + c.dx, 300 + c.dy, 0.5);
        HevKrUI3DFixedPointTxtLineRHN text(point, Krx3DVector(0, 0, 0), Krx3DPoint(), false, false, false,
                                           HevKrWString(c.text), 12.0f, 0.0f, false, true);
        text.beyond = true;
        text.beyondBase = base;
        Draw(text);
        double px = 0, py = 0, tx = 0, ty = 0;
        ASSERT_TRUE(HevKrUI3DScreen::WorldToScreen(Vp(), point, nullptr, px, py));
        ASSERT_TRUE(HevKrUI3DScreen::WorldToScreen(Vp(), text.lastText, nullptr, tx, ty));
        const zh::ScreenRect r = zh::TextRectAt(zh::MeasureText(ON_wString(c.text), ON_wString(u"Arial"), 12), tx, ty,
                                                true, false);
        const double wx = c.dx, wy = c.dy;
        // The point lies outside the text, and the whole text past it: its
        // corner nearest the point along the axis lies three pixels on.
        EXPECT_FALSE(px >= r.left && px <= r.right && py >= r.top && py <= r.bottom);
        const double n = std::hypot(wx, wy), e = 1e-6;
        double nearest = 1e300;
        for (const double cx : {r.left, r.right}) {
            for (const double cy : {r.top, r.bottom}) {
                nearest = std::min(nearest, ((cx - px) * wx + (cy - py) * wy) / n);
            }
        }
        EXPECT_NEAR(nearest, 3.0, e);
        EXPECT_GT((tx - px) * wx + (ty - py) * wy, 0.0) << "on the side away from the base";
        EXPECT_NEAR((tx - px) * wy - (ty - py) * wx, 0.0, 1e-6) << "along the axis";
    }
}

// Frames' letters in every view of the document, over a table of frame
// orientations (axes in the screen, at 45 degrees, seen end on and nearly
// so) and with a second frame beside the first: as the display records
// them, each letter's box lies past its axis tip along the axis as the
// screen shows it, meets not its own axis line, lies inside the view and
// is nearer its own tip than the other frame's; an axis drawn shorter than
// its letter is long along it gets no letter.
TEST_F(Conduit, FrameLettersStandPastTheirTipsAndAxesSeenEndOnHaveNone) {
    struct Turn {
        double ax, ay, az, degrees;  // rotation of the frame about an axis
    } turns[] = {{0, 0, 1, 0},  {0, 0, 1, 45}, {1, 0, 0, 45}, {0, 1, 0, 45}, {1, 1, 0, 30},
                 {1, 0, 0, 89}, {0, 1, 0, 2},  {1, 2, 3, 70}, {0, 0, 1, 180}};
    const char16_t* const letters[2][3] = {{u"X", u"Y", u"Z"}, {u"U", u"V", u"W"}};
    ON_SimpleArray<CRhinoView*> views;
    RhinoApp().ActiveDoc()->GetViewList(views);
    ASSERT_GE(views.Count(), 4);
    int drawnLetters = 0, leftOut = 0;
    for (int v = 0; v < views.Count(); ++v) {
        const ON_Viewport& vp = views[v]->ActiveViewport().VP();
        int pl = 0, pr = 0, pb = 0, pt = 0;
        ASSERT_TRUE(vp.GetScreenPort(&pl, &pr, &pb, &pt));
        const double left = std::min(pl, pr), right = std::max(pl, pr), top = std::min(pb, pt),
                     bottom = std::max(pb, pt);
        // World length of one pixel at the target, from the independent
        // projection: the frames are 48 pixels long, the second 110 pixels
        // to the right and 40 down of the first.
        const ON_3dPoint target(0, 0, 0);
        const ON_3dVector cx = vp.CameraX(), cy = vp.CameraY();
        const auto t0 = viewport_projection::Project(vp, target);
        const auto t1 = viewport_projection::Project(vp, target + cx);
        const double pixel = 1.0 / std::hypot(t1.x - t0.x, t1.y - t0.y);
        const ON_3dPoint origins[2] = {target, target + cx * (110 * pixel) - cy * (40 * pixel)};
        for (const Turn& turn : turns) {
            SCOPED_TRACE(std::to_string(v) + " turn " + std::to_string(turn.degrees));
            // Rodrigues' rotation of the world axes.
            const double angle = turn.degrees * 3.14159265358979323846 / 180.0;
            const double n = std::sqrt(turn.ax * turn.ax + turn.ay * turn.ay + turn.az * turn.az);
            const ON_3dVector k(turn.ax / n, turn.ay / n, turn.az / n);
            auto turned = [&](const ON_3dVector& w) {
                const ON_3dVector kxw(k.y * w.z - k.z * w.y, k.z * w.x - k.x * w.z, k.x * w.y - k.y * w.x);
                return w * std::cos(angle) + kxw * std::sin(angle) + k * ((k * w) * (1 - std::cos(angle)));
            };
            CRhinoDisplayPipeline pipeline(views[v]->ActiveViewport());
            std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>> drawables;
            ON_3dPoint tips[2][3];
            for (int f = 0; f < 2; ++f) {
                for (int a = 0; a < 3; ++a) {
                    const ON_3dVector axis = turned(ON_3dVector(a == 0, a == 1, a == 2));
                    tips[f][a] = origins[f] + axis * (48 * pixel);
                    const Krx3DPoint o(origins[f].x, origins[f].y, origins[f].z);
                    const Krx3DPoint tip(tips[f][a].x, tips[f][a].y, tips[f][a].z);
                    drawables.push_back(std::make_unique<HevKrUI3DFixedLineRHN>(o, tip, Krx3DPoint(), false, false, false));
                    auto text = std::make_unique<HevKrUI3DFixedPointTxtLineRHN>(
                        tip, Krx3DVector(0, 0, 0), Krx3DPoint(), false, false, false, HevKrWString(letters[f][a]),
                        12.0f, 0.0f, false, true);
                    text->beyond = true;
                    text->beyondBase = o;
                    drawables.push_back(std::move(text));
                }
            }
            for (auto& d : drawables) {
                HevKrUI3DDrawObject(pipeline, *d);
            }
            std::vector<std::pair<ON_2dPoint, ON_2dPoint>> lines;  // three per frame, in its order
            std::vector<std::pair<std::u16string, ON_3dPoint>> strings;
            for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
                if (call.kind == zh::DrawCall::line) {
                    const auto a = viewport_projection::Project(vp, call.points[0]);
                    const auto b = viewport_projection::Project(vp, call.points[1]);
                    lines.push_back({ON_2dPoint(a.x, a.y), ON_2dPoint(b.x, b.y)});
                } else if (call.kind == zh::DrawCall::string) {
                    strings.push_back({std::u16string(call.text.Array(), call.text.Length()), call.points[0]});
                }
            }
            for (int f = 0; f < 2; ++f) {
                for (int a = 0; a < 3; ++a) {
                    const std::u16string letter(letters[f][a]);
                    SCOPED_TRACE(std::string(letter.begin(), letter.end()));
                    const auto o = viewport_projection::Project(vp, origins[f]);
                    const auto tip = viewport_projection::Project(vp, tips[f][a]);
                    const double ex = tip.x - o.x, ey = tip.y - o.y, length = std::hypot(ex, ey);
                    const zh::TextExtent extent = zh::MeasureText(ON_wString(letters[f][a]), ON_wString(u"Arial"), 12);
                    const zh::ScreenRect unit = zh::TextRectAt(extent, 0, 0, true, false);
                    // The letter's length along the axis as the screen shows it.
                    const double along = length > 0 ? std::min(std::abs(ex) > 1e-9 ? unit.Width() * length / std::abs(ex)
                                                                                   : 1e300,
                                                               std::abs(ey) > 1e-9 ? unit.Height() * length / std::abs(ey)
                                                                                   : 1e300)
                                                     : 1e300;
                    const std::pair<std::u16string, ON_3dPoint>* drawn = nullptr;
                    for (const auto& sdrawn : strings) {
                        if (sdrawn.first == letter) drawn = &sdrawn;
                    }
                    if (length < along - 0.5) {
                        EXPECT_EQ(drawn, nullptr) << "an axis shorter than its letter names nothing";
                        leftOut += drawn == nullptr;
                        continue;
                    }
                    if (length < along + 0.5) {
                        continue;  // on the edge of either
                    }
                    ASSERT_NE(drawn, nullptr);
                    ++drawnLetters;
                    const auto at = viewport_projection::Project(vp, drawn->second);
                    const zh::ScreenRect box = zh::TextRectAt(extent, at.x, at.y, true, false);
                    const double ux = ex / length, uy = ey / length, e = 1e-6;
                    const double corners[4][2] = {{box.left, box.top}, {box.right, box.top},
                                                  {box.left, box.bottom}, {box.right, box.bottom}};
                    for (const auto& c : corners) {
                        EXPECT_GT((c[0] - tip.x) * ux + (c[1] - tip.y) * uy, -e) << "past its tip";
                    }
                    // Its middle lies on the axis' line.
                    const double mx = 0.5 * (box.left + box.right), my = 0.5 * (box.top + box.bottom);
                    EXPECT_NEAR((mx - tip.x) * uy - (my - tip.y) * ux, 0.0, 0.5);
                    EXPECT_TRUE(box.left >= left && box.right <= right && box.top >= top && box.bottom <= bottom);
                    // Its axis line does not run through the box: sampled
                    // densely along the segment.
                    for (size_t i = 0; i < lines.size(); ++i) {
                        const auto& line = lines[i];
                        if (std::hypot(line.second.x - tip.x, line.second.y - tip.y) > 0.5) continue;  // its own axis ends at its tip
                        for (int k = 0; k <= 400; ++k) {
                            const double w = k / 400.0;
                            const double qx = line.first.x + (line.second.x - line.first.x) * w;
                            const double qy = line.first.y + (line.second.y - line.first.y) * w;
                            EXPECT_FALSE(qx > box.left + e && qx < box.right - e && qy > box.top + e &&
                                         qy < box.bottom - e)
                                << "an axis line through the letter at " << qx << "," << qy;
                        }
                    }
                    const double own = std::hypot(mx - tip.x, my - tip.y);
                    for (int g = 0; g < 3; ++g) {
                        const auto other = viewport_projection::Project(vp, tips[1 - f][g]);
                        EXPECT_LT(own, std::hypot(mx - other.x, my - other.y)) << "nearer its own tip";
                    }
                }
            }
        }
    }
    // The table holds both kinds in earnest.
    EXPECT_GT(drawnLetters, 50);
    EXPECT_GT(leftOut, 4);
}

// Two frames, each drawn by a conduit of its own, overlapping on the screen, each with an
// arrow along its X axis that reaches past the axis tip and a marker at its
// origin, in every view of the document over a table of orientations: as
// the frame records them, each letter lies past its own tip along its axis,
// meets no arrowhead's box, no marker and no axis line of either frame, lies
// inside the view and is nearer its own tip than any other letter's tip;
// no letter stands for an axis drawn shorter than it.
TEST_F(Conduit, LettersOfOverlappingFramesKeepClearOfEveryHandleAndAxis) {
    struct Turn {
        double ax, ay, az, degrees;
    } turns[] = {{0, 0, 1, 0}, {0, 0, 1, 45}, {1, 0, 0, 45}, {0, 1, 0, 45}, {1, 1, 0, 30},
                 {1, 0, 0, 89}, {1, 2, 3, 70}, {0, 0, 1, 180}, {3, 1, 2, 110}};
    const char16_t* const letters[2][3] = {{u"X", u"Y", u"Z"}, {u"U", u"V", u"W"}};
    ON_SimpleArray<CRhinoView*> views;
    RhinoApp().ActiveDoc()->GetViewList(views);
    ASSERT_GE(views.Count(), 4);
    int drawnLetters = 0;
    // Asked below the normal label height (a tool that set the shared text
    // height small before the frame was built), at it and above it: a letter
    // is drawn at no less than 12 pixels, and placed at the size it is drawn at.
    for (const float asked : {5.0f, 11.5f, 12.0f, 18.0f}) {
    const int drawnPixels = asked < 12.0f ? 12 : static_cast<int>(asked);
    SCOPED_TRACE("asked " + std::to_string(asked));
    for (int v = 0; v < views.Count(); ++v) {
        const ON_Viewport& vp = views[v]->ActiveViewport().VP();
        int pl = 0, pr = 0, pb = 0, pt = 0;
        ASSERT_TRUE(vp.GetScreenPort(&pl, &pr, &pb, &pt));
        const double left = std::min(pl, pr), right = std::max(pl, pr), top = std::min(pb, pt),
                     bottom = std::max(pb, pt);
        const ON_3dVector cx = vp.CameraX(), cy = vp.CameraY();
        const auto t0 = viewport_projection::Project(vp, ON_3dPoint(0, 0, 0));
        const auto t1 = viewport_projection::Project(vp, ON_3dPoint(0, 0, 0) + cx);
        const double pixel = 1.0 / std::hypot(t1.x - t0.x, t1.y - t0.y);
        // The second frame 20 pixels right and 12 down: the two overlap.
        const ON_3dPoint origins[2] = {ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 0) + cx * (20 * pixel) - cy * (12 * pixel)};
        for (const Turn& turn : turns) {
            SCOPED_TRACE(std::to_string(v) + " turn " + std::to_string(turn.degrees));
            const double angle = turn.degrees * 3.14159265358979323846 / 180.0;
            const double n = std::sqrt(turn.ax * turn.ax + turn.ay * turn.ay + turn.az * turn.az);
            const ON_3dVector k(turn.ax / n, turn.ay / n, turn.az / n);
            auto turned = [&](const ON_3dVector& w) {
                const ON_3dVector kxw(k.y * w.z - k.z * w.y, k.z * w.x - k.x * w.z, k.x * w.y - k.y * w.x);
                return w * std::cos(angle) + kxw * std::sin(angle) + k * ((k * w) * (1 - std::cos(angle)));
            };
            // Each frame a tool of its own, with a conduit of its own.
            HevKrUI3DDisplayRHN conduits[2];
            ON_3dPoint tips[2][3];
            for (int f = 0; f < 2; ++f) {
                HevKrUI3DDisplayRHN& conduit = conduits[f];
                conduit.CreateContainer();
                const Krx3DPoint o(origins[f].x, origins[f].y, origins[f].z);
                for (int a = 0; a < 3; ++a) {
                    const ON_3dVector axis = turned(ON_3dVector(a == 0, a == 1, a == 2));
                    tips[f][a] = origins[f] + axis * (48 * pixel);
                    const Krx3DPoint tip(tips[f][a].x, tips[f][a].y, tips[f][a].z);
                    conduit.AddObject(std::make_unique<HevKrUI3DFixedLineRHN>(o, tip, Krx3DPoint(), false, false, false));
                    auto text = std::make_unique<HevKrUI3DFixedPointTxtLineRHN>(
                        tip, Krx3DVector(0, 0, 0), Krx3DPoint(), false, false, false, HevKrWString(letters[f][a]),
                        asked, 0.0f, false, true);
                    text->beyond = true;
                    text->beyondBase = o;
                    conduit.AddObject(std::move(text));
                }
                // An arrow along X past its tip (shaft 60 pixels, head 12),
                // and a marker at the origin.
                const ON_3dVector x = turned(ON_3dVector(1, 0, 0));
                conduit.AddObject(std::make_unique<HevKrUI3DFixedArrowRHN>(o, Krx3DVector(x.x, x.y, x.z), 10.0, 2.0,
                                                                          Krx3DPoint(), false, false));
                conduit.AddObject(std::make_unique<HevKrUI3DPointRHN>(o, Krx3DPoint(), false, false, true));
            }
            CRhinoDisplayPipeline pipeline(views[v]->ActiveViewport());
            zh::DrawViewFrame(*views[v], pipeline);
            std::vector<std::pair<ON_2dPoint, ON_2dPoint>> lines;
            std::vector<zh::ScreenRect> heads;
            std::vector<std::pair<std::u16string, ON_3dPoint>> strings;
            for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
                if (call.kind == zh::DrawCall::line) {
                    const auto a = viewport_projection::Project(vp, call.points[0]);
                    const auto b = viewport_projection::Project(vp, call.points[1]);
                    lines.push_back({ON_2dPoint(a.x, a.y), ON_2dPoint(b.x, b.y)});
                } else if (call.kind == zh::DrawCall::polygon && call.points.size() >= 3) {
                    // Arrowheads, and the markers' discs.
                    zh::ScreenRect r{1e300, 1e300, -1e300, -1e300};
                    for (const ON_3dPoint& p : call.points) {
                        const auto q = viewport_projection::Project(vp, p);
                        r.left = std::min(r.left, q.x), r.right = std::max(r.right, q.x);
                        r.top = std::min(r.top, q.y), r.bottom = std::max(r.bottom, q.y);
                    }
                    heads.push_back(r);
                } else if (call.kind == zh::DrawCall::string) {
                    EXPECT_EQ(call.size, drawnPixels) << "a letter drawn at another height than its own";
                    strings.push_back({std::u16string(call.text.Array(), call.text.Length()), call.points[0]});
                }
            }
            std::vector<ON_2dPoint> allTips;
            for (int f = 0; f < 2; ++f) {
                for (int a = 0; a < 3; ++a) {
                    const auto q = viewport_projection::Project(vp, tips[f][a]);
                    allTips.push_back(ON_2dPoint(q.x, q.y));
                }
            }
            for (int f = 0; f < 2; ++f) {
                for (int a = 0; a < 3; ++a) {
                    const std::u16string letter(letters[f][a]);
                    SCOPED_TRACE(std::string(letter.begin(), letter.end()));
                    const auto o = viewport_projection::Project(vp, origins[f]);
                    const ON_2dPoint tip = allTips[3 * f + a];
                    const double ex = tip.x - o.x, ey = tip.y - o.y, length = std::hypot(ex, ey);
                    const zh::TextExtent extent =
                        zh::MeasureText(ON_wString(letters[f][a]), ON_wString(u"Arial"), drawnPixels);
                    const zh::ScreenRect unit = zh::TextRectAt(extent, 0, 0, true, false);
                    const double along =
                        length > 0 ? std::min(std::abs(ex) > 1e-9 ? unit.Width() * length / std::abs(ex) : 1e300,
                                              std::abs(ey) > 1e-9 ? unit.Height() * length / std::abs(ey) : 1e300)
                                   : 1e300;
                    const std::pair<std::u16string, ON_3dPoint>* drawn = nullptr;
                    for (const auto& candidate : strings) {
                        if (candidate.first == letter) drawn = &candidate;
                    }
                    if (length < along + 0.5) {
                        if (length < along - 0.5) { EXPECT_EQ(drawn, nullptr) << "an axis shorter than its letter"; }
                        continue;
                    }
                    if (drawn == nullptr) continue;  // no free place: left out, which names nothing wrongly
                    ++drawnLetters;
                    const auto at = viewport_projection::Project(vp, drawn->second);
                    const zh::ScreenRect box = zh::TextRectAt(extent, at.x, at.y, true, false);
                    const double ux = ex / length, uy = ey / length, e = 1e-6;
                    const double corners[4][2] = {{box.left, box.top}, {box.right, box.top},
                                                  {box.left, box.bottom}, {box.right, box.bottom}};
                    for (const auto& c : corners) {
                        EXPECT_GT((c[0] - tip.x) * ux + (c[1] - tip.y) * uy, -e) << "past its tip";
                    }
                    const double mx = 0.5 * (box.left + box.right), my = 0.5 * (box.top + box.bottom);
                    EXPECT_NEAR((mx - tip.x) * uy - (my - tip.y) * ux, 0.0, 0.5) << "on its axis' line";
                    EXPECT_TRUE(box.left >= left && box.right <= right && box.top >= top && box.bottom <= bottom);
                    for (const zh::ScreenRect& h : heads) {
                        EXPECT_FALSE(box.left < h.right && h.left < box.right && box.top < h.bottom &&
                                     h.top < box.bottom)
                            << "over an arrowhead or marker";
                    }
                    for (const auto& line : lines) {
                        for (int s = 0; s <= 400; ++s) {
                            const double w = s / 400.0;
                            const double qx = line.first.x + (line.second.x - line.first.x) * w;
                            const double qy = line.first.y + (line.second.y - line.first.y) * w;
                            EXPECT_FALSE(qx > box.left + e && qx < box.right - e && qy > box.top + e &&
                                         qy < box.bottom - e)
                                << "a line through the letter at " << qx << "," << qy;
                        }
                    }
                    const double own = std::hypot(mx - tip.x, my - tip.y);
                    // Nearer its own tip than the other frame's; of its own
                    // frame's, two tips the screen shows in one place are
                    // one place.
                    for (size_t g = 0; g < allTips.size(); ++g) {
                        if (g == static_cast<size_t>(3 * f + a)) continue;
                        const double other = std::hypot(mx - allTips[g].x, my - allTips[g].y);
                        if (static_cast<int>(g / 3) == f) {
                            EXPECT_LE(own, other + 1e-6) << "nearer its own tip";
                        } else {
                            EXPECT_LT(own, other) << "nearer its own tip than the other frame's";
                        }
                    }
                }
            }
        }
    }
    }
    EXPECT_GT(drawnLetters, 4 * 60);
}

TEST_F(Conduit, RulerStepsOneDecadeWhenZoomedByTen) {
    auto tickSpacing = [&](HevKrUI3DFixedRulerRHN& ruler, std::vector<std::u16string>* labels) {
        CRhinoDisplayPipeline pipeline(view->ActiveViewport());
        HevKrUI3DDrawObject(pipeline, ruler);
        std::vector<double> starts;
        for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
            if (call.kind == zh::DrawCall::line && std::fabs(call.points[0].y - call.points[1].y) < 1e-12) {
                continue;  // the axis line
            }
            if (call.kind == zh::DrawCall::line && call.points[0].x >= 0 && starts.size() < 3) {
                starts.push_back(call.points[0].x);
            }
            if (call.kind == zh::DrawCall::string && labels != nullptr) {
                labels->push_back(std::u16string(call.text.Array(), call.text.Length()));
            }
        }
        EXPECT_EQ(starts.size(), 3u);
        return starts.size() >= 2 ? starts[1] - starts[0] : 0.0;
    };
    HevKrUI3DFixedRulerRHN ruler(Krx3DPoint(), Krx3DVector(1, 0, 0));
    std::vector<std::u16string> labels;
    const double before = tickSpacing(ruler, &labels);
    ASSERT_GT(before, 0.0);
    // The spacing is a power of ten between 7 u / 3.3 and 7 u * 10 / 3.3.
    const double c = 7.0 * u;
    EXPECT_NEAR(std::log10(before), std::round(std::log10(before)), 1e-9);
    EXPECT_LE(before, c / 0.33 + 1e-12);
    EXPECT_GT(before, c / 3.3 - 1e-12);
    // 40 labels on each side, the value then " mm"; the first reads 0.
    ASSERT_EQ(labels.size(), 80u);
    EXPECT_NE(labels[1].find(u" mm"), std::u16string::npos);

    ON_Viewport vp = Vp();
    double l, r, b, t, n, f;
    vp.GetFrustum(&l, &r, &b, &t, &n, &f);
    ASSERT_TRUE(vp.SetFrustum(l / 10, r / 10, b / 10, t / 10, n, f));
    ASSERT_TRUE(view->ActiveViewport().SetVP(vp, true));
    const double after = tickSpacing(ruler, nullptr);
    EXPECT_NEAR(after, before / 10.0, 1e-12 * before);

    // Formats by label step; the table of boundaries.
    EXPECT_STREQ(HevKrUI3DFixedRulerRHN::LabelFormat(1.0), "%2.lf");
    EXPECT_STREQ(HevKrUI3DFixedRulerRHN::LabelFormat(0.5), "%2.1lf");
    EXPECT_STREQ(HevKrUI3DFixedRulerRHN::LabelFormat(0.00005), "%2.5lf");
    EXPECT_EQ(HevKrUI3DFixedRulerRHN::SpacingFor(3.3), 10.0);
    EXPECT_EQ(HevKrUI3DFixedRulerRHN::SpacingFor(3.2999), 1.0);
    EXPECT_EQ(HevKrUI3DFixedRulerRHN::SpacingFor(0.000033), 0.0001);
    EXPECT_EQ(HevKrUI3DFixedRulerRHN::SpacingFor(330000.0), 100000.0);
    EXPECT_EQ(HevKrUI3DFixedRulerRHN::SpacingFor(0.00001), 100000.0);

    // A direction far from both camera axes draws nothing.
    HevKrUI3DFixedRulerRHN askew(Krx3DPoint(), Krx3DVector(0, 0, 1));
    CRhinoDisplayPipeline pipeline(view->ActiveViewport());
    HevKrUI3DDrawObject(pipeline, askew);
    EXPECT_TRUE(zh::DrawCalls(pipeline).empty());
}

TEST_F(Conduit, SourceColourWinsWhileSelectedAndVisibilityIsShared) {
    const auto source = HevKrMakeRef<HevKrUI3DHandleAttrImpl>();
    source->SetColor(10, 20, 30);
    HevKrUI3DFixedLineRHN a(Krx3DPoint(), Krx3DPoint(1, 0, 0), Krx3DPoint(), false, false, false);
    HevKrUI3DFixedLineRHN b(Krx3DPoint(), Krx3DPoint(1, 0, 0), Krx3DPoint(), false, false, false);
    EXPECT_TRUE(a.IsVisible());
    a.SetVisible(false);  // no source: nothing changes
    EXPECT_TRUE(a.IsVisible());
    a.SetAttributes(source.Get());
    b.SetAttributes(source.Get());
    HevKrUI3DHandleAttrImpl own;
    own.SetColor(200, 0, 0);
    b.OverrideAttributes(own);
    EXPECT_EQ(a.DrawColor().Red(), 10);
    EXPECT_EQ(b.DrawColor().Red(), 200);
    source->SetSelected(true);
    EXPECT_EQ(b.DrawColor(), a.DrawColor());  // the selection colour for both
    EXPECT_FALSE(b.GetOwnCopy().IsSelected());
    a.SetVisible(false);
    EXPECT_FALSE(b.IsVisible());
}

TEST_F(Conduit, InactiveWorkPlaneIsGreyWithAWhiteCentreAndNoAxes) {
    HevKrUI3DFixedWorkPlaneRHN plane(KrxMatPlane(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0)), false);
    Krx3DPoint q;
    EXPECT_EQ(plane.PickDistance(PickLineAtOrigin(), q), 1e59);  // not drawn yet
    CRhinoDisplayPipeline pipeline(view->ActiveViewport());
    HevKrUI3DDrawObject(pipeline, plane);
    int polylines = 0, lines = 0;
    for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
        if (call.kind == zh::DrawCall::polyline) {
            ++polylines;
            EXPECT_EQ(call.color, ON_Color(200, 200, 200));
            // 20u, forty pixels, on each side of the centre.
            const auto s0 = viewport_projection::Project(Vp(), call.points[0]);
            const auto s1 = viewport_projection::Project(Vp(), call.points[1]);
            EXPECT_NEAR(std::hypot(s1.x - s0.x, s1.y - s0.y), 80.0, 1e-6);
        } else if (call.kind == zh::DrawCall::polygon) {
            EXPECT_EQ(call.color, ON_Color(255, 255, 255));
        } else if (call.kind == zh::DrawCall::line) {
            ++lines;
        }
    }
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(lines, 0);
    EXPECT_NEAR(plane.PickDistance(PickLineAtOrigin(), q), 0.0, 1e-9);  // the centre
}

// FindContainer against a scan of what the conduit was told, in array order:
// random registrations, removals (also of ids that name nothing), clears and
// ids changed on registered containers (repeats and lower ids among them);
// the first container in array order with the id, or null.
TEST(ConduitContainers, FindContainerIsTheFirstInArrayOrderWithTheId) {
    std::mt19937 rng(53);
    HevKrUI3DDisplayRHN conduit;
    std::vector<std::pair<HevKrUI3DContRepRHN*, int>> model;  // array order
    int lastId = -1;
    auto expected = [&](int id) -> HevKrUI3DContRepRHN* {
        for (const auto& entry : model) {
            if (entry.second == id) return entry.first;
        }
        return nullptr;
    };
    for (int step = 0; step < 3000; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 99)(rng);
        if (action < 55) {
            auto container = std::make_unique<HevKrUI3DContRepRHN>();
            HevKrUI3DContRepRHN* raw = container.get();
            const int id = conduit.AddContainer(std::move(container));
            ASSERT_EQ(id, lastId + 1);
            lastId = id;
            model.emplace_back(raw, id);
        } else if (action < 92) {
            const int id = std::uniform_int_distribution<int>(-1, lastId + 1)(rng);
            conduit.RemoveContainer(id);
            for (auto it = model.begin(); it != model.end(); ++it) {
                if (it->second == id) {
                    model.erase(it);
                    break;
                }
            }
        } else if (action < 95) {
            if (!model.empty()) {
                auto& entry = model[std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng)];
                const int id = std::uniform_int_distribution<int>(-1, lastId)(rng);
                entry.first->SetId(id);
                if (id >= 0) entry.second = id;
            }
        } else {
            conduit.Clear();
            model.clear();
            lastId = -1;
        }
        for (int id = -2; id <= lastId + 2; ++id) {
            ASSERT_EQ(conduit.FindContainer(id), expected(id)) << "step " << step << ", id " << id;
        }
        std::vector<int> ids;
        for (const auto& entry : model) ids.push_back(entry.second);
        ASSERT_EQ(conduit.GetContainerIds(), ids) << "step " << step;
    }
}

}  // namespace
