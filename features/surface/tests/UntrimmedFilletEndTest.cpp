// A fillet between the floor and a quarter of a post, limited at its start
// by a line from one contact to the other: the plane through the line's
// touching point cuts the fillet there. Without "GeometricTrim" the faces
// the cut changed become untrimmed surfaces that end on the cut plane; with
// it the cut faces keep their trims on the old surfaces, which run on past
// the plane.
#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace untrimmed_fillet_end_test {

constexpr double kWallRadius = 20.0;
constexpr double kRadius = 5.0;
constexpr double kQuarter = 1.57079632679489661923;

class FilletBoundaryRebuildTest : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    // The faces of the feature's result built with or without the geometric
    // trim at the start.
    std::vector<HevKrRefPtr<HevKrTopFace>> BuildFaces(bool geometric) {
        const ON_3dmObjectAttributes floorName = Named(u"Floor");
        const CRhinoObject* floor = AddFloor(100.0, true, &floorName);
        const ON_3dmObjectAttributes wallName = Named(u"Wall");
        const CRhinoObject* wall = AddRuledWall(kWallRadius, 40.0, ON_Interval(0.0, kQuarter), &wallName);
        // From the floor contact (radius R + r, z = 0) to the wall contact
        // (radius R, z = r) at 45 degrees.
        const double c = std::cos(kQuarter / 2), s = std::sin(kQuarter / 2);
        const CRhinoObject* limit = AddLine(ON_3dPoint((kWallRadius + kRadius) * c, (kWallRadius + kRadius) * s, 0),
                                            ON_3dPoint(kWallRadius * c, kWallRadius * s, kRadius));
        EXPECT_TRUE(floor && wall && limit);
        if (!floor || !wall || !limit) return {};
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<RynFilletOperator220> op = fillet_feature_test::MakeFilletBetween(floor, wall, list);
        fillet_feature_test::SetRollingBall(*list, kRadius, kRadius);
        list->SetBool(HevKrWString(u"GeometricTrim"), geometric);
        op->FindInput(u"BegBoundary")->SetFeatureInfos({HevKrFeatureInfo::FromObject(limit)});
        const int answer = fillet_feature_test::BuildOnce(*op);
        EXPECT_EQ(answer, 0) << fillet_feature_test::PostedMessages();
        HevKrRefPtr<HevKrTopBody> body;
        body = op->GetResult();
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        if (body) body->GetFaces(faces);
        return faces;
    }
};

// Angle of a point about the z axis.
double AngleOf(const Krx3DPoint& p) { return std::atan2(p[1], p[0]); }

// The smallest and largest angle over a 9 x 9 grid of the face's surface.
void SurfaceAngles(HevKrTopFace& face, double& low, double& high) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    face.GetSurface(surface, true);
    low = 1e9;
    high = -1e9;
    if (!surface) return;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const double uv[2] = {surface->GetStartU() + (surface->GetEndU() - surface->GetStartU()) * i / 8.0,
                                  surface->GetStartV() + (surface->GetEndV() - surface->GetStartV()) * j / 8.0};
            Krx3DPoint p;
            surface->EvaluatePointTo(uv, p);
            low = std::min(low, AngleOf(p));
            high = std::max(high, AngleOf(p));
        }
    }
}

// Whether the face's surface lies in the floor z = 0 (a 9 x 9 grid).
bool OnTheFloor(HevKrTopFace& face) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    face.GetSurface(surface, true);
    if (!surface) return false;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const double uv[2] = {surface->GetStartU() + (surface->GetEndU() - surface->GetStartU()) * i / 8.0,
                                  surface->GetStartV() + (surface->GetEndV() - surface->GetStartV()) * j / 8.0};
            Krx3DPoint p;
            surface->EvaluatePointTo(uv, p);
            if (std::fabs(p[2]) > 1e-6) return false;
        }
    }
    return true;
}

TEST_F(FilletBoundaryRebuildTest, TheCutFaceIsRebuiltUntrimmedUnlessTheTrimIsGeometric) {
    for (bool geometric : {false, true}) {
        SCOPED_TRACE(geometric ? "geometric trim" : "rebuilt");
        std::vector<HevKrRefPtr<HevKrTopFace>> faces = BuildFaces(geometric);
        ASSERT_FALSE(faces.empty());
        int reachingTheCut = 0;
        for (const auto& face : faces) {
            // The floor, trimmed along the fillet and joined with it, is a
            // face of a plane surface that spans every angle: the cut and
            // its rebuild are told on the other faces.
            if (OnTheFloor(*face)) continue;
            double low = 0.0, high = 0.0;
            SurfaceAngles(*face, low, high);
            // The kept part lies on one side of the cut at 45 degrees.
            const double cut = kQuarter / 2;
            const bool crosses = low < cut - 1e-3 && high > cut + 1e-3;
            const bool reaches = std::fabs(low - cut) < 1e-3 || std::fabs(high - cut) < 1e-3;
            if (geometric) {
                // Kept on the old surface across the cut, its trims hold it
                // to one side.
                if (crosses) ++reachingTheCut;
                if (crosses) {
                    EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
                }
            } else {
                EXPECT_FALSE(crosses) << low << " " << high;
                if (reaches) {
                    ++reachingTheCut;
                    EXPECT_TRUE(face->IsUntrimmed(true, 0.001));
                }
            }
        }
        EXPECT_GE(reachingTheCut, 1);
    }
}

}  // namespace untrimmed_fillet_end_test
