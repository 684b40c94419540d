// The host's standard wireframe on shapes with closed forms: the isocurves a
// face's knots and the object's density ask for, on the surface; the
// silhouettes of curved faces from parallel and perspective cameras, where
// the normal is perpendicular to the view ray, found wherever they are and
// clipped to the trims; and what is kept of them while a view turns. Surface
// points, normals and trims are checked with OpenCASCADE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <BRepClass_FaceClassifier.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt2d.hxx>

#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/OrvaneTesting.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

using namespace OrvaneTestBreps;

const ON_Color kEdge(200, 0, 0);
const ON_Color kIsoU(0, 160, 0);
const ON_Color kIsoV(0, 0, 190);

// Gives the objects of the frame their own edge and isocurve colours, so that
// the test can tell edges and silhouettes (edge colour) from the isocurves of
// either direction; everything else is the standard wireframe's.
class Colours : public CRhinoDisplayConduit {
public:
    Colours() : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_PREDRAWOBJECT) {}
    bool ExecConduit(CRhinoDisplayPipeline&, unsigned int, bool&) override
    {
        if (m_pDisplayAttrs) {
            m_pDisplayAttrs->m_nEdgeColorUsage = 1;
            m_pDisplayAttrs->m_nIsoColorUsage = 1;
            m_pDisplayAttrs->m_EdgeColor = kEdge;
            m_pDisplayAttrs->m_IsoUColor = kIsoU;
            m_pDisplayAttrs->m_IsoVColor = kIsoV;
        }
        return true;
    }
};

using Polyline = std::vector<ON_3dPoint>;

// The poles of the description moved by the transformation (weights kept:
// an affine map moves a rational surface's poles alone).
Description Moved(Description d, const ON_Xform& x)
{
    for (Face& f : d.faces)
        for (auto& p : f.surface.poles) {
            const ON_3dPoint q = x * ON_3dPoint(p[0], p[1], p[2]);
            p = {q.x, q.y, q.z};
        }
    return d;
}

// An upright cylinder of radius r and height h about (cx, cy), its seam
// turned by `turn` about the axis: one face, the whole surface.
Description Cylinder(double r, double h, double cx, double cy, double turn)
{
    Description d;
    d.name = "cylinder";
    d.faces.push_back(Face{CylinderSurface(r, h), {DomainLoop(0.0, 0.0, 4.0, h)}});
    return Moved(d, ON_Xform::TranslationTransformation(ON_3dVector(cx, cy, 0.0)) *
                        ON_Xform::RotationTransformation(turn, ON_3dVector(0, 0, 1), ON_3dPoint(0, 0, 0)));
}

// A clamped uniform B-spline patch of the degrees with su x sv spans over
// [0, su] x [0, sv], 10 units a span, its heights a smooth swell with bumps.
Surface Bumpy(int degree, int su, int sv, double amplitude)
{
    Surface s;
    s.degreeU = s.degreeV = degree;
    s.countU = degree + su;
    s.countV = degree + sv;
    const auto knots = [&](int spans) {
        std::vector<double> k(static_cast<size_t>(degree + 1), 0.0);
        for (int i = 1; i < spans; ++i) k.push_back(i);
        k.insert(k.end(), static_cast<size_t>(degree + 1), static_cast<double>(spans));
        return k;
    };
    s.knotsU = knots(su);
    s.knotsV = knots(sv);
    for (int i = 0; i < s.countU; ++i)
        for (int j = 0; j < s.countV; ++j) {
            const double x = 10.0 * su * i / (s.countU - 1), y = 10.0 * sv * j / (s.countV - 1);
            s.poles.push_back({x, y, amplitude * (std::sin(0.35 * x + 0.2) * std::cos(0.3 * y) + 0.02 * x * y / 10)});
        }
    return s;
}

Description Whole(const Surface& s, const std::string& name)
{
    Description d;
    d.name = name;
    const double u1 = s.knotsU.back(), v1 = s.knotsV.back();
    d.faces.push_back(Face{s, {DomainLoop(s.knotsU.front(), s.knotsV.front(), u1, v1)}});
    return d;
}

class Wireframe : public ::testing::Test {
protected:
    void SetUp() override
    {
        zh::SetProfileRoot(dir.Path().string());
        zh::ResetDisplayAttrsMgr();
        doc = zh::App::NewDocument();
        colours.Enable();
    }
    void TearDown() override
    {
        colours.Disable();
        zh::SetProfileRoot("");
        zh::ResetDisplayAttrsMgr();
        zh::App::NewDocument();
    }
    // The standard view of that name, in the host's standard wireframe.
    CRhinoView& View(const char16_t* name)
    {
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views, true, true);
        for (int i = 0; i < views.Count(); ++i) {
            if (views[i]->ActiveViewport().Name() == ON_wString(name)) {
                views[i]->ActiveViewport().SetDisplayModeId(CRhinoDisplayAttrsMgr::WireframeModeId());
                return *views[i];
            }
        }
        ADD_FAILURE() << "no view";
        return *views[0];
    }
    CRhinoObject* Add(const Twins& twins, int density = 1)
    {
        ON_3dmObjectAttributes oa;
        oa.m_wire_density = density;
        CRhinoObject* object = doc->AddBrepObject(*twins.brep, &oa);
        EXPECT_NE(object, nullptr);
        return object;
    }
    static std::vector<zh::DrawCall> Frame(CRhinoView& view)
    {
        CRhinoDisplayPipeline dp(view.ActiveViewport());
        zh::DrawViewFrame(view, dp);
        return zh::DrawCalls(dp);
    }
    // The polylines the object drew in the colour, in world coordinates.
    static std::vector<Polyline> Runs(const std::vector<zh::DrawCall>& calls, const CRhinoObject* object,
                                 const ON_Color& colour)
    {
        std::vector<Polyline> out;
        for (const zh::DrawCall& c : calls) {
            if (c.kind != zh::DrawCall::polyline || c.object_ptr != object || c.color != colour) continue;
            Polyline run;
            for (const ON_3dPoint& p : c.points) run.push_back(c.model_transform * p);
            out.push_back(run);
        }
        return out;
    }
    // The object's edges, as the display draws them without isocurves.
    std::vector<Polyline> Edges(CRhinoView& view, const CRhinoObject* object)
    {
        CRhinoDisplayPipeline dp(view.ActiveViewport());
        CDisplayPipelineAttributes attrs;
        attrs.m_bShowIsocurves = false;
        attrs.m_nEdgeColorUsage = 1;
        attrs.m_EdgeColor = kEdge;
        dp.DrawObject(object, attrs);
        return Runs(zh::DrawCalls(dp), object, kEdge);
    }
    // The silhouettes of the object in a frame of the view: what it draws in
    // the edge colour that is not one of its edges.
    std::vector<Polyline> Silhouettes(CRhinoView& view, const CRhinoObject* object)
    {
        const std::vector<Polyline> edges = Edges(view, object);
        std::vector<Polyline> out;
        for (const Polyline& r : Runs(Frame(view), object, kEdge))
            if (std::find(edges.begin(), edges.end(), r) == edges.end()) out.push_back(r);
        return out;
    }
    static ON_Xform ScreenOf(const CRhinoView& view)
    {
        ON_Xform x;
        EXPECT_TRUE(view.ActiveViewport().VP().GetXform(ON::world_cs, ON::screen_cs, x));
        return x;
    }
    void Frame(CRhinoView& view, const ON_BoundingBox& box) { ASSERT_TRUE(zh::FrameBox(view, box)); }

    OrvaneTesting::TempDir dir;
    CRhinoDoc* doc = nullptr;
    Colours colours;
};

// The constant parameter of an isocurve run, by OpenCASCADE's projection of
// each point; false when the run is not on the surface within tol or not at
// one parameter.
bool IsoParameterOf(const Handle(Geom_BSplineSurface)& s, const Polyline& run, bool alongU, double tol, double& c,
                    double& worst)
{
    std::vector<double> cs;
    for (const ON_3dPoint& p : run) {
        GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p.x, p.y, p.z), s);
        if (proj.NbPoints() == 0) return false;
        worst = std::max(worst, proj.LowerDistance());
        if (proj.LowerDistance() > tol) return false;
        double u, v;
        proj.LowerDistanceParameters(u, v);
        cs.push_back(alongU ? v : u);
    }
    const auto [lo, hi] = std::minmax_element(cs.begin(), cs.end());
    c = 0.5 * (*lo + *hi);
    return *hi - *lo < 1e-4;
}

// The rule for the isocurves of a face: per direction, `density` lines evenly
// inside each span and one on each inner span boundary; the test lists them
// from the distinct knots.
std::vector<double> ExpectedIsoParameters(const std::vector<double>& flat, int density)
{
    std::vector<double> distinct;
    for (double k : flat)
        if (distinct.empty() || k > distinct.back()) distinct.push_back(k);
    std::vector<double> out;
    for (size_t s = 0; s + 1 < distinct.size(); ++s) {
        if (s > 0) out.push_back(distinct[s]);
        for (int j = 1; j <= density; ++j)
            out.push_back(distinct[s] + (distinct[s + 1] - distinct[s]) * j / (density + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct IsoCase {
    std::string name;
    Surface surface;
    int density;
};

TEST_F(Wireframe, IsocurvesAreThoseTheKnotsAndTheDensityAskForOnTheSurface)
{
    const std::vector<IsoCase> cases = {
        {"bicubic 3 x 2 spans, density 1", Bumpy(3, 3, 2, 2.0), 1},
        {"bicubic 3 x 2 spans, density 3", Bumpy(3, 3, 2, 2.0), 3},
        {"biquadratic 4 x 1 spans, density 2", Bumpy(2, 4, 1, 3.0), 2},
        {"bicubic 1 x 1 span, density 1", Bumpy(3, 1, 1, 1.5), 1},
    };
    for (const IsoCase& k : cases) {
        SCOPED_TRACE(k.name);
        doc = zh::App::NewDocument();
        Twins twins = Build(Whole(k.surface, k.name));
        CRhinoObject* object = Add(twins, k.density);
        CRhinoView& view = View(u"Perspective");
        Frame(view, object->Geometry()->BoundingBox());
        const std::vector<zh::DrawCall> calls = Frame(view);
        const Handle(Geom_BSplineSurface) srf = ToOcctSurface(k.surface);
        // The draw tolerance: half a pixel at the scale of the framed view.
        double ppu = 0.0;
        ASSERT_TRUE(view.ActiveViewport().VP().GetWorldToScreenScale(object->Geometry()->BoundingBox().Center(), &ppu));
        ASSERT_GT(ppu, 0.0);
        const double tol = 0.5 / ppu;
        for (const bool alongU : {true, false}) {
            const std::vector<double> expected =
                ExpectedIsoParameters(alongU ? k.surface.knotsV : k.surface.knotsU, k.density);
            std::vector<double> found;
            double worst = 0.0, sag = 0.0;
            for (const Polyline& run : Runs(calls, object, alongU ? kIsoU : kIsoV)) {
                double c = 0.0;
                ASSERT_TRUE(IsoParameterOf(srf, run, alongU, 1e-4, c, worst)) << "a run off the surface";
                found.push_back(c);
                // Between its points each run stays within the tolerance.
                for (size_t i = 0; i + 1 < run.size(); ++i) {
                    const ON_3dPoint m = 0.5 * (run[i] + run[i + 1]);
                    GeomAPI_ProjectPointOnSurf proj(gp_Pnt(m.x, m.y, m.z), srf);
                    ASSERT_GT(proj.NbPoints(), 0);
                    sag = std::max(sag, proj.LowerDistance());
                }
            }
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found.size(), expected.size()) << (alongU ? "along u" : "along v");
            for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1e-4);
            EXPECT_LE(sag, tol);
            std::printf("[ figures  ] %s, along %s: %zu isocurves, largest sample off %.2g, chord off %.3g px\n",
                        k.name.c_str(), alongU ? "u" : "v", found.size(), worst, sag * ppu);
        }
    }
}

// An upright cylinder of radius 10 seen from the side in a parallel view:
// two silhouette lines, at the screen x of the axis plus and minus the
// radius, each from the bottom to the top. The cylinder is turned so that no
// edge and no isocurve lies on an outline, and the views look at it from the
// front, the right and askew.
TEST_F(Wireframe, AParallelViewShowsACylindersTwoOutlinesAtTheAxisPlusAndMinusTheRadius)
{
    struct Case {
        const char16_t* view;
        double turnView;  // the camera direction turned about z (degrees)
        double cx, cy, turn, r, h;
    };
    const Case cases[] = {
        {u"Front", 0.0, 0.0, 0.0, 0.35, 10.0, 25.0},
        {u"Front", 0.0, 17.0, -4.0, 0.9, 10.0, 12.0},
        {u"Right", 0.0, -6.0, 3.0, 0.2, 10.0, 30.0},
        {u"Front", 33.0, 2.0, 5.0, 0.35, 10.0, 20.0},
        {u"Front", -71.0, 0.0, 0.0, 1.3, 4.0, 9.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << k.cx << ", turn " << k.turn << ", view turned " << k.turnView);
        doc = zh::App::NewDocument();
        CRhinoObject* object = Add(Build(Cylinder(k.r, k.h, k.cx, k.cy, k.turn)));
        CRhinoView& view = View(k.view);
        if (k.turnView != 0.0) {
            ON_Viewport vp = view.ActiveViewport().VP();
            const ON_Xform spin = ON_Xform::RotationTransformation(k.turnView * ON_PI / 180.0, ON_3dVector(0, 0, 1),
                                                                   ON_3dPoint(0, 0, 0));
            ASSERT_TRUE(vp.SetCameraDirection(spin * vp.CameraDirection()));
            ASSERT_TRUE(view.ActiveViewport().SetVP(vp));
        }
        Frame(view, object->Geometry()->BoundingBox());
        const ON_Viewport& vp = view.ActiveViewport().VP();
        const ON_Xform screen = ScreenOf(view);
        const ON_3dVector across = vp.CameraX();
        const std::vector<Polyline> lines = Silhouettes(view, object);
        // The outline on each side: its screen x, its screen height covered.
        for (const double side : {1.0, -1.0}) {
            const ON_3dPoint bottom = ON_3dPoint(k.cx, k.cy, 0.0) + side * k.r * across;
            const ON_3dPoint top = bottom + ON_3dVector(0, 0, k.h);
            const ON_3dPoint sb = screen * bottom, st = screen * top;
            double lo = 1e300, hi = -1e300, off = 0.0;
            int on = 0;
            for (const Polyline& run : lines) {
                const ON_3dPoint first = screen * run.front();
                if (std::fabs(first.x - sb.x) > 1.0) continue;
                ++on;
                for (const ON_3dPoint& p : run) {
                    const ON_3dPoint s = screen * p;
                    off = std::max(off, std::fabs(s.x - sb.x));
                    lo = std::min(lo, s.y);
                    hi = std::max(hi, s.y);
                }
            }
            ASSERT_GE(on, 1) << "no outline on side " << side;
            EXPECT_LE(off, 1.0);
            EXPECT_LE(lo, std::min(sb.y, st.y) + 1.0);
            EXPECT_GE(hi, std::max(sb.y, st.y) - 1.0);
            std::printf("[ figures  ] outline at the axis %+g r (screen x %.2f): %.3f px off it, rows %.1f..%.1f "
                        "of %.1f..%.1f\n",
                        side, sb.x, off, lo, hi, std::min(sb.y, st.y), std::max(sb.y, st.y));
        }
        // Nothing else: every silhouette point is on one of the two outlines.
        for (const Polyline& run : lines)
            for (const ON_3dPoint& p : run) {
                const ON_3dPoint s = screen * p;
                const double x1 = (screen * (ON_3dPoint(k.cx, k.cy, p.z) + k.r * across)).x;
                const double x2 = (screen * (ON_3dPoint(k.cx, k.cy, p.z) - k.r * across)).x;
                EXPECT_LE(std::min(std::fabs(s.x - x1), std::fabs(s.x - x2)), 1.0);
            }
    }
}

// In a perspective view the outlines of an upright cylinder are the two
// lines along it whose tangent plane holds the eye: at the angles
// atan2(e - c) +- acos(r / |e - c|) about the axis (e the eye's, c the
// axis's horizontal position). On the screen each is tangent to both end
// ellipses: every point of an ellipse on one side of the line, the nearest
// on it.
TEST_F(Wireframe, PerspectiveOutlinesOfACylinderAreTangentToBothEndEllipses)
{
    struct Case {
        ON_3dPoint eye;
        double cx, cy, turn, r, h;
    };
    const Case cases[] = {
        {ON_3dPoint(60.0, -80.0, 50.0), 0.0, 0.0, 0.3, 10.0, 20.0},
        {ON_3dPoint(-45.0, -60.0, 8.0), 5.0, 3.0, 1.1, 10.0, 15.0},
        {ON_3dPoint(30.0, 70.0, -25.0), -4.0, 2.0, 2.2, 6.0, 25.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << k.eye.x << " " << k.eye.y << " " << k.eye.z);
        doc = zh::App::NewDocument();
        CRhinoObject* object = Add(Build(Cylinder(k.r, k.h, k.cx, k.cy, k.turn)));
        CRhinoView& view = View(u"Perspective");
        ON_Viewport vp = view.ActiveViewport().VP();
        const ON_3dPoint aim(k.cx, k.cy, 0.5 * k.h);
        ASSERT_TRUE(vp.SetCameraLocation(k.eye));
        ASSERT_TRUE(vp.SetCameraDirection(aim - k.eye));
        ASSERT_TRUE(view.ActiveViewport().SetVP(vp));
        Frame(view, object->Geometry()->BoundingBox());
        const ON_3dPoint eye = view.ActiveViewport().VP().CameraLocation();
        const ON_Xform screen = ScreenOf(view);
        const std::vector<Polyline> lines = Silhouettes(view, object);
        const double dx = eye.x - k.cx, dy = eye.y - k.cy;
        const double base = std::atan2(dy, dx), spread = std::acos(k.r / std::hypot(dx, dy));
        const auto ellipse = [&](double z) {
            std::vector<ON_3dPoint> out;
            for (int i = 0; i < 2000; ++i) {
                const double a = 2.0 * ON_PI * i / 2000;
                out.push_back(screen * ON_3dPoint(k.cx + k.r * std::cos(a), k.cy + k.r * std::sin(a), z));
            }
            return out;
        };
        const std::vector<ON_3dPoint> ends[2] = {ellipse(0.0), ellipse(k.h)};
        for (const double sign : {1.0, -1.0}) {
            const double a = base + sign * spread;
            const ON_3dPoint b0 = screen * ON_3dPoint(k.cx + k.r * std::cos(a), k.cy + k.r * std::sin(a), 0.0);
            const ON_3dPoint b1 = screen * ON_3dPoint(k.cx + k.r * std::cos(a), k.cy + k.r * std::sin(a), k.h);
            // The drawn outline nearest the closed form's.
            const Polyline* best = nullptr;
            double bestOff = 1e300;
            for (const Polyline& run : lines) {
                double off = 0.0;
                for (const ON_3dPoint& p : run) {
                    const ON_3dPoint s = screen * p;
                    const ON_3dVector d = b1 - b0;
                    off = std::max(off, std::fabs(d.x * (s.y - b0.y) - d.y * (s.x - b0.x)) / std::hypot(d.x, d.y));
                }
                if (off < bestOff) {
                    bestOff = off;
                    best = &run;
                }
            }
            ASSERT_NE(best, nullptr);
            EXPECT_LE(bestOff, 1.0) << "no outline at the closed form's angle " << a;
            // The drawn line's screen ends reach both end ellipses.
            const ON_3dPoint s0 = screen * best->front(), s1 = screen * best->back();
            const double reach0 = std::min(s0.DistanceTo(b0), s1.DistanceTo(b0));
            const double reach1 = std::min(s0.DistanceTo(b1), s1.DistanceTo(b1));
            EXPECT_LE(reach0, 1.0);
            EXPECT_LE(reach1, 1.0);
            // Tangent: each end ellipse on one side of the drawn line, touching it.
            const ON_3dVector d = s1 - s0;
            const double len = std::hypot(d.x, d.y);
            for (int e = 0; e < 2; ++e) {
                double lo = 1e300, hi = -1e300;
                for (const ON_3dPoint& q : ends[e]) {
                    const double dist = (d.x * (q.y - s0.y) - d.y * (q.x - s0.x)) / len;
                    lo = std::min(lo, dist);
                    hi = std::max(hi, dist);
                }
                const double across = std::min(std::fabs(lo), std::fabs(hi));
                EXPECT_LE(across, 1.0) << "the ellipse at the " << (e ? "top" : "bottom") << " crosses the outline";
                std::printf("[ figures  ] perspective outline %+g: %.3f px from the closed form; the %s ellipse "
                            "%.3f px across it\n",
                            sign, bestOff, e ? "top" : "bottom", across);
            }
        }
    }
}

// Any curved face, any camera: every silhouette point drawn is on the surface
// and there the surface's normal is perpendicular to the view ray; and every
// place where a dense sampling of the surface (by OpenCASCADE) sees the
// normal turn across the ray has a drawn silhouette near it. Objects drawn
// under a model transformation (a mirror image) show the silhouettes of the
// transformed surface.
TEST_F(Wireframe, SilhouettesOfCurvedFacesAreWhereTheNormalIsPerpendicularToTheRay)
{
    struct Shape {
        std::string name;
        Surface surface;
    };
    const ON_Xform tilt = ON_Xform::RotationTransformation(0.6, ON_3dVector(1, 0.3, 0), ON_3dPoint(0, 0, 0));
    Description tilted = Moved(Cylinder(8.0, 20.0, 0.0, 0.0, 0.4), tilt);
    const std::vector<Shape> shapes = {
        {"bumpy bicubic", Bumpy(3, 3, 2, 6.0)},
        {"bumpy biquadratic", Bumpy(2, 4, 3, 8.0)},
        {"tilted cylinder", tilted.faces[0].surface},
    };
    struct Camera {
        const char16_t* view;
        bool mirrored;
    };
    const Camera cameras[] = {{u"Perspective", false}, {u"Front", false}, {u"Right", false}, {u"Top", false},
                              {u"Perspective", true}};
    for (const Shape& shape : shapes) {
        for (const Camera& camera : cameras) {
            SCOPED_TRACE(testing::Message() << shape.name << " in " << zh::Utf16ToUtf8(camera.view)
                                            << (camera.mirrored ? ", mirrored" : ""));
            doc = zh::App::NewDocument();
            Twins twins = Build(Whole(shape.surface, shape.name));
            CRhinoObject* object = Add(twins);
            CRhinoView& view = View(camera.view);
            Frame(view, object->Geometry()->BoundingBox());
            Handle(Geom_BSplineSurface) srf = ToOcctSurface(shape.surface);
            std::vector<Polyline> lines;
            const ON_Xform mirror =
                ON_Xform::MirrorTransformation(ON_3dPoint(3.0, 0.0, 0.0), ON_3dVector(1.0, 0.2, 0.1));
            if (camera.mirrored) {
                // Drawn directly under the mirror, in the standard wireframe's attributes.
                CRhinoDisplayPipeline dp(view.ActiveViewport());
                CDisplayPipelineAttributes attrs =
                    *CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(CRhinoDisplayAttrsMgr::WireframeModeId())->m_pAttrs;
                attrs.m_nEdgeColorUsage = 1;
                attrs.m_EdgeColor = kEdge;
                dp.PushModelTransform(mirror);
                dp.DrawObject(object, attrs);
                dp.PopModelTransform();
                std::vector<Polyline> edges;
                for (Polyline r : Edges(view, object)) {
                    for (ON_3dPoint& p : r) p = mirror * p;
                    edges.push_back(r);
                }
                for (const Polyline& r : Runs(zh::DrawCalls(dp), object, kEdge))
                    if (std::find(edges.begin(), edges.end(), r) == edges.end()) lines.push_back(r);
                gp_Trsf m;
                m.SetValues(mirror[0][0], mirror[0][1], mirror[0][2], mirror[0][3], mirror[1][0], mirror[1][1],
                            mirror[1][2], mirror[1][3], mirror[2][0], mirror[2][1], mirror[2][2], mirror[2][3]);
                srf = Handle(Geom_BSplineSurface)::DownCast(srf->Transformed(m));
            } else {
                lines = Silhouettes(view, object);
            }
            const ON_Viewport& vp = view.ActiveViewport().VP();
            const bool perspective = vp.IsPerspectiveProjection();
            ON_3dVector direction = vp.CameraDirection();
            direction.Unitize();
            const auto ray = [&](const gp_Pnt& p) {
                ON_3dVector r = perspective ? ON_3dPoint(p.X(), p.Y(), p.Z()) - vp.CameraLocation() : direction;
                r.Unitize();
                return r;
            };
            double ppu = 0.0;
            ASSERT_TRUE(vp.GetWorldToScreenScale(object->Geometry()->BoundingBox().Center(), &ppu));
            // On the surface, the normal across the ray.
            double worstDistance = 0.0, worstCosine = 0.0;
            size_t points = 0;
            for (const Polyline& run : lines)
                for (const ON_3dPoint& p : run) {
                    GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p.x, p.y, p.z), srf);
                    ASSERT_GT(proj.NbPoints(), 0);
                    double u, v;
                    proj.LowerDistanceParameters(u, v);
                    GeomLProp_SLProps props(srf, u, v, 1, 1e-9);
                    ASSERT_TRUE(props.IsNormalDefined());
                    const gp_Dir n = props.Normal();
                    worstDistance = std::max(worstDistance, proj.LowerDistance());
                    worstCosine = std::max(worstCosine, std::fabs(ON_3dVector(n.X(), n.Y(), n.Z()) * ray(proj.NearestPoint())));
                    ++points;
                }
            EXPECT_LE(worstDistance, 1e-4);
            EXPECT_LE(worstCosine, 1e-4);
            // Complete: where a dense sampling sees the sign change, a drawn
            // silhouette lies within a pixel and a half.
            const int N = 160;
            double ua, ub, va, vb;
            srf->Bounds(ua, ub, va, vb);
            std::vector<double> g((N + 1) * (N + 1));
            std::vector<gp_Pnt> at((N + 1) * (N + 1));
            for (int j = 0; j <= N; ++j)
                for (int i = 0; i <= N; ++i) {
                    const double u = ua + (ub - ua) * i / N, v = va + (vb - va) * j / N;
                    GeomLProp_SLProps props(srf, u, v, 1, 1e-9);
                    const gp_Dir n = props.Normal();
                    at[j * (N + 1) + i] = props.Value();
                    g[j * (N + 1) + i] = ON_3dVector(n.X(), n.Y(), n.Z()) * ray(props.Value());
                }
            const auto nearest = [&](const ON_3dPoint& q) {
                double best = 1e300;
                for (const Polyline& run : lines)
                    for (size_t i = 0; i + 1 < run.size(); ++i) {
                        const ON_Line seg(run[i], run[i + 1]);
                        double t = 0.0;
                        seg.ClosestPointTo(q, &t);
                        t = std::max(0.0, std::min(1.0, t));
                        best = std::min(best, q.DistanceTo(seg.PointAt(t)));
                    }
                return best;
            };
            int crossings = 0;
            double worstMiss = 0.0;
            for (int j = 0; j <= N; ++j)
                for (int i = 0; i <= N; ++i)
                    for (int dirn = 0; dirn < 2; ++dirn) {
                        const int i2 = i + (dirn == 0), j2 = j + (dirn == 1);
                        if (i2 > N || j2 > N) continue;
                        const double ga = g[j * (N + 1) + i], gb = g[j2 * (N + 1) + i2];
                        // Clear changes of sign only (a face seen edge-on has none).
                        if (!((ga > 1e-6 && gb < -1e-6) || (ga < -1e-6 && gb > 1e-6))) continue;
                        const gp_Pnt& pa = at[j * (N + 1) + i];
                        const gp_Pnt& pb = at[j2 * (N + 1) + i2];
                        const double t = ga / (ga - gb);
                        const ON_3dPoint q(pa.X() + (pb.X() - pa.X()) * t, pa.Y() + (pb.Y() - pa.Y()) * t,
                                           pa.Z() + (pb.Z() - pa.Z()) * t);
                        ++crossings;
                        worstMiss = std::max(worstMiss, nearest(q) * ppu);
                    }
            EXPECT_LE(worstMiss, 1.5);
            if (crossings == 0) {
                EXPECT_TRUE(lines.empty());
            }
            std::printf("[ figures  ] %s in %s%s: %zu runs, %zu points, off the surface %.2g, |n.ray| %.2g; "
                        "%d sampled crossings, farthest %.2f px from a drawn silhouette\n",
                        shape.name.c_str(), zh::Utf16ToUtf8(camera.view).c_str(), camera.mirrored ? " mirrored" : "",
                        lines.size(), points, worstDistance, worstCosine, crossings, worstMiss);
        }
    }
}

// A hole on the silhouette cuts it: no silhouette point lies outside the
// trimmed face (OpenCASCADE's classifier on the twin face), and the pieces
// reach the hole's rim, whether the hole is large or lies between the lines
// of the grid the silhouettes are found on. Isocurves of the face stay on it
// too.
TEST_F(Wireframe, TrimsClipSilhouettesAndIsocurves)
{
    struct Case {
        std::string name;
        Description description;
        double hu, hv, hr;  // the hole: centre and radius in (u, v)
    };
    const auto holed = [](double hu, double hv, double hr) {
        Description d;
        d.name = "cylinder with a small hole";
        Loop hole;
        hole.outer = false;
        hole.trims.push_back(Circle2d(hu, hv, hr, true));
        d.faces.push_back(Face{CylinderSurface(10.0, 20.0), {DomainLoop(0.0, 0.0, 4.0, 20.0), hole}});
        return d;
    };
    const std::vector<Case> cases = {
        {"three quarters with a hole", Describe(Kind::CylinderWithHole), 1.5, 1.0, 0.45},
        {"small hole low on a whole turn", holed(1.3, 5.0, 0.3), 1.3, 5.0, 0.3},
        {"small hole high on a whole turn", holed(3.6, 16.0, 0.25), 3.6, 16.0, 0.25},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        doc = zh::App::NewDocument();
        Twins twins = Build(k.description);
        CRhinoObject* object = Add(twins, 2);
        const Handle(Geom_BSplineSurface) srf = ToOcctSurface(k.description.faces[0].surface);
        // Seen along the horizontal tangent at the hole's centre: the
        // silhouette runs up the surface through the hole.
        gp_Pnt c;
        gp_Vec su, sv;
        srf->D1(k.hu, k.hv, c, su, sv);
        const gp_Vec n = su.Crossed(sv);
        CRhinoView& view = View(u"Front");
        ON_Viewport vp = view.ActiveViewport().VP();
        ASSERT_TRUE(vp.SetCameraDirection(ON_CrossProduct(ON_3dVector(0, 0, 1), ON_3dVector(n.X(), n.Y(), n.Z()))));
        ASSERT_TRUE(view.ActiveViewport().SetVP(vp));
        Frame(view, object->Geometry()->BoundingBox());
        BRepClass_FaceClassifier classify;
        const auto uvOf = [&](const ON_3dPoint& p) {
            GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p.x, p.y, p.z), srf);
            double u = 0, v = 0;
            if (proj.NbPoints() > 0) proj.LowerDistanceParameters(u, v);
            return gp_Pnt2d(u, v);
        };
        const auto inside = [&](const Polyline& run) {
            for (const ON_3dPoint& p : run) {
                classify.Perform(twins.faces[0], uvOf(p), 1e-5);
                if (classify.State() == TopAbs_OUT) return false;
            }
            return true;
        };
        int through = 0;
        double rim = 0.0;
        for (const Polyline& run : Silhouettes(view, object)) {
            EXPECT_TRUE(inside(run));
            if (std::fabs(uvOf(run.front()).X() - k.hu) > 1e-4) continue;
            ++through;
            // One end at the hole's rim, the other at the bottom or the top.
            double nearHole = 1e300;
            for (const ON_3dPoint* p : {&run.front(), &run.back()}) {
                const gp_Pnt2d uv = uvOf(*p);
                nearHole = std::min(nearHole, std::fabs(uv.Distance(gp_Pnt2d(k.hu, k.hv)) - k.hr));
                EXPECT_NEAR(uv.X(), k.hu, 1e-4);
            }
            EXPECT_LE(nearHole, 1e-4);
            rim = std::max(rim, nearHole);
        }
        EXPECT_EQ(through, 2) << "the outline in two pieces, below and above the hole";
        std::printf("[ figures  ] %s: the outline through the hole in %d pieces, ends %.2g from the rim in (u, v)\n",
                    k.name.c_str(), through, rim);
        int isos = 0;
        for (const ON_Color& colour : {kIsoU, kIsoV})
            for (const Polyline& run : Runs(Frame(view), object, colour)) {
                EXPECT_TRUE(inside(run));
                ++isos;
            }
        EXPECT_GT(isos, 0);
    }
}

// Silhouettes are traced once per object, geometry and camera: another frame
// from the same camera, or from another of the views and back, traces none
// and samples nothing; a turned camera traces the object again without
// sampling it; a replaced object is sampled anew. Drawn with a memo that
// leaves the object's own calls out (a view that keeps them), the frame still
// draws the silhouettes, the same as in full.
TEST_F(Wireframe, SilhouettesAreKeptPerCameraAndDrawnWhenTheObjectIsKept)
{
    CRhinoObject* object = Add(Build(Cylinder(10.0, 20.0, 0.0, 0.0, 0.3)));
    const char16_t* names[] = {u"Perspective", u"Front", u"Right"};
    for (const char16_t* n : names) Frame(View(n), object->Geometry()->BoundingBox());
    for (const char16_t* n : names) Frame(View(n));
    const long traced = zh::BrepSilhouetteTracings(), sampled = zh::BrepCurveSamplings();
    for (int round = 0; round < 2; ++round)
        for (const char16_t* n : names) EXPECT_FALSE(Silhouettes(View(n), object).empty());
    EXPECT_EQ(zh::BrepSilhouetteTracings(), traced);
    EXPECT_EQ(zh::BrepCurveSamplings(), sampled);

    CRhinoView& view = View(u"Perspective");
    for (int turn = 1; turn <= 3; ++turn) {
        ON_Viewport vp = view.ActiveViewport().VP();
        ASSERT_TRUE(vp.Transform(ON_Xform::RotationTransformation(0.1, ON_3dVector(0, 0, 1), ON_3dPoint(0, 0, 10))));
        ASSERT_TRUE(view.ActiveViewport().SetVP(vp));
        EXPECT_EQ(Silhouettes(view, object).size(), 2u);
        EXPECT_EQ(zh::BrepSilhouetteTracings(), traced + turn);
        EXPECT_EQ(zh::BrepCurveSamplings(), sampled);
    }

    // Kept: the memo's signature stands for the object's calls.
    CRhinoDisplayPipeline full(view.ActiveViewport());
    zh::ObjectSpanMemo memo;
    zh::SetPipelineObjectMemo(full, &memo);  // empty: every call recorded, signed
    zh::DrawViewFrame(view, full);
    for (const zh::DrawCall& c : zh::DrawCalls(full))
        if (c.kind == zh::DrawCall::object && c.object_ptr == object) memo[object].signature = c.signature;
    ASSERT_NE(memo[object].signature, 0u);
    CRhinoDisplayPipeline kept(view.ActiveViewport());
    zh::SetPipelineObjectMemo(kept, &memo);
    zh::DrawViewFrame(view, kept);
    bool left = false;
    for (const zh::DrawCall& c : zh::DrawCalls(kept)) left = left || (c.kind == zh::DrawCall::object && c.flag);
    EXPECT_TRUE(left) << "the object's calls were not left out";
    const std::vector<Polyline> fromKept = Runs(zh::DrawCalls(kept), object, kEdge);
    const std::vector<Polyline> fromFull = Silhouettes(view, object);
    ASSERT_EQ(fromKept.size(), fromFull.size());
    EXPECT_TRUE(fromKept == fromFull);

    // A replacement is sampled and traced afresh, where it now is.
    Twins moved = Build(Cylinder(10.0, 20.0, 40.0, 0.0, 0.3));
    CRhinoObject* replaced = doc->ReplaceObject(CRhinoObjRef(object), *moved.brep);
    ASSERT_NE(replaced, nullptr);
    const std::vector<Polyline> after = Silhouettes(view, replaced);
    EXPECT_GT(zh::BrepCurveSamplings(), sampled);
    ASSERT_EQ(after.size(), 2u);
    for (const Polyline& run : after)
        for (const ON_3dPoint& p : run) EXPECT_NEAR(std::hypot(p.x - 40.0, p.y), 10.0, 1e-4);
}

// Planes have no silhouette, nor does a curved face seen exactly edge-on
// (an upright cylinder from the top), and shaded attributes draw none.
TEST_F(Wireframe, NoSilhouettesForPlanesEdgeOnFacesOrShadedAttributes)
{
    Twins box = Make(Kind::Box);
    CRhinoObject* planes = Add(box);
    CRhinoObject* cylinder = Add(Build(Cylinder(5.0, 10.0, 30.0, 0.0, 0.2)));
    for (const char16_t* n : {u"Perspective", u"Front", u"Right", u"Top"}) {
        SCOPED_TRACE(zh::Utf16ToUtf8(n));
        CRhinoView& view = View(n);
        ON_BoundingBox both = planes->Geometry()->BoundingBox();
        both.Union(cylinder->Geometry()->BoundingBox());
        Frame(view, both);
        EXPECT_TRUE(Silhouettes(view, planes).empty());
        EXPECT_EQ(Silhouettes(view, cylinder).empty(), std::u16string(n) == u"Top");
        view.ActiveViewport().SetDisplayModeId(CRhinoDisplayAttrsMgr::ShadedModeId());
        EXPECT_TRUE(Silhouettes(view, cylinder).empty());
    }
}

}  // namespace
