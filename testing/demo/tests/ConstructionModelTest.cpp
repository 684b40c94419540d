// The construction model read back: each input where its layout puts it,
// measured on the stored host geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneConstructionModel.h"

namespace {

namespace fs = std::filesystem;
using CL = orvane_demo::ConstructionLayout;

const ON_Geometry* ConstructionNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o->Geometry();
    }
    return nullptr;
}

// The largest |f(p)| over 201 points of the curve.
template <class F>
double CurveWorst(const ON_Curve& c, F f)
{
    double worst = 0.0;
    const ON_Interval d = c.Domain();
    for (int i = 0; i <= 200; ++i) worst = std::max(worst, std::fabs(f(c.PointAt(d.ParameterAt(i / 200.0)))));
    return worst;
}

TEST(ConstructionModel, EveryInputLiesWhereItsLayoutSays)
{
    const fs::path dir = fs::temp_directory_path() / ("orvane_construction_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "construction.zh3dm";
    const int status = std::system((std::string(ORVANE_WRITE_DEMO) + " --construction '" + file.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(doc->ObjectTable().size(), 16u);
    auto curve = [&](const char* name) { return ON_Curve::Cast(ConstructionNamed(*doc, name)); };
    const double tol = 1e-9;

    const ON_Curve* straight = curve("SpineStraight");
    ASSERT_NE(straight, nullptr);
    EXPECT_NEAR(straight->PointAtEnd().DistanceTo(straight->PointAtStart()), CL::kStraightLength, tol);
    EXPECT_LT(CurveWorst(*straight, [](const ON_3dPoint& p) { return std::hypot(p.y - CL::kStraightY, p.z); }), tol);

    const ON_Curve* circle = curve("SpineCircle");
    ASSERT_NE(circle, nullptr);
    const ON_3dPoint cc(CL::kCircleCentre[0], CL::kCircleCentre[1], CL::kCircleCentre[2]);
    EXPECT_LT(CurveWorst(*circle, [&](const ON_3dPoint& p) { return p.DistanceTo(cc) - CL::kCircleRadius; }), tol);
    EXPECT_LT(CurveWorst(*circle, [&](const ON_3dPoint& p) { return p.z - cc.z; }), tol);

    // The profile circle about the spine's start, in the plane normal to its
    // start tangent, and the guide through its point at +y.
    const ON_Curve* spine3 = curve("Spine3");
    const ON_Curve* profile = curve("ProfileCircle");
    const ON_Curve* guide = curve("Guide");
    ASSERT_TRUE(spine3 && profile && guide);
    const ON_NurbsCurve* spineNurbs = ON_NurbsCurve::Cast(spine3);
    ASSERT_NE(spineNurbs, nullptr);
    EXPECT_EQ(spineNurbs->SpanCount(), 3);
    const ON_3dPoint s0 = spine3->PointAtStart();
    const ON_3dVector t0 = spine3->TangentAt(spine3->Domain()[0]);
    EXPECT_LT(CurveWorst(*profile, [&](const ON_3dPoint& p) { return p.DistanceTo(s0) - CL::kProfileRadius; }), tol);
    EXPECT_LT(CurveWorst(*profile, [&](const ON_3dPoint& p) { return ON_DotProduct(p - s0, t0); }), 1e-9);
    EXPECT_NEAR(guide->PointAtStart().DistanceTo(s0), CL::kProfileRadius, tol);
    EXPECT_NEAR(guide->PointAtStart().y - s0.y, CL::kProfileRadius, tol);

    // The plate and the cutter across it at x = 40.
    const ON_Brep* plate = ON_Brep::Cast(ConstructionNamed(*doc, "Plate"));
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->m_F.Count(), 1);
    const ON_Surface* ps = plate->m_S[plate->m_F[0].m_si];
    ON_3dPoint lo = ps->PointAt(ps->Domain(0)[0], ps->Domain(1)[0]);
    ON_3dPoint hi = ps->PointAt(ps->Domain(0)[1], ps->Domain(1)[1]);
    EXPECT_LT(lo.DistanceTo(ON_3dPoint(0, 0, 0)), tol);
    EXPECT_LT(hi.DistanceTo(ON_3dPoint(CL::kPlateSize, CL::kPlateSize, 0)), tol);
    const ON_Curve* cutter = curve("Cutter");
    ASSERT_NE(cutter, nullptr);
    EXPECT_LT(CurveWorst(*cutter, [](const ON_3dPoint& p) { return std::hypot(p.x - CL::kCutterX, p.z); }), tol);
    EXPECT_LT(cutter->PointAtStart().y, 0.0);
    EXPECT_GT(cutter->PointAtEnd().y, CL::kPlateSize);

    const ON_Brep* bicubic = ON_Brep::Cast(ConstructionNamed(*doc, "Bicubic"));
    ASSERT_NE(bicubic, nullptr);
    const ON_NurbsSurface* bs = ON_NurbsSurface::Cast(bicubic->m_S[bicubic->m_F[0].m_si]);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->Order(0), 4);
    EXPECT_EQ(bs->Order(1), 4);
    EXPECT_EQ(bs->SpanCount(0), 1);
    EXPECT_EQ(bs->SpanCount(1), 1);

    // The fill sides close a loop head to tail, each on the boundary of the
    // square x in [0, 100], y in [kFillY, kFillY + 100] it names.
    const ON_Curve* sides[4];
    for (int k = 0; k < 4; ++k) {
        sides[k] = curve(("FillSide" + std::to_string(k + 1)).c_str());
        ASSERT_NE(sides[k], nullptr);
    }
    for (int k = 0; k < 4; ++k) EXPECT_LT(sides[k]->PointAtEnd().DistanceTo(sides[(k + 1) % 4]->PointAtStart()), tol);
    EXPECT_LT(CurveWorst(*sides[0], [](const ON_3dPoint& p) { return p.y - CL::kFillY; }), tol);
    EXPECT_LT(CurveWorst(*sides[1], [](const ON_3dPoint& p) { return p.x - 100.0; }), tol);
    EXPECT_LT(CurveWorst(*sides[2], [](const ON_3dPoint& p) { return p.y - CL::kFillY - 100.0; }), tol);
    EXPECT_LT(CurveWorst(*sides[3], [](const ON_3dPoint& p) { return p.x; }), tol);
    EXPECT_GT(sides[0]->PointAtStart().DistanceTo(sides[2]->PointAtStart()), 100.0);

    // The crossing curves: opposite corners of their square, and the sign of
    // their height difference along x changes exactly once (one crossing).
    const ON_Curve* crossA = curve("CrossA");
    const ON_Curve* crossB = curve("CrossB");
    ASSERT_TRUE(crossA && crossB);
    EXPECT_LT(crossA->PointAtStart().DistanceTo(ON_3dPoint(CL::kCrossX, CL::kFillY, 0)), tol);
    EXPECT_LT(crossB->PointAtEnd().DistanceTo(ON_3dPoint(CL::kCrossX + 100, CL::kFillY, 0)), tol);
    auto yAtX = [](const ON_Curve& c, double x) {
        double lo = c.Domain()[0], hi = c.Domain()[1];
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (c.PointAt(mid).x < x ? lo : hi) = mid;
        }
        return c.PointAt(lo).y;
    };
    int changes = 0;
    double last = yAtX(*crossA, CL::kCrossX + 1) - yAtX(*crossB, CL::kCrossX + 1);
    for (int i = 2; i < 100; ++i) {
        const double d = yAtX(*crossA, CL::kCrossX + i) - yAtX(*crossB, CL::kCrossX + i);
        if ((d > 0) != (last > 0)) ++changes;
        last = d;
    }
    EXPECT_EQ(changes, 1);

    // The holed plate: one face, its outer loop the square and an inner loop
    // whose edge lies at kHoleRadius from the square's centre.
    const ON_Brep* holed = ON_Brep::Cast(ConstructionNamed(*doc, "HolePlate"));
    ASSERT_NE(holed, nullptr);
    ASSERT_EQ(holed->m_F.Count(), 1);
    ASSERT_EQ(holed->m_L.Count(), 2);
    const ON_3dPoint centre(CL::kHolePlateX + 50.0, 50.0, 0.0);
    bool sawHole = false;
    for (int e = 0; e < holed->m_E.Count(); ++e) {
        const ON_Curve* c = holed->m_C3[holed->m_E[e].m_c3i];
        if (c->IsClosed()) {
            sawHole = true;
            EXPECT_LT(CurveWorst(*c, [&](const ON_3dPoint& p) { return p.DistanceTo(centre) - CL::kHoleRadius; }), tol);
        }
    }
    EXPECT_TRUE(sawHole);

    // The cutting curve meets the plate's lower and upper edges between
    // x = 50 and x = 75, and stays in the plane z = 0.
    const ON_Curve* cut = curve("CutCurve");
    ASSERT_NE(cut, nullptr);
    EXPECT_LT(CurveWorst(*cut, [](const ON_3dPoint& p) { return p.z; }), tol);
    for (double edgeY : {0.0, CL::kPlateSize}) {
        double lo = cut->Domain()[0], hi = cut->Domain()[1];
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (cut->PointAt(mid).y < edgeY ? lo : hi) = mid;
        }
        EXPECT_GT(cut->PointAt(lo).x, 50.0);
        EXPECT_LT(cut->PointAt(lo).x, 75.0);
    }
    fs::remove_all(dir);
}

}  // namespace
