// The fillet feature between a floor and a post standing on it with a radius
// that runs from "Radius" to "Radius2" (a variable fillet without a spine
// curve), run for real. A ball of radius r touching the plane z = 0 and the
// cylinder of radius R about the z axis from outside has its centre at height
// r and at r + R from the axis: so every cross section of the fillet must be
// a circular arc whose centre lies at the arc's radius from both supports,
// and that radius must be the law's at the section's place around the post.
// The chain around the post closes on itself where the spine starts and ends;
// a law that is not periodic runs once round, from its first value at the
// spine's start to its last at the spine's end.
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "framework/HevKrErrorMessage.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kVarPostRadius = 20.0;
constexpr double kVarPostHeight = 60.0;
constexpr double kVarFloorHalf = 100.0;
// The fitting tolerance the fillet is built to.
constexpr double kVarPostFit = 0.01;

double VarPostRadial(const Krx3DPoint& p) { return std::hypot(p[0], p[1]); }

Krx3DPoint VarPostAt(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

// A point on the floor (z = 0) or on the post's wall.
bool VarPostOnSupport(const Krx3DPoint& p) {
    return std::fabs(p[2]) < kVarPostFit || std::fabs(VarPostRadial(p) - kVarPostRadius) < kVarPostFit;
}

// Centre and radius of the circle through three points, and how far the
// iso-curve's interior samples leave it.
struct VarPostSection {
    Krx3DPoint centre;
    double radius = 0.0;
    double offCircle = 0.0;
    // Halfway between the section's two contacts.
    Krx3DPoint middle;
};

VarPostSection VarPostSectionAt(const KrxNurbsDiPar& surface, bool vAcross, double t) {
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    auto point = [&](double s) {
        return vAcross ? VarPostAt(surface, t, v0 + (v1 - v0) * s) : VarPostAt(surface, u0 + (u1 - u0) * s, t);
    };
    const Krx3DPoint a = point(0.0), m = point(0.5), b = point(1.0);
    const Krx3DVector ab = b - a, am = m - a;
    const Krx3DVector n = am.Cross(ab);
    const double n2 = n.Dot(n);
    const Krx3DVector t1 = n.Cross(am) * ab.Dot(ab) + ab.Cross(n) * am.Dot(am);
    VarPostSection out;
    out.middle = a + (b - a) * 0.5;
    out.centre = a + t1 * (0.5 / n2);
    out.radius = (a - out.centre).Length();
    Krx3DVector unit = n;
    unit.Normalize();
    for (int j = 1; j < 20; ++j) {
        const Krx3DVector q = point(j / 20.0) - out.centre;
        out.offCircle = std::max(out.offCircle, std::hypot(q.Dot(unit), q.Length() - out.radius));
    }
    return out;
}

class FilletVariablePostOnFloorTest : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    // The floor as a bilinear NURBS patch, the post as the NURBS cylinder
    // ruled between its foot and top circles.
    void AddFloorAndPost() {
        const ON_3dmObjectAttributes floorName = Named(u"Floor");
        m_floor = AddFloor(kVarFloorHalf, false, &floorName);
        const ON_3dmObjectAttributes postName = Named(u"Post");
        m_post = AddPost(kVarPostRadius, kVarPostHeight, &postName);
        ASSERT_NE(m_floor, nullptr);
        ASSERT_NE(m_post, nullptr);
    }

    // The feature with "Radius" and "Radius2" as given and no spine curve,
    // as the dialog leaves it when only the two radii are set.
    HevKrRefPtr<RynFilletOperator220> Build(double radius, double radius2, int lawType, int& answer) {
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(m_floor, m_post, list);
        fillet_feature_test::SetRollingBall(*list, radius, radius2);
        list->SetInt(HevKrWString(u"FilletRadiusLawType"), lawType);
        answer = fillet_feature_test::BuildOnce(*op);
        return op;
    }

    static std::string Messages() { return fillet_feature_test::PostedMessages(); }

    const CRhinoObject* m_floor = nullptr;
    const CRhinoObject* m_post = nullptr;
};

TEST_F(FilletVariablePostOnFloorTest, EverySectionIsTheBallOfTheLawsRadiusAtItsPlaceRoundThePost) {
    AddFloorAndPost();
    struct Case {
        double first, last;
        // 0: linear along the spine; 3: a cubic flat at both ends.
        int lawType;
    } cases[] = {{8.0, 5.0, 3}, {8.0, 5.0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.last) + " law " + std::to_string(c.lawType));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        int answer = -1;
        HevKrRefPtr<RynFilletOperator220> op = Build(c.first, c.last, c.lawType, answer);
        HevKrTopFilletOperator* top = op->GetTopFilletOperator();
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(answer, 0) << "messages:" << Messages();
        ASSERT_TRUE(top->spineWire);
        // A section's station is the spine point whose normal plane holds
        // the middle of the section's contacts: that middle's foot on the
        // spine, found by brute force over the spine's parameter, the law's
        // own variable.
        KrxWire& spine = *top->spineWire;
        const double length = spine.GetEndParameter();
        std::vector<Krx3DPoint> spinePoints(4001);
        for (size_t k = 0; k < spinePoints.size(); ++k) {
            double q[3];
            ASSERT_TRUE(spine.Evaluate(length * k / 4000.0, q));
            spinePoints[k] = Krx3DPoint(q);
        }
        auto shareOf = [&](const Krx3DPoint& point) {
            size_t best = 0;
            for (size_t k = 1; k < spinePoints.size(); ++k) {
                if ((spinePoints[k] - point).Length() < (spinePoints[best] - point).Length()) best = k;
            }
            // Golden-section refinement between the neighbouring samples.
            double a = length * (std::max<double>(0.0, best - 1.0)) / 4000.0;
            double b = length * std::min<double>(4000.0, best + 1.0) / 4000.0;
            auto distance = [&](double w) {
                double q[3];
                spine.Evaluate(w, q);
                return (Krx3DPoint(q) - point).Length();
            };
            for (int it = 0; it < 60; ++it) {
                const double m1 = b - 0.618034 * (b - a), m2 = a + 0.618034 * (b - a);
                if (distance(m1) < distance(m2)) {
                    b = m2;
                } else {
                    a = m1;
                }
            }
            return 0.5 * (a + b) / length;
        };

        HevKrTopFilletOperator::ObjectHolder result;
        top->GetResult(result);
        HevKrRefPtr<HevKrTopBody> body(result);
        ASSERT_TRUE(body);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        double offCircle = 0.0, toFloor = 0.0, toPost = 0.0, toLaw = 0.0;
        double lowest = 2.0, highest = -1.0, lowRadius = 0.0, highRadius = 0.0;
        int sections = 0, filletFaces = 0;
        for (auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            ASSERT_TRUE(face->GetSurface(surface, true) && surface);
            double u0, u1, v0, v1;
            surface->GetDomain(u0, u1, v0, v1);
            const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
            const bool vAcross = VarPostOnSupport(VarPostAt(*surface, um, v0)) &&
                                 VarPostOnSupport(VarPostAt(*surface, um, v1)) &&
                                 !VarPostOnSupport(VarPostAt(*surface, um, vm));
            const bool uAcross = VarPostOnSupport(VarPostAt(*surface, u0, vm)) &&
                                 VarPostOnSupport(VarPostAt(*surface, u1, vm)) &&
                                 !VarPostOnSupport(VarPostAt(*surface, um, vm));
            if (!vAcross && !uAcross) continue;  // a trimmed support
            ++filletFaces;
            const double t0 = vAcross ? u0 : v0, t1 = vAcross ? u1 : v1;
            for (int i = 0; i < 100; ++i) {
                const VarPostSection s = VarPostSectionAt(*surface, vAcross, t0 + (t1 - t0) * i / 99.0);
                // The supports' own distances: the floor's is the height, the
                // post's the distance from its axis less its radius.
                toFloor = std::max(toFloor, std::fabs(s.centre[2] - s.radius));
                toPost = std::max(toPost, std::fabs(VarPostRadial(s.centre) - kVarPostRadius - s.radius));
                offCircle = std::max(offCircle, s.offCircle);
                // On a closed spine the seam belongs to both ends of the law.
                double share = shareOf(s.middle);
                if (spine.IsClosed() && (share < 1e-3 || share > 1.0 - 1e-3)) {
                    share = std::fabs(s.radius - c.first) < std::fabs(s.radius - c.last) ? 0.0 : 1.0;
                }
                const double blend = c.lawType == 3 ? share * share * (3.0 - 2.0 * share) : share;
                const double law = c.first + (c.last - c.first) * blend;
                toLaw = std::max(toLaw, std::fabs(s.radius - law));
                if (std::fabs(s.radius - law) < kVarPostFit) {
                    if (share < lowest) {
                        lowest = share;
                        lowRadius = s.radius;
                    }
                    if (share > highest) {
                        highest = share;
                        highRadius = s.radius;
                    }
                }
                ++sections;
            }
        }
        std::printf("law %d %.1f -> %.1f: %d sections on %d fillet faces of %zu, off circle %.2e, centre to floor "
                    "%.2e, to post %.2e, radius to law %.2e, first %.4f at %.5f, last %.4f at %.5f\n",
                    c.lawType, c.first, c.last, sections, filletFaces, faces.size(), offCircle, toFloor, toPost, toLaw,
                    lowRadius, lowest, highRadius, highest);
        ASSERT_GT(filletFaces, 0);
        EXPECT_LT(offCircle, kVarPostFit);
        EXPECT_LT(toFloor, kVarPostFit);
        EXPECT_LT(toPost, kVarPostFit);
        EXPECT_LT(toLaw, kVarPostFit);
        // The chain goes once round: from the law's first radius at the
        // seam to its last just before it.
        EXPECT_NEAR(lowRadius, c.first, kVarPostFit);
        EXPECT_NEAR(highRadius, c.last, kVarPostFit);
        EXPECT_LT(lowest, 0.01);
        EXPECT_GT(highest, 0.99);
    }
}

}  // namespace
