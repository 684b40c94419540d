/*
 * Checks Krx3x3Matrix: products, inversion, row and column access, rotation angles, and the text
 * form written by WriteDump and read by ReadDump. Many tests compare two routes to the same
 * result, such as a product against its factors applied in turn, or a rotation against its angles
 * read back. Failure cases preset the outputs with marker values to show that a refused call
 * leaves them alone. Entries are listed row by row throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "testing/OrvaneTesting.h"

namespace {

// The index in the message counts row by row from 0, so entry 5 is A23. A tolerance of 0 demands
// equal values, which some callers use on purpose.
void ExpectNearMatrix(const Krx3x3Matrix& a, const Krx3x3Matrix& b, double tol = 1e-12) {
    const double x[9] = {a.A11, a.A12, a.A13, a.A21, a.A22, a.A23, a.A31, a.A32, a.A33};
    const double y[9] = {b.A11, b.A12, b.A13, b.A21, b.A22, b.A23, b.A31, b.A32, b.A33};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(x[i], y[i], tol) << "entry " << i;
    }
}

// Returns a bool so that callers can also assert a difference. A NaN entry makes the result false,
// even for a matrix compared with itself.
bool SameEntries(const Krx3x3Matrix& a, const Krx3x3Matrix& b) {
    return a.A11 == b.A11 && a.A12 == b.A12 && a.A13 == b.A13 && a.A21 == b.A21 && a.A22 == b.A22 &&
           a.A23 == b.A23 && a.A31 == b.A31 && a.A32 == b.A32 && a.A33 == b.A33;
}

Krx3x3Matrix Rotation(double p, double q, double r) {
    Krx3x3Matrix m;
    m.SetRotationAngles(p, q, r);
    return m;
}

// Not symmetric, so a mix-up of rows and columns shows, and invertible: its determinant is 2 *
// 11.3 + 2.9 + 0.5 * 8.21 = 29.605.
const Krx3x3Matrix kGeneral(2, -1, 0.5, 0.3, 4, 1, -2, 0.7, 3);

}  // namespace

TEST(Krx3x3MatrixTest, ConstructionAndProducts) {
    const Krx3x3Matrix identity;
    EXPECT_TRUE(SameEntries(identity, Krx3x3Matrix(1, 0, 0, 0, 1, 0, 0, 0, 1)));
    // Three numbers fill the diagonal and leave the rest 0; the default constructor gives the
    // identity.
    EXPECT_TRUE(SameEntries(Krx3x3Matrix(2, 3, 4), Krx3x3Matrix(2, 0, 0, 0, 3, 0, 0, 0, 4)));

    const Krx3DVector v(1, -2, 0.5);
    const Krx3DVector mv = kGeneral * v;
    EXPECT_NEAR(mv[0], 2 * 1 + (-1) * (-2) + 0.5 * 0.5, 1e-15);
    const Krx3DPoint mp = kGeneral * Krx3DPoint(1, -2, 0.5);
    // A point is transformed like the vector from the origin to it, with no translation involved.
    EXPECT_EQ(mp - Krx3DPoint(), mv);
    EXPECT_EQ(kGeneral * v.GetData(), mv);

    // Array first: the array is a row vector, aᵀ·M = (Mᵀ·a)ᵀ.
    Krx3x3Matrix t;
    kGeneral.GetTransposed(t);
    EXPECT_EQ(v.GetData() * kGeneral, t * v);
    EXPECT_NE(v.GetData() * kGeneral, kGeneral * v);  // differs for a non-symmetric matrix

    double out[3];
    kGeneral.Multiply(v.GetData(), out);
    EXPECT_EQ(Krx3DVector(out), mv);
    double same[3] = {1, -2, 0.5};
    // Input and output are one array, so the method must take in all three values before it stores
    // a result; otherwise the second sum would use an already changed first value.
    kGeneral.MultiplyTransposed(same, same);  // in place
    EXPECT_EQ(Krx3DVector(same), t * v);

    // Matrix product agrees with applying the factors one by one.
    const Krx3x3Matrix b(1, 2, 0, 0, 1, -1, 3, 0, 1);
    const Krx3DVector abv = (kGeneral * b) * v;
    const Krx3DVector stepwise = kGeneral * (b * v);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(abv[i], stepwise[i], 1e-12);
    }
    // *= multiplies with this on the left.
    Krx3x3Matrix a(kGeneral);
    a *= b;
    ExpectNearMatrix(a, kGeneral * b, 0);
    EXPECT_FALSE(SameEntries(a, b * kGeneral));

    ExpectNearMatrix((kGeneral + b) - b, kGeneral, 1e-15);
    ExpectNearMatrix(2.0 * kGeneral, kGeneral * 2.0, 0);
    // Scaling by 4, a power of two, changes only the exponent, so nothing is rounded and the
    // tolerance can be 0.
    ExpectNearMatrix((kGeneral * 4.0) / 4.0, kGeneral, 0);
}

TEST(Krx3x3MatrixTest, ScalarQueries) {
    EXPECT_NEAR(kGeneral.Trace(), 9, 1e-15);
    // The norm is the root of the summed squares of the entries: sqrt(1 + 4 + 4) = 3.
    EXPECT_NEAR(Krx3x3Matrix(1, 2, 2).Norm(), 3, 1e-15);
    // The determinant is multiplicative and changes sign with a row swap.
    const Krx3x3Matrix b(1, 2, 0, 0, 1, -1, 3, 0, 1);
    EXPECT_NEAR((kGeneral * b).Determinant(), kGeneral.Determinant() * b.Determinant(), 1e-11);
    Krx3x3Matrix swapped(kGeneral);
    Krx3DVector r1, r2;
    // Both rows are copied out before either is set, because the first SetRow1 destroys the old
    // first row.
    swapped.GetRow1(r1);
    swapped.GetRow2(r2);
    swapped.SetRow1(r2);
    swapped.SetRow2(r1);
    EXPECT_NEAR(swapped.Determinant(), -kGeneral.Determinant(), 1e-12);
}

TEST(Krx3x3MatrixTest, InverseReproducesIdentity) {
    Krx3x3Matrix inverse;
    ASSERT_TRUE(kGeneral.Invert(inverse));
    // Multiplying from both sides catches an inverse that was stored transposed or in the wrong
    // order.
    ExpectNearMatrix(kGeneral * inverse, Krx3x3Matrix());
    ExpectNearMatrix(inverse * kGeneral, Krx3x3Matrix());

    // A rotation's inverse is its transpose.
    const Krx3x3Matrix rotation = Rotation(0.3, -0.7, 1.1);
    Krx3x3Matrix rotationInverse, transposed;
    ASSERT_TRUE(rotation.Invert(rotationInverse));
    rotation.GetTransposed(transposed);
    ExpectNearMatrix(rotationInverse, transposed, 1e-15);
}

TEST(Krx3x3MatrixTest, SingularityThresholdIsAbsolute) {
    const Krx3x3Matrix marker(9, 9, 9, 9, 9, 9, 9, 9, 9);
    // For the diagonal cases the determinant is the product of the three numbers, so scale 1e-6
    // gives 1e-18, below the limit of 1e-15. The limit itself is refused too. In the rank 2 case
    // the second row is twice the first, which makes the determinant 0. NaN fails every ordered
    // comparison, so it is refused only if inversion depends on a comparison that succeeds.
    const struct {
        const char* name;
        Krx3x3Matrix m;
        bool invertible;
    } cases[] = {
        {"det 1e-16", Krx3x3Matrix(1e-16, 1, 1), false},
        {"det 1e-15 exactly", Krx3x3Matrix(1e-15, 1, 1), false},
        {"det 2e-15", Krx3x3Matrix(2e-15, 1, 1), true},
        // Well conditioned but tiny: still refused by the absolute threshold.
        {"scale 1e-6", Krx3x3Matrix(1e-6, 1e-6, 1e-6), false},
        {"zero", Krx3x3Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0), false},
        {"rank 2", Krx3x3Matrix(1, 2, 3, 2, 4, 6, 0, 1, 1), false},
        {"NaN", Krx3x3Matrix(std::nan(""), 1, 1), false},
    };
    for (const auto& c : cases) {
        // Each case starts from a new copy of the marker, so a write in one case cannot hide in
        // the next.
        Krx3x3Matrix out(marker);
        EXPECT_EQ(c.m.Invert(out), c.invertible) << c.name;
        if (!c.invertible) {
            EXPECT_TRUE(SameEntries(out, marker)) << c.name << ": output touched";
        }
    }
}

TEST(Krx3x3MatrixTest, RowsColumnsAndTranspose) {
    Krx3x3Matrix m;
    m.SetColumns(Krx3DVector(1, 2, 3), Krx3DVector(4, 5, 6), Krx3DVector(7, 8, 9));
    EXPECT_TRUE(SameEntries(m, Krx3x3Matrix(1, 4, 7, 2, 5, 8, 3, 6, 9)));
    Krx3DVector row, c1, c2, c3;
    m.GetRow3(row);
    EXPECT_EQ(row, Krx3DVector(3, 6, 9));
    m.GetColumns(c1, c2, c3);
    EXPECT_EQ(c2, Krx3DVector(4, 5, 6));
    // The order matters: the column call sets A13 to 0 and the row call then replaces it with -3.
    // Swapped, A13 would end as 0.
    m.SetColumn3(Krx3DVector(0, 0, 1));
    m.SetRow1(Krx3DVector(-1, -2, -3));
    double e[9];
    m.Get(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
    const double expected[9] = {-1, -2, -3, 2, 5, 0, 3, 6, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(e[i], expected[i]) << i;
    }
    Krx3x3Matrix t(m);
    t.Transpose();
    Krx3x3Matrix t2;
    m.GetTransposed(t2);
    EXPECT_TRUE(SameEntries(t, t2));
    t.Transpose();
    EXPECT_TRUE(SameEntries(t, m));
}

TEST(Krx3x3MatrixTest, RotationAnglesRoundTrip) {
    // SetRotationAngles is the transpose of Rz(r)·Ry(q)·Rx(p).
    const double p = 0.4, q = -0.2, r = 1.3;
    const Krx3x3Matrix rx(1, 0, 0, 0, std::cos(p), -std::sin(p), 0, std::sin(p), std::cos(p));
    const Krx3x3Matrix ry(std::cos(q), 0, std::sin(q), 0, 1, 0, -std::sin(q), 0, std::cos(q));
    const Krx3x3Matrix rz(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
    Krx3x3Matrix expected;
    (rz * ry * rx).GetTransposed(expected);
    ExpectNearMatrix(Rotation(p, q, r), expected, 1e-15);
    EXPECT_NEAR(Rotation(p, q, r).Determinant(), 1, 1e-14);

    // The angles come back unchanged only inside the principal ranges: p and r between -π and π, q
    // strictly between -π/2 and π/2. The table goes close to the borders, with -1.5 for q and 3.1
    // for p.
    const struct {
        double p, q, r;
    } cases[] = {
        {0.3, -0.7, 1.1},  {2.5, 0.4, -2.8}, {-3.0, 1.2, 3.0},   {0, 0, 0},
        {-2.0, -1.5, 0.1}, {1.0, 0.0, -1.0}, {3.1, -0.01, -3.1},
    };
    for (const auto& c : cases) {
        double p2 = 9, q2 = 9, r2 = 9;
        ASSERT_TRUE(Rotation(c.p, c.q, c.r).GetRotationAngles(p2, q2, r2));
        EXPECT_NEAR(p2, c.p, 1e-12) << c.p << " " << c.q << " " << c.r;
        EXPECT_NEAR(q2, c.q, 1e-12);
        EXPECT_NEAR(r2, c.r, 1e-12);
    }
}

TEST(Krx3x3MatrixTest, RotationAnglesAtTheGimbalPositionsRebuildTheMatrix) {
    for (const double q : {-M_PI / 2, M_PI / 2}) {
        for (const double combined : {0.4, 2.0, -2.5, -1.0}) {
            // At the gimbal positions only the sum or difference of p and r
            // matters: any split gives the same matrix.
            const Krx3x3Matrix m = Rotation(0.3, q, q < 0 ? combined - 0.3 : 0.3 - combined);
            double p2 = 9, q2 = 9, r2 = 9;
            ASSERT_TRUE(m.GetRotationAngles(p2, q2, r2));
            // The split is settled by setting p to 0 and leaving the whole turn to r, so the
            // angles passed in are not recovered and only the rebuilt matrix can be compared.
            EXPECT_EQ(p2, 0.0);
            EXPECT_EQ(q2, q);
            ExpectNearMatrix(Rotation(p2, q2, r2), m, 1e-12);
        }
    }
}

TEST(Krx3x3MatrixTest, RotationAnglesRefuseOutOfRangeEntries) {
    Krx3x3Matrix m;
    // A13 holds -sin(q), so a value beyond 1 has no angle. Even an excess of 1e-7 is refused
    // rather than clamped, and the three outputs keep their values.
    m.A13 = 1.0000001;
    double p = 5, q = 6, r = 7;
    EXPECT_FALSE(m.GetRotationAngles(p, q, r));
    EXPECT_EQ(p, 5);
    EXPECT_EQ(q, 6);
    EXPECT_EQ(r, 7);
    m.A13 = std::nan("");
    EXPECT_FALSE(m.GetRotationAngles(p, q, r));
    EXPECT_EQ(q, 6);
    // With A11 exactly 0 the third angle is π/2 whatever the sign of A12.
    Krx3x3Matrix z(0, -1, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_TRUE(z.GetRotationAngles(p, q, r));
    EXPECT_DOUBLE_EQ(r, M_PI / 2);
}

TEST(Krx3x3MatrixTest, DumpRoundTripAndDamagedBlocks) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("matrix.txt");
    const Krx3x3Matrix m = Rotation(0.3, -0.7, 1.1) * 1234.5;
    {
        // The enclosing block drops the writer's reference before the file is read back below.
        auto file = HevKrMakeRef<HevKrFile>(path.string().c_str(), false, false, false);
        m.WriteDump(HevKrRefPtr<HevKrFile>(file));
        // A line after the dump shows later that ReadDump stops right behind its end marker and
        // leaves the file ready for the next reader.
        file->WriteLine(std::string_view("tail"));
    }
    const std::string text = OrvaneTesting::ReadFileBytes(path);
    EXPECT_EQ(text.substr(0, 19), "Krx3x3Matrix\nA11 = ");
    EXPECT_NE(text.find("\nEnd Of Krx3x3Matrix\ntail\n"), std::string::npos);
    {
        HevKrRefPtr<HevKrFile> file = HevKrMakeRef<HevKrFile>(path.string().c_str(), true, false, false);
        // Starts from all zeros, so that entries which were never read cannot pass for correct
        // ones.
        Krx3x3Matrix back(0, 0, 0);
        back.ReadDump(file);
        // The tolerance is about 1.2e-8; twelve digits of a number near 1234 leave eight decimals,
        // an error of at most 5e-9.
        ExpectNearMatrix(back, m, 1e-11 * 1234.5);  // twelve significant digits
        HevKrString line;
        file->ReadLine(line);
        EXPECT_EQ(line.ToStdString(), "tail");
    }

    // A first line that differs in one character: skipped after one line.
    HevKrRefPtr<HevKrFile> wrong(HevKrMakeRef<HevKrFileReadBuffer>(std::string(
        "Krx3x3matrix\nA11 = 5, A12 = 5, A13 = 5\nA21 = 5, A22 = 5, A23 = 5\nA31 = 5, A32 = 5, A33 = 5\n")));
    Krx3x3Matrix kept(kGeneral);
    // The header comparison is case-sensitive. On a mismatch the matrix stays as it was and only
    // the header line is used up, so the next read returns the A11 row.
    kept.ReadDump(wrong);
    EXPECT_TRUE(SameEntries(kept, kGeneral));
    HevKrString line;
    wrong->ReadLine(line);
    EXPECT_EQ(line.ToStdString(), "A11 = 5, A12 = 5, A13 = 5");

    // A damaged row keeps the entries the scan did not reach.
    HevKrRefPtr<HevKrFile> damaged(HevKrMakeRef<HevKrFileReadBuffer>(std::string(
        "Krx3x3Matrix\nA11 = 5, A12 = x\nA21 = 6, A22 = 6, A23 = 6\nA31 = 7, A32 = 7, A33 = 7\nEnd Of Krx3x3Matrix\n")));
    // Starts as the identity: A11 becomes 5, the scan stops at x, and A12 and A13 keep their 0.
    // The later rows are still read.
    Krx3x3Matrix partial;
    partial.ReadDump(damaged);
    EXPECT_TRUE(SameEntries(partial, Krx3x3Matrix(5, 0, 0, 6, 6, 6, 7, 7, 7)));
}

TEST(Krx3x3MatrixTest, DumpAndPrintIgnoreProcessLocale) {
    // With a decimal comma, 1.5 would be written as 1,5 and clash with the commas that separate
    // the entries.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    auto buffer = HevKrMakeRef<HevKrFileReadBuffer>(std::string());
    Krx3x3Matrix(1.5, -0.25, 2).WriteDump(HevKrRefPtr<HevKrFile>(buffer));
    const std::string text = buffer->GetContent();
    EXPECT_NE(text.find("A11 =            1.5, A12 =              0, A13 =              0"), std::string::npos)
        << text;
    // The first character is dropped so that the header opens the text, since ReadDump compares
    // the whole first line.
    HevKrRefPtr<HevKrFile> in(HevKrMakeRef<HevKrFileReadBuffer>(text.substr(1) + "\n"));
    Krx3x3Matrix back(0, 0, 0);
    back.ReadDump(in);
    // Equality can be exact because 1.5, -0.25 and 2 have short decimal forms and exact binary
    // ones.
    EXPECT_TRUE(SameEntries(back, Krx3x3Matrix(1.5, -0.25, 2)));

    testing::internal::CaptureStdout();
    Krx3x3Matrix(1.5, -0.25, 2).Print("M");
    // Each row begins with a line break and none follows the last row. The label stands behind the
    // first row only, and every number fills fourteen characters with six decimals.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n      1.500000      0.000000      0.000000  M"
              "\n      0.000000     -0.250000      0.000000"
              "\n      0.000000      0.000000      2.000000");
}
