// Transposes and trace of the single-precision 3x3 matrix.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "kernel/primitives/Krx3x3FMatrix.h"

namespace {

using Elements = std::array<float, 9>;

Elements ElementsOf(const Krx3x3FMatrix& m) {
    return {m.A11, m.A12, m.A13, m.A21, m.A22, m.A23, m.A31, m.A32, m.A33};
}

// Bitwise equality, so that -0 and NaN payloads count as well.
bool SameBits(const Elements& a, const Elements& b) { return std::memcmp(a.data(), b.data(), sizeof(float) * 9) == 0; }

// Element (i, j) of the row-major array.
float At(const Elements& e, int i, int j) { return e[static_cast<std::size_t>(3 * i + j)]; }

TEST(FloatMatrixTransposeTest, CopyAndInPlaceGiveTheTransposeAndKeepTheSource) {
    const Krx3x3FMatrix a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    Krx3x3FMatrix copy(0, 0, 0, 0, 0, 0, 0, 0, 0);
    a.GetTransposed(copy);
    const Elements expected = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    EXPECT_TRUE(SameBits(ElementsOf(copy), expected));
    // The source is untouched.
    EXPECT_TRUE(SameBits(ElementsOf(a), Elements{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    Krx3x3FMatrix inPlace(a);
    inPlace.Transpose();
    EXPECT_TRUE(SameBits(ElementsOf(inPlace), expected));

    EXPECT_EQ(a.Trace(), 15.0f);
    EXPECT_EQ(Krx3x3FMatrix().Trace(), 3.0f);
}

TEST(FloatMatrixTransposeTest, SelfAsTargetMatchesInPlaceOnRandomMatrices) {
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<float> value(-1e3f, 1e3f);
    for (int trial = 0; trial < 50; ++trial) {
        Krx3x3FMatrix m(value(rng), value(rng), value(rng), value(rng), value(rng), value(rng), value(rng),
                        value(rng), value(rng));
        const Elements original = ElementsOf(m);

        Krx3x3FMatrix viaTranspose(m);
        viaTranspose.Transpose();
        Krx3x3FMatrix viaCopy;
        m.GetTransposed(viaCopy);
        // Element (i, j) of the transpose is element (j, i) of the source.
        const Elements t = ElementsOf(viaCopy);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(At(t, i, j), At(original, j, i));
            }
        }
        EXPECT_TRUE(SameBits(ElementsOf(viaTranspose), t));

        // The matrix as its own target ends up as after the in-place transpose.
        m.GetTransposed(m);
        EXPECT_TRUE(SameBits(ElementsOf(m), t));
        // Twice restores every element bit for bit.
        m.GetTransposed(m);
        EXPECT_TRUE(SameBits(ElementsOf(m), original));
        viaTranspose.Transpose();
        EXPECT_TRUE(SameBits(ElementsOf(viaTranspose), original));
    }
}

TEST(FloatMatrixTransposeTest, SymmetricMatrixIsUnchanged) {
    Krx3x3FMatrix s(2.5f, -1, 0.125f, -1, 7, 3, 0.125f, 3, -4);
    const Elements before = ElementsOf(s);
    Krx3x3FMatrix copy;
    s.GetTransposed(copy);
    EXPECT_TRUE(SameBits(ElementsOf(copy), before));
    s.GetTransposed(s);
    EXPECT_TRUE(SameBits(ElementsOf(s), before));
    s.Transpose();
    EXPECT_TRUE(SameBits(ElementsOf(s), before));
}

}  // namespace
