#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/primitives/Krx3DTransformation.h"

namespace {

void TransformationExpectNearPoint(const Krx3DPoint& a, const Krx3DPoint& b, double tol = 1e-12) {
    EXPECT_NEAR(a.GetX(), b.GetX(), tol);
    EXPECT_NEAR(a.GetY(), b.GetY(), tol);
    EXPECT_NEAR(a.GetZ(), b.GetZ(), tol);
}

void TransformationExpectNearVector(const Krx3DVector& a, const Krx3DVector& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

void ExpectNearMap(const Krx3DTransformation& a, const Krx3DTransformation& b, double tol = 1e-12) {
    double x[12], y[12];
    a.GetColumns(x);
    b.GetColumns(y);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(x[i], y[i], tol) << "column value " << i;
    }
}

const Krx3DAxis kFrame(Krx3DPoint(1, -2, 3), Krx3DVector(1, 1, 0), Krx3DVector(-1, 1, 0.5), Krx3DVector(0, 0, 1));

const Krx3DPoint kSamples[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5, 2}, {10, -3, -7}};

Krx3DTransformation TransformationRotation(double angle, const Krx3DPoint& p, const Krx3DVector& d) {
    return Krx3DTransformation(angle, Krx3DLine(p, d));
}

}  // namespace

TEST(Krx3DTransformationTest, IdentityAndTypeIdentity) {
    const Krx3DTransformation identity;
    EXPECT_EQ(identity * Krx3DPoint(1, 2, 3), Krx3DPoint(1, 2, 3));
    double c[12];
    identity.GetColumns(c);
    const double expected[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c[i], expected[i]);
    }
    EXPECT_TRUE(HevKrIsA<Krx3DTransformation>(&identity));
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(&identity));
    EXPECT_STREQ(identity.GetTypeDescriptor()->name, "Krx3DTransformation");
    EXPECT_EQ(identity.GetTypeDescriptor()->length, 19u);

    // Reference counted like every framework object; copies start anew.
    HevKrRefPtr<Krx3DTransformation> held = HevKrMakeRef<Krx3DTransformation>(Krx3DVector(1, 0, 0));
    EXPECT_EQ(held->GetRefCount(), 1);
    const Krx3DTransformation copy(*held);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(copy * Krx3DPoint(), Krx3DPoint(1, 0, 0));
}

TEST(Krx3DTransformationTest, VectorsIgnoreTheTranslation) {
    // A vector is a difference of points: its image is the difference of the
    // images, so a translation leaves it alone.
    const Krx3DTransformation shift(Krx3DVector(0, 0, 5));
    EXPECT_EQ(shift * Krx3DVector(1, 0, 0), Krx3DVector(1, 0, 0));
    EXPECT_EQ(shift * Krx3DPoint(1, 0, 0), Krx3DPoint(1, 0, 5));

    const Krx3DTransformation general(Krx3x3Matrix(2, -1, 0.5, 0.3, 4, 1, -2, 0.7, 3), Krx3DVector(1, 2, 3));
    const Krx3DPoint p(1, 2, 3), q(-4, 0.5, 2);
    TransformationExpectNearVector(general * (p - q), (general * p) - (general * q));
}

TEST(Krx3DTransformationTest, CompositionAppliesTheSecondFirst) {
    const Krx3DTransformation rotate = TransformationRotation(M_PI / 2, Krx3DPoint(), Krx3DVector(0, 0, 1));
    const Krx3DTransformation shift(Krx3DVector(1, 0, 0));
    const Krx3DTransformation rotateAfterShift(rotate, shift);
    TransformationExpectNearPoint(rotateAfterShift * Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0));
    const Krx3DTransformation shiftAfterRotate(shift, rotate);
    TransformationExpectNearPoint(shiftAfterRotate * Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));

    // Composition is application one after the other, for any maps.
    const Krx3DTransformation a(Krx3x3Matrix(1, 2, 0, 0, 1, -1, 3, 0, 1), Krx3DVector(0.5, -1, 2));
    const Krx3DTransformation b = TransformationRotation(0.7, Krx3DPoint(1, 1, 0), Krx3DVector(1, 2, 2));
    const Krx3DTransformation ab(a, b);
    for (const Krx3DPoint& p : kSamples) {
        TransformationExpectNearPoint(ab * p, a * (b * p), 1e-11);
    }
}

TEST(Krx3DTransformationTest, RotationAboutALine) {
    const Krx3DTransformation r = TransformationRotation(M_PI / 2, Krx3DPoint(1, 0, 0), Krx3DVector(0, 0, 1));
    TransformationExpectNearPoint(r * Krx3DPoint(2, 0, 0), Krx3DPoint(1, 1, 0));
    TransformationExpectNearPoint(r * Krx3DPoint(1, 0, 7), Krx3DPoint(1, 0, 7));

    // A general rotation is rigid, fixes its axis and turns by the angle.
    const Krx3DPoint p0(1, -1, 2);
    const Krx3DVector axis(1, 2, -2);
    const double angle = 0.8;
    const Krx3DTransformation g = TransformationRotation(angle, p0, axis);
    TransformationExpectNearPoint(g * (p0 + axis * 3.0), p0 + axis * 3.0);
    for (const Krx3DPoint& a : kSamples) {
        for (const Krx3DPoint& b : kSamples) {
            EXPECT_NEAR((g * a).DistanceTo(g * b), a.DistanceTo(b), 1e-11);
        }
    }
    const Krx3DVector offAxis = Krx3DVector(0, 1, 1);  // perpendicular to the axis
    EXPECT_NEAR((g * offAxis).AngleTo(offAxis), angle, 1e-12);
    // Right-handed: (v, g·v) turns the way of the axis.
    EXPECT_GT(offAxis.Cross(g * offAxis).Dot(axis), 0);

    // A degenerate line has a zero direction: the linear part is cos·identity.
    const Krx3DTransformation d(0.5, Krx3DLine(Krx3DPoint(1, 1, 1), Krx3DPoint(1, 1, 1)));
    double c[12];
    d.GetColumns(c);
    const double cosine = std::cos(0.5);
    const double expected[9] = {cosine, 0, 0, 0, cosine, 0, 0, 0, cosine};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(c[i], expected[i], 1e-15);
    }
}

TEST(Krx3DTransformationTest, InverseUndoesTheMap) {
    const Krx3DTransformation maps[] = {
        Krx3DTransformation(Krx3x3Matrix(2, -1, 0.5, 0.3, 4, 1, -2, 0.7, 3), Krx3DVector(1, 2, 3)),
        TransformationRotation(2.0, Krx3DPoint(3, 0, -1), Krx3DVector(0.3, -1, 0.2)),
        Krx3DTransformation(kFrame),
        Krx3DTransformation(Krx3DVector(-5, 6, 7)),
    };
    for (const Krx3DTransformation& t : maps) {
        Krx3DTransformation inverse;
        ASSERT_TRUE(t.GetInverse(inverse));
        ExpectNearMap(Krx3DTransformation(t, inverse), Krx3DTransformation());
        ExpectNearMap(Krx3DTransformation(inverse, t), Krx3DTransformation());
        for (const Krx3DPoint& p : kSamples) {
            TransformationExpectNearPoint(inverse * (t * p), p, 1e-11);
        }
    }

    const Krx3DTransformation singular(Krx3x3Matrix(0, 0, 0), Krx3DVector(1, 1, 1));
    const Krx3DTransformation marker(Krx3DVector(9, 9, 9));
    Krx3DTransformation out(marker);
    EXPECT_FALSE(singular.GetInverse(out));
    ExpectNearMap(out, marker, 0);
}

TEST(Krx3DTransformationTest, FrameMaps) {
    // Frame to world: coordinates (a, b, c) go to origin + a·X + b·Y + c·Z.
    const Krx3DTransformation toWorld(kFrame);
    Krx3DPoint o;
    Krx3DVector x, y, z;
    kFrame.GetOrigin(o);
    kFrame.GetAxes(x, y, z);
    TransformationExpectNearPoint(toWorld * Krx3DPoint(2, -1, 0.5), o + x * 2.0 - y + z * 0.5);

    // A frame onto itself is the identity; the world frame onto F is F's map.
    ExpectNearMap(Krx3DTransformation(kFrame, kFrame), Krx3DTransformation());
    ExpectNearMap(Krx3DTransformation(Krx3DAxis(), kFrame), toWorld);

    // Coordinates are kept from one frame to the other, distances too.
    const Krx3DAxis other(Krx3DPoint(-3, 0, 1), Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    const Krx3DTransformation between(kFrame, other);
    const Krx3DTransformation otherToWorld(other);
    const Krx3DPoint coordinates(0.3, 2, -1);
    TransformationExpectNearPoint(between * (toWorld * coordinates), otherToWorld * coordinates);
    for (const Krx3DPoint& a : kSamples) {
        EXPECT_NEAR((between * a).DistanceTo(between * kSamples[1]), a.DistanceTo(kSamples[1]), 1e-11);
    }

    // A degenerate first frame falls back to the second frame's map.
    const Krx3DAxis flat(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(1, 1, 0));
    ExpectNearMap(Krx3DTransformation(flat, other), otherToWorld, 0);
}

TEST(Krx3DTransformationTest, TransformAxis) {
    const Krx3DTransformation g = TransformationRotation(0.9, Krx3DPoint(1, 2, 0), Krx3DVector(1, -1, 3));
    Krx3DAxis out;
    g.TransformAxis(kFrame, out);
    Krx3DPoint o, mappedOrigin;
    Krx3DVector x, y, z, ox, oy, oz;
    kFrame.GetOrigin(o);
    kFrame.GetAxes(x, y, z);
    out.GetOrigin(mappedOrigin);
    out.GetAxes(ox, oy, oz);
    TransformationExpectNearPoint(mappedOrigin, g * o);
    TransformationExpectNearVector(ox, g * x);
    TransformationExpectNearVector(oy, g * y);
    TransformationExpectNearVector(oz, g * z);

    // In place, and with a map that scales by 2: the axes stay unit.
    Krx3DAxis frame(kFrame);
    const Krx3DTransformation scale(Krx3x3Matrix(2, 2, 2), Krx3DVector(1, 0, 0));
    scale.TransformAxis(frame, frame);
    frame.GetAxes(ox, oy, oz);
    TransformationExpectNearVector(ox, x);
    TransformationExpectNearVector(oy, y);
    TransformationExpectNearVector(oz, z);
    frame.GetOrigin(mappedOrigin);
    TransformationExpectNearPoint(mappedOrigin, Krx3DPoint(3, -4, 6));

    // Maps that squash the frame's XY plane onto a line or a point cannot
    // give a frame: the axes are left as they were, the origin moves.
    for (const Krx3x3Matrix& squash : {Krx3x3Matrix(1, 0, 0), Krx3x3Matrix(0, 0, 0)}) {
        Krx3DAxis kept(kFrame);
        Krx3DTransformation(squash, Krx3DVector(0, 0, 4)).TransformAxis(kFrame, kept);
        kept.GetAxes(ox, oy, oz);
        EXPECT_EQ(ox, x);
        EXPECT_EQ(oy, y);
        EXPECT_EQ(oz, z);
        kept.GetOrigin(mappedOrigin);
        EXPECT_EQ(mappedOrigin, Krx3DPoint(squash.A11 * o.GetX(), 0, 4));
    }
}

TEST(Krx3DTransformationTest, TransformPointLists) {
    const Krx3DTransformation g = TransformationRotation(0.4, Krx3DPoint(0, 1, 0), Krx3DVector(0, 0, 1));
    std::vector<Krx3DPoint> in(std::begin(kSamples), std::end(kSamples));
    std::vector<Krx3DPoint> out(10, Krx3DPoint(5, 5, 5));
    g.TransformPoints(in, out);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i], g * in[i]);
    }
    std::vector<Krx3DPoint> grow;
    g.TransformPoints(in, grow);
    EXPECT_EQ(grow.size(), in.size());
    g.TransformPoints(in);
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(in[i], out[i]);
    }
    Krx3DPoint p(1, 2, 3);
    g.TransformPoint(p);
    EXPECT_EQ(p, g * Krx3DPoint(1, 2, 3));
}
