// The flange and matching model read back: the panel with the flange the
// flange operator made on its boundary, the reference face with the patch
// the edge matching operator matched to its edge. Measured on the stored
// faces by closest points (the surfaces' own foot search) and normals, and
// the crowning by a circle through three points of a cross section.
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
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

namespace fs = std::filesystem;
using FM = orvane_demo::FlangeMatchLayout;

int FlangeMatchRunWriter(const std::string& args)
{
    const int status = std::system((std::string(ORVANE_WRITE_DEMO) + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const ON_Brep* FlangeMatchNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return ON_Brep::Cast(o->Geometry());
    }
    return nullptr;
}

// The foot of p on the nearest face of the brep, with that face's normal
// (turned when the face is reversed).
struct FlangeMatchFoot {
    double distance = 1e300;
    ON_3dPoint point;
    ON_3dVector normal;
};

FlangeMatchFoot FlangeMatchFootOn(const ON_Brep& brep, const ON_3dPoint& p)
{
    FlangeMatchFoot best;
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        const ON_Surface* s = brep.m_S[brep.m_F[f].m_si];
        double u = 0, v = 0;
        if (!s || !s->GetClosestPoint(p, &u, &v)) continue;
        const ON_3dPoint q = s->PointAt(u, v);
        if (q.DistanceTo(p) >= best.distance) continue;
        best.distance = q.DistanceTo(p);
        best.point = q;
        best.normal = s->NormalAt(u, v);
        if (brep.m_F[f].m_bRev) best.normal = -best.normal;
    }
    return best;
}

// The angle (radians) between two normals, signs as they are.
double FlangeMatchAngle(const ON_3dVector& a, const ON_3dVector& b)
{
    const double c = (a * b) / (a.Length() * b.Length());
    return std::acos(std::max(-1.0, std::min(1.0, c)));
}

// Radius of the circle through three points.
double FlangeMatchCircleRadius(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c)
{
    const double ab = a.DistanceTo(b), bc = b.DistanceTo(c), ca = c.DistanceTo(a);
    const double area2 = ON_CrossProduct(b - a, c - a).Length();
    return area2 < 1e-15 ? 1e300 : ab * bc * ca / (2.0 * area2);
}

struct FlangeMatchJoint {
    double distance = 0.0;  // largest distance of a joint point from the second object
    double angle = 0.0;     // largest angle between the normals of both sides (signs as they are)
};

// 50 points of side V = end (vEnd) or V = start of the first object's single
// surface, their feet on the second object.
FlangeMatchJoint FlangeMatchAlongSide(const ON_Brep& first, bool vEnd, const ON_Brep& second)
{
    FlangeMatchJoint out;
    const ON_Surface* s = first.m_S[0];
    const ON_Interval u = s->Domain(0), v = s->Domain(1);
    for (int k = 0; k < 50; ++k) {
        const double a = u.ParameterAt((k + 0.5) / 50.0), b = vEnd ? v.Max() : v.Min();
        const ON_3dPoint p = s->PointAt(a, b);
        ON_3dVector n = s->NormalAt(a, b);
        if (first.m_F[0].m_bRev) n = -n;
        const FlangeMatchFoot foot = FlangeMatchFootOn(second, p);
        out.distance = std::max(out.distance, foot.distance);
        out.angle = std::max(out.angle, FlangeMatchAngle(n, foot.normal));
    }
    return out;
}

class FlangeMatchModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("orvane_flange_match_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    CRhinoDoc* Written(const char* flag)
    {
        const fs::path file = m_dir / (std::string(flag + 2) + ".zh3dm");
        EXPECT_EQ(FlangeMatchRunWriter(std::string(flag) + " '" + file.string() + "'"), 0);
        zh::DocumentFileReport report;
        CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
        EXPECT_TRUE(report.messages.empty());
        return doc;
    }
    fs::path m_dir;
};

// The flange continues the panel beyond its boundary y = 0: on the panel's
// boundary within the flange's approximation tolerance, its normals those
// of the panel within 0.5 degree (tangent continuity, normals the same way
// round), reaching the flange length from the boundary, its middle cross
// section crowned to an arc of the crowning radius.
TEST_F(FlangeMatchModel, TheFlangeContinuesThePanelWithACrownedSection)
{
    CRhinoDoc* doc = Written("--flange-match");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ObjectTable().size(), 4u);
    const ON_Brep* panel = FlangeMatchNamed(*doc, "Panel");
    const ON_Brep* flange = FlangeMatchNamed(*doc, "Flange");
    ASSERT_TRUE(panel && flange);
    ASSERT_TRUE(panel->IsValid());
    ASSERT_TRUE(flange->IsValid());
    ASSERT_EQ(panel->m_F.Count(), 1);
    ASSERT_GE(flange->m_F.Count(), 1);
    const FlangeMatchJoint joint = FlangeMatchAlongSide(*panel, true, *flange);
    EXPECT_LT(joint.distance, 0.01);
    EXPECT_LT(joint.angle, 0.5 * ON_PI / 180.0);
    // Panel normals upwards.
    const ON_Surface* ps = panel->m_S[0];
    EXPECT_GT(ps->NormalAt(ps->Domain(0).Mid(), ps->Domain(1).Mid()).z, 0.0);

    // The middle cross section: points of the flange on the plane through
    // the boundary's middle square to the boundary, found by marching out
    // from the boundary along the flange.
    const double um = ps->Domain(0).Mid(), vEnd = ps->Domain(1).Max();
    const ON_3dPoint base = ps->PointAt(um, vEnd);
    ON_3dPoint pt;
    ON_3dVector du, dv;
    ASSERT_TRUE(ps->Ev1Der(um, vEnd, pt, du, dv));
    du.Unitize();
    dv.Unitize();
    // The farthest flange point of the section and its middle, by walking
    // out along the panel's outward direction bent down onto the flange.
    std::vector<ON_3dPoint> section;
    ON_3dPoint at = base;
    ON_3dVector outward = dv;
    for (int step = 0; step < 400; ++step) {
        const ON_3dPoint guess = at + 0.05 * outward;
        FlangeMatchFoot foot = FlangeMatchFootOn(*flange, guess);
        // Keep the section in the plane square to the boundary.
        ON_3dPoint q = foot.point - ((foot.point - base) * du) * du;
        foot = FlangeMatchFootOn(*flange, q);
        if (foot.point.DistanceTo(at) < 0.01) break;  // the free edge
        outward = foot.point - at;
        outward.Unitize();
        at = foot.point;
        section.push_back(at);
    }
    ASSERT_GT(section.size(), 10u);
    const ON_3dPoint far = section.back();
    const double reach = far.DistanceTo(base);
    EXPECT_NEAR(reach, FM::kFlangeLength, 0.05 * FM::kFlangeLength);
    // Beyond the boundary, not folded back over the panel.
    EXPECT_GT(far.y, 0.5 * FM::kFlangeLength);
    const ON_3dPoint middle = section[section.size() / 2];
    const double radius = FlangeMatchCircleRadius(base, middle, far);
    EXPECT_NEAR(radius, FM::kCrowningRadius, 0.1 * FM::kCrowningRadius) << "reach " << reach;
}

// The patch meets the reference's edge y = kMatchY: with G2 in position within
// the matching's distance tolerance and its normals within its angle
// tolerance (the same way round); matched in position only, it meets the
// edge but leaves it at an angle.
TEST_F(FlangeMatchModel, ThePatchMeetsTheReferenceAsMatched)
{
    for (const char* flag : {"--flange-match", "--flange-match-g0"}) {
        SCOPED_TRACE(flag);
        CRhinoDoc* doc = Written(flag);
        ASSERT_NE(doc, nullptr);
        const ON_Brep* reference = FlangeMatchNamed(*doc, "Reference");
        const ON_Brep* patch = FlangeMatchNamed(*doc, "Patch");
        ASSERT_TRUE(reference && patch);
        ASSERT_TRUE(patch->IsValid());
        ASSERT_EQ(patch->m_F.Count(), 1);
        const FlangeMatchJoint joint = FlangeMatchAlongSide(*patch, false, *reference);
        EXPECT_LT(joint.distance, 0.001);
        if (std::string(flag) == "--flange-match") {
            EXPECT_LT(joint.angle, 0.00872664626);
        } else {
            EXPECT_GT(joint.angle, 2.0 * ON_PI / 180.0);
        }
    }
}


// Normal curvature of the surface at (u, v) in the direction d (projected
// into its tangent plane), from its fundamental forms, taken along the
// normal `up` (the surface's normal turned to agree with it).
double FlangeMatchNormalCurvature(const ON_Surface& s, double u, double v, const ON_3dVector& d,
                                  const ON_3dVector& up)
{
    ON_3dPoint p;
    ON_3dVector su, sv, suu, suv, svv;
    s.Ev2Der(u, v, p, su, sv, suu, suv, svv);
    ON_3dVector n = ON_CrossProduct(su, sv);
    n.Unitize();
    if (n * up < 0.0) n = -n;
    // d = a su + b sv in the least-squares sense.
    const double E = su * su, F = su * sv, G = sv * sv;
    const double det = E * G - F * F;
    const double a = ((d * su) * G - (d * sv) * F) / det, b = ((d * sv) * E - (d * su) * F) / det;
    const double second = a * a * (suu * n) + 2.0 * a * b * (suv * n) + b * b * (svv * n);
    return second / (a * a * E + 2.0 * a * b * F + b * b * G);
}

// Sign changes of the normal curvature along the patch's iso-curve at u
// across V, sampled densely (values within 1e-5 of zero carry no sign).
int FlangeMatchCurvatureTurns(const ON_Surface& s, double u)
{
    const ON_Interval v = s.Domain(1);
    int turns = 0, sign = 0;
    for (int m = 0; m <= 400; ++m) {
        const double t = v.ParameterAt(m / 400.0);
        ON_3dPoint p;
        ON_3dVector su, sv, suu, suv, svv;
        s.Ev2Der(u, t, p, su, sv, suu, suv, svv);
        ON_3dVector n = ON_CrossProduct(su, sv);
        n.Unitize();
        const double kappa = (svv * n) / (sv * sv);
        if (std::fabs(kappa) < 1e-5) continue;
        const int now = kappa > 0.0 ? 1 : -1;
        if (sign != 0 && now != sign) ++turns;
        sign = now;
    }
    return turns;
}

// The G2 patch leaves the reference's edge with the reference's normal
// curvature in the patch's own cross direction, and across the patch it
// bends one way only after leaving the reference's bend: the normal
// curvature along each iso-curve across the matched side changes sign at
// most once (taking up the offset in the one span after the matched rows
// turns it at least twice: an S across the patch that makes the stripes
// loop there).
TEST_F(FlangeMatchModel, TheG2PatchTakesTheReferenceCurvatureAndBendsOneWayAcross)
{
    CRhinoDoc* doc = Written("--flange-match");
    ASSERT_NE(doc, nullptr);
    const ON_Brep* reference = FlangeMatchNamed(*doc, "Reference");
    const ON_Brep* patch = FlangeMatchNamed(*doc, "Patch");
    ASSERT_TRUE(reference && patch);
    ASSERT_EQ(reference->m_F.Count(), 1);
    ASSERT_EQ(patch->m_F.Count(), 1);
    const ON_Surface* ps = patch->m_S[0];
    const ON_Surface* rs = reference->m_S[0];
    const ON_Interval u = ps->Domain(0);
    const double v0 = ps->Domain(1).Min();
    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const double a = u.ParameterAt(k / 8.0);
        ON_3dPoint p;
        ON_3dVector su, sv, suu, suv, svv;
        ps->Ev2Der(a, v0, p, su, sv, suu, suv, svv);
        ON_3dVector n = ON_CrossProduct(su, sv);
        n.Unitize();
        const double patchKappa = (svv * n) / (sv * sv);
        double ru = 0, rv = 0;
        ASSERT_TRUE(rs->GetClosestPoint(p, &ru, &rv));
        ASSERT_LT(rs->PointAt(ru, rv).DistanceTo(p), 0.001);
        const double referenceKappa = FlangeMatchNormalCurvature(*rs, ru, rv, sv, n);
        EXPECT_NEAR(patchKappa, referenceKappa, 0.005 * std::fabs(referenceKappa) + 1e-6);
        EXPECT_LE(FlangeMatchCurvatureTurns(*ps, a), 1);
    }
}

}  // namespace
