#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrViewManager.h"
#include "model/features/HevKrDisplayListManager.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

namespace fs = std::filesystem;
using L = orvane_demo::DemoLayout;

class DemoModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("orvane_demo_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        HevKrDocumentHooks::Unregister();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    static std::string Bytes(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Opens the file with the plug-in's hooks, from emptied managers.
    static CRhinoDoc* Open(const fs::path& p, zh::DocumentFileReport& report)
    {
        HevKrDisplayListManager::GetInstance().ClearLists();
        HevKrViewManager::GetInstance().ClearViews();
        EXPECT_TRUE(HevKrDocumentHooks::Register());
        return zh::App::OpenDocumentFile(p.u16string(), &report);
    }
    fs::path m_dir;
};

const CRhinoObject* Named(const CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (o->Attributes().Name() == ON_wString(name)) return o;
    }
    return nullptr;
}

TEST_F(DemoModel, FileHoldsEveryPieceAndThePlugInsBlock)
{
    const fs::path file = m_dir / "demo.zh3dm";
    std::string error;
    ASSERT_TRUE(orvane_demo::WriteDemoModel(file.string(), &error)) << error;
    zh::DocumentFileReport report;
    CRhinoDoc* doc = Open(file, report);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(report.refused);
    EXPECT_FALSE(report.truncated);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();

    // Two layers of its own, a material, a named plane.
    int surfaces = -1, curves = -1;
    for (int i = 0; i < doc->LayerTable().LayerCount(); ++i) {
        if (doc->LayerTable()[i].Name() == ON_wString(u"Surfaces")) surfaces = i;
        if (doc->LayerTable()[i].Name() == ON_wString(u"Curves")) curves = i;
    }
    ASSERT_GE(surfaces, 0);
    ASSERT_GE(curves, 0);
    ASSERT_EQ(doc->MaterialTable().MaterialCount(), 1);
    EXPECT_EQ(doc->MaterialTable()[0].Name(), ON_wString(u"Demo blue"));
    ASSERT_EQ(doc->Properties().NamedConstructionPlaneCount(), 1);
    EXPECT_EQ(doc->Properties().NamedConstructionPlane(0)->m_name, ON_wString(u"Tilted"));

    // The L: two planar faces, one in z = 0 and one in y = 0, sharing the x axis.
    ASSERT_EQ(doc->ObjectTable().size(), 4u);
    const CRhinoObject* l_shape = Named(*doc, u"L");
    ASSERT_NE(l_shape, nullptr);
    const ON_Brep* l_brep = ON_Brep::Cast(l_shape->Geometry());
    ASSERT_NE(l_brep, nullptr);
    ASSERT_EQ(l_brep->FaceCount(), 2);
    for (int f = 0; f < 2; ++f) {
        const ON_Surface* s = l_brep->Face(f)->SurfaceOf();
        for (double a : {0.0, 0.3, 1.0})
            for (double b : {0.0, 0.7, 1.0}) {
                const ON_3dPoint p = s->PointAt(s->Domain(0).ParameterAt(a), s->Domain(1).ParameterAt(b));
                EXPECT_NEAR(f == 0 ? p.z : p.y, 0.0, 1e-12);
                EXPECT_GE(p.x, -1e-12);
                EXPECT_LE(p.x, L::kLength + 1e-12);
            }
    }
    EXPECT_EQ(l_shape->Attributes().m_layer_index, surfaces);

    // The patch: bicubic, its middle risen, its corners on the ground; the material on it.
    const CRhinoObject* patch = Named(*doc, u"Patch");
    ASSERT_NE(patch, nullptr);
    const ON_Brep* patch_brep = ON_Brep::Cast(patch->Geometry());
    ASSERT_NE(patch_brep, nullptr);
    const ON_NurbsSurface* ns = ON_NurbsSurface::Cast(patch_brep->Face(0)->SurfaceOf());
    ASSERT_NE(ns, nullptr);
    EXPECT_EQ(ns->Degree(0), 3);
    EXPECT_EQ(ns->Degree(1), 3);
    const ON_3dPoint middle = ns->PointAt(ns->Domain(0).Mid(), ns->Domain(1).Mid());
    EXPECT_NEAR(middle.z, L::kPatchRise, 1e-9);
    EXPECT_NEAR(middle.x, L::kPatchX0 + 0.5 * L::kPatchSize, 1e-9);
    EXPECT_NEAR(ns->PointAt(ns->Domain(0).Min(), ns->Domain(1).Min()).z, 0.0, 1e-12);
    EXPECT_EQ(patch->Attributes().MaterialSource(), ON::material_from_object);
    EXPECT_EQ(patch->Attributes().m_material_index, 0);

    // The curve (a NURBS curve between its stated ends) and the point, on the other layer.
    const CRhinoObject* curve = Named(*doc, u"Curve");
    ASSERT_NE(curve, nullptr);
    const ON_NurbsCurve* nc = ON_NurbsCurve::Cast(curve->Geometry());
    ASSERT_NE(nc, nullptr);
    EXPECT_LT(nc->PointAt(nc->Domain().Min()).DistanceTo(ON_3dPoint(0, L::kCurveY, 0)), 1e-12);
    EXPECT_LT(nc->PointAt(nc->Domain().Max()).DistanceTo(ON_3dPoint(60, L::kCurveY, 0)), 1e-12);
    EXPECT_EQ(curve->Attributes().m_layer_index, curves);
    const CRhinoObject* point = Named(*doc, u"Point");
    ASSERT_NE(point, nullptr);
    const ON_Point* pt = ON_Point::Cast(point->Geometry());
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->point.DistanceTo(ON_3dPoint(L::kPointX, L::kPointY, L::kPointZ)), 0.0);

    // The plug-in's block came back: one display list and one view.
    std::vector<HevKrDisplayListInfo> lists;
    HevKrDisplayListManager::GetInstance().GetListInfos(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].name.Compare(u"Demo list.1"), 0);
    std::vector<HevKrViewInfo> views;
    HevKrViewManager::GetInstance().GetViewInfos(views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].name.Compare(u"Demo view.1"), 0);
}

TEST_F(DemoModel, EveryViewShowsTheWholeModel)
{
    const fs::path file = m_dir / "demo.zh3dm";
    ASSERT_TRUE(orvane_demo::WriteDemoModel(file.string()));
    zh::DocumentFileReport report;
    CRhinoDoc* doc = Open(file, report);
    ASSERT_NE(doc, nullptr);
    const ON_BoundingBox box = doc->TightBoundingBox();
    ON_3dPoint corners[8];
    box.GetCorners(corners);
    ON_SimpleArray<CRhinoView*> views;
    ASSERT_EQ(doc->GetViewList(views), 4);
    for (int i = 0; i < 4; ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        ON_Xform w2c;
        ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::clip_cs, w2c));
        double reach = 0.0;
        for (const ON_3dPoint& c : corners) {
            const ON_3dPoint q = w2c * c;
            EXPECT_LE(std::abs(q.x), 1.0) << i;
            EXPECT_LE(std::abs(q.y), 1.0) << i;
            EXPECT_GT(q.z, -1.0) << i;
            EXPECT_LT(q.z, 1.0) << i;
            reach = std::max({reach, std::abs(q.x), std::abs(q.y)});
        }
        EXPECT_GT(reach, 0.5) << "view " << i << " shows the model too small";
    }
}

TEST_F(DemoModel, SavedAgainItGivesTheSameBytes)
{
    const fs::path first = m_dir / "demo.zh3dm", second = m_dir / "again.zh3dm", third = m_dir / "third.zh3dm";
    ASSERT_TRUE(orvane_demo::WriteDemoModel(first.string()));
    zh::DocumentFileReport report;
    ASSERT_NE(Open(first, report), nullptr);
    ASSERT_TRUE(zh::App::SaveDocumentFile(second.u16string()));
    ASSERT_NE(Open(second, report), nullptr);
    ASSERT_TRUE(zh::App::SaveDocumentFile(third.u16string()));
    EXPECT_EQ(Bytes(second), Bytes(third));
    EXPECT_GT(Bytes(second).size(), 1000u);
}

TEST_F(DemoModel, BadPathsAreRefusedAndLeaveNothing)
{
    std::string error;
    EXPECT_FALSE(orvane_demo::WriteDemoModel("", &error));
    EXPECT_FALSE(error.empty());
    const fs::path missing = m_dir / "no" / "such" / "folder" / "demo.zh3dm";
    error.clear();
    EXPECT_FALSE(orvane_demo::WriteDemoModel(missing.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    // An existing file stays as it was when the new one cannot be written over it.
    const fs::path kept = m_dir / "kept.zh3dm";
    { std::ofstream(kept) << "old"; }
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool refused = !orvane_demo::WriteDemoModel(kept.string(), &error);
    fs::permissions(m_dir, fs::perms::owner_all);
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused);
    }
    if (refused) {
        EXPECT_EQ(Bytes(kept), "old");
    }
}

int RunWriter(const std::string& args)
{
    const int status = std::system((std::string(ORVANE_WRITE_DEMO) + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DemoModel, ProgramExitCodes)
{
    const fs::path file = m_dir / "from program.zh3dm";
    EXPECT_EQ(RunWriter("'" + file.string() + "'"), 0);
    ASSERT_TRUE(fs::exists(file));
    zh::DocumentFileReport report;
    const CRhinoDoc* doc = Open(file, report);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ObjectTable().size(), 4u);
    EXPECT_EQ(RunWriter(""), 2);
    EXPECT_EQ(RunWriter("a b"), 2);
    EXPECT_EQ(RunWriter("--post-on-floor"), 2);
    EXPECT_EQ(RunWriter("--other x.zh3dm"), 2);
    EXPECT_EQ(RunWriter("'" + (m_dir / "missing" / "x.zh3dm").string() + "'"), 1);
}

// The fillet model read back: the floor is the plane z = 0 over
// [-100, 100]^2, the post's surface lies on the cylinder of radius 20 about
// the z axis between z = 0 and 60, checked on a grid of its own domain.
TEST_F(DemoModel, PostOnFloorHoldsTheFloorAndThePost)
{
    using P = orvane_demo::PostOnFloorLayout;
    const fs::path file = m_dir / "post-on-floor.zh3dm";
    EXPECT_EQ(RunWriter("--post-on-floor '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    ASSERT_EQ(doc->ObjectTable().size(), 2u);
    const CRhinoObject* floor = Named(*doc, u"Floor");
    const CRhinoObject* post = Named(*doc, u"Post");
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(post, nullptr);
    const ON_Brep* floorBrep = ON_Brep::Cast(floor->Geometry());
    const ON_Brep* postBrep = ON_Brep::Cast(post->Geometry());
    ASSERT_TRUE(floorBrep && postBrep);
    ASSERT_EQ(floorBrep->m_F.Count(), 1);
    ASSERT_EQ(postBrep->m_F.Count(), 1);
    EXPECT_TRUE(floorBrep->IsValid());
    EXPECT_TRUE(postBrep->IsValid());

    const ON_BoundingBox floorBox = floorBrep->BoundingBox();
    EXPECT_NEAR(floorBox.m_min.x, -P::kFloorHalf, 1e-9);
    EXPECT_NEAR(floorBox.m_max.x, P::kFloorHalf, 1e-9);
    EXPECT_NEAR(floorBox.m_min.y, -P::kFloorHalf, 1e-9);
    EXPECT_NEAR(floorBox.m_max.y, P::kFloorHalf, 1e-9);
    EXPECT_NEAR(floorBox.m_min.z, 0.0, 1e-12);
    EXPECT_NEAR(floorBox.m_max.z, 0.0, 1e-12);

    const ON_Surface* wall = postBrep->m_S[0];
    ASSERT_NE(wall, nullptr);
    const ON_Interval u = wall->Domain(0), v = wall->Domain(1);
    double zMin = 1e9, zMax = -1e9;
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const ON_3dPoint p = wall->PointAt(u.ParameterAt(i / 12.0), v.ParameterAt(j / 6.0));
            EXPECT_NEAR(std::hypot(p.x, p.y), P::kPostRadius, 1e-9) << i << ' ' << j;
            zMin = std::min(zMin, p.z);
            zMax = std::max(zMax, p.z);
        }
    }
    EXPECT_NEAR(zMin, 0.0, 1e-9);
    EXPECT_NEAR(zMax, P::kPostHeight, 1e-9);

    // Every view sees the whole model.
    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    ASSERT_GT(views.Count(), 0);
    const ON_3dPoint corners[] = {{-P::kFloorHalf, -P::kFloorHalf, 0.0}, {P::kFloorHalf, P::kFloorHalf, 0.0},
                                  {0.0, P::kPostRadius, P::kPostHeight}};
    for (int i = 0; i < views.Count(); ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        ON_Xform toClip;
        ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::clip_cs, toClip));
        for (const ON_3dPoint& c : corners) {
            const ON_3dPoint q = toClip * c;
            EXPECT_LE(std::fabs(q.x), 1.0) << "view " << i;
            EXPECT_LE(std::fabs(q.y), 1.0) << "view " << i;
        }
    }
}

// A model's planar faces by their object's name: each face's plane (normal
// of its surface, the same at a 5 x 5 grid) and its bounding box.
struct DemoFace {
    ON_3dVector normal;
    ON_BoundingBox box;
};

std::vector<DemoFace> FacesOf(const CRhinoObject& object)
{
    std::vector<DemoFace> out;
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    if (!brep) return out;
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        const ON_Surface* s = brep->m_S[brep->m_F[f].m_si];
        DemoFace face;
        const ON_Interval u = s->Domain(0), v = s->Domain(1);
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                ON_3dPoint p;
                ON_3dVector n;
                EXPECT_TRUE(s->EvNormal(u.ParameterAt(i / 4.0), v.ParameterAt(j / 4.0), p, n));
                if (brep->m_F[f].m_bRev) n = -n;
                if (i == 0 && j == 0) face.normal = n;
                EXPECT_NEAR((n - face.normal).Length(), 0.0, 1e-12);
                face.box.Set(p, i > 0 || j > 0);
            }
        }
        out.push_back(face);
    }
    return out;
}

// Edges of the brep that two faces share.
int SharedEdges(const CRhinoObject& object)
{
    const ON_Brep* brep = ON_Brep::Cast(object.Geometry());
    int shared = 0;
    for (int e = 0; brep && e < brep->m_E.Count(); ++e) shared += brep->m_E[e].m_ti.Count() == 2;
    return shared;
}

void ExpectBox(const ON_BoundingBox& box, const ON_3dPoint& lo, const ON_3dPoint& hi)
{
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(box.m_min[c], lo[c], 1e-9) << c;
        EXPECT_NEAR(box.m_max[c], hi[c], 1e-9) << c;
    }
}

// The box corner read back: "Top" one face z = L over [0, L]^2, "Sides" the
// faces y = L and x = L joined along the upright edge (one shared edge),
// every normal pointing into the box.
TEST_F(DemoModel, BoxCornerHoldsTheTopAndTheJoinedSides)
{
    const double l = orvane_demo::BoxCornerLayout::kSide;
    const fs::path file = m_dir / "box-corner.zh3dm";
    EXPECT_EQ(RunWriter("--box-corner '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    ASSERT_EQ(doc->ObjectTable().size(), 2u);
    const CRhinoObject* top = Named(*doc, u"Top");
    const CRhinoObject* sides = Named(*doc, u"Sides");
    ASSERT_TRUE(top && sides);
    EXPECT_TRUE(top->Geometry()->IsValid());
    EXPECT_TRUE(sides->Geometry()->IsValid());
    const std::vector<DemoFace> t = FacesOf(*top), s = FacesOf(*sides);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NEAR((t[0].normal - ON_3dVector(0, 0, -1)).Length(), 0.0, 1e-12);
    ExpectBox(t[0].box, ON_3dPoint(0, 0, l), ON_3dPoint(l, l, l));
    const DemoFace& y = std::fabs(s[0].normal.y) > 0.5 ? s[0] : s[1];
    const DemoFace& x = std::fabs(s[0].normal.y) > 0.5 ? s[1] : s[0];
    EXPECT_NEAR((y.normal - ON_3dVector(0, -1, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((x.normal - ON_3dVector(-1, 0, 0)).Length(), 0.0, 1e-12);
    ExpectBox(y.box, ON_3dPoint(0, l, 0), ON_3dPoint(l, l, l));
    ExpectBox(x.box, ON_3dPoint(l, 0, 0), ON_3dPoint(l, l, l));
    EXPECT_EQ(SharedEdges(*sides), 1);
}

// The box corner with its upright edge rounded read back: "Top" as in the
// box corner, "Sides" three faces joined along two edges: the two sides
// stopping r short of the upright edge and between them the quarter
// cylinder of radius r about x = y = l - r, every point of it at r from
// that axis and its normal towards it (into the box, as the sides').
TEST_F(DemoModel, RoundedBoxCornerHoldsTheTopAndTheSidesWithTheRoundedEdge)
{
    const double l = orvane_demo::BoxCornerLayout::kSide, r = orvane_demo::BoxCornerLayout::kUprightRadius;
    const fs::path file = m_dir / "box-corner-rounded.zh3dm";
    EXPECT_EQ(RunWriter("--box-corner-rounded '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    ASSERT_EQ(doc->ObjectTable().size(), 2u);
    const CRhinoObject* top = Named(*doc, u"Top");
    const CRhinoObject* sides = Named(*doc, u"Sides");
    ASSERT_TRUE(top && sides);
    EXPECT_TRUE(sides->Geometry()->IsValid());
    const ON_Brep* brep = ON_Brep::Cast(sides->Geometry());
    ASSERT_NE(brep, nullptr);
    ASSERT_EQ(brep->m_F.Count(), 3);
    EXPECT_EQ(SharedEdges(*sides), 2);
    int planes = 0, rounds = 0;
    for (int f = 0; f < brep->m_F.Count(); ++f) {
        const ON_Surface* surface = brep->m_S[brep->m_F[f].m_si];
        const ON_Interval u = surface->Domain(0), v = surface->Domain(1);
        bool onAxis = true, inwards = true, onSide = true;
        ON_BoundingBox box;
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                ON_3dPoint p;
                ON_3dVector n;
                ASSERT_TRUE(surface->EvNormal(u.ParameterAt(i / 8.0), v.ParameterAt(j / 8.0), p, n));
                if (brep->m_F[f].m_bRev) n = -n;
                box.Set(p, i > 0 || j > 0);
                const ON_3dVector toAxis(l - r - p.x, l - r - p.y, 0.0);
                onAxis = onAxis && std::fabs(toAxis.Length() - r) < 1e-9;
                inwards = inwards && (n - toAxis * (1.0 / r)).Length() < 1e-9;
                onSide = onSide && (std::fabs(p.x - l) < 1e-12 || std::fabs(p.y - l) < 1e-12);
            }
        }
        if (onAxis) {
            ++rounds;
            EXPECT_TRUE(inwards);
            ExpectBox(box, ON_3dPoint(l - r, l - r, 0), ON_3dPoint(l, l, l));
        } else {
            ++planes;
            EXPECT_TRUE(onSide);
            const bool alongX = std::fabs(box.m_max.y - l) < 1e-12;
            ExpectBox(box, alongX ? ON_3dPoint(0, l, 0) : ON_3dPoint(l, 0, 0),
                      alongX ? ON_3dPoint(l - r, l, l) : ON_3dPoint(l, l - r, l));
        }
    }
    EXPECT_EQ(planes, 2);
    EXPECT_EQ(rounds, 1);
}

// The rib read back: "WallA" in x = 0, "WallB" in the upright plane through
// (16, 0) and (8, 80), both over y in [0, 80] and z in [0, 30], and "Top"
// in z = 30, whose four corners are the walls' upper corners; every normal
// points into the rib.
TEST_F(DemoModel, RibHoldsTwoWallsAndTheTopBetweenThem)
{
    using R = orvane_demo::RibLayout;
    const fs::path file = m_dir / "rib.zh3dm";
    EXPECT_EQ(RunWriter("--rib '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    ASSERT_EQ(doc->ObjectTable().size(), 3u);
    const CRhinoObject* a = Named(*doc, u"WallA");
    const CRhinoObject* b = Named(*doc, u"WallB");
    const CRhinoObject* top = Named(*doc, u"Top");
    ASSERT_TRUE(a && b && top);
    for (const CRhinoObject* o : {a, b, top}) EXPECT_TRUE(o->Geometry()->IsValid());
    const std::vector<DemoFace> fa = FacesOf(*a), fb = FacesOf(*b), ft = FacesOf(*top);
    ASSERT_EQ(fa.size(), 1u);
    ASSERT_EQ(fb.size(), 1u);
    ASSERT_EQ(ft.size(), 1u);
    EXPECT_NEAR((fa[0].normal - ON_3dVector(1, 0, 0)).Length(), 0.0, 1e-12);
    ExpectBox(fa[0].box, ON_3dPoint(0, 0, 0), ON_3dPoint(0, 80, 30));
    // WallB: x = 16 - y / 10; its normal is across that line, towards x < 0.
    ON_3dVector across(-80, -8, 0);
    across.Unitize();
    EXPECT_NEAR((fb[0].normal - across).Length(), 0.0, 1e-12);
    ExpectBox(fb[0].box, ON_3dPoint(8, 0, 0), ON_3dPoint(16, 80, 30));
    EXPECT_NEAR((ft[0].normal - ON_3dVector(0, 0, -1)).Length(), 0.0, 1e-12);
    ExpectBox(ft[0].box, ON_3dPoint(0, 0, 30), ON_3dPoint(16, 80, 30));
    // The top's corners on the walls' upper edges, two on each.
    const ON_Brep* brep = ON_Brep::Cast(top->Geometry());
    ASSERT_NE(brep, nullptr);
    const ON_Surface* s = brep->m_S[brep->m_F[0].m_si];
    int onA = 0, onB = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const ON_3dPoint p = s->PointAt(s->Domain(0)[i], s->Domain(1)[j]);
            EXPECT_NEAR(p.z, R::kHeight, 1e-12);
            EXPECT_TRUE(std::fabs(p.y) < 1e-12 || std::fabs(p.y - R::kLength) < 1e-12) << p.y;
            if (std::fabs(p.x) < 1e-12) ++onA;
            if (std::fabs(p.x - (16.0 - p.y / 10.0)) < 1e-12) ++onB;
        }
    }
    EXPECT_EQ(onA, 2);
    EXPECT_EQ(onB, 2);
}

// The plates read back: "Floor" z = 0 and "Wall" y = 0 (two panels joined
// at the middle), normals towards y, z > 0; "Adapter" the band of the wall's
// plane across the contact line z = r.
TEST_F(DemoModel, AdapterPlatesHoldTheFloorTheWallAndTheAdapter)
{
    using A = orvane_demo::AdapterPlatesLayout;
    const fs::path file = m_dir / "adapter-plates.zh3dm";
    EXPECT_EQ(RunWriter("--adapter-plates '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    ASSERT_EQ(doc->ObjectTable().size(), 3u);
    const CRhinoObject* floor = Named(*doc, u"Floor");
    const CRhinoObject* wall = Named(*doc, u"Wall");
    const CRhinoObject* adapter = Named(*doc, u"Adapter");
    ASSERT_TRUE(floor && wall && adapter);
    const std::vector<DemoFace> f = FacesOf(*floor), w = FacesOf(*wall), a = FacesOf(*adapter);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(w.size(), 2u);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_NEAR((f[0].normal - ON_3dVector(0, 0, 1)).Length(), 0.0, 1e-12);
    ExpectBox(f[0].box, ON_3dPoint(0, 0, 0), ON_3dPoint(A::kLength, A::kWidth, 0));
    ON_BoundingBox wallBox = w[0].box;
    wallBox.Union(w[1].box);
    for (const DemoFace& panel : w) EXPECT_NEAR((panel.normal - ON_3dVector(0, 1, 0)).Length(), 0.0, 1e-12);
    ExpectBox(wallBox, ON_3dPoint(0, 0, 0), ON_3dPoint(A::kLength, 0, A::kWidth));
    EXPECT_EQ(SharedEdges(*wall), 1);
    ExpectBox(a[0].box, ON_3dPoint(A::kAdapterX0, 0, A::kAdapterZ0), ON_3dPoint(A::kAdapterX1, 0, A::kAdapterZ1));
    EXPECT_LT(A::kAdapterZ0, A::kRadius);
    EXPECT_GT(A::kAdapterZ1, A::kRadius);
}

// The blend model read back: "Plate1" z = 0 over x in [-40, 0], "Plate2"
// rising at 30 degrees from x = 20, both normals upwards; "Blend" reaches
// both near edges (within the blend's tolerance 0.01) and lies between
// them. The position-only model is written as well.
TEST_F(DemoModel, BlendPlatesHoldTwoTiltedPlatesAndTheBlendBetweenThem)
{
    using B = orvane_demo::BlendPlatesLayout;
    for (const char* flag : {"--blend-plates", "--blend-plates-c0"}) {
        SCOPED_TRACE(flag);
        const fs::path file = m_dir / (std::string(flag + 2) + ".zh3dm");
        ASSERT_EQ(RunWriter(std::string(flag) + " '" + file.string() + "'"), 0);
        zh::DocumentFileReport report;
        CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(report.messages.empty()) << report.messages.front();
        ASSERT_EQ(doc->ObjectTable().size(), 3u);
        const CRhinoObject* plate1 = Named(*doc, u"Plate1");
        const CRhinoObject* plate2 = Named(*doc, u"Plate2");
        const CRhinoObject* blend = Named(*doc, u"Blend");
        ASSERT_TRUE(plate1 && plate2 && blend);
        const double a = B::kTiltDegrees * ON_PI / 180.0;
        const std::vector<DemoFace> f1 = FacesOf(*plate1), f2 = FacesOf(*plate2);
        ASSERT_EQ(f1.size(), 1u);
        ASSERT_EQ(f2.size(), 1u);
        EXPECT_NEAR((f1[0].normal - ON_3dVector(0, 0, 1)).Length(), 0.0, 1e-9);
        EXPECT_NEAR((f2[0].normal - ON_3dVector(-std::sin(a), 0, std::cos(a))).Length(), 0.0, 1e-9);
        ExpectBox(f1[0].box, ON_3dPoint(-B::kLength, 0, 0), ON_3dPoint(0, B::kWidth, 0));
        const ON_Brep* brep = ON_Brep::Cast(blend->Geometry());
        ASSERT_TRUE(brep && brep->IsValid() && brep->m_S.Count() > 0);
        auto distance = [&](const ON_3dPoint& p) {
            double best = 1e300;
            for (int k = 0; k < brep->m_S.Count(); ++k) {
                double u = 0, v = 0;
                if (brep->m_S[k]->GetClosestPoint(p, &u, &v)) best = std::min(best, brep->m_S[k]->PointAt(u, v).DistanceTo(p));
            }
            return best;
        };
        for (int k = 1; k < 10; ++k) {
            const double y = B::kWidth * k / 10.0;
            EXPECT_LE(distance(ON_3dPoint(0, y, 0)), 0.01) << "y " << y;
            EXPECT_LE(distance(ON_3dPoint(B::kGap, y, 0)), 0.01) << "y " << y;
        }
        ON_BoundingBox box = brep->BoundingBox();
        EXPECT_GE(box.m_min.x, -0.01);
        EXPECT_LE(box.m_max.x, B::kGap + 0.01);
    }
}

}  // namespace

namespace {

// The control points, knots and orders of a brep's surfaces, bit for bit.
std::string SurfaceBits(const ON_Brep& brep)
{
    std::string out;
    auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    for (int s = 0; s < brep.m_S.Count(); ++s) {
        ON_NurbsSurface n;
        if (!brep.m_S[s] || !brep.m_S[s]->GetNurbForm(n)) return "no NURBS form";
        for (int d = 0; d < 2; ++d) {
            const int order = n.Order(d);
            put(&order, sizeof order);
            for (int k = 0; k < n.KnotCount(d); ++k) {
                const double knot = n.Knot(d, k);
                put(&knot, sizeof knot);
            }
        }
        for (int i = 0; i < n.CVCount(0); ++i) {
            for (int j = 0; j < n.CVCount(1); ++j) {
                ON_4dPoint cv;
                n.GetCV(i, j, cv);
                put(&cv, sizeof cv);
            }
        }
    }
    return out;
}

}  // namespace

// The blend's supports alone: the two plates of the blend model, the same
// surfaces bit for bit, and no blend; the perspective view framed as the
// blend model's, so a blend made between them shows where the model's does.
TEST_F(DemoModel, BlendSupportsAreThePlatesOfTheBlendModelAlone)
{
    const fs::path plates = m_dir / "blend-plates.zh3dm";
    const fs::path supports = m_dir / "blend-supports.zh3dm";
    ASSERT_EQ(RunWriter("--blend-plates '" + plates.string() + "'"), 0);
    ASSERT_EQ(RunWriter("--blend-supports '" + supports.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* withBlend = zh::App::OpenDocumentFile(plates.u16string(), &report);
    ASSERT_NE(withBlend, nullptr);
    std::map<std::u16string, std::string> platesBits;
    for (const char16_t* name : {u"Plate1", u"Plate2"}) {
        const CRhinoObject* o = Named(*withBlend, name);
        ASSERT_TRUE(o && ON_Brep::Cast(o->Geometry()));
        platesBits[name] = SurfaceBits(*ON_Brep::Cast(o->Geometry()));
    }
    ON_Viewport platesView;
    ON_SimpleArray<CRhinoView*> views;
    withBlend->GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        if (views[i]->ActiveViewport().VP().IsPerspectiveProjection()) platesView = views[i]->ActiveViewport().VP();
    }
    CRhinoDoc* alone = zh::App::OpenDocumentFile(supports.u16string(), &report);
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(report.messages.empty());
    ASSERT_EQ(alone->ObjectTable().size(), 2u);
    EXPECT_EQ(Named(*alone, u"Blend"), nullptr);
    for (const char16_t* name : {u"Plate1", u"Plate2"}) {
        const CRhinoObject* o = Named(*alone, name);
        ASSERT_TRUE(o && ON_Brep::Cast(o->Geometry()));
        EXPECT_TRUE(SurfaceBits(*ON_Brep::Cast(o->Geometry())) == platesBits[name]);
    }
    bool perspective = false;
    ON_SimpleArray<CRhinoView*> aloneViews;
    alone->GetViewList(aloneViews);
    for (int i = 0; i < aloneViews.Count(); ++i) {
        const ON_Viewport& vp = aloneViews[i]->ActiveViewport().VP();
        if (!vp.IsPerspectiveProjection()) continue;
        perspective = true;
        EXPECT_LT(vp.CameraLocation().DistanceTo(platesView.CameraLocation()), 1e-9);
        EXPECT_LT((vp.CameraDirection() - platesView.CameraDirection()).Length(), 1e-12);
    }
    EXPECT_TRUE(perspective);
}

// The flange model read back: "Plate" the face z = 0 over [0, 100] x [0, 60]
// with normal +z, and the two lines at their end points, straight between
// them and parametrised by their length.
TEST_F(DemoModel, FlangeModelHoldsThePlateAndTwoLines)
{
    const fs::path file = m_dir / "flange.zh3dm";
    EXPECT_EQ(RunWriter("--flange '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    ASSERT_EQ(doc->ObjectTable().size(), 3u);
    const CRhinoObject* plate = Named(*doc, u"Plate");
    ASSERT_NE(plate, nullptr);
    const std::vector<DemoFace> faces = FacesOf(*plate);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR((faces[0].normal - ON_3dVector(0, 0, 1)).Length(), 0.0, 1e-12);
    ExpectBox(faces[0].box, ON_3dPoint(0, 0, 0), ON_3dPoint(100, 60, 0));
    struct Line {
        const char16_t* name;
        ON_3dPoint a, b;
    };
    for (const Line& line : {Line{u"CurveA", {0, 80, 0}, {40, 80, 0}}, Line{u"CurveB", {60, 100, 0}, {100, 100, 0}}}) {
        const CRhinoObject* object = Named(*doc, line.name);
        ASSERT_NE(object, nullptr);
        const ON_Curve* curve = ON_Curve::Cast(object->Geometry());
        ASSERT_NE(curve, nullptr);
        EXPECT_TRUE(curve->IsValid());
        const ON_Interval d = curve->Domain();
        EXPECT_NEAR(d.Length(), line.a.DistanceTo(line.b), 1e-12);
        for (int k = 0; k <= 10; ++k) {
            const double s = k / 10.0;
            const ON_3dPoint expected = line.a + s * (line.b - line.a);
            EXPECT_NEAR(curve->PointAt(d[0] + s * d.Length()).DistanceTo(expected), 0.0, 1e-12);
        }
    }
}

// The control-point model read back: "Patch" with its 4 x 4 control points
// and orders exactly, its surface the Bezier patch they give; "Panel" the
// flat rectangle with the round hole, its outer loop of four trims and its
// inner loop of one circle; both on the layer "Surfaces", every view
// framing them; "PatchB", Patch's neighbour, and the curves beside them.
class PatchesModel : public DemoModel {
protected:
    void SetUp() override
    {
        DemoModel::SetUp();
        const fs::path file = m_dir / "patches.zh3dm";
        ASSERT_EQ(RunWriter("--patches '" + file.string() + "'"), 0);
        zh::DocumentFileReport report;
        m_doc = zh::App::OpenDocumentFile(file.u16string(), &report);
        ASSERT_NE(m_doc, nullptr);
        EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    }
    const ON_Brep* BrepNamed(const char16_t* name) const
    {
        const CRhinoObject* object = m_doc ? Named(*m_doc, name) : nullptr;
        return object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    }
    CRhinoDoc* m_doc = nullptr;
};

namespace {

// Simpson's rule over [a, b] with n (even) intervals.
double Simpson(const std::function<double(double)>& f, double a, double b, int n)
{
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int k = 1; k < n; ++k) sum += (k % 2 ? 4.0 : 2.0) * f(a + k * h);
    return sum * h / 3.0;
}

}  // namespace

TEST_F(PatchesModel, BothFacesOnTheSurfacesLayerAndFramedInEveryView)
{
    // The two faces and the two curves of the polygon run, the neighbours
    // "PatchB" and "CurveB" of the joined-net run.
    ASSERT_EQ(m_doc->ObjectTable().size(), 6u);
    int surfaces = -1;
    for (int i = 0; i < m_doc->LayerTable().LayerCount(); ++i) {
        if (m_doc->LayerTable()[i].Name() == ON_wString(u"Surfaces")) surfaces = i;
    }
    ASSERT_GE(surfaces, 0);
    for (const char16_t* name : {u"Patch", u"Panel", u"PatchB"}) {
        const CRhinoObject* object = Named(*m_doc, name);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->Attributes().m_layer_index, surfaces);
        ASSERT_NE(ON_Brep::Cast(object->Geometry()), nullptr);
        EXPECT_EQ(ON_Brep::Cast(object->Geometry())->m_F.Count(), 1);
    }
    // The model's reach: the patch's corners and its raised middle, the
    // panel's corners.
    const ON_3dPoint corners[] = {{0, 0, 0}, {60, 40, 0}, {30, 20, 2.8125}, {80, 0, 0}, {160, 40, 0}};
    ON_SimpleArray<CRhinoView*> views;
    ASSERT_EQ(m_doc->GetViewList(views), 4);
    for (int i = 0; i < views.Count(); ++i) {
        const ON_Viewport& vp = views[i]->ActiveViewport().VP();
        ON_Xform toClip;
        ASSERT_TRUE(vp.GetXform(ON::world_cs, ON::clip_cs, toClip));
        double reach = 0.0;
        for (const ON_3dPoint& c : corners) {
            const ON_3dPoint q = toClip * c;
            EXPECT_LE(std::fabs(q.x), 1.0) << "view " << i;
            EXPECT_LE(std::fabs(q.y), 1.0) << "view " << i;
            EXPECT_GT(q.z, -1.0) << "view " << i;
            EXPECT_LT(q.z, 1.0) << "view " << i;
            reach = std::max({reach, std::fabs(q.x), std::fabs(q.y)});
        }
        EXPECT_GT(reach, 0.5) << "view " << i << " shows the model too small";
    }
}

TEST_F(PatchesModel, PatchHoldsItsControlPointsAndOrdersExactly)
{
    const ON_Brep* brep = BrepNamed(u"Patch");
    ASSERT_NE(brep, nullptr);
    EXPECT_TRUE(brep->IsValid());
    ASSERT_EQ(brep->m_F.Count(), 1);
    // Untrimmed: the one outer loop along the domain's four sides.
    ASSERT_EQ(brep->m_F[0].LoopCount(), 1);
    EXPECT_EQ(brep->m_F[0].OuterLoop()->m_ti.Count(), 4);
    const ON_NurbsSurface* s = ON_NurbsSurface::Cast(brep->m_S[brep->m_F[0].m_si]);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsRational());
    for (int dir = 0; dir < 2; ++dir) {
        EXPECT_EQ(s->Order(dir), 4);
        EXPECT_EQ(s->CVCount(dir), 4);
        ASSERT_EQ(s->KnotCount(dir), 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(s->Knot(dir, k), k < 3 ? 0.0 : 1.0) << dir << ' ' << k;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint p;
            ASSERT_TRUE(s->GetCV(i, j, p));
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            EXPECT_EQ(p.x, 20.0 * i) << i << ' ' << j;
            EXPECT_EQ(p.y, 40.0 * j / 3.0) << i << ' ' << j;
            EXPECT_EQ(p.z, inner ? 5.0 : 0.0) << i << ' ' << j;
        }
    }
    // The surface those points give: x and y in proportion to the
    // parameters (evenly spaced points), z = 5 (B1 + B2)(u) (B1 + B2)(v)
    // with the cubic Bernstein polynomials.
    for (int a = 0; a <= 8; ++a) {
        for (int b = 0; b <= 8; ++b) {
            const double u = a / 8.0, v = b / 8.0;
            const double mu = 3.0 * u * (1.0 - u), mv = 3.0 * v * (1.0 - v);
            const ON_3dPoint p = s->PointAt(u, v);
            EXPECT_NEAR(p.DistanceTo(ON_3dPoint(60.0 * u, 40.0 * v, 5.0 * mu * mv)), 0.0, 1e-12) << u << ' ' << v;
        }
    }
}

// "Curve" the cubic of its six control points at z = 10 above Patch, on
// uniform clamped knots; "Bent" on Patch: each of 200 samples at t is the
// patch's point at (0.75 t, 0.5) by the closed form of the surface above,
// and the surface's own evaluation there.
TEST_F(PatchesModel, CurveLiesAbovePatchAndBentOnIt)
{
    using P = orvane_demo::PatchesLayout;
    const CRhinoObject* curveObject = Named(*m_doc, u"Curve");
    const CRhinoObject* bentObject = Named(*m_doc, u"Bent");
    ASSERT_NE(curveObject, nullptr);
    ASSERT_NE(bentObject, nullptr);
    const ON_NurbsCurve* curve = ON_NurbsCurve::Cast(curveObject->Geometry());
    const ON_CurveOnSurface* bent = ON_CurveOnSurface::Cast(bentObject->Geometry());
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(bent, nullptr);
    const ON_NurbsCurve* uv = ON_NurbsCurve::Cast(bent->Curve2d());
    ASSERT_NE(uv, nullptr);
    ASSERT_NE(bent->Surface(), nullptr);
    EXPECT_EQ(curve->Order(), 4);
    ASSERT_EQ(curve->CVCount(), 6);
    EXPECT_FALSE(curve->IsRational());
    const double knots[] = {0.0, 0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0, 1.0};
    ASSERT_EQ(curve->KnotCount(), 8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(curve->Knot(k), knots[k]) << k;
    for (int i = 0; i < 6; ++i) {
        ON_3dPoint p;
        ASSERT_TRUE(curve->GetCV(i, p));
        EXPECT_EQ(p, ON_3dPoint(P::kCurveXY[i][0], P::kCurveXY[i][1], 10.0)) << i;
        // Above the patch in the Top view.
        EXPECT_TRUE(p.x > 0.0 && p.x < 60.0 && p.y > 0.0 && p.y < 40.0) << i;
    }
    const ON_Brep* patch = BrepNamed(u"Patch");
    ASSERT_NE(patch, nullptr);
    const ON_Surface* s = patch->m_S[patch->m_F[0].m_si];
    // Bent's surface is Patch's, its 2-D curve the cubic of 4 points on the
    // parameter line.
    const ON_NurbsSurface* own = ON_NurbsSurface::Cast(bent->Surface());
    const ON_NurbsSurface* patchSurface = ON_NurbsSurface::Cast(s);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(patchSurface, nullptr);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint a, b;
            ASSERT_TRUE(own->GetCV(i, j, a) && patchSurface->GetCV(i, j, b));
            EXPECT_EQ(a, b) << i << ' ' << j;
        }
    }
    EXPECT_EQ(uv->Dimension(), 2);
    EXPECT_EQ(uv->Order(), 4);
    EXPECT_EQ(uv->CVCount(), 4);
    EXPECT_EQ(bent->Domain(), ON_Interval(0.0, 1.0));
    double worst = 0.0;
    for (int k = 0; k < 200; ++k) {
        const double t = k / 199.0, u = P::kBentU * t, mu = 3.0 * u * (1.0 - u), mv = 0.75;
        const ON_3dPoint p = bent->PointAt(t);
        worst = std::max({worst, p.DistanceTo(ON_3dPoint(60.0 * u, 20.0, 5.0 * mu * mv)),
                          p.DistanceTo(s->PointAt(u, 0.5))});
    }
    EXPECT_LE(worst, 1e-12);
}

// "PatchB" Patch's neighbour: its control points over x in [60, 120] with
// the first row Patch's last, bit for bit, so that the two boundary curves
// are one (sampled), the normals across it differing (a kink); "CurveB"
// starts where "Curve" ends. Neither reaches beyond the other objects'
// box, so the views' framing, and with it every pixel of the older runs'
// macros, stays as it was.
TEST_F(PatchesModel, PatchBMeetsPatchWithAKinkAndCurveBStartsWhereCurveEnds)
{
    using P = orvane_demo::PatchesLayout;
    const ON_Brep* patch = BrepNamed(u"Patch");
    const ON_Brep* patchB = BrepNamed(u"PatchB");
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(patchB, nullptr);
    EXPECT_TRUE(patchB->IsValid());
    ASSERT_EQ(patchB->m_F.Count(), 1);
    ASSERT_EQ(patchB->m_F[0].LoopCount(), 1);
    EXPECT_EQ(patchB->m_F[0].OuterLoop()->m_ti.Count(), 4);
    const ON_NurbsSurface* a = ON_NurbsSurface::Cast(patch->m_S[patch->m_F[0].m_si]);
    const ON_NurbsSurface* b = ON_NurbsSurface::Cast(patchB->m_S[patchB->m_F[0].m_si]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsRational());
    for (int dir = 0; dir < 2; ++dir) {
        EXPECT_EQ(b->Order(dir), 4);
        EXPECT_EQ(b->CVCount(dir), 4);
        ASSERT_EQ(b->KnotCount(dir), 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(b->Knot(dir, k), k < 3 ? 0.0 : 1.0) << dir << ' ' << k;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            ON_3dPoint p;
            ASSERT_TRUE(b->GetCV(i, j, p));
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            EXPECT_DOUBLE_EQ(p.x, 60.0 + 20.0 * i) << i << ' ' << j;
            EXPECT_DOUBLE_EQ(p.y, 40.0 * j / 3.0) << i << ' ' << j;
            EXPECT_EQ(p.z, inner ? P::kPatchBRise : 0.0) << i << ' ' << j;
            if (i == 0) {
                ON_3dPoint q;
                ASSERT_TRUE(a->GetCV(3, j, q));
                EXPECT_EQ(p, q) << "row point " << j << " is not Patch's";
            }
        }
    }
    // The common boundary: Patch at u = 1 and PatchB at u = 0 are one curve;
    // across it Patch falls towards x = 60 and PatchB rises from it.
    // The kink is largest at the middle (about 17 degrees) and fades towards
    // the flat corners.
    double gap = 0.0, smallestKink = 180.0, middleKink = 0.0;
    for (int k = 0; k <= 40; ++k) {
        const double v = k / 40.0;
        gap = std::max(gap, a->PointAt(1.0, v).DistanceTo(b->PointAt(0.0, v)));
        if (k == 0 || k == 40) continue;
        ON_3dVector na = a->NormalAt(1.0, v), nb = b->NormalAt(0.0, v);
        const double angle = std::acos(std::clamp(na * nb / (na.Length() * nb.Length()), -1.0, 1.0)) * 180.0 / M_PI;
        smallestKink = std::min(smallestKink, angle);
        if (k == 20) middleKink = angle;
    }
    EXPECT_EQ(gap, 0.0);
    EXPECT_GT(smallestKink, 1.0);
    EXPECT_GT(middleKink, 15.0);

    const CRhinoObject* curveObject = Named(*m_doc, u"Curve");
    const CRhinoObject* curveBObject = Named(*m_doc, u"CurveB");
    ASSERT_NE(curveObject, nullptr);
    ASSERT_NE(curveBObject, nullptr);
    const ON_NurbsCurve* curve = ON_NurbsCurve::Cast(curveObject->Geometry());
    const ON_NurbsCurve* curveB = ON_NurbsCurve::Cast(curveBObject->Geometry());
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curveB, nullptr);
    EXPECT_EQ(curveB->Order(), 4);
    ASSERT_EQ(curveB->CVCount(), P::kCurveBCount);
    EXPECT_FALSE(curveB->IsRational());
    for (int i = 0; i < P::kCurveBCount; ++i) {
        ON_3dPoint p;
        ASSERT_TRUE(curveB->GetCV(i, p));
        EXPECT_EQ(p, ON_3dPoint(P::kCurveBXY[i][0], P::kCurveBXY[i][1], P::kCurveZ)) << i;
    }
    EXPECT_EQ(curveB->PointAtStart(), curve->PointAtEnd());
    EXPECT_EQ(curveB->PointAtStart(), ON_3dPoint(55.0, 32.0, 10.0));

    // The model's box is that of the objects the older runs framed.
    ON_BoundingBox older, all;
    for (const CRhinoObject* o : m_doc->ObjectTable()) {
        ON_BoundingBox box;
        ASSERT_TRUE(o->Geometry()->GetBoundingBox(box, false));
        all.Union(box);
        if (o != Named(*m_doc, u"PatchB") && o != curveBObject) older.Union(box);
    }
    EXPECT_EQ(all.m_min, older.m_min);
    EXPECT_EQ(all.m_max, older.m_max);
}

TEST_F(PatchesModel, PanelIsTheFlatRectangleWithItsOuterAndInnerLoops)
{
    const ON_Brep* brep = BrepNamed(u"Panel");
    ASSERT_NE(brep, nullptr);
    ON_TextLog log;
    EXPECT_TRUE(brep->IsValid(&log)) << log.Text();
    ASSERT_EQ(brep->m_F.Count(), 1);
    const ON_BrepFace& face = brep->m_F[0];
    const ON_NurbsSurface* s = ON_NurbsSurface::Cast(brep->m_S[face.m_si]);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsRational());
    EXPECT_EQ(s->Order(0), 4);
    EXPECT_EQ(s->Order(1), 3);
    EXPECT_EQ(s->CVCount(0), 6);
    EXPECT_EQ(s->CVCount(1), 5);
    // Flat, and parametrised in proportion: the point at a fraction of each
    // domain lies at the same fraction of the rectangle.
    const ON_Interval du = s->Domain(0), dv = s->Domain(1);
    for (int a = 0; a <= 16; ++a) {
        for (int b = 0; b <= 16; ++b) {
            const double fu = a / 16.0, fv = b / 16.0;
            const ON_3dPoint p = s->PointAt(du.ParameterAt(fu), dv.ParameterAt(fv));
            EXPECT_NEAR(p.DistanceTo(ON_3dPoint(80.0 + 80.0 * fu, 40.0 * fv, 0.0)), 0.0, 1e-9) << fu << ' ' << fv;
        }
    }

    // The loops: the outer one first with the four sides, one inner loop
    // of one trim on one closed edge.
    ASSERT_EQ(face.LoopCount(), 2);
    const ON_BrepLoop* outer = face.Loop(0);
    const ON_BrepLoop* inner = face.Loop(1);
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(outer->m_type, ON_BrepLoop::outer);
    EXPECT_EQ(outer->m_ti.Count(), 4);
    EXPECT_EQ(inner->m_type, ON_BrepLoop::inner);
    ASSERT_EQ(inner->m_ti.Count(), 1);
    const ON_BrepTrim& trim = brep->m_T[inner->m_ti[0]];
    ASSERT_GE(trim.m_ei, 0);
    const ON_BrepEdge& edge = brep->m_E[trim.m_ei];
    EXPECT_EQ(edge.m_vi[0], edge.m_vi[1]);
    // Both the trim and the edge are the rational quadratic circle.
    const ON_NurbsCurve* c2 = ON_NurbsCurve::Cast(brep->m_C2[trim.m_c2i]);
    const ON_NurbsCurve* c3 = ON_NurbsCurve::Cast(brep->m_C3[edge.m_c3i]);
    ASSERT_TRUE(c2 && c3);
    for (const ON_NurbsCurve* c : {c2, c3}) {
        EXPECT_TRUE(c->IsRational());
        EXPECT_EQ(c->Order(), 3);
        EXPECT_TRUE(c->IsClosed());
    }

    // The hole's boundary at distance 8 from (120, 20), along the edge and
    // along the trim mapped through the surface; the trim runs clockwise
    // (its signed area, by the shoelace sum of the mapped points, negative).
    const ON_3dPoint centre(120.0, 20.0, 0.0);
    const int n = 720;
    double shoelace = 0.0;
    ON_3dPoint previous;
    for (int k = 0; k <= n; ++k) {
        const ON_3dPoint e = c3->PointAt(c3->Domain().ParameterAt(static_cast<double>(k) / n));
        EXPECT_NEAR(e.DistanceTo(centre), 8.0, 1e-9) << k;
        const ON_3dPoint uv = c2->PointAt(c2->Domain().ParameterAt(static_cast<double>(k) / n));
        const ON_3dPoint t = s->PointAt(uv.x, uv.y);
        EXPECT_NEAR(t.DistanceTo(centre), 8.0, 1e-9) << k;
        if (k > 0) shoelace += previous.x * t.y - t.x * previous.y;
        previous = t;
    }
    EXPECT_NEAR(0.5 * shoelace, -ON_PI * 64.0, 0.01);
    // The trim and the edge start at the loop's vertex.
    const ON_3dPoint vertex = brep->m_V[edge.m_vi[0]].Point();
    EXPECT_NEAR(c3->PointAtStart().DistanceTo(vertex), 0.0, 1e-9);
    const ON_3dPoint start = c2->PointAtStart();
    EXPECT_NEAR(s->PointAt(start.x, start.y).DistanceTo(vertex), 0.0, 1e-9);
}

TEST_F(PatchesModel, PanelAreaIsTheRectangleLessTheHole)
{
    const ON_Brep* brep = BrepNamed(u"Panel");
    ASSERT_NE(brep, nullptr);
    const ON_BrepFace& face = brep->m_F[0];
    const double expected = 80.0 * 40.0 - ON_PI * 64.0;
    ON_MassProperties mp;
    ASSERT_TRUE(face.AreaMassProperties(mp, true, false));
    EXPECT_NEAR(mp.Area(), expected, 1e-6 * expected);

    // Our own: Green's theorem over the trims, the area being that of the
    // parameter region times the surface's constant scale |Su x Sv|.
    const ON_Surface* s = brep->m_S[face.m_si];
    ON_3dPoint p;
    ON_3dVector su, sv;
    ASSERT_TRUE(s->Ev1Der(s->Domain(0).Mid(), s->Domain(1).Mid(), p, su, sv));
    const double scale = ON_CrossProduct(su, sv).Length();
    double region = 0.0;
    for (int l = 0; l < face.LoopCount(); ++l) {
        const ON_BrepLoop* loop = face.Loop(l);
        for (int t = 0; t < loop->m_ti.Count(); ++t) {
            // The trim as its loop runs it (the proxy over its 2-D curve).
            const ON_BrepTrim& trim = brep->m_T[loop->m_ti[t]];
            const ON_Interval d = trim.Domain();
            region += Simpson(
                [&trim](double x) {
                    ON_3dPoint q;
                    ON_3dVector dq;
                    trim.Ev1Der(x, q, dq);
                    return q.x * dq.y;
                },
                d[0], d[1], 4000);
        }
    }
    EXPECT_NEAR(region * scale, expected, 1e-6 * expected);
}

TEST_F(PatchesModel, PointsInTheHoleAreNotOnThePanel)
{
    const ON_Brep* brep = BrepNamed(u"Panel");
    ASSERT_NE(brep, nullptr);
    const ON_BrepFace& face = brep->m_F[0];
    const ON_Surface* s = brep->m_S[face.m_si];
    const ON_Interval du = s->Domain(0), dv = s->Domain(1);
    // World (x, y) to the surface's parameters (in proportion, as checked above).
    auto uOf = [&](double x) { return du.ParameterAt((x - 80.0) / 80.0); };
    auto vOf = [&](double y) { return dv.ParameterAt(y / 40.0); };
    int inside = 0, outside = 0;
    for (int a = -20; a <= 20; ++a) {
        for (int b = -20; b <= 20; ++b) {
            const double x = 120.0 + 0.5 * a, y = 20.0 + 0.5 * b;
            const double r = std::hypot(x - 120.0, y - 20.0);
            if (std::fabs(r - 8.0) < 0.2) continue;
            const bool on = RhinoIsPointOnFace(face, 1e-3, true, uOf(x), vOf(y));
            EXPECT_EQ(on, r > 8.0) << x << ' ' << y;
            (r < 8.0 ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 100);
    // The face's nearest point to the hole's centre lies on the hole's rim.
    ON_COMPONENT_INDEX ci;
    double u = 0.0, v = 0.0;
    ON_3dPoint nearest;
    ASSERT_TRUE(RhinoBrepClosestPoint(*brep, ON_3dPoint(120.0, 20.0, 0.0), &ci, &u, &v, &nearest));
    EXPECT_NEAR(nearest.DistanceTo(ON_3dPoint(120.0, 20.0, 0.0)), 8.0, 1e-6);
}

TEST_F(PatchesModel, SavedAgainItGivesTheSameBytes)
{
    const fs::path second = m_dir / "again.zh3dm", third = m_dir / "third.zh3dm";
    ASSERT_TRUE(zh::App::SaveDocumentFile(second.u16string()));
    zh::DocumentFileReport report;
    ASSERT_NE(zh::App::OpenDocumentFile(second.u16string(), &report), nullptr);
    ASSERT_TRUE(zh::App::SaveDocumentFile(third.u16string()));
    EXPECT_EQ(Bytes(second), Bytes(third));
    EXPECT_EQ(RunWriter("--patches"), 2);
}

TEST_F(DemoModel, PatchesModelRefusesBadPaths)
{
    std::string error;
    EXPECT_FALSE(orvane_demo::WritePatchesModel("", &error));
    EXPECT_FALSE(error.empty());
    const fs::path missing = m_dir / "no" / "such" / "folder" / "patches.zh3dm";
    error.clear();
    EXPECT_FALSE(orvane_demo::WritePatchesModel(missing.string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(RunWriter("--patches '" + missing.string() + "'"), 1);
}
