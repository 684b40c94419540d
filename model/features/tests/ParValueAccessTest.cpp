/*
 * Checks how an access object reads and writes the plain numbers of a parameter value as points,
 * directions, planes, point lists and colours. The first tests use values that stand alone or in a
 * list, and compare the stored numbers position by position for each kind; a frame, for instance,
 * holds its normal, its X axis and its origin in that order. Some writers change the value at
 * once, while others fill a cache that reaches the value only through WriteBack. The later tests
 * use a document with a plane, a point and a line, and follow how a value is bound to such a datum
 * or takes over another value's binding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

namespace {

using ValueRef = HevKrRefPtr<HevKrParValue>;

// An empty list means that nothing is written, so the value keeps what its constructor gave it.
// That depends on the kind: an orientation starts as {0,0,1,1,0,0}, while a point-direction-value
// starts without numbers.
ValueRef MakeValue(int kind, const std::vector<double>& numbers = {}) {
    auto value = ValueRef::Adopt(new HevKrParValue(HevKrWString(u"v"), kind, 1));
    if (!numbers.empty()) {
        value->SetDoubles(numbers);
    }
    return value;
}

// An access over a value that the test keeps a reference to as well.
struct Accessed {
    // The access takes the reference out of the holder it is given and leaves that holder empty. A
    // local copy is handed over, so the test's own reference survives and the value can be
    // inspected beside the access.
    explicit Accessed(const ValueRef& v) : value(v) {
        ValueRef handed = v;
        access = HevKrRefPtr<HevKrParValueAccess>::Adopt(new HevKrParValueAccess(handed));
    }
    ValueRef value;
    HevKrRefPtr<HevKrParValueAccess> access;
};

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void ExpectTriple(const double* got, double x, double y, double z, double tolerance = 1e-12) {
    EXPECT_NEAR(got[0], x, tolerance);
    EXPECT_NEAR(got[1], y, tolerance);
    EXPECT_NEAR(got[2], z, tolerance);
}

// The sizes must agree before the loop may index both vectors. A failed ASSERT leaves only this
// helper; the calling test carries on.
void ExpectNumbers(const HevKrParValue& value, const std::vector<double>& expected, double tolerance = 1e-12) {
    const std::vector<double>& got = value.GetDoubles();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], expected[i], tolerance) << "number " << i;
    }
}

}  // namespace

TEST(ParValueAccess, FramePlaneWrittenAndReadBack) {
    const Krx3DPoint origin(3.0, -2.0, 7.5);
    // A tilted frame: X along (1,1,0), Y in the plane of (0,0,1).
    const KrxMatPlane written(origin, Krx3DVector(1.0, 1.0, 0.0), Krx3DVector(-0.3, 0.2, 1.0));
    Accessed a(MakeValue(HevKrParKindFrame));
    a.access->SetPlane(written);
    ASSERT_EQ(a.value->CountDoubles(), 9);

    const KrxMatPlane read = a.access->GetPlane();
    Krx3DVector wx, wy, rx, ry;
    Krx3DPoint ro;
    // The axes are compared with those of the written plane and not with the vectors it was made
    // from: the second input vector is not perpendicular to the first (their dot product is -0.1),
    // so the plane's Y axis differs from it.
    written.GetAxes(wx, wy);
    read.GetAxes(rx, ry);
    read.GetOrigin(ro);
    ExpectTriple(rx.GetData(), wx[0], wx[1], wx[2]);
    ExpectTriple(ry.GetData(), wy[0], wy[1], wy[2]);
    ExpectTriple(ro.GetData(), 3.0, -2.0, 7.5);

    // On a frame, GetPoint and GetOrigin both answer the origin, numbers 6 to 8.
    Krx3DPoint point;
    a.access->GetPoint(point);
    ExpectTriple(point.GetData(), 3.0, -2.0, 7.5);
    Krx3DPoint o2;
    a.access->GetOrigin(o2);
    ExpectTriple(o2.GetData(), 3.0, -2.0, 7.5);
    // The stored normal is X x Y of the written plane.
    Krx3DVector n;
    written.GetNormal(n);
    ExpectTriple(a.value->GetDoubles().data(), n[0], n[1], n[2]);
}

TEST(ParValueAccess, PlaneOfASkewFrameHasItsXAxisMadePerpendicular) {
    // Normal (0,1,1)/sqrt2, X axis deliberately 45 degrees off the plane.
    Accessed a(MakeValue(HevKrParKindFrame, {0, 2, 2, 1, 0, 1, 0.5, 0.25, -1}));
    const KrxMatPlane plane = a.access->GetPlane();
    Krx3DVector x, y, normal;
    plane.GetAxes(x, y);
    plane.GetNormal(normal);
    const double n[3] = {0.0, 1.0 / std::sqrt(2.0), 1.0 / std::sqrt(2.0)};
    // Independent construction: X = unit(x0 - (x0.n) n), Y = n x X.
    const double x0[3] = {1.0 / std::sqrt(2.0), 0.0, 1.0 / std::sqrt(2.0)};
    // In numbers: x0.n is 0.5, so e is (0.707, -0.354, 0.354) with length 0.866, and the expected
    // X axis is (0.816, -0.408, 0.408). The stored normal and X axis are not of unit length, so
    // the reading has to normalise them as well.
    const double k = Dot(x0, n);
    double e[3] = {x0[0] - k * n[0], x0[1] - k * n[1], x0[2] - k * n[2]};
    const double len = std::sqrt(Dot(e, e));
    for (double& c : e) {
        c /= len;
    }
    ExpectTriple(x.GetData(), e[0], e[1], e[2]);
    EXPECT_NEAR(Dot(x.GetData(), n), 0.0, 1e-12);
    EXPECT_NEAR(Dot(y.GetData(), y.GetData()), 1.0, 1e-12);
    ExpectTriple(normal.GetData(), n[0], n[1], n[2]);
    Krx3DPoint o;
    plane.GetOrigin(o);
    ExpectTriple(o.GetData(), 0.5, 0.25, -1);

    // The value itself is not rewritten by reading.
    ExpectNumbers(*a.value, {0, 2, 2, 1, 0, 1, 0.5, 0.25, -1});

    // The point-direction-value reading of a frame gives the same X axis.
    Krx3DPoint p;
    Krx3DDirection d;
    // A frame's nine numbers have no place for a separate value, and the reading answers 1.0 for
    // it. Starting from 0.0 shows that the output really was written.
    double value = 0.0;
    a.access->GetPointDirectionValue(p, d, value);
    ExpectTriple(d.GetData(), e[0], e[1], e[2]);
    ExpectTriple(p.GetData(), 0.5, 0.25, -1);
    EXPECT_EQ(value, 1.0);
}

TEST(ParValueAccess, PlaneOfADegenerateFrameStaysOrthonormal) {
    // X axis along the normal, and a zero normal: no plane can be made from
    // them; the reading keeps the origin and answers orthonormal axes.
    for (const std::vector<double>& numbers :
         {std::vector<double>{1, 0, 0, 2, 0, 0, 4, 5, 6}, std::vector<double>{0, 0, 0, 0, 0, 0, 4, 5, 6}}) {
        Accessed a(MakeValue(HevKrParKindFrame, numbers));
        const KrxMatPlane plane = a.access->GetPlane();
        Krx3DVector x, y;
        Krx3DPoint o;
        plane.GetAxes(x, y);
        plane.GetOrigin(o);
        // Only unit length and perpendicularity are required; which axes the reading chooses in
        // this case is left open.
        EXPECT_NEAR(Dot(x.GetData(), x.GetData()), 1.0, 1e-12);
        EXPECT_NEAR(Dot(y.GetData(), y.GetData()), 1.0, 1e-12);
        EXPECT_NEAR(Dot(x.GetData(), y.GetData()), 0.0, 1e-12);
        ExpectTriple(o.GetData(), 4, 5, 6);
    }
}

TEST(ParValueAccess, SetPointKeepsTheRestOfEachLayout) {
    struct Case {
        int kind;
        std::vector<double> before;
        std::vector<double> after;
    };
    // The point sits at 0 to 2 in a point, an axis and a point-direction-value, but at 6 to 8 in a
    // frame. Each row gives the numbers before and after the point (4,5,6) is set.
    const std::vector<Case> cases = {
        {HevKrParKindPoint, {1, 1, 1}, {4, 5, 6}},
        {HevKrParKindAxis, {1, 1, 1, 0, 0, 2}, {4, 5, 6, 0, 0, 2}},
        // Point, direction, value: the direction and the value stay.
        {HevKrParKindPointDirValue, {1, 1, 1, 0, 0.6, 0.8, 12.5}, {4, 5, 6, 0, 0.6, 0.8, 12.5}},
        {HevKrParKindFrame, {0, 0, 1, 1, 0, 0, 9, 9, 9}, {0, 0, 1, 1, 0, 0, 4, 5, 6}},
        // No layout: the value is left alone.
        {HevKrParKindDirection, {0, 1, 0}, {0, 1, 0}},
        {HevKrParKindDoubles, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Accessed a(MakeValue(c.kind, c.before));
        // Building the value may have marked it as modified. The flag is cleared so that the check
        // below sees the effect of SetPoint alone.
        a.value->ClearModified();
        a.access->SetPoint(Krx3DPoint(4, 5, 6));
        ExpectNumbers(*a.value, c.after);
        // The flag must follow the numbers: a kind without a place for a point is neither changed
        // nor marked.
        EXPECT_EQ(a.value->IsModified(), c.before != c.after);
    }
    // Kind 12 with more numbers than its layout keeps only seven.
    Accessed longer(MakeValue(HevKrParKindPointDirValue, {1, 1, 1, 0, 0, 1, 3, 99, 98}));
    // Of the nine numbers, the first three are replaced, the next four stay, and the trailing 99
    // and 98 are dropped.
    longer.access->SetPoint(Krx3DPoint(0, 0, 0));
    ExpectNumbers(*longer.value, {0, 0, 0, 0, 0, 1, 3});
}

TEST(ParValueAccess, PointDirectionValueWriters) {
    Accessed pdv(MakeValue(HevKrParKindPointDirValue));
    // The direction is stored with unit length, so (0,0,5) becomes (0,0,1); its length is not
    // kept.
    pdv.access->SetPointDirectionValue(Krx3DPoint(1, 2, 3), Krx3DDirection(0, 0, 5), 0.25);
    ExpectNumbers(*pdv.value, {1, 2, 3, 0, 0, 1, 0.25});
    Krx3DPoint p;
    Krx3DDirection d;
    double v = 0.0;
    pdv.access->GetPointDirectionValue(p, d, v);
    ExpectTriple(p.GetData(), 1, 2, 3);
    ExpectTriple(d.GetData(), 0, 0, 1);
    EXPECT_EQ(v, 0.25);

    // On a frame: the normal stays, X axis and origin change, nine numbers.
    Accessed frame(MakeValue(HevKrParKindFrame, {0, 1, 0, 1, 0, 0, 0, 0, 0}));
    // The direction (0,0,2) becomes the X axis (0,0,1) at 3 to 5 and the point goes to 6 to 8. The
    // value 5.0 has no place in a frame and is dropped.
    frame.access->SetPointDirectionValue(Krx3DPoint(7, 8, 9), Krx3DDirection(0, 0, 2), 5.0);
    ExpectNumbers(*frame.value, {0, 1, 0, 0, 0, 1, 7, 8, 9});
}

TEST(ParValueAccess, DirectionReadersNormaliseAndAZeroTripleGivesX) {
    Accessed zero(MakeValue(HevKrParKindDirection, {0, 0, 0}));
    // Starts as Z, so the X direction expected below can only come from the reading.
    Krx3DDirection d(0, 0, 1);
    zero.access->GetDirection(d);
    ExpectTriple(d.GetData(), 1, 0, 0);

    Accessed axis(MakeValue(HevKrParKindAxis, {1, 2, 3, 0, 3, 4}));
    Krx3DDirection second;
    // Reads numbers 3 to 5 with unit length: (0,3,4) has length 5 and gives (0, 0.6, 0.8).
    // GetPointAndDirection below returns the same three numbers unscaled.
    axis.access->GetSecondDirection(second);
    ExpectTriple(second.GetData(), 0, 0.6, 0.8);
    Krx3DPoint p;
    Krx3DVector stored;
    axis.access->GetPointAndDirection(p, stored);
    ExpectTriple(p.GetData(), 1, 2, 3);
    ExpectTriple(stored.GetData(), 0, 3, 4);  // the vector as stored
    Krx3DVector first;
    // Takes the first three numbers as they stand, whatever they mean for the kind; for an axis
    // these are its point.
    axis.access->GetFirstVector(first);
    ExpectTriple(first.GetData(), 1, 2, 3);

    Accessed frame(MakeValue(HevKrParKindFrame, {0, 0, 1, 2, 0, 0, 4, 5, 6}));
    // Unlike an axis, a frame answers its X axis with unit length here: (2,0,0) is read as
    // (1,0,0). The point comes from 6 to 8.
    frame.access->GetPointAndDirection(p, stored);
    ExpectTriple(p.GetData(), 4, 5, 6);
    ExpectTriple(stored.GetData(), 1, 0, 0);

    // Another kind, or no numbers: outputs untouched.
    Accessed point(MakeValue(HevKrParKindPoint, {9, 9, 9}));
    Krx3DPoint keep(-1, -1, -1);
    Krx3DVector keepVector(-1, -1, -1);
    point.access->GetPointAndDirection(keep, keepVector);
    ExpectTriple(keep.GetData(), -1, -1, -1);
    Accessed empty(MakeValue(HevKrParKindPointDirValue));
    Krx3DDirection keepDirection(0, 1, 0);
    double keepValue = -3.0;
    empty.access->GetPointDirectionValue(keep, keepDirection, keepValue);
    empty.access->GetPointAndDirection(keep, keepVector);
    ExpectTriple(keep.GetData(), -1, -1, -1);
    ExpectTriple(keepDirection.GetData(), 0, 1, 0);
    EXPECT_EQ(keepValue, -3.0);
}

TEST(ParValueAccess, CacheHoldsTheFirstTwelveNumbers) {
    // The numbers 0.5, 1.5, 2.5 and so on differ from one another, so a wrong position shows up as
    // a wrong value.
    std::vector<double> fifteen;
    for (int i = 0; i < 15; ++i) {
        fifteen.push_back(i + 0.5);
    }
    Accessed a(MakeValue(HevKrParKindDoubles, fifteen));
    a.access->Refresh();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(a.access->GetCached(i), i + 0.5);
    }
    // The count comes from the value's own 15 numbers, three to a point. The twelve cached ones
    // would give 4.
    EXPECT_EQ(a.access->GetPointCount(), 5);
    Krx3DPoint p1, p2;
    Krx3DDirection d1, d2;
    // Splits the numbers into point 0 to 2, direction 3 to 5, point 6 to 8 and direction 9 to 11,
    // with the directions brought to unit length.
    a.access->GetTwoAxes(p1, d1, p2, d2);
    ExpectTriple(p1.GetData(), 0.5, 1.5, 2.5);
    ExpectTriple(p2.GetData(), 6.5, 7.5, 8.5);
    const double len = std::sqrt(9.5 * 9.5 + 10.5 * 10.5 + 11.5 * 11.5);
    ExpectTriple(d2.GetData(), 9.5 / len, 10.5 / len, 11.5 / len);

    // A value without numbers leaves the cache and the two-axes outputs alone.
    Accessed none(MakeValue(HevKrParKindPositionData));
    // Puts (1,2,3) into cache places 6 to 8 without giving the value numbers. Refresh then finds
    // nothing to load, so place 6 must still hold 1.0.
    none.access->SetOrigin(Krx3DPoint(1, 2, 3));
    none.access->Refresh();
    EXPECT_EQ(none.access->GetCached(6), 1.0);
    Krx3DPoint untouched(-4, -4, -4);
    none.access->GetTwoAxes(untouched, d1, p2, d2);
    ExpectTriple(untouched.GetData(), -4, -4, -4);
}

TEST(ParValueAccess, TwoAxesAxisAndOrientationWriters) {
    Accessed two(MakeValue(HevKrParKindDoubles));
    // Fills twelve numbers in the order GetTwoAxes reads them. Both directions are stored with
    // unit length, so (0,3,4) becomes (0, 0.6, 0.8).
    two.access->SetTwoAxes(Krx3DPoint(1, 2, 3), Krx3DDirection(0, 0, 2), Krx3DPoint(4, 5, 6),
                           Krx3DDirection(0, 3, 4));
    ExpectNumbers(*two.value, {1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 0.6, 0.8});

    Accessed axis(MakeValue(HevKrParKindAxis));
    // SetAxis stores its vector as given, with its length of 3, unlike the unit directions of
    // SetTwoAxes.
    axis.access->SetAxis(Krx3DPoint(1, 0, 0), Krx3DVector(0, 0, 3));
    ExpectNumbers(*axis.value, {1, 0, 0, 0, 0, 3});

    // Normal and X axis, then WriteBack: six numbers for an orientation.
    Accessed orientation(MakeValue(HevKrParKindOrientation));
    orientation.value->ClearModified();
    // The first direction goes to cache places 0 to 2 and the second to 3 to 5. Until WriteBack
    // runs, the value keeps its starting numbers and stays unmarked, so a caller who forgets that
    // call loses the change.
    orientation.access->SetFirstDirection(Krx3DDirection(1, 0, 0));
    orientation.access->SetSecondDirection(Krx3DDirection(0, 1, 0));
    EXPECT_FALSE(orientation.value->IsModified());  // cache only so far
    ExpectNumbers(*orientation.value, {0, 0, 1, 1, 0, 0});
    orientation.access->WriteBack();
    ExpectNumbers(*orientation.value, {1, 0, 0, 0, 1, 0});
    EXPECT_TRUE(orientation.value->IsModified());

    Accessed frame(MakeValue(HevKrParKindFrame));
    // For a frame, WriteBack stores nine numbers, including the origin from cache places 6 to 8.
    frame.access->SetOrigin(Krx3DPoint(1, 1, 1));
    frame.access->WriteBack();
    EXPECT_EQ(frame.value->CountDoubles(), 9);
    ExpectTriple(frame.value->GetDoubles().data() + 6, 1, 1, 1);

    Accessed point(MakeValue(HevKrParKindPoint, {5, 5, 5}));
    // WriteBack leaves a point value as it was, even after SetOrigin. SetPoint is the call that
    // moves a point.
    point.access->SetOrigin(Krx3DPoint(1, 1, 1));
    point.access->WriteBack();
    ExpectNumbers(*point.value, {5, 5, 5});

    Accessed direction(MakeValue(HevKrParKindDirection));
    // SetDirection scales to unit length, so (3,0,4) is stored as (0.6, 0, 0.8); SetVector below
    // stores the same input unchanged.
    direction.access->SetDirection(Krx3DDirection(3, 0, 4));
    ExpectNumbers(*direction.value, {0.6, 0, 0.8});
    direction.access->SetVector(Krx3DVector(3, 0, 4));
    ExpectNumbers(*direction.value, {3, 0, 4});
}

TEST(ParValueAccess, PointListsAndColours) {
    Accessed list(MakeValue(HevKrParKindCurvePoints));
    const std::vector<Krx3DPoint> points = {{0, 0, 0}, {1, 2, 3}, {-1, 0.5, 1e6}};
    list.access->SetPoints(points);
    EXPECT_EQ(list.value->CountDoubles(), 9);
    EXPECT_EQ(list.access->GetPointCount(), 3);
    // Made larger than needed, to show that GetPoints sizes the vector to the three stored points.
    std::vector<Krx3DPoint> back(7);
    EXPECT_EQ(list.access->GetPoints(back), 3);
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(back[i] == points[i]) << i;
    }
    Krx3DPoint two[2];
    // The array form stops at the given capacity and returns how many points it wrote, here 2 of
    // the 3 stored.
    EXPECT_EQ(list.access->GetPoints(two, 2), 2);
    EXPECT_TRUE(two[1] == points[1]);
    // Replaces the whole list instead of adding to it: one point leaves three numbers.
    list.access->SetPoints(1, points.data() + 1);
    ExpectNumbers(*list.value, {1, 2, 3});
    // A negative count or a null array changes nothing, so the earlier list must still be there.
    list.access->SetPoints(-1, points.data());
    list.access->SetPoints(2, nullptr);
    ExpectNumbers(*list.value, {1, 2, 3});

    Accessed other(MakeValue(HevKrParKindSurfacePoints, {9, 8, 7, 6, 5, 4}));
    // The source may be of another kind; its numbers replace the target's in full. A null source,
    // tried next, leaves them alone.
    list.access->CopyNumbersFrom(other.value.Get());
    ExpectNumbers(*list.value, {9, 8, 7, 6, 5, 4});
    list.access->CopyNumbersFrom(nullptr);
    ExpectNumbers(*list.value, {9, 8, 7, 6, 5, 4});

    // A colour is held as three integers, red, green and blue, so this value is made by hand and
    // not through MakeValue, which sets doubles.
    auto colour = ValueRef::Adopt(new HevKrParValue(HevKrWString(u"c"), HevKrParKindInts, 1));
    colour->SetInts(std::vector<std::int32_t>{255, 0, 128});
    Accessed c(colour);
    HevKrColor read;
    c.access->GetColor(read);
    EXPECT_EQ(read, HevKrColor(255, 0, 128));
    c.access->SetColor(HevKrColor(1, 2, 3));
    EXPECT_EQ(colour->GetInts(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(ParValueAccess, WritesTellTheContainingList) {
    const HevKrWString name(u"Tool");
    auto list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(name.GetData(), name.GetLength()));
    auto frame = MakeValue(HevKrParKindFrame);
    // The access below finds its value by name in the list, so the name must be set to the one it
    // asks for.
    frame->SetName(HevKrWString(u"Frame"));
    ASSERT_TRUE(list->AddParameter(frame));
    // Adding the parameter may mark the list. Clearing the mark first makes sure that the one seen
    // at the end was caused by SetPlane.
    list->ClearModified();
    ASSERT_FALSE(list->IsModified());

    HevKrParValueAccess access(list.Get(), HevKrWString(u"Frame"));
    ASSERT_TRUE(access.IsValid());
    EXPECT_EQ(access.GetValue(), frame.Get());
    // The access writes to the frame, and the mark must travel from there up to the list that
    // contains it.
    access.SetPlane(KrxMatPlane(Krx3DPoint(1, 2, 3), Krx3DVector(0, 0, 1)));
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(list->IsModified());
}

TEST(ParValueAccess, AnAccessWithoutValueReadsAndWritesNothing) {
    const HevKrWString name(u"Tool");
    auto list = HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(name.GetData(), name.GetLength()));
    const HevKrWString subName(u"Sub");
    list->AddParameter(HevKrRefPtr<HevKrParList>::Adopt(new HevKrParList(subName.GetData(), subName.GetLength())));

    // "Nothing" matches no child, and "Sub" matches a child that is a list and not a value. In
    // either case the access must report itself invalid.
    for (const char16_t* missing : {u"Nothing", u"Sub", u""}) {
        HevKrParValueAccess access(list.Get(), HevKrWString(missing));
        EXPECT_FALSE(access.IsValid());
        // The outputs start with recognisable numbers, so any write by a reader would be seen.
        Krx3DPoint p(-1, -2, -3);
        Krx3DDirection d(0, 1, 0);
        Krx3DVector v(5, 5, 5);
        double value = 7.0;
        access.GetPoint(p);
        access.GetOrigin(p);
        access.GetDirection(d);
        access.GetSecondDirection(d);
        access.GetFirstVector(v);
        access.GetPointDirectionValue(p, d, value);
        access.GetPointAndDirection(p, v);
        ExpectTriple(p.GetData(), -1, -2, -3);
        ExpectTriple(d.GetData(), 0, 1, 0);
        ExpectTriple(v.GetData(), 5, 5, 5);
        EXPECT_EQ(value, 7.0);
        EXPECT_EQ(access.GetPointCount(), 0);
        // The vector form is the exception to outputs being left alone: it empties the vector, so
        // three points become none.
        std::vector<Krx3DPoint> points(3);
        EXPECT_EQ(access.GetPoints(points), 0);
        EXPECT_TRUE(points.empty());
        // GetPlane has to return something, and without a value it returns a default-constructed
        // plane.
        EXPECT_TRUE(access.GetPlane() == KrxMatPlane());
        HevKrColor colour(1, 2, 3);
        access.GetColor(colour);
        EXPECT_EQ(colour, HevKrColor(1, 2, 3));
        // The writers must do nothing, and must not create the value that was asked for; the child
        // count at the end still has to be 1.
        access.SetPoint(Krx3DPoint(1, 1, 1));
        access.SetPlane(KrxMatPlane());
        access.SetPoints(std::vector<Krx3DPoint>{{1, 2, 3}});
        access.SetColor(HevKrColor(1, 1, 1));
        access.SetTwoAxes(p, d, p, d);
        access.WriteBack();
        EXPECT_FALSE(access.BindToInput(nullptr));
        access.TakeBindingFrom(nullptr);
        EXPECT_EQ(list->GetChildCount(), 1);
    }
    HevKrParValueAccess none(nullptr, HevKrWString(u"x"));
    EXPECT_FALSE(none.IsValid());
}

TEST(ParValueAccess, TakingOverAReferenceEmptiesTheCallersHolder) {
    ValueRef value = MakeValue(HevKrParKindPoint, {1, 2, 3});
    // Taken before the handover, because the holder is empty afterwards.
    HevKrParValue* raw = value.Get();
    // Watches the object without counting as an owner, which is why the count below is 1. It turns
    // null when the object goes, so it shows that the access held the last reference.
    HevKrSubscriberPtr<HevKrParValue> watch(raw);
    {
        HevKrParValueAccess access(value);
        EXPECT_FALSE(value);
        EXPECT_EQ(access.GetValue(), raw);
        EXPECT_EQ(raw->GetRefCount(), 1);
    }
    EXPECT_EQ(watch.Get(), nullptr);  // released with the access
}

// ---------------------------------------------------------------- datum binding

namespace {

// A document with a datum plane (a plane surface), a datum point and a line.
class ParValueAccessBinding : public ::testing::Test {
protected:
    void SetUp() override {
        CRhinoDoc* doc = zh::App::NewDocument();
        // GoogleTest does not run the test body after a fatal failure in SetUp, so the tests can
        // rely on the three objects being there.
        ASSERT_NE(doc, nullptr);
        // The plane passes through (1,2,3) with Y as its first axis and Z as its second, so its
        // normal Y x Z is the X direction. All three differ from those of the frames used below.
        ON_PlaneSurface surface(
            ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1)));
        surface.SetExtents(0, ON_Interval(-1, 1), true);
        surface.SetExtents(1, ON_Interval(-1, 1), true);
        auto* object = new CRhinoObject(&surface);
        ASSERT_TRUE(doc->AddObject(object));
        plane = object;
        point = doc->AddPointObject(ON_3dPoint(-4, 5, 6));
        line = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
        ASSERT_TRUE(plane && point && line);
    }

    // Makes an input with one element that refers to the object. For a null object the input stays
    // empty, which serves as the case without a selection.
    static HevKrRefPtr<HevKrFeatureInput> InputOn(const CRhinoObject* object) {
        auto input = HevKrRefPtr<HevKrFeatureInput>::Adopt(
            new HevKrFeatureInput(HevKrWString(u"Datum"), HevKrParKindFeatureInput, 1, false, true));
        if (object != nullptr) {
            auto item = HevKrRefPtr<HevKrBRepAccess>::Adopt(new HevKrBRepAccess());
            HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
            item->SetFeatureInfo(info.Get());
            // An ASSERT cannot be used here, because it returns without a value and this function
            // has to return the input.
            EXPECT_TRUE(input->AddBRepAccess(item.Get()));
        }
        return input;
    }

    // The frame comes back not yet bound; the tests do that themselves. Its last constructor
    // argument, 3, is the geometry type. The origin (7,7,7) is found in none of the document's
    // objects, so a moved origin stands out.
    static ValueRef BoundFrame() {
        auto frame = ValueRef::Adopt(new HevKrParValue(HevKrWString(u"Frame"), HevKrParKindFrame, 1, true, 0, false, 3));
        frame->SetDoubles(std::vector<double>{0, 0, 1, 1, 0, 0, 7, 7, 7});
        // Cleared so that a mark seen in a test comes from the binding and not from setting the
        // numbers.
        frame->ClearModified();
        return frame;
    }

    const CRhinoObject* plane = nullptr;
    const CRhinoObject* point = nullptr;
    const CRhinoObject* line = nullptr;
};

}  // namespace

TEST_F(ParValueAccessBinding, BindingToADatumPlaneTakesThePlane) {
    Accessed a(BoundFrame());
    ASSERT_TRUE(a.access->BindToInput(InputOn(plane).Get()));
    EXPECT_FALSE(a.value->IsUnbound());
    EXPECT_TRUE(a.value->IsModified());
    EXPECT_TRUE(HevKrIsA<HevKrGeoFeatureImpl>(a.value->GetDatum().Get()));
    // Normal = X x Y of the surface's plane, X axis, origin.
    ExpectNumbers(*a.value, {1, 0, 0, 0, 1, 0, 1, 2, 3});
    const KrxMatPlane read = a.access->GetPlane();
    // The plane read back is x = 1, so any point with that x lies on it, whatever its y and z.
    EXPECT_TRUE(read.IsOnPlane(Krx3DPoint(1, 5, -2), 1e-12));
}

TEST_F(ParValueAccessBinding, BindingToADatumPointMovesOnlyTheOrigin) {
    Accessed a(BoundFrame());
    // A point has no axes to offer, so the normal and X axis of the frame stay and only numbers 6
    // to 8 change.
    ASSERT_TRUE(a.access->BindToInput(InputOn(point).Get()));
    EXPECT_FALSE(a.value->IsUnbound());
    ExpectNumbers(*a.value, {0, 0, 1, 1, 0, 0, -4, 5, 6});

    // An orientation writes its six numbers only.
    auto orientation =
        ValueRef::Adopt(new HevKrParValue(HevKrWString(u"Dir"), HevKrParKindOrientation, 1, true, 0, false, 7));
    Accessed o(orientation);
    // An orientation has no place for an origin. Binding succeeds and the point reaches the cache,
    // seen at place 6 below, but the stored numbers stay as they were.
    ASSERT_TRUE(o.access->BindToInput(InputOn(point).Get()));
    ExpectNumbers(*orientation, {0, 0, 1, 1, 0, 0});
    EXPECT_EQ(o.access->GetCached(6), -4.0);

    // The point form binds to a point only.
    Accessed p(BoundFrame());
    p.access->BindToInputPoint(InputOn(point).Get());
    EXPECT_FALSE(p.value->IsUnbound());
    // A plane is refused here, and the refusal also ends the binding to the point made just
    // before: the value is unbound afterwards.
    p.access->BindToInputPoint(InputOn(plane).Get());
    EXPECT_TRUE(p.value->IsUnbound());
}

TEST_F(ParValueAccessBinding, NoDatumLeavesTheValueUnboundButMarked) {
    // The line is an element that cannot serve as a datum; the null object gives an input with no
    // element at all.
    for (const CRhinoObject* object : {line, static_cast<const CRhinoObject*>(nullptr)}) {
        Accessed a(BoundFrame());
        // Set to bound first, so that the unbound state checked below must have been caused by the
        // failed call.
        a.value->SetUnbound(false);
        EXPECT_FALSE(a.access->BindToInput(InputOn(object).Get()));
        EXPECT_TRUE(a.value->IsUnbound());
        EXPECT_TRUE(a.value->IsModified());
        ExpectNumbers(*a.value, {0, 0, 1, 1, 0, 0, 7, 7, 7});
        // A datum object is present even without a binding, so ask IsUnbound whether a value is
        // bound and do not test GetDatum for null.
        EXPECT_TRUE(a.value->GetDatum());
    }
    Accessed a(BoundFrame());
    EXPECT_FALSE(a.access->BindToInput(nullptr));
    EXPECT_TRUE(a.value->IsUnbound());
}

TEST_F(ParValueAccessBinding, ADeletedDatumIsNoDatum) {
    // The input is made while the point still exists, and the point is deleted afterwards. The
    // deletion must therefore be noticed when binding, not when the input is filled.
    HevKrRefPtr<HevKrFeatureInput> input = InputOn(point);
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(point)));
    Accessed a(BoundFrame());
    EXPECT_FALSE(a.access->BindToInput(input.Get()));
    EXPECT_TRUE(a.value->IsUnbound());
}

TEST_F(ParValueAccessBinding, TakeBindingFromCopiesThePointBetweenLayouts) {
    // From a frame (geometry type 3: point at 6-8) into a bound point (0-2).
    ValueRef frame = BoundFrame();
    Accessed f(frame);
    // Moves the frame's origin to (-4,5,6), the point expected in the target below.
    ASSERT_TRUE(f.access->BindToInput(InputOn(point).Get()));
    auto target = ValueRef::Adopt(new HevKrParValue(HevKrWString(u"P"), HevKrParKindPoint, 1, true, 0, false, 1));
    Accessed t(target);
    // Passes on both the bound state and the point. The point is read from the place the source's
    // layout gives it, 6 to 8, and written to the target's, 0 to 2.
    t.access->TakeBindingFrom(frame.Get());
    EXPECT_FALSE(target->IsUnbound());
    ExpectNumbers(*target, {-4, 5, 6});

    // From an unbound point into a frame: the frame stays unbound, its origin moves.
    auto loose = ValueRef::Adopt(new HevKrParValue(HevKrWString(u"L"), HevKrParKindPoint, 1, true, 0, false, 1));
    loose->SetDoubles(std::vector<double>{9, 8, 7});
    ASSERT_TRUE(loose->IsUnbound());
    ValueRef other = BoundFrame();
    // Set to bound so that the change to unbound can be seen to come from the source.
    other->SetUnbound(false);
    Accessed o(other);
    o.access->TakeBindingFrom(loose.Get());
    EXPECT_TRUE(other->IsUnbound());
    ExpectNumbers(*other, {0, 0, 1, 1, 0, 0, 9, 8, 7});

    // A source without numbers binds but writes nothing.
    auto empty = ValueRef::Adopt(new HevKrParValue(HevKrWString(u"E"), HevKrParKindPointDirValue, 1));
    Accessed e(BoundFrame());
    e.access->TakeBindingFrom(empty.Get());
    ExpectNumbers(*e.value, {0, 0, 1, 1, 0, 0, 7, 7, 7});
}

TEST_F(ParValueAccessBinding, AReferenceToInputNeedsAHostObjectOfTheDatum) {
    Accessed a(BoundFrame());
    ASSERT_TRUE(a.access->BindToInput(InputOn(plane).Get()));
    HevKrRefPtr<HevKrFeatureInput> target = InputOn(line);
    // The datum gives no host object in this system: the input keeps its
    // element even when asked to clear first.
    a.access->AddReferenceToInput(target.Get(), true);
    // The input started with one element, the line. Clearing it would give 0 and adding a
    // reference to it would give 2, so a count of 1 shows that neither happened.
    EXPECT_EQ(target->GetBRepAccessCount(), 1);
    Accessed unbound(BoundFrame());
    unbound.access->AddReferenceToInput(target.Get(), true);
    EXPECT_EQ(target->GetBRepAccessCount(), 1);
    // A null input must be tolerated; nothing is checked beyond the call returning.
    a.access->AddReferenceToInput(nullptr, true);
}
