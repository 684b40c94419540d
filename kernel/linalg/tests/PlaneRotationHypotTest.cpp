// The plane rotations' own hypot against the library's std::hypot, bit for
// bit: the factorisations' results (and every fit built on them) must not
// change by a last bit when the library call is left out.
#include "kernel/linalg/KrxPlaneRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

std::uint64_t HypotBits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof(b));
    return b;
}

// Same bits, or both NaN.
::testing::AssertionResult SameAsLibrary(double a, double b) {
    const double ours = KrxPlaneRotation::Hypot(a, b);
    const double library = std::hypot(a, b);
    if (HypotBits(ours) == HypotBits(library) || (std::isnan(ours) && std::isnan(library))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "hypot(" << std::hexfloat << a << ", " << b << ") = " << ours
                                         << ", library " << library;
}

TEST(PlaneRotationHypot, EdgeValuesAndRangeLimitsAsTheLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double denorm = std::numeric_limits<double>::denorm_min();
    const double big = std::numeric_limits<double>::max();
    const double table[][2] = {
        {0.0, 0.0}, {-0.0, 0.0}, {0.0, -3.0}, {3.0, 4.0}, {-3.0, 4.0}, {1.0, 1.0}, {1.0, -1.0},
        {1.0, 0x1p-54}, {1.0, 0x1.0000000000001p-54}, {1.0, 0x1.fffffffffffffp-55}, {1.0, 0x1p-53},
        {0x1p+511, 1.0}, {0x1.0000000000001p+511, 1.0}, {0x1p+511, 0x1p+511}, {0x1.0000000000001p+511, 0x1p+510},
        {0x1p-459, 0x1p-459}, {0x1p-458, 0x1.fffffffffffffp-460}, {0x1p-459, 0x1p-460}, {1e-300, 1e-300},
        {denorm, denorm}, {denorm, 1.0}, {big, big}, {big, 1.0}, {inf, 1.0}, {1.0, -inf}, {nan, 1.0},
        {1.0, nan}, {inf, nan}, {1.0, 0.5773502691896257}, {1.0, 0.57735026918962584},
        {0.57735026918962573, 1.0}, {1.0, 0.5}, {2.0, 1.0}, {1e-8, 7e-9}, {123456.789, 1e-3},
    };
    for (const auto& pair : table) {
        EXPECT_TRUE(SameAsLibrary(pair[0], pair[1]));
        EXPECT_TRUE(SameAsLibrary(pair[1], pair[0]));
        EXPECT_TRUE(SameAsLibrary(-pair[0], pair[1]));
    }
}

// Random pairs over the whole exponent range, with ratios near 1, near the
// library's switch between its two corrections (the smaller about a half to
// 1/sqrt(3) of the larger) and near the negligible limit.
TEST(PlaneRotationHypot, RandomPairsOverTheExponentRangeAsTheLibrary) {
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-1074, 1023);
    std::uniform_int_distribution<int> nearExponent(-60, 2);
    std::uniform_real_distribution<double> ratio(0.45, 0.62);
    int failures = 0;
    for (int i = 0; i < 600000 && failures < 10; ++i) {
        const double a = std::ldexp(mantissa(random), exponent(random));
        double b;
        switch (i % 4) {
            case 0: b = std::ldexp(mantissa(random), exponent(random)); break;
            case 1: b = a * std::ldexp(mantissa(random), nearExponent(random)); break;
            case 2: b = a * ratio(random); break;
            default: b = std::nextafter(a, 0.0) * (i % 8 == 3 ? 1.0 : 0.999999); break;
        }
        const double sa = (i & 16) != 0 ? -a : a;
        const double sb = (i & 32) != 0 ? -b : b;
        if (!SameAsLibrary(sa, sb)) {
            ++failures;
            ADD_FAILURE() << SameAsLibrary(sa, sb).message();
        }
    }
    EXPECT_EQ(failures, 0);
}

// Values as a banded least-squares factor meets them: rows of basis values
// and weighted smoothing rows, mostly in [1e-12, 1e3].
TEST(PlaneRotationHypot, FactorSizedValuesAsTheLibrary) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> logValue(-12.0, 3.0);
    int failures = 0;
    for (int i = 0; i < 600000 && failures < 10; ++i) {
        const double a = std::pow(10.0, logValue(random));
        const double b = std::pow(10.0, logValue(random));
        if (!SameAsLibrary(a, (i & 1) != 0 ? -b : b)) {
            ++failures;
            ADD_FAILURE() << SameAsLibrary(a, b).message();
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
