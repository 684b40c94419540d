// The on-face intervals of a curve on the shared test face with two holes,
// against OpenCASCADE's face classifier on the twin face.
#include "topology/HevKrHostGeometry.h"

#include "testing/breps/OrvaneTestBreps.h"

#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include <BRepClass_FaceClassifier.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HostGeometryOracle, CurveIntervalsOnATrimmedFaceAgreeWithTheClassifier)
{
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const ON_BrepFace* face = twins.brep->Face(0);
    ASSERT_NE(face, nullptr);

    // A curve lying on the surface along v = 0.5 from u = 0.03 to 0.97: it starts and
    // ends outside the outer loop and crosses both holes. Vertex k sits at parameter k.
    const int n = 400;
    const double u0 = 0.03, u1 = 0.97, v = 0.5;
    auto uAt = [&](double t) { return u0 + (u1 - u0) * t / n; };
    ON_3dPointArray pts;
    for (int k = 0; k <= n; ++k) pts.Append(face->PointAt(uAt(k), v));
    const ON_PolylineCurve curve(pts);

    const double tol = 0.01;
    const ON_SimpleArray<ON_Interval> iv = CurveIntervalsOnFace(&curve, face, tol);
    ASSERT_EQ(iv.Count(), 3);
    for (int i = 0; i < iv.Count(); ++i) {
        EXPECT_LT(iv[i][0], iv[i][1]);
        if (i > 0) {
            EXPECT_LT(iv[i - 1][1], iv[i][0]);
        }
    }

    // Samples well inside an interval lie in the face, samples well outside do not.
    // Near an interval end the answer belongs to the tolerance: 3 vertices (~0.007 in u).
    int checked = 0;
    for (int k = 0; k <= n; ++k) {
        bool inInterval = false, nearEnd = false;
        for (int i = 0; i < iv.Count(); ++i) {
            inInterval = inInterval || (k >= iv[i][0] && k <= iv[i][1]);
            nearEnd = nearEnd || std::fabs(k - iv[i][0]) < 3.0 || std::fabs(k - iv[i][1]) < 3.0;
        }
        if (nearEnd) continue;
        BRepClass_FaceClassifier occt(twins.faces[0], gp_Pnt2d(uAt(k), v), 1e-9);
        EXPECT_EQ(inInterval, occt.State() == TopAbs_IN) << "u = " << uAt(k);
        ++checked;
    }
    EXPECT_GT(checked, n - 6 * 6);  // all but the few next to the six interval ends
}

}  // namespace
