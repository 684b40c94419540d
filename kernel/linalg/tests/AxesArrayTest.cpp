/*
 * Checks two array classes by filling them with values that encode their own indices, rearranging
 * them and reading every value back at the place where it should now be. Tagged and TaggedTable
 * build such arrays, while SameShapeAndValues and AxesArrayValues compare the results. Where a
 * rule can be written as a formula, such as an index map or a remainder, the tests compute the
 * expected place from it; elsewhere they list small results in full. The tests share only
 * constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

namespace {

// Every element gets a value that names its indices.
double Tag(int i, int j, int k) { return 10000.0 * i + 100.0 * j + k; }

// Values stay distinct while the second and third index are below 100; element (1, 2, 1) holds
// 10201. Element (0, 0, 0) holds 0 and so looks the same as a freshly zeroed one.
Krx3AxesArray Tagged(int a, int b, int c) {
    Krx3AxesArray array(a, b, c);
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < b; ++j)
            for (int k = 0; k < c; ++k) array.Set(Tag(i, j, k), i, j, k);
    return array;
}

// Leaves the capacity out, unlike operator== of the array. Use it wherever an operation may have
// changed the capacity but not the contents.
bool SameShapeAndValues(const Krx3AxesArray& a, const Krx3AxesArray& b) {
    if (a.GetSize1() != b.GetSize1() || a.GetSize2() != b.GetSize2() || a.GetSize3() != b.GetSize3() ||
        a.GetCount() != b.GetCount()) {
        return false;
    }
    for (int p = 0; p < a.GetCount(); ++p) {
        if (a.GetData()[p] != b.GetData()[p]) return false;
    }
    return true;
}

// The shapes include a size of 1 at each place, equal sizes, and rising and falling sizes, so the
// tests that loop over them meet both unchanged and changed strides.
const std::vector<std::array<int, 3>> kShapes = {{1, 1, 1}, {2, 3, 4}, {4, 3, 2}, {1, 5, 3}, {5, 1, 1},
                                                 {3, 3, 3}, {2, 2, 7}, {6, 4, 1}, {1, 1, 6}, {7, 5, 3}};

}  // namespace

// ------------------------------------------------------------------ Krx3AxesArray

TEST(Krx3AxesArrayTest, ConstructionSizesAndCapacity) {
    // A single zero size makes the count 0, and then no buffer exists. A negative size is stored
    // as 0 and gives the same result.
    Krx3AxesArray empty(0, 3, 4);
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);
    EXPECT_EQ(empty.GetData(), nullptr);
    Krx3AxesArray negative(-2, 3, 4);
    EXPECT_EQ(negative.GetSize1(), 0);
    EXPECT_EQ(negative.GetData(), nullptr);

    Krx3AxesArray a(2, 3, 4);
    EXPECT_EQ(a.GetCount(), 24);
    // A new buffer has room for the count plus half of it plus 10: 24 + 12 + 10 = 46.
    EXPECT_EQ(a.GetCapacity(), 46);
    EXPECT_EQ(a.GetSliceSize(), 12);
    for (int p = 0; p < 24; ++p) EXPECT_EQ(a.GetData()[p], 0.0);

    // With one argument the array only reserves: the capacity is exactly 7, without the extra
    // room, and no element exists yet.
    Krx3AxesArray reserved(7);
    EXPECT_EQ(reserved.GetCapacity(), 7);
    EXPECT_EQ(reserved.GetCount(), 0);
    EXPECT_NE(reserved.GetData(), nullptr);

    const double values[6] = {1, 2, 3, 4, 5, 6};
    // The values are taken in storage order, so element (0, 1, 2) is number 1 * 3 + 2 = 5 of the
    // list, the value 6.
    Krx3AxesArray fromValues(values, 1, 2, 3);
    EXPECT_EQ(fromValues.Get(0, 1, 2), 6.0);
    EXPECT_EQ(fromValues.Get(0, 0, 1), 2.0);
}

// For the sizes 3, 4 and 2, element (i, j, k) lies at 8 * i + 2 * j + k, so (1, 2, 1) is at
// position 13. Each getter fixes one or two indices and hands out the rest in storage order.
TEST(Krx3AxesArrayTest, FlatLayoutAndAccessAlongIndices) {
    Krx3AxesArray a = Tagged(3, 4, 2);
    // Third index fastest.
    EXPECT_EQ(a.GetData()[1 * 8 + 2 * 2 + 1], Tag(1, 2, 1));

    // Twelve values are enough for the largest piece read here, one component over 3 x 4 places.
    std::vector<double> out(12);
    ASSERT_TRUE(a.GetAlongFirst(2, 1, out.data()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], Tag(i, 2, 1));
    ASSERT_TRUE(a.GetAlongSecond(1, 0, out.data()));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[j], Tag(1, j, 0));
    ASSERT_TRUE(a.GetVector(2, 3, out.data()));
    EXPECT_EQ(out[0], Tag(2, 3, 0));
    EXPECT_EQ(out[1], Tag(2, 3, 1));
    ASSERT_TRUE(a.GetSlice(1, out.data()));
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(out[j * 2 + k], Tag(1, j, k));
    ASSERT_TRUE(a.GetSecondIndexSlice(3, out.data()));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k) EXPECT_EQ(out[i * 2 + k], Tag(i, 3, k));
    ASSERT_TRUE(a.GetComponent(1, out.data()));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(out[i * 4 + j], Tag(i, j, 1));

    // Each setter writes back what its getter reads, at the same places.
    Krx3AxesArray b(3, 4, 2);
    std::vector<double> buffer(12);
    for (int j = 0; j < 4; ++j) {
        a.GetSecondIndexSlice(j, buffer.data());
        ASSERT_TRUE(b.SetSecondIndexSlice(buffer.data(), j));
    }
    EXPECT_TRUE(SameShapeAndValues(a, b));
    Krx3AxesArray c(3, 4, 2);
    for (int k = 0; k < 2; ++k) {
        a.GetComponent(k, buffer.data());
        ASSERT_TRUE(c.SetComponent(buffer.data(), k));
    }
    EXPECT_TRUE(SameShapeAndValues(a, c));
    Krx3AxesArray d(3, 4, 2);
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 2; ++k) {
            a.GetAlongFirst(j, k, buffer.data());
            ASSERT_TRUE(d.SetAlongFirst(buffer.data(), j, k));
        }
    EXPECT_TRUE(SameShapeAndValues(a, d));
    Krx3AxesArray e(3, 4, 2);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k) {
            a.GetAlongSecond(i, k, buffer.data());
            ASSERT_TRUE(e.SetAlongSecond(buffer.data(), i, k));
        }
    EXPECT_TRUE(SameShapeAndValues(a, e));

    // Both pointers lead into the array's own storage, not to a copy: vector (2, 1) begins at 18
    // and slice 2 at 16.
    EXPECT_EQ(a.GetVectorPointer(2, 1), a.GetData() + 2 * 8 + 1 * 2);
    EXPECT_EQ(a.GetSlicePointer(2), a.GetData() + 16);
}

// The fourth value is set before SetXYZ, so the test can show that writing three coordinates does
// not disturb what follows them.
TEST(Krx3AxesArrayTest, VectorNormAndXYZ) {
    Krx3AxesArray a(2, 2, 4);
    a.Set(9.0, 1, 1, 3);
    ASSERT_TRUE(a.SetXYZ(3.0, 0.0, 4.0, 1, 1));
    EXPECT_EQ(a.Get(1, 1, 0), 3.0);
    EXPECT_EQ(a.Get(1, 1, 2), 4.0);
    EXPECT_EQ(a.Get(1, 1, 3), 9.0);  // the fourth value stays
    // The norm runs over the whole third index and not just over x, y and z, hence the 81 from the
    // fourth value.
    EXPECT_DOUBLE_EQ(a.GetVectorNorm(1, 1), std::sqrt(9.0 + 16.0 + 81.0));
    ASSERT_TRUE(a.SetXYZ(Krx3DVector(1, 2, 3), 0, 1));
    ASSERT_TRUE(a.SetXYZ(Krx3DPoint(4, 5, 6), 1, 0));
    EXPECT_EQ(a.Get(0, 1, 2), 3.0);
    EXPECT_EQ(a.Get(1, 0, 1), 5.0);
    // With no third index there is nothing to sum, and the norm is 0.
    Krx3AxesArray noThird(2, 2, 0);
    EXPECT_EQ(noThird.GetVectorNorm(0, 0), 0.0);
}

// Keeping values on a resize means keeping the flat sequence, not the index triples. After the
// change from (2, 3, 4) to (2, 2, 3), element (0, 1, 0) is at flat position 3 and holds what was
// (0, 0, 3).
TEST(Krx3AxesArrayTest, ResizeKeepsFlatOrderOrZeroes) {
    Krx3AxesArray a = Tagged(2, 3, 4);
    const double* buffer = a.GetData();
    a.Resize(2, 2, 3, true);
    EXPECT_EQ(a.GetData(), buffer);  // shrinking keeps the buffer
    EXPECT_EQ(a.GetCount(), 12);
    for (int p = 0; p < 12; ++p) EXPECT_EQ(a.GetData()[p], Tagged(2, 3, 4).GetData()[p]);

    Krx3AxesArray grown = Tagged(2, 3, 4);
    // Growing past the capacity of 46 forces a new buffer. The 24 old values come first and the
    // remaining 101 are zero.
    grown.Resize(5, 5, 5, true);
    EXPECT_EQ(grown.GetCapacity(), 125 + 62 + 10);
    const Krx3AxesArray reference = Tagged(2, 3, 4);
    for (int p = 0; p < 24; ++p) EXPECT_EQ(grown.GetData()[p], reference.GetData()[p]);
    for (int p = 24; p < 125; ++p) EXPECT_EQ(grown.GetData()[p], 0.0);

    // Without the keep flag nothing of the old contents may show through, so every element is
    // expected to be zero.
    Krx3AxesArray fresh = Tagged(2, 3, 4);
    fresh.Resize(6, 6, 6, false);
    for (int p = 0; p < fresh.GetCount(); ++p) EXPECT_EQ(fresh.GetData()[p], 0.0);

    Krx3AxesArray flat = Tagged(2, 3, 4);
    // ResizeFlat changes the count but not the sizes, so the two no longer agree until a Resize
    // sets both.
    flat.ResizeFlat(10, true);
    EXPECT_EQ(flat.GetCount(), 10);
    EXPECT_EQ(flat.GetSize1(), 2);
    EXPECT_EQ(flat.GetSize3(), 4);
}

// Equality covers the capacity as well as shape and values, which is why two arrays with the same
// elements can still compare unequal here. A copy made by the constructor takes over the capacity
// and does compare equal.
TEST(Krx3AxesArrayTest, CopyMoveAndEqualityIncludeCapacity) {
    Krx3AxesArray big = Tagged(4, 4, 4);
    const Krx3AxesArray small = Tagged(2, 2, 2);
    big = small;  // keeps the larger capacity
    EXPECT_TRUE(SameShapeAndValues(big, small));
    EXPECT_NE(big.GetCapacity(), small.GetCapacity());
    const Krx3AxesArray copy(small);
    EXPECT_TRUE(copy == small);
    EXPECT_FALSE(big == copy);
    EXPECT_TRUE(big != copy);

    // NaN is not equal to itself, so an array holding one differs even from its exact copy. This
    // rules out a comparison of raw bytes.
    Krx3AxesArray withNan = Tagged(1, 1, 2);
    withNan.Set(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0);
    const Krx3AxesArray nanCopy(withNan);
    EXPECT_FALSE(nanCopy == withNan);

    Krx3AxesArray source = Tagged(2, 3, 4);
    const double* buffer = source.GetData();
    // The move hands over the buffer itself, as the unchanged address shows, and leaves the source
    // without one.
    Krx3AxesArray moved(std::move(source));
    EXPECT_EQ(moved.GetData(), buffer);
    EXPECT_EQ(source.GetData(), nullptr);
    // A moved-from array refuses element work instead of touching no memory.
    EXPECT_EQ(source.Get(1, 1, 1), 0.0);
    EXPECT_FALSE(source.Set(1.0, 0, 0, 0));
    source.PermuteAxes321();
    source.ShiftAxis1(1);
    // Assigning to the moved-from array makes it fully usable again.
    source = moved;
    EXPECT_TRUE(SameShapeAndValues(source, moved));

    Krx3AxesArray target;
    target = std::move(moved);
    EXPECT_EQ(target.GetData(), buffer);
    target = target;  // self-assignment changes nothing
    EXPECT_EQ(target.Get(1, 2, 3), Tag(1, 2, 3));
}

TEST(Krx3AxesArrayTest, PermutationsMoveElementsToPermutedIndices) {
    using Permute = void (Krx3AxesArray::*)();
    struct Case {
        Permute op;
        // new indices of old (i, j, k), new sizes from old sizes
        std::function<std::array<int, 3>(int, int, int)> map;
    };
    // Each map sends old indices to new ones. For PermuteAxes231 that is (i, j, k) to (j, k, i),
    // so in a 2 x 3 x 4 array the element (1, 2, 3) ends at (2, 3, 1) of a 3 x 4 x 2 array.
    const std::vector<Case> cases = {
        {&Krx3AxesArray::PermuteAxes132, [](int i, int j, int k) { return std::array<int, 3>{i, k, j}; }},
        {&Krx3AxesArray::PermuteAxes213, [](int i, int j, int k) { return std::array<int, 3>{j, i, k}; }},
        {&Krx3AxesArray::PermuteAxes231, [](int i, int j, int k) { return std::array<int, 3>{j, k, i}; }},
        {&Krx3AxesArray::PermuteAxes312, [](int i, int j, int k) { return std::array<int, 3>{k, i, j}; }},
        {&Krx3AxesArray::PermuteAxes321, [](int i, int j, int k) { return std::array<int, 3>{k, j, i}; }},
    };
    for (const auto& shape : kShapes) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            Krx3AxesArray a = Tagged(shape[0], shape[1], shape[2]);
            (a.*cases[c].op)();
            // Sizes travel with their indices, so the same map gives the expected shape. The sizes
            // are asserted first, because looking up elements makes no sense in a wrong shape.
            const auto sizes = cases[c].map(shape[0], shape[1], shape[2]);
            ASSERT_EQ(a.GetSize1(), sizes[0]) << c;
            ASSERT_EQ(a.GetSize2(), sizes[1]) << c;
            ASSERT_EQ(a.GetSize3(), sizes[2]) << c;
            EXPECT_EQ(a.GetSliceSize(), sizes[1] * sizes[2]);
            for (int i = 0; i < shape[0]; ++i)
                for (int j = 0; j < shape[1]; ++j)
                    for (int k = 0; k < shape[2]; ++k) {
                        const auto n = cases[c].map(i, j, k);
                        ASSERT_EQ(a.Get(n[0], n[1], n[2]), Tag(i, j, k))
                            << "case " << c << " shape " << shape[0] << shape[1] << shape[2];
                    }
        }
    }
}

// The three permutations that swap two axes undo themselves, while 231 and 312 undo each other.
// Comparing with operator== also requires that the capacity is left as it was.
TEST(Krx3AxesArrayTest, PermutationThenInverseRestores) {
    using Permute = void (Krx3AxesArray::*)();
    const std::vector<std::pair<Permute, Permute>> inverses = {
        {&Krx3AxesArray::PermuteAxes132, &Krx3AxesArray::PermuteAxes132},
        {&Krx3AxesArray::PermuteAxes213, &Krx3AxesArray::PermuteAxes213},
        {&Krx3AxesArray::PermuteAxes321, &Krx3AxesArray::PermuteAxes321},
        {&Krx3AxesArray::PermuteAxes231, &Krx3AxesArray::PermuteAxes312},
        {&Krx3AxesArray::PermuteAxes312, &Krx3AxesArray::PermuteAxes231},
    };
    for (const auto& shape : kShapes) {
        const Krx3AxesArray original = Tagged(shape[0], shape[1], shape[2]);
        for (const auto& pair : inverses) {
            Krx3AxesArray a(original);
            (a.*pair.first)();
            (a.*pair.second)();
            EXPECT_TRUE(a == original);
        }
        // Three cyclic steps are the identity too.
        Krx3AxesArray a(original);
        // Element (i, j, k) passes through (j, k, i) and (k, i, j) and is back after the third
        // call.
        a.PermuteAxes231();
        a.PermuteAxes231();
        a.PermuteAxes231();
        EXPECT_TRUE(a == original);
    }
    // Arrays of fewer than two elements only exchange their sizes.
    Krx3AxesArray empty(0, 2, 3);
    empty.PermuteAxes321();
    EXPECT_EQ(empty.GetSize1(), 3);
    EXPECT_EQ(empty.GetSize3(), 0);
}

// The second round reverses the axes in another order than the first. The original must still come
// back, since reversing one index does not affect the others.
TEST(Krx3AxesArrayTest, ReversalsAreInvolutionsAndMirrorOneIndex) {
    const Krx3AxesArray original = Tagged(3, 4, 5);
    Krx3AxesArray a(original);
    a.ReverseAxis1();
    a.ReverseAxis2();
    a.ReverseAxis3();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 5; ++k) ASSERT_EQ(a.Get(2 - i, 3 - j, 4 - k), Tag(i, j, k));
    a.ReverseAxis3();
    a.ReverseAxis1();
    a.ReverseAxis2();
    EXPECT_TRUE(a == original);
}

// A positive amount moves elements towards higher indices, and those pushed past the end come in
// again at the start.
TEST(Krx3AxesArrayTest, ShiftsRotateEveryLine) {
    Krx3AxesArray a = Tagged(4, 2, 3);
    a.ShiftAxis1(-1);
    EXPECT_EQ(a.Get(0, 1, 2), Tag(1, 1, 2));  // index 1 moved to 0
    EXPECT_EQ(a.Get(3, 0, 1), Tag(0, 0, 1));  // index 0 moved to 3

    // For every axis and amount: t moves to (t + s) mod n.
    const std::vector<int> amounts = {1, 2, -1, -5, 7, 100, -399, -400, -401, -1000000,
                                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int axis = 1; axis <= 3; ++axis) {
        for (int s : amounts) {
            Krx3AxesArray b = Tagged(4, 3, 5);
            const int n = axis == 1 ? 4 : (axis == 2 ? 3 : 5);
            if (axis == 1) b.ShiftAxis1(s);
            if (axis == 2) b.ShiftAxis2(s);
            if (axis == 3) b.ShiftAxis3(s);
            // In C++ the remainder takes the sign of the dividend, so n is added and the remainder
            // taken again. For s = -5 and n = 3 this gives -2, then 1, and the shift is 1.
            const int shift = ((s % n) + n) % n;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 5; ++k) {
                        std::array<int, 3> to{i, j, k};
                        // Only the shifted axis changes; the other two indices must stay as they
                        // were.
                        to[axis - 1] = (to[axis - 1] + shift) % n;
                        ASSERT_EQ(b.Get(to[0], to[1], to[2]), Tag(i, j, k)) << axis << " " << s;
                    }
        }
    }
}

// Shifting an axis by a multiple of its own size has to leave the array equal to the original,
// capacity included.
TEST(Krx3AxesArrayTest, ShiftByMultipleOfSizeIsIdentityAndShiftBackRestores) {
    for (const auto& shape : kShapes) {
        const Krx3AxesArray original = Tagged(shape[0], shape[1], shape[2]);
        for (int m : {-300, -101, -100, -3, -1, 0, 1, 2, 150}) {
            Krx3AxesArray a(original);
            a.ShiftAxis1(m * shape[0]);
            a.ShiftAxis2(m * shape[1]);
            a.ShiftAxis3(m * shape[2]);
            EXPECT_TRUE(a == original);
        }
        for (int s : {1, 3, -2, -250}) {
            Krx3AxesArray a(original);
            a.ShiftAxis1(s);
            a.ShiftAxis2(s);
            a.ShiftAxis3(s);
            // The shifts are undone with opposite amounts, last axis first. Some amounts exceed
            // the sizes, so reduction modulo the size must agree for both signs.
            a.ShiftAxis3(-s);
            a.ShiftAxis2(-s);
            a.ShiftAxis1(-s);
            EXPECT_TRUE(a == original);
        }
    }
}

// The amount is reduced by the size of the axis, which is 0 here, so the empty case has to be
// caught before any remainder is taken. The second axis of the first array has size 3 but still no
// elements to move.
TEST(Krx3AxesArrayTest, ShiftOfAnEmptyIndexDoesNothing) {
    Krx3AxesArray a(0, 3, 2);
    a.ShiftAxis1(5);
    a.ShiftAxis1(0);
    a.ShiftAxis2(-7);
    Krx3AxesArray b;
    b.ShiftAxis1(1);
    b.ShiftAxis2(-1);
    b.ShiftAxis3(3);
    EXPECT_EQ(a.GetSize1(), 0);
    EXPECT_EQ(b.GetCount(), 0);
}

// Setters and getters report a bad index by returning false, while Get and GetVectorNorm answer 0
// and the pointer functions null. A 0 from Get alone therefore does not tell a bad index from a
// stored zero.
TEST(Krx3AxesArrayTest, BadIndicesAreRefused) {
    Krx3AxesArray a = Tagged(2, 3, 4);
    const Krx3AxesArray before(a);
    double out[64] = {};
    const double in[64] = {};
    // Each index must be checked on its own. (0, 0, 4) and (0, 3, 0) would fall on the flat
    // positions 4 and 12, both inside the 24 elements, so a check of the flat position would let
    // them pass.
    for (const auto& ijk : std::vector<std::array<int, 3>>{{-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 3, 0},
                                                            {0, 0, -1}, {0, 0, 4}, {1000000, 5, 5}}) {
        EXPECT_FALSE(a.Set(1.0, ijk[0], ijk[1], ijk[2]));
        EXPECT_EQ(a.Get(ijk[0], ijk[1], ijk[2]), 0.0);
    }
    EXPECT_FALSE(a.SetAlongFirst(in, 3, 0));
    EXPECT_FALSE(a.SetAlongSecond(in, 0, 4));
    EXPECT_FALSE(a.SetVector(in, 2, 0));
    EXPECT_FALSE(a.SetSlice(in, -1));
    EXPECT_FALSE(a.SetSecondIndexSlice(in, 3));
    EXPECT_FALSE(a.SetComponent(in, 4));
    EXPECT_FALSE(a.SetXYZ(1, 2, 3, 0, 3));
    EXPECT_FALSE(a.GetAlongFirst(-1, 0, out));
    EXPECT_FALSE(a.GetAlongSecond(2, 0, out));
    EXPECT_FALSE(a.GetVector(0, 3, out));
    EXPECT_FALSE(a.GetSlice(2, out));
    EXPECT_FALSE(a.GetSecondIndexSlice(-2, out));
    EXPECT_FALSE(a.GetComponent(-1, out));
    EXPECT_EQ(a.GetVectorNorm(5, 5), 0.0);
    EXPECT_EQ(a.GetVectorPointer(2, 0), nullptr);
    EXPECT_EQ(a.GetSlicePointer(-1), nullptr);
    // Comparing with the copy taken at the start shows that none of the refused setters wrote
    // anything.
    EXPECT_TRUE(a == before);

    // SetXYZ needs three places at (i, j): the last (i, j) of a K = 2 array
    // has only two.
    Krx3AxesArray narrow(1, 1, 2);
    EXPECT_FALSE(narrow.SetXYZ(1, 2, 3, 0, 0));
}

// An element is selected when all three masks pass it, and a null mask passes its whole index.
// Here 2 x 2 x 2 = 8 of the 24 elements are selected and the complement holds the other 16.
TEST(Krx3AxesArrayTest, MaskedSelectionAndItsComplement) {
    const Krx3AxesArray a = Tagged(3, 2, 4);
    const KrxByteMask m1 = {1, 0, 1};
    const KrxByteMask m3 = {0, 1, 1, 0};
    std::vector<double> selected(24), rest(24);
    ASSERT_TRUE(a.GetMasked(&m1, nullptr, &m3, selected.data()));
    ASSERT_TRUE(a.GetUnmasked(&m1, nullptr, &m3, rest.data()));
    // Selected values in storage order.
    std::vector<double> expected;
    for (int i : {0, 2})
        for (int j = 0; j < 2; ++j)
            for (int k : {1, 2}) expected.push_back(Tag(i, j, k));
    EXPECT_EQ(std::vector<double>(selected.begin(), selected.begin() + 8), expected);

    // Writing both parts back into a zero array rebuilds it.
    Krx3AxesArray b(3, 2, 4);
    ASSERT_TRUE(b.SetMasked(selected.data(), &m1, nullptr, &m3));
    ASSERT_TRUE(b.SetUnmasked(rest.data(), &m1, nullptr, &m3));
    EXPECT_TRUE(SameShapeAndValues(a, b));

    std::vector<double> all(24);
    // With three null masks the selection is the whole array in storage order.
    ASSERT_TRUE(a.GetMasked(nullptr, nullptr, nullptr, all.data()));
    EXPECT_EQ(all[23], Tag(2, 1, 3));

    // A mask shorter than its index is refused.
    const KrxByteMask shortMask = {1, 1};
    EXPECT_FALSE(a.GetMasked(&shortMask, nullptr, nullptr, all.data()));
    Krx3AxesArray c(a);
    EXPECT_FALSE(c.KeepMasked(nullptr, nullptr, &shortMask));
    EXPECT_TRUE(c == a);
}

// A mask needs one entry for each present index, and the kept elements close up without changing
// the capacity.
TEST(Krx3AxesArrayTest, KeepMasked) {
    Krx3AxesArray a = Tagged(3, 2, 4);
    const int capacity = a.GetCapacity();
    ASSERT_TRUE(a.KeepMasked(nullptr, nullptr, nullptr));
    EXPECT_TRUE(SameShapeAndValues(a, Tagged(3, 2, 4)));

    const KrxByteMask m1 = {1, 0, 1};
    const KrxByteMask m3 = {0, 1, 1, 1};
    ASSERT_TRUE(a.KeepMasked(&m1, nullptr, &m3));
    EXPECT_EQ(a.GetSize1(), 2);
    EXPECT_EQ(a.GetSize3(), 3);
    EXPECT_EQ(a.GetCapacity(), capacity);
    // The second kept first index is 2 and the first kept third index is 1, so the new element (1,
    // 1, 0) is the old (2, 1, 1).
    EXPECT_EQ(a.Get(1, 1, 0), Tag(2, 1, 1));
    EXPECT_EQ(a.Get(0, 0, 2), Tag(0, 0, 3));

    // A mask that selects nothing is valid: the call succeeds and leaves an empty array.
    const KrxByteMask none = {0, 0};
    ASSERT_TRUE(a.KeepMasked(nullptr, &none, nullptr));
    EXPECT_EQ(a.GetCount(), 0);
}

// An insertion mask has the length of the new size. Its set positions take the old elements in
// order and the others are new, so {1, 0, 1, 1} moves the old third indices 0, 1 and 2 to 0, 2 and
// 3 and puts the value at 1.
TEST(Krx3AxesArrayTest, InsertMaskedValueExample) {
    Krx3AxesArray a = Tagged(2, 2, 3);
    const KrxByteMask m3 = {1, 0, 1, 1};
    ASSERT_TRUE(a.InsertMaskedValue(7.0, nullptr, nullptr, &m3));
    EXPECT_EQ(a.GetSize3(), 4);
    EXPECT_EQ(a.GetCount(), 16);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(a.Get(i, j, 0), Tag(i, j, 0));
            EXPECT_EQ(a.Get(i, j, 1), 7.0);
            EXPECT_EQ(a.Get(i, j, 2), Tag(i, j, 1));
            EXPECT_EQ(a.Get(i, j, 3), Tag(i, j, 2));
        }
}

// The masks turn 3 x 2 x 3 into 5 x 3 x 4, that is 18 elements into 60. The plain array has a
// capacity of 18 + 9 + 10 = 37 and must get a new buffer; the roomy one need not, and both ways
// must give the same result.
TEST(Krx3AxesArrayTest, InsertThenKeepRestoresAndFillsNewPositions) {
    const KrxByteMask m1 = {0, 1, 1, 0, 1};
    const KrxByteMask m2 = {1, 0, 1};
    const KrxByteMask m3 = {1, 1, 0, 1};
    for (bool roomy : {false, true}) {
        const Krx3AxesArray original = Tagged(3, 2, 3);
        Krx3AxesArray a(original);
        if (roomy) {
            a.ResizeFlat(500, true);  // enough room: the insertion works in place
            // ResizeFlat has left a count of 500 beside the old sizes, so this call brings the
            // count back to 18 while the larger capacity stays.
            a.Resize(3, 2, 3, true);
        }
        ASSERT_TRUE(a.InsertMasked(&m1, &m2, &m3));
        EXPECT_EQ(a.GetSize1(), 5);
        EXPECT_EQ(a.GetSize2(), 3);
        EXPECT_EQ(a.GetSize3(), 4);
        // New positions hold zeros.
        EXPECT_EQ(a.Get(0, 0, 0), 0.0);
        // One unset mask position is enough to make an element new: here it is the second index 1,
        // which the middle entry of m2 leaves out.
        EXPECT_EQ(a.Get(1, 1, 0), 0.0);
        EXPECT_EQ(a.Get(4, 2, 2), 0.0);
        // Position 4 is the third set entry of m1, 2 the second of m2 and 3 the third of m3, so
        // the old element is (2, 1, 2).
        EXPECT_EQ(a.Get(4, 2, 3), Tag(2, 1, 2));
        // Keeping with the same masks undoes the insertion. The capacity may have grown, so only
        // shape and values are compared.
        ASSERT_TRUE(a.KeepMasked(&m1, &m2, &m3));
        EXPECT_TRUE(SameShapeAndValues(a, original));
    }

    // From values: the new positions take the values in storage order.
    Krx3AxesArray b = Tagged(1, 1, 2);
    // The unset positions 0 and 2 take the two fresh values in turn, and the old elements move to
    // 1 and 3.
    const KrxByteMask n3 = {0, 1, 0, 1};
    const double fresh[2] = {-1.0, -2.0};
    ASSERT_TRUE(b.InsertMaskedFrom(fresh, nullptr, nullptr, &n3));
    EXPECT_EQ(b.Get(0, 0, 0), -1.0);
    EXPECT_EQ(b.Get(0, 0, 1), Tag(0, 0, 0));
    EXPECT_EQ(b.Get(0, 0, 2), -2.0);
    EXPECT_EQ(b.Get(0, 0, 3), Tag(0, 0, 1));
}

// An empty array takes its shape from the mask lengths, here 2 x 3 x 2, and the number of set
// entries need not match its old sizes. Its elements become 0, not the value passed in.
TEST(Krx3AxesArrayTest, InsertIntoEmptyAndRefusedMasks) {
    Krx3AxesArray empty;
    const KrxByteMask two = {1, 1};
    const KrxByteMask three = {1, 0, 1};
    ASSERT_TRUE(empty.InsertMaskedValue(7.0, &two, &three, &two));
    EXPECT_EQ(empty.GetCount(), 12);
    for (int p = 0; p < 12; ++p) EXPECT_EQ(empty.GetData()[p], 0.0);

    // Same count: nothing changes.
    Krx3AxesArray same = Tagged(2, 3, 2);
    ASSERT_TRUE(same.InsertMasked(nullptr, nullptr, nullptr));
    EXPECT_TRUE(SameShapeAndValues(same, Tagged(2, 3, 2)));

    // Set positions that do not number the old size are refused.
    Krx3AxesArray a = Tagged(2, 3, 2);
    const Krx3AxesArray before(a);
    // The second size is 3 but the first and third are 2, the ones tried here: one set entry is
    // too few for the first and four are too many for the third.
    const KrxByteMask tooFew = {1, 0, 0, 0};
    const KrxByteMask tooMany = {1, 1, 1, 1};
    EXPECT_FALSE(a.InsertMaskedValue(1.0, &tooFew, nullptr, nullptr));
    EXPECT_FALSE(a.InsertMaskedValue(1.0, nullptr, nullptr, &tooMany));
    EXPECT_TRUE(a == before);
}

// ------------------------------------------------------------------ Krx2AxesArray

namespace {

// The values are listed row by row, and there must be rows * columns of them. The local vector
// ends with the call, so the array has to hold its own copy.
Krx2AxesArray Table(int rows, int columns, std::initializer_list<double> values) {
    std::vector<double> v(values);
    return Krx2AxesArray(v.data(), rows, columns);
}

// Gives the elements in storage order without the shape, so tests in which the shape matters check
// the row and column counts as well.
std::vector<double> AxesArrayValues(const Krx2AxesArray& a) {
    return std::vector<double>(a.GetData(), a.GetData() + a.GetCount());
}

// Row and column can be read from the value as long as there are fewer than 100 columns: 203 is
// row 2, column 3.
Krx2AxesArray TaggedTable(int rows, int columns) {
    Krx2AxesArray a(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) a.Set(100.0 * r + c, r, c);
    return a;
}

}  // namespace

// The capacity follows the same rule as in the array of three indices: 12 elements get 12 + 6 + 10
// = 28.
TEST(Krx2AxesArrayTest, ConstructionAndGrowth) {
    Krx2AxesArray a(4, 3);
    EXPECT_EQ(a.GetCount(), 12);
    EXPECT_EQ(a.GetCapacity(), 28);
    Krx2AxesArray b(0, 5);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_EQ(b.GetCapacity(), 0);
    EXPECT_EQ(b.GetData(), nullptr);
    Krx2AxesArray reserved(9);
    EXPECT_EQ(reserved.GetCapacity(), 9);
    EXPECT_EQ(reserved.GetRowCount(), 0);

    // The first point needs 3 elements and gets room for 3 + 1 + 10 = 14. Four points fit into
    // that; the fifth needs 15 and moves the array to a capacity of 15 + 7 + 10 = 32.
    Krx2AxesArray points(0, 3);
    points.AppendXYZ(1, 2, 3);
    EXPECT_EQ(points.GetRowCount(), 1);
    EXPECT_EQ(points.GetCount(), 3);
    EXPECT_EQ(points.GetCapacity(), 14);
    for (int n = 0; n < 4; ++n) points.AppendXYZ(n, n, n);
    EXPECT_EQ(points.GetCount(), 15);
    EXPECT_EQ(points.GetCapacity(), 32);
    EXPECT_EQ(points.Get(0, 2), 3.0);
    EXPECT_EQ(points.Get(4, 0), 3.0);

    // The array answers as the root object.
    EXPECT_TRUE(HevKrIsA<HevKrBaseUnknown>(&a));

    // The copy constructor takes over the capacity together with the elements.
    Krx2AxesArray copy(a);
    EXPECT_EQ(copy.GetCapacity(), 28);
    Krx2AxesArray assigned(1, 1);
    assigned = TaggedTable(3, 5);
    EXPECT_EQ(AxesArrayValues(assigned), AxesArrayValues(TaggedTable(3, 5)));
    const double* block = assigned.GetData();
    assigned = Krx2AxesArray();  // an empty source leaves the block
    EXPECT_EQ(assigned.GetData(), block);
    EXPECT_EQ(assigned.GetCount(), 0);
}

// Unlike the array of three indices, this one keeps each element at its row and column. Going from
// 3 x 2 to 2 x 3 drops the last row and adds a column of zeros, so the flat order changes.
TEST(Krx2AxesArrayTest, ResizeKeepsTopLeftBlock) {
    Krx2AxesArray a = Table(3, 2, {1, 2, 3, 4, 5, 6});
    a.Resize(2, 3, true);
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{1, 2, 0, 3, 4, 0}));
    Krx2AxesArray b = Table(3, 2, {1, 2, 3, 4, 5, 6});
    b.Resize(3, 1, true);
    EXPECT_EQ(AxesArrayValues(b), (std::vector<double>{1, 3, 5}));
    Krx2AxesArray c = Table(2, 2, {1, 2, 3, 4});
    c.Resize(4, 3, true);
    EXPECT_EQ(AxesArrayValues(c), (std::vector<double>{1, 2, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0}));

    Krx2AxesArray d;
    // The first and third arguments reserve room for 10 x 10 elements, while the second and fourth
    // give the actual shape 2 x 2. The returned value is the number of elements.
    EXPECT_EQ(d.Resize(10, 2, 10, 2, false), 4);
    EXPECT_EQ(d.GetCapacity(), 100);
    EXPECT_EQ(d.GetRowCount(), 2);
    // A negative shape argument counts as 0 instead of corrupting the counts.
    EXPECT_EQ(d.Resize(-3, 4, false), 0);
    EXPECT_EQ(d.GetRowCount(), 0);
}

TEST(Krx2AxesArrayTest, RowAndColumnEdits) {
    Krx2AxesArray a = Table(2, 2, {1, 2, 3, 4});
    const double row[2] = {8, 9};
    a.InsertRow(row, 1);
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{1, 2, 8, 9, 3, 4}));
    // A row index past the end appends the row.
    a.InsertRow(row, 10);
    EXPECT_EQ(a.GetRowCount(), 4);
    EXPECT_EQ(a.Get(3, 1), 9.0);
    const double column[4] = {-1, -2, -3, -4};
    a.InsertColumn(column, 0);
    EXPECT_EQ(a.GetColumnCount(), 3);
    EXPECT_EQ(a.Get(2, 0), -3.0);
    EXPECT_EQ(a.Get(2, 2), 4.0);
    // RemoveColumn returns the number of columns that remain, and an index past the last column
    // removes nothing.
    EXPECT_EQ(a.RemoveColumn(0), 2);
    EXPECT_EQ(a.RemoveColumn(5), 2);
    // The higher row goes first; removing row 1 first would move the last row to index 2.
    a.RemoveRow(3);
    a.RemoveRow(1);
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{1, 2, 3, 4}));
    a.RemoveRow(7);
    EXPECT_EQ(a.GetCount(), 4);

    Krx2AxesArray b = Table(3, 2, {1, 2, 3, 4, 5, 6});
    b.RemoveRow(2);
    EXPECT_EQ(b.GetRowCount(), 2);
    EXPECT_EQ(b.GetCount(), 4);

    // The second argument counts rows, so two rows of two columns take four values. For
    // AppendColumns it counts columns, with one value for each row.
    const double more[4] = {5, 6, 7, 8};
    b.AppendRows(more, 2);
    EXPECT_EQ(AxesArrayValues(b), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    const double cols[4] = {10, 20, 30, 40};
    b.AppendColumns(cols, 1);
    EXPECT_EQ(b.GetColumnCount(), 3);
    EXPECT_EQ(AxesArrayValues(b), (std::vector<double>{1, 2, 10, 3, 4, 20, 5, 6, 30, 7, 8, 40}));
    b.AppendRows(Table(1, 3, {0, 0, 1}));
    EXPECT_EQ(b.GetRowCount(), 5);
    b.AppendColumns(TaggedTable(5, 2));
    EXPECT_EQ(b.GetColumnCount(), 5);
    // The appended table begins at column 3, so column 4 holds its column 1, and row 4 gives 401.
    EXPECT_EQ(b.Get(4, 4), 401.0);
    EXPECT_EQ(b.Get(4, 2), 1.0);

    double out[8];
    b.GetColumn(2, out);
    EXPECT_EQ(out[0], 10.0);
    b.GetRow(1, out);
    EXPECT_EQ(out[4], 101.0);
    EXPECT_EQ(b.GetRowPointer(1), b.GetData() + 5);
    EXPECT_DOUBLE_EQ(Table(1, 2, {3, 4}).GetRowNorm(0), 5.0);

    Krx2AxesArray c(2, 3);
    c.Fill(0.0);
    const double fullRow[3] = {8, 9, 7};
    // The calls overlap on purpose. SetColumn replaces the 7 at the end of row 0 by 8, and SetXYZ
    // then replaces the whole of row 1, including the 9 just written there.
    c.SetRow(fullRow, 0);
    c.SetColumn(row, 2);
    c.SetXYZ(Krx3DPoint(1, 2, 3), 1);
    EXPECT_EQ(AxesArrayValues(c), (std::vector<double>{8, 9, 8, 1, 2, 3}));
    c.SetXYZ(Krx3DVector(4, 5, 6), 0);
    c.SetXYZ(7, 8, 9, 1);
    EXPECT_EQ(AxesArrayValues(c), (std::vector<double>{4, 5, 6, 7, 8, 9}));
}

// A positive amount moves values towards higher indices and a negative one towards lower, with
// wrapping at the ends.
TEST(Krx2AxesArrayTest, ShiftsAndReversals) {
    Krx2AxesArray a = Table(1, 3, {1, 2, 3});
    a.ShiftColumns(1);
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{3, 1, 2}));
    Krx2AxesArray b = Table(1, 3, {1, 2, 3});
    b.ShiftColumns(-1);
    EXPECT_EQ(AxesArrayValues(b), (std::vector<double>{2, 3, 1}));
    Krx2AxesArray c = Table(1, 3, {1, 2, 3});
    c.ShiftColumns(3);
    EXPECT_EQ(AxesArrayValues(c), (std::vector<double>{1, 2, 3}));
    Krx2AxesArray d = Table(3, 1, {1, 2, 3});
    d.ShiftRows(1);
    EXPECT_EQ(AxesArrayValues(d), (std::vector<double>{3, 1, 2}));

    // Shifting by n is the identity, shifting back restores, for any amount.
    const Krx2AxesArray original = TaggedTable(4, 5);
    for (int s : {1, -1, 7, -13, 400, -500, -2000000, std::numeric_limits<int>::min(),
                  std::numeric_limits<int>::max()}) {
        Krx2AxesArray e(original);
        e.ShiftColumns(s);
        e.ShiftRows(s);
        // Brings the amount into 0 to 4 for the five columns also when it is negative: -13 gives
        // -3, then 2.
        const int sc = ((s % 5) + 5) % 5;
        const int sr = ((s % 4) + 4) % 4;
        EXPECT_EQ(e.Get((1 + sr) % 4, (2 + sc) % 5), original.Get(1, 2)) << s;
        // Negating the smallest int overflows, which is undefined in C++, so shifting back is
        // tried only for the other amounts.
        if (s != std::numeric_limits<int>::min()) {
            e.ShiftRows(-s);
            e.ShiftColumns(-s);
            EXPECT_EQ(AxesArrayValues(e), AxesArrayValues(original));
        }
        Krx2AxesArray f(original);
        // Reducing s first keeps the product within int, at most 5 * 999 in size, and it is still
        // a multiple of the column count.
        f.ShiftColumns(5 * (s % 1000));
        f.ShiftRows(4 * (s % 1000));
        EXPECT_EQ(AxesArrayValues(f), AxesArrayValues(original));
    }
    // Arrays without rows or columns: nothing happens, no division by zero.
    Krx2AxesArray none(0, 3);
    none.ShiftRows(2);
    none.ShiftColumns(1);
    Krx2AxesArray noColumns(3, 0);
    noColumns.ShiftColumns(4);
    noColumns.ShiftRows(1);
    EXPECT_EQ(noColumns.GetCount(), 0);

    Krx2AxesArray g = TaggedTable(3, 4);
    g.ReverseRows();
    g.ReverseColumns();
    // With both directions reversed, the first place holds the last element of the old table, row
    // 2 and column 3.
    EXPECT_EQ(g.Get(0, 0), 203.0);
    g.ReverseColumns();
    g.ReverseRows();
    EXPECT_EQ(AxesArrayValues(g), AxesArrayValues(TaggedTable(3, 4)));
}

// Element (i, j) has to end at (j, i), with the storage rewritten row by row for the new shape.
TEST(Krx2AxesArrayTest, TransposeAndBack) {
    Krx2AxesArray a = Table(2, 3, {1, 2, 3, 4, 5, 6});
    a.Transpose();
    EXPECT_EQ(a.GetRowCount(), 3);
    EXPECT_EQ(a.GetColumnCount(), 2);
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{1, 4, 2, 5, 3, 6}));
    // For a single row the storage order does not change; only the two counts are exchanged.
    Krx2AxesArray row = Table(1, 4, {1, 2, 3, 4});
    row.Transpose();
    EXPECT_EQ(row.GetRowCount(), 4);
    EXPECT_EQ(AxesArrayValues(row), (std::vector<double>{1, 2, 3, 4}));
    // Running through all shapes from 1 x 1 to 7 x 7 covers squares, single rows and columns, and
    // sizes with and without a common factor.
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c) {
            const Krx2AxesArray original = TaggedTable(r, c);
            Krx2AxesArray t(original);
            t.Transpose();
            for (int i = 0; i < r; ++i)
                for (int j = 0; j < c; ++j) ASSERT_EQ(t.Get(j, i), original.Get(i, j));
            t.Transpose();
            EXPECT_EQ(AxesArrayValues(t), AxesArrayValues(original));
        }
    Krx2AxesArray empty(0, 4);
    empty.Transpose();
    EXPECT_EQ(empty.GetRowCount(), 4);
    EXPECT_EQ(empty.GetColumnCount(), 0);
}

// Masks work here as for three indices: set entries stand for old rows or columns when inserting
// and for kept ones when keeping, and null stands for all.
TEST(Krx2AxesArrayTest, MaskedOperations) {
    Krx2AxesArray a = Table(2, 2, {1, 2, 3, 4});
    const KrxByteMask rows = {1, 0, 1};
    ASSERT_TRUE(a.InsertMaskedValue(7, &rows, nullptr));
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{1, 2, 7, 7, 3, 4}));

    Krx2AxesArray b = Table(2, 2, {1, 2, 3, 4});
    // The unset first entry puts a new column in front, and the fresh values fill it from the top
    // row down.
    const KrxByteMask columns = {0, 1, 1};
    const double fresh[2] = {8, 9};
    ASSERT_TRUE(b.InsertMaskedFrom(fresh, nullptr, &columns));
    EXPECT_EQ(AxesArrayValues(b), (std::vector<double>{8, 1, 2, 9, 3, 4}));

    Krx2AxesArray c = Table(2, 2, {1, 2, 3, 4});
    // An element is old only where both its row and its column are set, so the new middle row and
    // the new first column are zero throughout.
    ASSERT_TRUE(c.InsertMasked(&rows, &columns));
    EXPECT_EQ(AxesArrayValues(c), (std::vector<double>{0, 1, 2, 0, 0, 0, 0, 3, 4}));
    ASSERT_TRUE(c.KeepMasked(&rows, &columns));
    EXPECT_EQ(AxesArrayValues(c), (std::vector<double>{1, 2, 3, 4}));

    Krx2AxesArray empty;
    const KrxByteMask two = {1, 1};
    ASSERT_TRUE(empty.InsertMaskedValue(7, &two, &two));
    EXPECT_EQ(AxesArrayValues(empty), (std::vector<double>{0, 0, 0, 0}));

    Krx2AxesArray d = Table(3, 2, {1, 2, 3, 4, 5, 6});
    const KrxByteMask second = {0, 1};
    ASSERT_TRUE(d.KeepMasked(&rows, &second));
    EXPECT_EQ(d.GetRowCount(), 2);
    EXPECT_EQ(d.GetColumnCount(), 1);
    EXPECT_EQ(AxesArrayValues(d), (std::vector<double>{2, 6}));

    const Krx2AxesArray e = TaggedTable(3, 2);
    std::vector<double> out(6, -1.0);
    ASSERT_TRUE(e.GetMasked(nullptr, nullptr, out.data()));
    EXPECT_EQ(out, AxesArrayValues(e));
    // With null masks nothing is left unselected, and the -1 values show that GetUnmasked does not
    // touch the output then.
    std::vector<double> nothing(6, -1.0);
    ASSERT_TRUE(e.GetUnmasked(nullptr, nullptr, nothing.data()));
    EXPECT_EQ(nothing, std::vector<double>(6, -1.0));
    // The complement of a selection: rows not selected whole, then the
    // unselected columns of selected rows.
    std::vector<double> in(6), rest(6);
    ASSERT_TRUE(e.GetMasked(&rows, &second, in.data()));
    ASSERT_TRUE(e.GetUnmasked(&rows, &second, rest.data()));
    EXPECT_EQ(in[0], 1.0);
    EXPECT_EQ(in[1], 201.0);
    // Row 0 contributes its column 0, row 1 both columns and row 2 its column 0, in storage order.
    EXPECT_EQ((std::vector<double>(rest.begin(), rest.begin() + 4)), (std::vector<double>{0, 100, 101, 200}));
    Krx2AxesArray rebuilt(3, 2);
    // The two parts together cover each element exactly once, so writing both back into a zero
    // table restores it.
    ASSERT_TRUE(rebuilt.SetMasked(in.data(), &rows, &second));
    ASSERT_TRUE(rebuilt.SetUnmasked(rest.data(), &rows, &second));
    EXPECT_EQ(AxesArrayValues(rebuilt), AxesArrayValues(e));

    // Refused: masks too short for the current shape, or not numbering it.
    Krx2AxesArray f = TaggedTable(3, 2);
    const KrxByteMask shortMask = {1};
    EXPECT_FALSE(f.KeepMasked(&shortMask, nullptr));
    EXPECT_FALSE(f.GetMasked(nullptr, &shortMask, out.data()));
    // The mask is long enough but has one set entry for three existing rows, so the old rows could
    // not all be placed.
    const KrxByteMask wrong = {1, 0, 0, 0};
    EXPECT_FALSE(f.InsertMaskedValue(1.0, &wrong, nullptr));
    EXPECT_EQ(AxesArrayValues(f), AxesArrayValues(TaggedTable(3, 2)));

    // A null mask has the length given as second argument and counts as fully set, while a real
    // mask reports its own length.
    EXPECT_EQ(GetMaskLength(nullptr, 4), 4);
    EXPECT_EQ(GetMaskLength(&rows, 4), 3);
    EXPECT_EQ(CountMaskSelected(&rows, 3), 2);
    EXPECT_EQ(CountMaskSelected(nullptr, 3), 3);
}

TEST(Krx3AxesArrayTest, ShapesBeyondInt32FailLikeAnAllocation) {
    Krx3AxesArray a = Tagged(2, 2, 2);
    // The product is 10^13, far above the int range. The second call has a first size of 0 and
    // would hold no elements, but the product of its other two sizes is already 10^10 and is
    // refused as well.
    EXPECT_THROW(a.Resize(100000, 100000, 1000, true), std::bad_alloc);
    EXPECT_THROW(a.Resize(0, 100000, 100000, false), std::bad_alloc);
    // The exception must come before anything is changed, so the array still has its old shape and
    // values.
    EXPECT_TRUE(SameShapeAndValues(a, Tagged(2, 2, 2)));
}

// Reading or writing outside the table is refused one index at a time: (0, 2) would be the flat
// position of (1, 0) in a table of two columns.
TEST(Krx2AxesArrayTest, BadIndicesAreRefused) {
    Krx2AxesArray a = TaggedTable(3, 2);
    const std::vector<double> before = AxesArrayValues(a);
    const double row[2] = {1, 1};
    double out[8];
    EXPECT_FALSE(a.Set(1.0, -1, 0));
    EXPECT_FALSE(a.Set(1.0, 3, 0));
    EXPECT_FALSE(a.Set(1.0, 0, 2));
    EXPECT_EQ(a.Get(3, 0), 0.0);
    EXPECT_EQ(a.Get(0, -1), 0.0);
    EXPECT_FALSE(a.SetRow(row, 3));
    EXPECT_FALSE(a.SetColumn(row, -1));
    EXPECT_FALSE(a.GetRow(-1, out));
    EXPECT_FALSE(a.GetColumn(2, out));
    EXPECT_EQ(a.GetRowPointer(3), nullptr);
    EXPECT_EQ(a.GetRowNorm(5), 0.0);
    // A negative position is refused on insertion, although one past the end appends.
    EXPECT_FALSE(a.InsertRow(row, -1));
    EXPECT_FALSE(a.InsertColumn(row, -2));
    EXPECT_FALSE(a.RemoveRow(-1));
    EXPECT_FALSE(a.SetXYZ(1, 2, 3, 2));  // not three columns' worth of elements
    EXPECT_FALSE(a.AppendXYZ(1, 2, 3));  // a two-column array
    // Appended rows must have the table's two columns, and appended columns its three rows. A
    // refusal leaves the elements and the row count as they were.
    EXPECT_FALSE(a.AppendRows(TaggedTable(1, 3)));
    EXPECT_FALSE(a.AppendColumns(TaggedTable(2, 1)));
    EXPECT_EQ(AxesArrayValues(a), before);
    EXPECT_EQ(a.GetRowCount(), 3);
    // A negative column index removes the first column.
    EXPECT_EQ(a.RemoveColumn(-4), 1);
    EXPECT_EQ(AxesArrayValues(a), (std::vector<double>{1, 101, 201}));

    // An array without rows takes the column count of appended rows.
    Krx2AxesArray empty;
    ASSERT_TRUE(empty.AppendRows(TaggedTable(2, 3)));
    EXPECT_EQ(empty.GetColumnCount(), 3);
    EXPECT_EQ(AxesArrayValues(empty), AxesArrayValues(TaggedTable(2, 3)));
    // An array made without any shape takes three columns from its first point, so no column count
    // has to be set beforehand.
    Krx2AxesArray points;
    ASSERT_TRUE(points.AppendXYZ(1, 2, 3));
    EXPECT_EQ(points.GetColumnCount(), 3);
    EXPECT_EQ(points.GetRowCount(), 1);
}
