// Whether a face's surface is a plane: its control net lies in one plane
// within 1e-9 of the net's size.
#include "testing/OrvaneCurvedPatches.h"

#include "platform/host/geometry/opennurbs_planesurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace ocp = OrvaneCurvedPatches;

// A bicubic net of 4 x 4 points irregularly spread in the plane through o
// spanned by two tilted directions, the point (1, 2) moved by `lift` along
// the plane's normal; `collapse` puts every point on the first direction.
HevKrRefPtr<KrxNurbsDiPar> TiltedNet(double lift, bool collapse = false) {
    const double o[3] = {12.0, -7.0, 3.0};
    const double e1[3] = {0.6, 0.0, 0.8};
    const double e2[3] = {0.0, 1.0, 0.0};
    const double n[3] = {0.8, 0.0, -0.6};  // e1 x e2, unit
    const double a[4] = {0.0, 13.0, 31.0, 50.0};
    const double b[4] = {0.0, 9.0, 33.0, 40.0};
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double s = a[i] + 0.37 * b[j];
            const double t = collapse ? 0.0 : b[j] + 0.11 * a[i];
            const double up = i == 1 && j == 2 ? lift : 0.0;
            for (int k = 0; k < 3; ++k) {
                net.push_back(o[k] + s * e1[k] + t * e2[k] + up * n[k]);
            }
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                       false);
}

HevKrRefPtr<HevKrTopFace> OnlyFace(const HevKrRefPtr<KrxNurbsDiPar>& surface, HevKrRefPtr<HevKrTopBody>& body) {
    body = ocp::Body({surface});
    const auto faces = ocp::Faces(body.Get());
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces.front();
}

TEST(TopFacePlanar, TellsAPlaneFromACurvedOrBrokenSurface) {
    const double origin[3] = {0.0, 0.0, 0.0};
    // The net's size is about 70: a lift of 1e-6 is 1.4e-8 of it, 1e-12 far
    // below the 1e-9 allowed.
    struct Case {
        std::string name;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        bool planar;
    };
    const std::vector<Case> cases = {
        {"square", ocp::Square(5.0, 2.0), true},
        {"tilted bicubic net", TiltedNet(0.0), true},
        {"tilted net lifted 1e-12", TiltedNet(1e-12), true},
        {"tilted net lifted 1e-6", TiltedNet(1e-6), false},
        {"net collapsed onto a line", TiltedNet(0.0, true), false},
        {"bicubic with a flat middle", ocp::FlatMiddleBicubic(100.0, 2.0), false},
        {"flat bicubic", ocp::FlatMiddleBicubic(100.0, 0.0), true},
        {"sphere of radius 50000", ocp::SpherePatch(50000.0, origin, 0.002, 0.002), false},
        {"cylinder of radius 20000", ocp::CylinderPatch(20000.0, origin, 0.005, 50.0), false},
    };
    for (const Case& c : cases) {
        HevKrRefPtr<HevKrTopBody> body;
        const HevKrRefPtr<HevKrTopFace> face = OnlyFace(c.surface, body);
        ASSERT_TRUE(face) << c.name;
        EXPECT_EQ(face->IsPlanar(), c.planar) << c.name;
    }
}

TEST(TopFacePlanar, HostPlaneIsPlanarAndAFaceWithoutSurfaceIsNot) {
    ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1));
    ON_PlaneSurface surface(plane);
    surface.SetExtents(0, ON_Interval(0.0, 4.0), true);
    surface.SetExtents(1, ON_Interval(0.0, 2.0), true);
    auto* brep = new ON_Brep();
    ASSERT_NE(brep->NewFace(surface), nullptr);
    const auto body = ocp::BodyOver(brep);
    const auto faces = ocp::Faces(body.Get());
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(faces[0]->IsPlanar());

    HevKrTopFace empty;
    EXPECT_FALSE(empty.IsPlanar());
}

TEST(TopFacePlanar, NetWithANaNControlPointIsNotPlanar) {
    HevKrRefPtr<KrxNurbsDiPar> surface = ocp::Square(5.0);
    HevKrRefPtr<HevKrTopBody> body;
    const HevKrRefPtr<HevKrTopFace> face = OnlyFace(surface, body);
    ASSERT_TRUE(face);
    ASSERT_TRUE(face->IsPlanar());
    // Break the host surface behind the face.
    const HevKrTopFaceImpl* impl = face->GetFaceImpl();
    ASSERT_NE(impl, nullptr);
    auto* nurbs = const_cast<ON_NurbsSurface*>(ON_NurbsSurface::Cast(impl->GetFaceSurface()));
    ASSERT_NE(nurbs, nullptr);
    nurbs->CV(1, 1)[2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(face->IsPlanar());
}

}  // namespace
