/*
 * Checks a store that keeps one record per face: a mark, a count, and either index and value pairs
 * or plain coordinates. Records are made by selecting a face or key, filled by key, written to an
 * int and a double parameter, and read back from there. The ints are pairs of a block's start in
 * the doubles and the key plus one, negative when marked; a block ends where the next one starts,
 * or at the end of the doubles. Reading replaces what the store held and returns how many records
 * it refused.
 */
#include "operators/base/HevKrTopFlatPoints.h"
#include "operators/base/tests/OperatorTestSupport.h"

#include "framework/HevKrParValue.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A current block is M, count + 0.1, M, followed by M, index + 0.1, value for each pair; the
// integers are had by dropping the fraction. So M, 8.1, M, M, 3.1, 0.25 is a count of 8 with the
// value 0.25 at index 3. A block without the leading marker is in the older form, coordinates in
// threes.
constexpr double M = HevKrTopFlatPoints::kFormatMarker;

// A brep of two planar faces side by side; its faces in index order.
std::vector<HevKrRefPtr<HevKrTopFace>> TwoFaces(HevKrRefPtr<HevKrTopBody>& body) {
    // The second face is added after this one and so gets index 1, which the tests rely on for its
    // key. NewFace copies the surface, so the local one may go out of scope.
    ON_Brep* brep = OperatorTest::PlanarFace(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1.0, 1.0);
    ON_Plane plane(ON_3dPoint(1, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
    ON_PlaneSurface second(plane);
    second.SetExtents(0, ON_Interval(0.0, 1.0), true);
    second.SetExtents(1, ON_Interval(0.0, 1.0), true);
    brep->NewFace(second);
    body = OperatorTest::BodyOver(brep);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces;
}

// A fresh pair of parameters for one round trip; the ints locate the blocks in the doubles, so the
// two belong together.
struct Stored {
    HevKrRefPtr<HevKrParValue> ints = HevKrMakeRef<HevKrParValue>(HevKrWString(u"FlatResultInts"), HevKrParKindInts);
    HevKrRefPtr<HevKrParValue> doubles =
        HevKrMakeRef<HevKrParValue>(HevKrWString(u"FlatResultDoubles"), HevKrParKindDoubles);
};

// Follows two records through selecting, resetting, writing and reading, and then looks them up
// from a copied brep.
TEST(FlatPoints, EveryFaceHasItsOwnRecordAndKeepsItsMarkThroughTheStoredForm) {
    HevKrRefPtr<HevKrTopBody> body;
    const auto faces = TwoFaces(body);
    ASSERT_EQ(faces.size(), 2u);
    HevKrTopFlatPoints store;
    const int k0 = HevKrTopFlatPoints::FaceKey(faces[0].Get());
    const int k1 = HevKrTopFlatPoints::FaceKey(faces[1].Get());
    EXPECT_EQ(k0, 0);
    EXPECT_EQ(k1, 1);
    ASSERT_TRUE(store.SelectFace(faces[0].Get(), false, 10));
    store.AddValue(k0, 3, 1.5);
    store.AddValue(k0, 7, 2.25);
    ASSERT_TRUE(store.SelectFace(faces[1].Get(), false, 4));
    // Resetting marks the face. This record has no values, yet it must survive the round trip with
    // its mark.
    store.ResetFace(faces[1].Get());
    EXPECT_EQ(store.GetRecordCount(), 2);
    // Selecting again never makes a second record, and keeps mark and count.
    ASSERT_TRUE(store.SelectFace(faces[0].Get(), true, 99));
    EXPECT_EQ(store.GetRecordCount(), 2);
    // The second selection asked for a mark and a count of 99, but the record keeps no mark and,
    // as read back below, its count of 10.
    EXPECT_FALSE(store.IsFaceFlagged(k0));

    // Key 0 marked must read back marked, too.
    store.ResetFace(faces[0].Get());
    // The reset dropped the values at 3 and 7 and kept the count, so only index 2 is read back.
    // Key 0 is stored as -1: without the added one, its negative would be 0 again and the mark
    // would be lost.
    store.AddValue(k0, 2, 0.5);
    Stored stored;
    store.WriteToParameters(stored.ints.Get(), stored.doubles.Get());
    HevKrTopFlatPoints reopened;
    EXPECT_EQ(reopened.ReadFromParameters(stored.ints.Get(), stored.doubles.Get()), 0);
    EXPECT_EQ(reopened.GetRecordCount(), 2);
    EXPECT_TRUE(reopened.IsFaceFlagged(k0));
    EXPECT_TRUE(reopened.IsFaceFlagged(k1));
    std::vector<double> coordinates;
    std::vector<int> indices;
    std::vector<double> values;
    int count = -1;
    ASSERT_TRUE(reopened.GetFaceData(k0, coordinates, count, indices, values));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(indices, std::vector<int>({2}));
    EXPECT_EQ(values, std::vector<double>({0.5}));
    EXPECT_TRUE(coordinates.empty());

    // A copy of the brep (as after saving and opening) finds the same records.
    HevKrRefPtr<HevKrTopBody> copy = OperatorTest::BodyOver(new ON_Brep(*OperatorTest::BrepOf(body.Get())));
    std::vector<HevKrRefPtr<HevKrTopFace>> copied;
    copy->GetFaces(copied);
    ASSERT_EQ(copied.size(), 2u);
    // The copied faces are other objects with the same indices, so records must be found by index
    // and not by address.
    EXPECT_TRUE(reopened.GetFacePoints(copied[0].Get(), coordinates, indices, values));
    EXPECT_EQ(indices, std::vector<int>({2}));
}

TEST(FlatPoints, NullOrInvalidFacesHaveNoRecord) {
    HevKrTopFlatPoints store;
    EXPECT_EQ(HevKrTopFlatPoints::FaceKey(nullptr), -1);
    // A face object without geometry behind it has no index, so it is treated like a null face.
    HevKrTopFace empty;
    EXPECT_EQ(HevKrTopFlatPoints::FaceKey(&empty), -1);
    EXPECT_FALSE(store.SelectFace(nullptr, true, 3));
    EXPECT_FALSE(store.SelectFace(&empty, true, 3));
    store.ResetFace(nullptr);
    EXPECT_EQ(store.GetRecordCount(), 0);
    // The lists start filled, so the check below shows that a failed lookup empties them.
    std::vector<double> c{1.0};
    std::vector<int> i{1};
    std::vector<double> v{1.0};
    EXPECT_FALSE(store.GetFacePoints(nullptr, c, i, v));
    EXPECT_TRUE(c.empty() && i.empty() && v.empty());
}

TEST(FlatPoints, ValuesForAKeyWithoutRecordChangeNothing) {
    HevKrTopFlatPoints store;
    // Adding never creates a record; a face or key has to be selected first, otherwise the value
    // is dropped.
    store.AddValue(5, 1, 1.0);
    store.AddPoint(5, 1.0, 2.0, 3.0);
    EXPECT_EQ(store.GetRecordCount(), 0);
    EXPECT_FALSE(store.IsFaceFlagged(5));
}

TEST(FlatPoints, OlderFormBlocksAreReadAsCoordinatesEvenAfterCurrentFormBlocks) {
    // Record key 0 in the current form, then key 1 in the older form.
    const std::vector<int> ints{0, 1, 6, 2};
    // The first block is the doubles 0 to 5: count 5 and the value 0.75 at index 4. The second
    // starts at 6 without a marker, so its six numbers are two points. The form is decided for
    // each block, not once for the whole input.
    const std::vector<double> doubles{M, 5.1, M, M, 4.1, 0.75, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    HevKrTopFlatPoints store;
    EXPECT_EQ(store.ReadFromVectors(ints, doubles), 0);
    std::vector<double> c;
    std::vector<int> i;
    std::vector<double> v;
    int count = 0;
    ASSERT_TRUE(store.GetFaceData(0, c, count, i, v));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(i, std::vector<int>({4}));
    ASSERT_TRUE(store.GetFaceData(1, c, count, i, v));
    EXPECT_EQ(c, std::vector<double>({1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(i.empty());

    // The older form written back is the older form again.
    Stored stored;
    store.WriteToParameters(stored.ints.Get(), stored.doubles.Get());
    // Both vectors are compared exactly, so neither the order of the records nor the form of a
    // block may change on the way.
    EXPECT_EQ(stored.ints->GetInts(), std::vector<std::int32_t>(ints.begin(), ints.end()));
    EXPECT_EQ(stored.doubles->GetDoubles(), doubles);
}

TEST(FlatPoints, BadRecordsAreRefusedOneByOneAndTheRestKept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A good block of key 0 at 0..5, followed by one bad record per case; the
    // bad record's block lies at 6.. . Each case: ints of the bad record,
    // doubles of its block.
    struct Case {
        const char* what;
        std::vector<int> ints;
        std::vector<double> block;
    };
    // Each entry breaks one rule. A stored key of 0 stands for no key, and the most negative int
    // has no positive counterpart. An index must be at least 0 and below the count, so 5 fails
    // against 2. The value 1e300 fits no int and has to be refused before it is converted. A block
    // cut to five doubles holds an incomplete pair.
    const std::vector<Case> cases = {
        {"key zero", {6, 0}, {M, 1.1, M}},
        {"most negative key", {6, std::numeric_limits<int>::min()}, {M, 1.1, M}},
        {"repeated key", {6, 1}, {M, 1.1, M}},
        {"pairs beyond the count", {6, 2}, {M, 2.1, M, M, 5.1, 1.0}},
        {"negative index", {6, 2}, {M, 9.1, M, M, -3.1, 1.0}},
        {"huge index", {6, 2}, {M, 9.1, M, M, 1e300, 1.0}},
        {"NaN value", {6, 2}, {M, 9.1, M, M, 1.1, nan}},
        {"NaN count", {6, 2}, {M, nan, M}},
        {"negative count", {6, 2}, {M, -2.1, M}},
        {"wrong pair marker", {6, 2}, {M, 9.1, M, 12.0, 1.1, 1.0}},
        {"wrong second marker", {6, 2}, {M, 9.1, 3.0}},
        {"cut triple", {6, 2}, {M, 9.1, M, M, 1.1}},
        {"single marker", {6, 2}, {M}},
        {"older form, partial point", {6, 2}, {1.0, 2.0}},
        {"older form, NaN coordinate", {6, 2}, {1.0, nan, 3.0}},
    };
    for (const Case& c : cases) {
        std::vector<int> ints{0, 1};
        ints.insert(ints.end(), c.ints.begin(), c.ints.end());
        std::vector<double> doubles{M, 8.1, M, M, 3.1, 0.25};
        doubles.insert(doubles.end(), c.block.begin(), c.block.end());
        HevKrTopFlatPoints store;
        EXPECT_EQ(store.ReadFromVectors(ints, doubles), 1) << c.what;
        EXPECT_EQ(store.GetRecordCount(), 1) << c.what;
        std::vector<double> co;
        std::vector<int> i;
        std::vector<double> v;
        int count = 0;
        ASSERT_TRUE(store.GetFaceData(0, co, count, i, v)) << c.what;
        // The good record keeps its own data in every case. With the repeated key this shows that
        // the first record wins: the later block has a count of 1.
        EXPECT_EQ(count, 8) << c.what;
        EXPECT_EQ(i, std::vector<int>({3})) << c.what;
        EXPECT_EQ(v, std::vector<double>({0.25})) << c.what;
    }
}

TEST(FlatPoints, AStartOutsideTheDoublesRefusesItsRecordAndTheBlockBeforeIt) {
    // The block before ends where the bad one starts: its end is unknown too.
    const std::vector<double> doubles{M, 8.1, M, M, 3.1, 0.25, M, 1.1, M, M, 2.1, M};
    // The starts lie before the doubles, far behind them, and at the lowest int, where careless
    // arithmetic on block lengths would overflow.
    for (const int start : {-4, 1000000, std::numeric_limits<int>::min()}) {
        HevKrTopFlatPoints store;
        EXPECT_EQ(store.ReadFromVectors({0, 1, start, 2, 9, 3}, doubles), 2) << start;
        EXPECT_EQ(store.GetRecordCount(), 1) << start;
        EXPECT_FALSE(store.IsFaceFlagged(2));
        std::vector<double> c;
        std::vector<int> i;
        std::vector<double> v;
        int count = 0;
        // The last record starts at 9 and runs to the end of the doubles, so neither of its bounds
        // depends on the bad start.
        EXPECT_TRUE(store.GetFaceData(2, c, count, i, v)) << start;
        EXPECT_EQ(count, 2) << start;
    }
}

TEST(FlatPoints, AnUnpairedLastIntAndABackwardsBlockAreRefused) {
    const std::vector<double> doubles{M, 8.1, M, M, 3.1, 0.25, M, 1.1, M};
    HevKrTopFlatPoints store;
    // The lone 7 counts as one refused record, while the two complete pairs before it are kept.
    EXPECT_EQ(store.ReadFromVectors({0, 1, 6, 2, 7}, doubles), 1);
    EXPECT_EQ(store.GetRecordCount(), 2);
    // The second start before the first: the first block runs backwards.
    EXPECT_EQ(store.ReadFromVectors({6, 1, 0, 2}, doubles), 1);
    // Key 0 would run from 6 back to 0 and is refused. Key 1 starts at 0 and takes all nine
    // doubles as one block, with a count of 8 and pairs at the indices 3 and 1. The records of the
    // read before are gone.
    EXPECT_EQ(store.GetRecordCount(), 1);
    EXPECT_FALSE(store.IsFaceFlagged(0));
    std::vector<double> c;
    std::vector<int> i;
    std::vector<double> v;
    int count = 0;
    EXPECT_FALSE(store.GetFaceData(0, c, count, i, v));
    EXPECT_TRUE(store.GetFaceData(1, c, count, i, v));
}

TEST(FlatPoints, ShortCurrentFormBlocksAndEmptyInput) {
    HevKrTopFlatPoints store;
    // Three doubles: the count and no pairs.
    EXPECT_EQ(store.ReadFromVectors({0, -1}, {M, 7.1, M}), 0);
    std::vector<double> c;
    std::vector<int> i;
    std::vector<double> v;
    int count = 0;
    ASSERT_TRUE(store.GetFaceData(0, c, count, i, v));
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(i.empty());
    // The stored key -1 means key 0 with its mark set.
    EXPECT_TRUE(store.IsFaceFlagged(0));
    // An empty int vector leaves the store empty, as do missing parameters.
    EXPECT_EQ(store.ReadFromVectors({}, {M, 7.1, M}), 0);
    EXPECT_EQ(store.GetRecordCount(), 0);
    // Puts a record into the store, so that the read from missing parameters has something to
    // clear.
    store.SelectKey(3, false, 1);
    EXPECT_EQ(store.ReadFromParameters(nullptr, nullptr), 0);
    EXPECT_EQ(store.GetRecordCount(), 0);
    Stored stored;
    store.WriteToParameters(stored.ints.Get(), nullptr);
    EXPECT_TRUE(stored.ints->GetInts().empty());
}

TEST(FlatPoints, TheInstanceIsOneStore) {
    HevKrRefPtr<HevKrTopFlatPoints> a;
    HevKrRefPtr<HevKrTopFlatPoints> b;
    HevKrTopFlatPoints::GetInstance(a);
    HevKrTopFlatPoints::GetInstance(b);
    ASSERT_TRUE(a);
    // Both calls must give the same object, so that records made through one reference are seen
    // through the other.
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_TRUE(a->HasClassFlag());
}

}  // namespace
