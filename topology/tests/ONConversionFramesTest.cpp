// Planes, frames and transformations across the border, and host arrays
// handed over to shared references.
#include "topology/HevKrONConversions.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// Kernel vectors are read by index, so a host vector is turned into one before a loop compares
// component k.
Krx3DVector V(const ON_3dVector& v) { return Krx3DVector(v.x, v.y, v.z); }

double Dot(const Krx3DVector& a, const Krx3DVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Distance(const ON_3dPoint& a, const ON_3dPoint& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A random right-handed orthonormal frame.
Krx3DAxis RandomFrame(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const Krx3DVector x(unit(rng), unit(rng), unit(rng));
    const Krx3DVector y0(unit(rng), unit(rng), unit(rng));
    // z is x cross y0 and y is z cross x, so the three are perpendicular and right-handed for any
    // x and y0 that are not parallel. With x = (1, 0, 0) and y0 = (1, 1, 0), z is (0, 0, 1) and y
    // is (0, 1, 0).
    const Krx3DVector z(x[1] * y0[2] - x[2] * y0[1], x[2] * y0[0] - x[0] * y0[2], x[0] * y0[1] - x[1] * y0[0]);
    const Krx3DVector y(z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]);
    Krx3DAxis axis;
    axis.SetOrigin(Krx3DPoint(5 * unit(rng), 5 * unit(rng), 5 * unit(rng)));
    // The vectors are not yet of unit length here. EXPECT is needed because GoogleTest's ASSERT
    // macros return without a value, which a function returning a frame does not allow.
    EXPECT_TRUE(axis.SetAxes(x, y, z));
    return axis;
}

// The frame's map of local coordinates, computed from its axes directly.
ON_3dPoint MapByAxes(const Krx3DAxis& a, const ON_3dPoint& p) {
    // Works without a matrix, so it is an independent reference for the transformations. An origin
    // (1, 0, 0) with X = (0, 1, 0) takes (2, 0, 0) to (1, 2, 0).
    Krx3DPoint o;
    Krx3DVector x, y, z;
    a.GetOrigin(o);
    a.GetXAxis(x);
    a.GetYAxis(y);
    a.GetZAxis(z);
    return ON_3dPoint(o[0] + p.x * x[0] + p.y * y[0] + p.z * z[0], o[1] + p.x * x[1] + p.y * y[1] + p.z * z[1],
                      o[2] + p.x * x[2] + p.y * y[2] + p.z * z[2]);
}

} // namespace

TEST(ONConversionFrames, PlanesRoundTrip) {
    // The two vectors are neither of unit length nor perpendicular (their dot product is 0.6 + 0.5
    // = 1.1), so the checks below compare with the axes the host plane ends up with, not with
    // these inputs.
    const ON_Plane host(ON_3dPoint(1, 2, 3), ON_3dVector(2, 0.5, 0), ON_3dVector(0.3, 1, 1));
    KrxMatPlane kernel;
    ASSERT_TRUE(ONPlaneToMatPlane(host, kernel));
    Krx3DPoint o;
    Krx3DVector x, y;
    kernel.GetOrigin(o);
    kernel.GetXAxis(x);
    kernel.GetYAxis(y);
    EXPECT_EQ(o[0], 1.0);
    EXPECT_EQ(o[2], 3.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(x[k], V(host.Xaxis())[k], 1e-15);
        EXPECT_NEAR(y[k], V(host.Yaxis())[k], 1e-15);
    }
    EXPECT_NEAR(Dot(x, y), 0.0, 1e-15);

    ON_Plane back;
    MatPlaneToONPlane(kernel, back);
    EXPECT_LT(Distance(back.Origin(), host.Origin()), 1e-15);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(V(back.Xaxis())[k], V(host.Xaxis())[k], 1e-15);
        EXPECT_NEAR(V(back.Yaxis())[k], V(host.Yaxis())[k], 1e-15);
    }
}

TEST(ONConversionFrames, DegeneratePlanesLeaveTheKernelPlaneUnchanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    KrxMatPlane kernel;
    // The origin (7, 8, 9) is a marker: a refused conversion that had already written part of its
    // result would show up as another value.
    kernel.SetOrigin(Krx3DPoint(7, 8, 9));
    ON_Plane parallel;
    parallel.origin = ON_3dPoint(1, 1, 1);
    // Writing the fields directly bypasses the constructor that builds a frame from two vectors,
    // so the parallel axes really reach the converter.
    parallel.xaxis = ON_3dVector(1, 0, 0);
    parallel.yaxis = ON_3dVector(2, 0, 0);
    ON_Plane notFinite;
    notFinite.origin = ON_3dPoint(nan, 0, 0);
    ON_Plane zeroAxis;
    zeroAxis.xaxis = ON_3dVector(0, 0, 0);
    for (const ON_Plane* bad : {&parallel, &notFinite, &zeroAxis}) {
        EXPECT_FALSE(ONPlaneToMatPlane(*bad, kernel));
        Krx3DPoint o;
        Krx3DVector x;
        kernel.GetOrigin(o);
        kernel.GetXAxis(x);
        EXPECT_EQ(o[0], 7.0);
        EXPECT_EQ(x[0], 1.0);
    }
}

TEST(ONConversionFrames, FramesConvertAndCompose) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> unit(-3.0, 3.0);
    for (int trial = 0; trial < 20; ++trial) {
        const Krx3DAxis a = RandomFrame(rng);
        const Krx3DAxis b = RandomFrame(rng);
        const ON_Xform xa = AxisToONXform(a);
        const ON_Xform xb = AxisToONXform(b);
        // The bottom row has to be 0, 0, 0, 1 for the matrix to be affine; otherwise xa * p would
        // also divide by a varying weight.
        EXPECT_EQ(xa.m_xform[3][0], 0.0);
        EXPECT_EQ(xa.m_xform[3][3], 1.0);
        const ON_3dPoint p(unit(rng), unit(rng), unit(rng));
        // The transformation maps local coordinates like the frame.
        EXPECT_LT(Distance(xa * p, MapByAxes(a, p)), 1e-13);
        // Composition: a after b.
        EXPECT_LT(Distance((xa * xb) * p, MapByAxes(a, MapByAxes(b, p))), 1e-12);
        // And back to a frame.
        const Krx3DAxis back = ONXformToAxis(xa);
        // Frames are compared by where they send a point, which covers origin and axes at once.
        // Coordinates stay below about 5 + 5.2, where doubles are some 2e-15 apart, so 1e-13
        // leaves room for rounding; two maps in a row get 1e-12.
        EXPECT_LT(Distance(MapByAxes(back, p), MapByAxes(a, p)), 1e-13);
        const Krx3DAxis composed = ONXformToAxis(xa * xb);
        EXPECT_LT(Distance(MapByAxes(composed, p), MapByAxes(a, MapByAxes(b, p))), 1e-12);
    }
}

TEST(ONConversionFrames, SkewMatrixGivesAnOrthonormalFrame) {
    // The columns are the images of the axes: X = (1, 0, 0), Y = (0.4, 1, 0), Z = (0, 0, 3), and
    // the last column is the origin (0, -2, 0). A frame cannot hold the lean or the stretch, so
    // they must disappear while the origin stays.
    ON_Xform skew(1.0);
    skew.m_xform[0][1] = 0.4;  // Y leans towards X
    skew.m_xform[2][2] = 3.0;  // Z stretched
    skew.m_xform[1][3] = -2.0;
    const Krx3DAxis axis = ONXformToAxis(skew);
    Krx3DPoint o;
    Krx3DVector x, y, z;
    axis.GetOrigin(o);
    axis.GetXAxis(x);
    axis.GetYAxis(y);
    axis.GetZAxis(z);
    EXPECT_EQ(o[1], -2.0);
    EXPECT_NEAR(Dot(x, x), 1.0, 1e-14);
    EXPECT_NEAR(Dot(y, y), 1.0, 1e-14);
    EXPECT_NEAR(Dot(z, z), 1.0, 1e-14);
    EXPECT_NEAR(Dot(x, y), 0.0, 1e-14);
    EXPECT_NEAR(Dot(y, z), 0.0, 1e-14);
    EXPECT_NEAR(x[0], 1.0, 1e-14);  // X kept
    EXPECT_GT(z[2], 0.0);           // Z keeps its side
}

TEST(ONConversionFrames, MatrixThatIsNotFiniteGivesTheDefaultFrame) {
    ON_Xform bad(1.0);
    // Just the translation is spoiled and the axes stay usable, yet the whole frame must fall back
    // to the default, not a mix of the two.
    bad.m_xform[1][3] = std::numeric_limits<double>::quiet_NaN();
    const Krx3DAxis axis = ONXformToAxis(bad);
    Krx3DPoint o;
    Krx3DVector x;
    axis.GetOrigin(o);
    axis.GetXAxis(x);
    EXPECT_EQ(o[0], 0.0);
    EXPECT_EQ(o[1], 0.0);
    EXPECT_EQ(x[0], 1.0);
    ON_Xform infinite(1.0);
    // Infinity is not NaN, so a test for NaN alone would let this entry through.
    infinite.m_xform[0][0] = std::numeric_limits<double>::infinity();
    ONXformToAxis(infinite).GetXAxis(x);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 0.0);
}

TEST(ONConversionFrames, HostArraysBecomeOwningReferences) {
    // ON_SimpleArray does not delete what its pointers refer to, so ownership can pass to the
    // references without a second delete.
    ON_SimpleArray<ON_Curve*> curves;
    curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    // The null entry must keep its place as an empty reference, or later indices would no longer
    // match the host array.
    curves.Append(nullptr);
    curves.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0)));
    std::vector<GeometryRef<ON_Curve>> refs = CurveArrayToVector(curves);
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].object, curves[0]);
    EXPECT_TRUE(refs[1].IsEmpty());
    EXPECT_EQ(refs[2].object, curves[2]);
    // Separate holders mean separate counts, so releasing one curve cannot free the other.
    EXPECT_NE(refs[0].holder, refs[2].holder);
    EXPECT_EQ(refs[0].holder->notOwned, 0);
    const ON_SimpleArray<const ON_Curve*> raw = RefVectorToCurveArray(refs);
    ASSERT_EQ(raw.Count(), 3);
    EXPECT_EQ(raw[0], curves[0]);
    EXPECT_EQ(raw[1], nullptr);
    EXPECT_EQ(raw[2], curves[2]);
    EXPECT_EQ(refs[0].UseCount(), 1);  // the raw array keeps no reference

    ON_SimpleArray<ON_Brep*> breps;
    for (int i = 0; i < 2; ++i) {
        // A bilinear patch needs 2 + 2 - 2 = 2 knots in each direction; patch i lies in the plane
        // z = i.
        ON_NurbsSurface patch(3, false, 2, 2, 2, 2);
        for (int d = 0; d < 2; ++d) {
            patch.SetKnot(d, 0, 0.0);
            patch.SetKnot(d, 1, 1.0);
        }
        for (int u = 0; u < 2; ++u) {
            for (int v = 0; v < 2; ++v) {
                patch.SetCV(u, v, ON_3dPoint(u, v, i));
            }
        }
        ON_Brep* brep = ON_Brep::New();
        brep->NewFace(patch);
        breps.Append(brep);
    }
    std::vector<GeometryRef<ON_Brep>> brepRefs = BrepArrayToVector(breps);
    ASSERT_EQ(brepRefs.size(), 2u);
    // These pointers are borrowed and stay valid while brepRefs keeps the breps alive.
    const ON_SimpleArray<ON_Brep*> rawBreps = RefVectorToBrepArray(brepRefs);
    ASSERT_EQ(rawBreps.Count(), 2);
    EXPECT_EQ(rawBreps[0], breps[0]);
    EXPECT_EQ(rawBreps[1], breps[1]);
    // The references own the objects: nothing is deleted by hand here, and
    // AddressSanitizer reports a leak or a double free.
}
