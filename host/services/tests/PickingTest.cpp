// Picking along the view ray over the shared test B-reps, against their
// OpenCASCADE twins: random pixels of a perspective and a parallel view
// pick the front-most face and point that OpenCASCADE's line intersector
// finds on the same frustum line; edges are picked by the distance in
// pixels that dense sampling of the projected edges gives.
#include <gtest/gtest.h>

#include <BRepClass_FaceClassifier.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <TopAbs_State.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Lin.hxx>
#include <memory>
#include <random>
#include <vector>

#include "host/services/HevKrPickRequest.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/tests/AnalysisTestSupport.h"
#include "model/document/HevKrDisplayGlobalAttributes.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/tests/AnalysisTestSupport.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/tests/ViewportProjection.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopObject.h"
#include "host/services/tests/TopViewTestSupport.h"

namespace {

class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        for (auto kind : {OrvaneTestBreps::Kind::Box, OrvaneTestBreps::Kind::CylinderWithHole,
                          OrvaneTestBreps::Kind::FaceWithTwoHoles}) {
            twins.push_back(OrvaneTestBreps::Make(kind));
            objects.push_back(doc->AddBrepObject(*twins.back().brep));
            ASSERT_NE(objects.back(), nullptr);
            box.Union(twins.back().brep->BoundingBox());
        }
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        view = views[0];
        doc->SetActiveView(view);
    }
    void TearDown() override { HevKrDisplayGlobalAttributes::GetInstance().SetFilterActive(false); }

    // Looks at the objects from an oblique direction.
    void Aim(bool perspective, double zoom = 0.6) {
        const ON_3dPoint c = box.Center();
        const double r = 0.5 * box.Diagonal().Length();
        ON_3dVector dir(1.0, -1.7, 1.2);
        dir.Unitize();
        ON_Viewport vp = view->ActiveViewport().VP();
        vp.SetProjection(perspective ? ON::perspective_view : ON::parallel_view);
        ASSERT_TRUE(vp.SetCameraLocation(c + dir * (4.0 * r)));
        ASSERT_TRUE(vp.SetCameraDirection(-dir));
        ASSERT_TRUE(vp.SetCameraUp(ON_3dVector(0, 0, 1)));
        double aspect = 1.0;
        vp.GetScreenPortAspect(aspect);
        if (perspective) {
            const double n = r, half = zoom * r * n / (4.0 * r);
            ASSERT_TRUE(vp.SetFrustum(-half * aspect, half * aspect, -half, half, n, 8.0 * r));
        } else {
            ASSERT_TRUE(vp.SetFrustum(-zoom * r * aspect, zoom * r * aspect, -zoom * r, zoom * r, 0.5 * r, 8.0 * r));
        }
        ASSERT_TRUE(view->ActiveViewport().SetVP(vp));
    }
    void ClientSize(int& w, int& h) const {
        RECT rect;
        view->GetClientRect(&rect);
        w = rect.right;
        h = rect.bottom;
    }
    HevKrPickRequest RequestAt(int kind, int cx, int cy) const {
        POINT p{cx, cy};
        view->ClientToScreen(&p);
        HevKrPickRequest request;
        request.SetKind(kind);
        request.SetScreenPoint(p.x, p.y);
        return request;
    }

    CRhinoDoc* doc = nullptr;
    CRhinoView* view = nullptr;
    std::vector<OrvaneTestBreps::Twins> twins;
    std::vector<const CRhinoObject*> objects;
    ON_BoundingBox box;
};

// The front-most OpenCASCADE hit along the line: object, face, point,
// and whether it lies near a face boundary.
struct PeerHit {
    int object = -1;
    int face = -1;
    gp_Pnt point;
    bool nearBoundary = false;
};

PeerHit PeerPick(const std::vector<OrvaneTestBreps::Twins>& twins, const ON_Line& line) {
    const gp_Lin lin(gp_Pnt(line.from.x, line.from.y, line.from.z),
                     gp_Dir(line.to.x - line.from.x, line.to.y - line.from.y, line.to.z - line.from.z));
    PeerHit best;
    double bestW = -1e300;
    for (size_t o = 0; o < twins.size(); ++o) {
        IntCurvesFace_ShapeIntersector inter;
        inter.Load(twins[o].shape, 1e-9);
        inter.Perform(lin, -1e10, 1e10);
        if (!inter.IsDone()) {
            continue;
        }
        for (int i = 1; i <= inter.NbPnt(); ++i) {
            if (inter.WParameter(i) <= bestW) {
                continue;
            }
            bestW = inter.WParameter(i);
            best.object = static_cast<int>(o);
            best.point = inter.Pnt(i);
            best.face = -1;
            for (size_t f = 0; f < twins[o].faces.size(); ++f) {
                if (twins[o].faces[f].IsSame(inter.Face(i))) {
                    best.face = static_cast<int>(f);
                }
            }
        }
    }
    return best;
}

// Whether the point of the face lies within 0.02 of the face's boundary.
bool NearBoundary(const TopoDS_Face& face, const gp_Pnt& p) {
    BRepClass_FaceClassifier classifier(face, p, 0.02);
    return classifier.State() == TopAbs_ON;
}

TEST_F(Picking, PatchAndSurfacePicksMatchTheFrontMostPeerHit) {
    std::mt19937 rng(36);
    for (const bool perspective : {true, false}) {
        SCOPED_TRACE(perspective ? "perspective" : "parallel");
        Aim(perspective);
        int w = 0, h = 0;
        ClientSize(w, h);
        int compared = 0, hits = 0;
        for (int i = 0; i < 1000; ++i) {
            const int cx = std::uniform_int_distribution<int>(0, w - 1)(rng);
            const int cy = std::uniform_int_distribution<int>(0, h - 1)(rng);
            HevKrPickRequest patch = RequestAt(HevKrPickRequest::kPatch, cx, cy);
            ON_Line line;
            ASSERT_TRUE(HevKrPickLine(patch, line));
            const PeerHit peer = PeerPick(twins, line);
            ON_3dPoint point;
            const CRhinoObject* picked = PickObject(patch, point);
            const gp_Pnt mine(point.x, point.y, point.z);
            const int myObject =
                picked == nullptr
                    ? -1
                    : static_cast<int>(std::find(objects.begin(), objects.end(), picked) - objects.begin());
            const int myFace = patch.GetComponentIndex().m_index;
            if ((peer.object >= 0 && peer.face >= 0 &&
                 NearBoundary(twins[static_cast<size_t>(peer.object)].faces[static_cast<size_t>(peer.face)],
                              peer.point)) ||
                (myObject >= 0 && myObject < static_cast<int>(twins.size()) && myFace >= 0 &&
                 NearBoundary(twins[static_cast<size_t>(myObject)].faces[static_cast<size_t>(myFace)], mine))) {
                continue;  // at a trim boundary the two classifiers may differ
            }
            ++compared;
            if (peer.object < 0) {
                EXPECT_EQ(picked, nullptr) << cx << "," << cy;
                continue;
            }
            ++hits;
            ASSERT_NE(picked, nullptr) << cx << "," << cy;
            EXPECT_EQ(picked, objects[static_cast<size_t>(peer.object)]) << cx << "," << cy;
            EXPECT_EQ(patch.GetComponentIndex().m_type, ON_COMPONENT_INDEX::brep_face);
            EXPECT_EQ(patch.GetComponentIndex().m_index, peer.face) << cx << "," << cy;
            EXPECT_LT(mine.Distance(peer.point), 1e-6) << cx << "," << cy;

            HevKrPickRequest surface = RequestAt(HevKrPickRequest::kSurface, cx, cy);
            ON_3dPoint p2;
            EXPECT_EQ(PickObject(surface, p2), picked);
            EXPECT_EQ(surface.GetComponentIndex().m_type, ON_COMPONENT_INDEX::invalid_type);
        }
        EXPECT_GT(compared, 900);
        EXPECT_GT(hits, 100);
    }
}

TEST_F(Picking, EdgePickTakesTheEdgeNearestInPixelsWithinThreeRadii) {
    for (const double zoom : {0.6, 1.1}) {
        SCOPED_TRACE(zoom);
        Aim(false, zoom);  // wireframe, parallel: pixels measure world distances alike
        ASSERT_FALSE(HevKrPickDisplayIsShaded());
        const ON_Viewport& vp = view->ActiveViewport().VP();
        // Dense samples of every edge on the screen.
        struct Sample {
            int object;
            double x, y;
        };
        std::vector<Sample> samples;
        for (size_t o = 0; o < twins.size(); ++o) {
            const ON_Brep& brep = *twins[o].brep;
            for (int e = 0; e < brep.EdgeCount(); ++e) {
                const ON_BrepEdge* edge = brep.Edge(e);
                const ON_Interval d = edge->Domain();
                for (int k = 0; k <= 4000; ++k) {
                    const auto s = viewport_projection::Project(vp, edge->PointAt(d[0] + (d[1] - d[0]) * k / 4000.0));
                    samples.push_back({static_cast<int>(o), s.x, s.y});
                }
            }
        }
        std::mt19937 rng(8);
        int w = 0, h = 0;
        ClientSize(w, h);
        int picked = 0, empty = 0;
        for (int i = 0; i < 300; ++i) {
            const int cx = std::uniform_int_distribution<int>(0, w - 1)(rng);
            const int cy = std::uniform_int_distribution<int>(0, h - 1)(rng);
            // Nearest sample per object, in pixels.
            std::vector<double> nearest(twins.size(), 1e300);
            for (const Sample& s : samples) {
                const double d = std::hypot(s.x - cx, s.y - cy);
                nearest[static_cast<size_t>(s.object)] = std::min(nearest[static_cast<size_t>(s.object)], d);
            }
            size_t best = 0;
            for (size_t o = 1; o < nearest.size(); ++o) {
                if (nearest[o] < nearest[best]) {
                    best = o;
                }
            }
            bool close = false;  // two objects competing within a pixel
            for (size_t o = 0; o < nearest.size(); ++o) {
                close = close || (o != best && nearest[o] < nearest[best] + 1.0 && nearest[o] < 31.0);
            }
            if (close || std::fabs(nearest[best] - 30.0) < 0.05) {
                continue;
            }
            HevKrPickRequest request = RequestAt(HevKrPickRequest::kEdge, cx, cy);
            ON_3dPoint point;
            const CRhinoObject* object = PickObject(request, point);
            if (nearest[best] < 30.0) {
                ++picked;
                ASSERT_EQ(object, objects[best]) << cx << "," << cy;
                const auto s = viewport_projection::Project(vp, point);
                EXPECT_NEAR(std::hypot(s.x - cx, s.y - cy), nearest[best], 0.05) << cx << "," << cy;
                const int type = request.GetComponentIndex().m_type;
                EXPECT_TRUE(type == ON_COMPONENT_INDEX::brep_edge || type == ON_COMPONENT_INDEX::brep_trim);
            } else {
                ++empty;
                EXPECT_EQ(object, nullptr) << cx << "," << cy;
            }
        }
        EXPECT_GT(picked, 20);
        EXPECT_GT(empty, 20);
    }
}

TEST_F(Picking, ACurveExactlyAtTheRadiusIsNotPicked) {
    Aim(false);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    // A line seen 10 pixels right of the cursor's pixel; the picks are strict.
    double scale = 0.0;
    ASSERT_TRUE(vp.GetWorldToScreenScale(box.Center(), &scale));
    ON_3dPoint camLoc;
    ON_3dVector cx, cy, cz;
    vp.GetCameraFrame(camLoc, cx, cy, cz);
    int w = 0, h = 0;
    ClientSize(w, h);
    HevKrPickRequest request = RequestAt(HevKrPickRequest::kCurve, w / 2, h / 2);
    ON_Line line;
    ASSERT_TRUE(HevKrPickLine(request, line));
    const ON_3dPoint mid = line.PointAt(0.5);
    for (const double pixels : {9.9, 10.0, 10.1}) {
        SCOPED_TRACE(pixels);
        const ON_3dPoint base = mid + cx * (pixels / scale);
        const CRhinoObject* curve = doc->AddCurveObject(ON_LineCurve(base - cy * 5.0, base + cy * 5.0));
        ON_3dPoint point;
        request = RequestAt(HevKrPickRequest::kCurve, w / 2, h / 2);
        const CRhinoObject* got = PickObject(request, point);
        EXPECT_EQ(got == curve, pixels < 10.0 - 1e-9);
        doc->DeleteObject(CRhinoObjRef(curve));
    }
}

TEST_F(Picking, DisplayFilterHidesSurfacesFromObjectPicks) {
    HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    EXPECT_EQ(HevKrPickObjectFilter(HevKrPickRequest::kObject), 0u);
    display.SetFilterActive(true);
    display.SetSurfacesShown(false);
    const unsigned int mask = HevKrPickObjectFilter(HevKrPickRequest::kObject);
    EXPECT_EQ(mask & 0x10u, 0u);
    EXPECT_NE(mask & 4u, 0u);
    Aim(true);
    int w = 0, h = 0;
    ClientSize(w, h);
    // The middle of the view shows a surface; hidden, nothing is picked.
    HevKrPickRequest request = RequestAt(HevKrPickRequest::kObject, w / 2, h / 2);
    ON_3dPoint point;
    EXPECT_EQ(PickObject(request, point), nullptr);
    display.SetSurfacesShown(true);
    request = RequestAt(HevKrPickRequest::kObject, w / 2, h / 2);
    EXPECT_NE(PickObject(request, point), nullptr);
}

}  // namespace

namespace {

TEST_F(Picking, PixelsOutsideTheViewAndNoViewPickNothing) {
    Aim(true);
    for (const auto& p : {std::pair<int, int>{-5000, 20}, std::pair<int, int>{30000, 30000}}) {
        HevKrPickRequest request = RequestAt(HevKrPickRequest::kObject, p.first, p.second);
        ON_3dPoint point(1, 2, 3);
        EXPECT_EQ(PickObject(request, point), nullptr);
        EXPECT_EQ(point, ON_3dPoint(1, 2, 3));
        EXPECT_EQ(request.GetComponentIndex().m_type, ON_COMPONENT_INDEX::invalid_type);
    }
    // A radius of 0 or less is not taken.
    HevKrPickRequest request;
    request.SetRadius(0);
    request.SetRadius(-4);
    EXPECT_EQ(request.GetRadius(), 10);
    // Without an active view: no pick line, nothing picked, distance 1e59.
    doc->SetActiveView(nullptr);
    if (RhinoApp().ActiveView() == nullptr) {
        ON_3dPoint point;
        EXPECT_EQ(PickObject(request, point), nullptr);
        EXPECT_EQ(DistanceToCursorRay(request, objects[0]), 1e59);
        EXPECT_FALSE(PickPoint(request, point));
    }
}

}  // namespace

namespace {

// Two lines across the pick line, one deep in the view on the line and one
// nearer to the viewer at a sideways offset (in pixels).
struct PickingCrossing {
    const CRhinoObject* deep = nullptr;
    const CRhinoObject* front = nullptr;
    ON_3dPoint deepPoint;
    ON_3dPoint frontPoint;
};

}  // namespace

TEST_F(Picking, APointPickKeepsOnlyHitsWithinAHundredthOfTheNearestAndTakesTheFrontMost) {
    Aim(false);
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_3dPoint camLoc;
    ON_3dVector cx, cy, cz;
    vp.GetCameraFrame(camLoc, cx, cy, cz);
    int w = 0, h = 0;
    ClientSize(w, h);
    HevKrPickRequest probe = RequestAt(HevKrPickRequest::kCurve, w / 2, h / 2);
    ON_Line line;
    ASSERT_TRUE(HevKrPickLine(probe, line));
    double scale = 0.0;
    ASSERT_TRUE(vp.GetWorldToScreenScale(line.PointAt(0.5), &scale));
    // Sideways offsets of the front line (world units): both within the
    // radius of 10 pixels; only the first within 0.01 of the deep line's 0.
    ASSERT_GT(6.0 / scale, 0.02);
    for (const double offset : {0.004, 6.0 / scale}) {
        SCOPED_TRACE(offset);
        PickingCrossing c;
        c.deepPoint = line.PointAt(0.3);
        c.frontPoint = line.PointAt(0.7) + cx * offset;
        c.deep = doc->AddCurveObject(ON_LineCurve(c.deepPoint - cy * 3.0, c.deepPoint + cy * 3.0));
        c.front = doc->AddCurveObject(ON_LineCurve(c.frontPoint - cy * 3.0, c.frontPoint + cy * 3.0));
        HevKrPickRequest request = RequestAt(HevKrPickRequest::kCurve, w / 2, h / 2);
        ON_3dPoint point;
        ASSERT_TRUE(PickPoint(request, point));
        const bool tie = offset < 0.01;
        EXPECT_LT(point.DistanceTo(tie ? c.frontPoint : c.deepPoint), 1e-6) << point.x << " " << point.y;
        // The curve-end pick: only the nearer end of each line counts, and
        // none comes near the pick line.
        request = RequestAt(HevKrPickRequest::kCurveEnd, w / 2, h / 2);
        ON_3dPoint unchanged(1, 2, 3);
        point = unchanged;
        if (!PickPoint(request, point)) {
            EXPECT_EQ(point, unchanged);
        }
        doc->DeleteObject(CRhinoObjRef(c.deep));
        doc->DeleteObject(CRhinoObjRef(c.front));
    }
}

TEST_F(Picking, TheAnalysisCurveUnderThePointNamesItsAnalysis) {
    Aim(false);
    int w = 0, h = 0;
    ClientSize(w, h);
    HevKrPickRequest probe = RequestAt(HevKrPickRequest::kAnalysisCurve, w / 2, h / 2);
    ON_Line line;
    ASSERT_TRUE(HevKrPickLine(probe, line));
    ON_3dPoint camLoc;
    ON_3dVector cx, cy, cz;
    view->ActiveViewport().VP().GetCameraFrame(camLoc, cx, cy, cz);
    // An analysis whose one result curve crosses the pick line.
    const ON_3dPoint on = line.PointAt(0.6);
    const CRhinoObject* source = doc->AddCurveObject(ON_LineCurve(on - cy * 2.0, on + cy * 2.0));
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
    HevKrRefPtr<HevKrTopObject> body = HevKrFeatureInfo::FromObject(source)->GetTopObject();
    ASSERT_TRUE(body);
    result->AddTopObjects({body});
    op->AddResult(result);
    auto analysis = HevKrMakeRef<HevKrAnalysisDefinition>();
    analysis->Init(op, HevKrWString(u"Section"), HevKrWString(u"Section"));
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    ASSERT_TRUE(manager.AddAnalysis(analysis.Get()));
    // The source curve itself is out of the way: only the analysis is seen.
    doc->DeleteObject(CRhinoObjRef(source));
    ON_3dPoint point;
    HevKrPickRequest request = RequestAt(HevKrPickRequest::kAnalysisCurve, w / 2, h / 2);
    ASSERT_TRUE(PickPoint(request, point));
    EXPECT_LT(point.DistanceTo(on), 1e-6);
    POINT screen{w / 2, h / 2};
    view->ClientToScreen(&screen);
    EXPECT_EQ(PickAnalysisAt(screen.x, screen.y).Get(), analysis.Get());
    // Thirty pixels aside there is none.
    POINT aside{w / 2 + 30, h / 2};
    view->ClientToScreen(&aside);
    EXPECT_FALSE(PickAnalysisAt(aside.x, aside.y));
    manager.RemoveAnalysis(analysis.Get());
    EXPECT_FALSE(PickAnalysisAt(screen.x, screen.y));
}

TEST_F(Picking, TheFeatureInfoAtAPointPrefersTheSelectionThenPicks) {
    Aim(true);
    int w = 0, h = 0;
    ClientSize(w, h);
    POINT screen{w / 2, h / 2};
    view->ClientToScreen(&screen);
    // Nothing selected, nothing on segments: an edge side within three
    // radii comes first, else the object under the point; whole, with the
    // pick line.
    ON_3dPoint point;
    Krx3DLine line;
    HevKrPickRequest request = RequestAt(HevKrPickRequest::kEdge, w / 2, h / 2);
    ON_3dPoint expected;
    const CRhinoObject* under = PickObject(request, expected);
    const bool byEdge = under != nullptr;
    if (!byEdge) {
        request = RequestAt(HevKrPickRequest::kObject, w / 2, h / 2);
        under = PickObject(request, expected);
    }
    ASSERT_NE(under, nullptr);
    HevKrRefPtr<HevKrFeatureInfo> info = PickFeatureInfoAt(screen.x, screen.y, point, line);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetObject(), under);
    EXPECT_EQ(info->GetComponentNumber(), -1);
    if (!byEdge) {
        EXPECT_LT(point.DistanceTo(expected), 1e-9);
    }
    ON_Line pickLine;
    ASSERT_TRUE(HevKrPickLine(request, pickLine));
    Krx3DPoint start;
    line.GetPoint(start);
    EXPECT_LT(ON_3dPoint(start.GetX(), start.GetY(), start.GetZ()).DistanceTo(pickLine.from), 1e-9);
    // In a shaded display a selected object wins over what is under the
    // point.
    const CRhinoObject* other = under == objects[0] ? objects[1] : objects[0];
    other->Select(true, true, true);
    HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    display.SetShadedMode(true);
    info = PickFeatureInfoAt(screen.x, screen.y, point, line);
    display.SetShadedMode(false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetObject(), other);
    other->Select(false, true, true);
    // Outside the view nothing.
    EXPECT_FALSE(PickFeatureInfoAt(-5000, 20, point, line));
}

// What a double click points at: with nothing selected, a pixel off every
// object names nothing and the line is the pixel's pick line; a selected
// curve is what the user points at wherever the pixel is, with its point
// nearest to the line.
TEST_F(Picking, TheFeatureInfoAtAPixelIsTheSelectedCurveOrNothingOffTheObjects) {
    Aim(true);
    int w = 0, h = 0;
    ClientSize(w, h);
    POINT corner{1, 1};
    view->ClientToScreen(&corner);
    ON_Line expected;
    ASSERT_TRUE(HevKrPickLine(RequestAt(HevKrPickRequest::kObject, 1, 1), expected));
    ON_3dPoint point;
    Krx3DLine line;
    EXPECT_FALSE(PickFeatureInfoAt(corner.x, corner.y, point, line));
    Krx3DPoint from;
    line.GetPoint(from);
    EXPECT_LT(ON_3dPoint(from.GetX(), from.GetY(), from.GetZ()).DistanceTo(expected.from), 1e-9);

    const ON_3dPoint a = box.m_min, b = box.m_max;
    CRhinoObject* curve = doc->AddCurveObject(ON_LineCurve(a, b));
    ASSERT_NE(curve, nullptr);
    curve->Select(true);
    const HevKrRefPtr<HevKrFeatureInfo> picked = PickFeatureInfoAt(corner.x, corner.y, point, line);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->GetObject(), curve);
    // The point lies on the curve.
    EXPECT_LT(ON_Line(a, b).DistanceTo(point), 1e-6);
    curve->Select(false);
}

// A section analysis over a curve: a pixel on the curve's image picks the
// analysis, one 40 pixels beside it does not.
TEST_F(Picking, TheAnalysisAtAPixelIsTheOneWhoseCurvePassesUnderIt) {
    Aim(false);
    // A line through the middle of the view, well inside it.
    const double k = 0.15 * box.Diagonal().Length();
    const ON_3dPoint a = box.Center() + ON_3dVector(-k, 0.5 * k, 0.0);
    const ON_3dPoint b = box.Center() + ON_3dVector(k, -0.5 * k, 0.0);
    const CRhinoObject* curve = doc->AddCurveObject(ON_LineCurve(a, b));
    ASSERT_NE(curve, nullptr);
    HevKrRefPtr<HevKrAnalysisDefinition> analysis = AnalysisTest::MakeSection({HevKrFeatureInfo::FromObject(curve)});
    ASSERT_TRUE(HevKrAnalysisManager::Instance().AddAnalysis(analysis.Get()));
    analysis->Execute(3);
    HevKrAnalysisDefinition::ResultList results;
    analysis->GetResults(results, true);
    ASSERT_FALSE(results.empty());
    const ON_Viewport& vp = view->ActiveViewport().VP();
    ON_Xform toScreen;
    ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::screen_cs, toScreen));
    const ON_3dPoint middle = toScreen * ON_3dPoint(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z));
    const int x = static_cast<int>(std::lround(middle.x)), y = static_cast<int>(std::lround(middle.y));
    POINT on{x, y};
    view->ClientToScreen(&on);
    EXPECT_EQ(PickAnalysisAt(on.x, on.y).Get(), analysis.Get());
    // Beside the curve, across its image.
    const ON_3dPoint end = toScreen * b;
    ON_2dVector across(-(end.y - middle.y), end.x - middle.x);
    const double length = across.Length();
    ASSERT_GT(length, 1.0);
    across = ON_2dVector(across.x / length, across.y / length);
    POINT off{static_cast<int>(std::lround(x + 40.0 * across.x)), static_cast<int>(std::lround(y + 40.0 * across.y))};
    view->ClientToScreen(&off);
    EXPECT_FALSE(PickAnalysisAt(off.x, off.y));
    HevKrAnalysisManager::Instance().RemoveAnalysis(analysis.Get());
}


namespace {

// The Part's own cases on flat plates and boxes seen from above in a
// parallel view (pixels measure world distances alike): the pick is made at
// one pixel, and the plates are placed relative to where its pick line
// actually runs.
class PickCases : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    // A new document seen from above.
    void Fresh() {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        ASSERT_TRUE(host_test::LookFromAbove(doc, 10.0, view));
        view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Wireframe());
        // The pixel a little right of the middle, and where its line runs.
        RECT rect;
        view->GetClientRect(&rect);
        pixel = POINT{rect.right / 2 + 20, rect.bottom / 2};
        HevKrPickRequest probe = At(HevKrPickRequest::kObject);
        ON_Line line;
        ASSERT_TRUE(HevKrPickLine(probe, line));
        sx = line.from.x;
        sy = line.from.y;
        double scale = 0.0;
        ASSERT_TRUE(view->ActiveViewport().VP().GetWorldToScreenScale(ON_3dPoint(sx, sy, 0), &scale));
        pixelsPerUnit = scale;
        ASSERT_GT(pixelsPerUnit, 5.0);  // edges within three radii: 30 px, above 2 units
    }
    void TearDown() override {
        HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
        display.SetShadedMode(false);
        display.SetFilterActive(false);
    }
    HevKrPickRequest At(int kind) const {
        POINT p = pixel;
        view->ClientToScreen(&p);
        HevKrPickRequest request;
        request.SetKind(kind);
        request.SetScreenPoint(p.x, p.y);
        return request;
    }
    // A plate over x0..x1 (offsets from the line) and y -5..5 at height z.
    const CRhinoObject* Plate(double x0, double x1, double z) {
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        plane->SetExtents(0, ON_Interval(sx + x0, sx + x1), true);
        plane->SetExtents(1, ON_Interval(sy - 5.0, sy + 5.0), true);
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        return doc->AddBrepObject(*brep);
    }
    // Distances in world units of a number of pixels.
    double Px(double pixels) const { return pixels / pixelsPerUnit; }

    CRhinoDoc* doc = nullptr;
    CRhinoView* view = nullptr;
    POINT pixel{0, 0};
    double sx = 0.0, sy = 0.0, pixelsPerUnit = 0.0;
};

TEST_F(PickCases, OfTwoSurfacesOneBehindTheOtherTheFrontOneIsPicked) {
    // Whatever the order and the size: the plate nearer to the viewer.
    for (const bool frontFirst : {true, false}) {
        SCOPED_TRACE(frontFirst);
        Fresh();
        const CRhinoObject* front = nullptr;
        const CRhinoObject* back = nullptr;
        if (frontFirst) {
            front = Plate(-0.5, 0.5, 4.0);
            back = Plate(-20.0, 20.0, 0.0);
        } else {
            back = Plate(-20.0, 20.0, 0.0);
            front = Plate(-0.5, 0.5, 4.0);
        }
        for (const int kind : {HevKrPickRequest::kObject, HevKrPickRequest::kPatch, HevKrPickRequest::kSurface}) {
            SCOPED_TRACE(kind);
            HevKrPickRequest request = At(kind);
            ON_3dPoint point;
            EXPECT_EQ(PickObject(request, point), front);
            EXPECT_NEAR(point.z, 4.0, 1e-9);
            EXPECT_NEAR(point.x, sx, 1e-9);
            if (kind != HevKrPickRequest::kSurface) {  // a point pick has no Surface kind
                ASSERT_TRUE(PickPoint(request, point));
                EXPECT_NEAR(point.z, 4.0, 1e-9);
            }
        }
        EXPECT_NE(back, nullptr);
    }
}

TEST_F(PickCases, AShadedViewPrefersTheEdgeOfTheFaceUnderTheCursor) {
    // Edge distances from the line in pixels; "over" means the line meets the
    // plate's face. Each row: the plates, then the plate picked in a
    // wireframe view and in a shaded one (-1 none).
    struct PlateSpec {
        double nearEdge;  // pixels from the line to the plate's nearer edge
        bool over;        // the plate lies under the cursor
        double z;
    };
    struct Case {
        const char* what;
        std::vector<PlateSpec> plates;
        int wireframe, shaded;
    };
    const Case cases[] = {
        {"a nearer edge beside the cursor against the face under it", {{8, false, 2.0}, {20, true, 0.0}}, 0, 1},
        {"two faces under the cursor: the nearer edge, or the front face", {{8, true, 0.0}, {20, true, 3.0}}, 0, 1},
        {"a tie decided by the face hit", {{12, false, 0.0}, {12, true, 2.0}}, 1, 1},
        {"a tie without face hits picks nothing", {{12, false, 0.0}, {12, false, 2.0}}, -1, -1},
    };
    HevKrDisplayGlobalAttributes& display = HevKrDisplayGlobalAttributes::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        std::vector<const CRhinoObject*> plates;
        for (const PlateSpec& p : c.plates) {
            const double d = Px(p.nearEdge);
            // Under the cursor: the plate starts d to the left; beside it, d
            // to the right.
            plates.push_back(p.over ? Plate(-d, 10.0, p.z) : Plate(d, 10.0 + d, p.z));
        }
        for (const bool shaded : {false, true}) {
            SCOPED_TRACE(shaded ? "shaded" : "wireframe");
            view->ActiveViewport().SetDisplayModeId(shaded ? zh::DisplayModes::Shaded()
                                                           : zh::DisplayModes::Wireframe());
            ASSERT_EQ(HevKrPickDisplayIsShaded(), shaded);
            HevKrPickRequest request = At(HevKrPickRequest::kEdge);
            ON_3dPoint point;
            const CRhinoObject* got = PickObject(request, point);
            const int expected = shaded ? c.shaded : c.wireframe;
            EXPECT_EQ(got, expected < 0 ? nullptr : plates[static_cast<size_t>(expected)]);
        }
        // The display filter's shaded flag stands for the view's mode.
        view->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Wireframe());
        display.SetFilterActive(true);
        display.SetShadedMode(true);
        EXPECT_TRUE(HevKrPickDisplayIsShaded());
        HevKrPickRequest request = At(HevKrPickRequest::kEdge);
        ON_3dPoint point;
        EXPECT_EQ(PickObject(request, point), c.shaded < 0 ? nullptr : plates[static_cast<size_t>(c.shaded)]);
        display.SetShadedMode(false);
        display.SetFilterActive(false);
    }
}

TEST_F(PickCases, ASurfacePickBesideTheFacesTakesTheNearestEdgeOfAnyCandidate) {
    // Neither plate lies under the cursor; both are candidates, and the
    // second one's edge is the nearer (4 px against 7 px, radius 10).
    const CRhinoObject* first = Plate(Px(7), 10.0, 0.0);
    const CRhinoObject* second = Plate(-10.0, -Px(4), 1.0);
    HevKrPickRequest request = At(HevKrPickRequest::kSurface);
    ON_3dPoint point;
    EXPECT_EQ(PickObject(request, point), second);
    EXPECT_NEAR(point.x, sx - Px(4), 1e-6);
    EXPECT_EQ(request.GetComponentIndex().m_type, ON_COMPONENT_INDEX::invalid_type);
    // Beyond the radius nothing is taken.
    doc->DeleteObject(CRhinoObjRef(second));
    request = At(HevKrPickRequest::kSurface);
    EXPECT_EQ(PickObject(request, point), first);
    doc->DeleteObject(CRhinoObjRef(first));
    Plate(Px(12), 10.0, 0.0);
    request = At(HevKrPickRequest::kSurface);
    EXPECT_EQ(PickObject(request, point), nullptr);
}

TEST_F(PickCases, AWideObjectPickThatMeetsNothingTakesTheSmallestBox) {
    // Two boxes beside the cursor, neither under it: the big one near, the
    // small one farther. Radius 500 takes the smaller box; radius 10 none.
    OrvaneTestBreps::Twins big = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    OrvaneTestBreps::Twins small = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // The box spans 2 x 1.5 x 1 from the origin.
    ASSERT_TRUE(big.brep->Transform(ON_Xform::TranslationTransformation(ON_3dVector(sx + 1.0, sy - 0.75, 0))));
    ASSERT_TRUE(small.brep->Transform(ON_Xform::ScaleTransformation(ON_3dPoint(), 0.25)));
    ASSERT_TRUE(small.brep->Transform(ON_Xform::TranslationTransformation(ON_3dVector(sx - 4.0, sy, 0))));
    const CRhinoObject* bigObject = doc->AddBrepObject(*big.brep);
    const CRhinoObject* smallObject = doc->AddBrepObject(*small.brep);
    ASSERT_NE(bigObject, nullptr);
    ASSERT_NE(smallObject, nullptr);
    HevKrPickRequest request = At(HevKrPickRequest::kObject);
    ON_3dPoint point;
    EXPECT_EQ(PickObject(request, point), nullptr);
    request.SetRadius(500);
    EXPECT_EQ(PickObject(request, point), smallObject);
    // The point is the small box's nearest to the line: its right side.
    EXPECT_NEAR(point.x, sx - 4.0 + 0.5, 1e-6);
    // A point pick keeps each object's nearest point within the radius
    // before any box is weighed: the big box's side facing the line.
    ASSERT_TRUE(PickPoint(request, point));
    EXPECT_NEAR(point.x, sx + 1.0, 1e-6);
    // Only kind 1 searches that wide.
    request.SetKind(HevKrPickRequest::kPatch);
    EXPECT_EQ(PickObject(request, point), nullptr);
}

}  // namespace

namespace {

TEST_F(PickCases, AnEdgeExactlyAtThreeRadiiIsNotPicked) {
    // Radius 10: an edge counts within 30 pixels, strictly.
    for (const double pixels : {29.9, 30.0, 30.1}) {
        SCOPED_TRACE(pixels);
        Fresh();
        const CRhinoObject* plate = Plate(Px(pixels), 10.0, 0.0);
        HevKrPickRequest request = At(HevKrPickRequest::kEdge);
        ON_3dPoint point;
        EXPECT_EQ(PickObject(request, point) == plate, pixels < 30.0 - 1e-9);
    }
}

}  // namespace
