// The EDF writer against files written by hand from the format (golden/),
// byte for byte, under the "C" locale and under a comma-decimal locale; the
// real's text against the printf text it is defined by; large values in
// their exponent form read back.
#include "testing/OrvaneTesting.h"
#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"

#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path GoldenDir() { return std::filesystem::path(__FILE__).parent_path() / "golden"; }

std::string ReadGolden(const char* name) {
    std::ifstream in(GoldenDir() / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const double kW = std::sqrt(0.5);

HevKrRefPtr<KrxNurbsMonoForm> Curve(int order, std::vector<double> knots, std::vector<int> mults,
                                    const std::vector<double>& values, int d) {
    const int k = static_cast<int>(knots.size());
    KrxKnotVector kv(order, k, std::move(knots), std::move(mults), KrxKnotVector::kDefaultSpacing);
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, d, 1, d == 4);
}

// points[u + nU * v] with d values each, set into the kernel's net.
HevKrRefPtr<KrxNurbsDiPar> Surface(const KrxKnotVector& ku, const KrxKnotVector& kv, int nU, int nV,
                                   const std::vector<double>& points, int d) {
    HevKrRefPtr<KrxNurbsDiPar> s = HevKrMakeRef<KrxNurbsDiPar>(ku, kv, d, d == 4);
    for (int v = 0; v < nV; ++v) {
        for (int u = 0; u < nU; ++u) {
            s->SetControlPointRaw(u, v, points.data() + (u + nU * v) * d);
        }
    }
    return s;
}

HevKrEDFSurface Bicubic() {
    std::vector<double> p;
    for (int v = 0; v < 4; ++v) {
        for (int u = 0; u < 4; ++u) {
            const bool inner = u >= 1 && u <= 2 && v >= 1 && v <= 2;
            p.insert(p.end(), {double(u), double(v), inner ? 1.0 : 0.0});
        }
    }
    const KrxKnotVector k(4, 0.0, 1.0, KrxKnotVector::kDefaultSpacing);
    return HevKrEDFSurface(Surface(k, k, 4, 4, p, 3), kEdfSurfaceBezier);
}

HevKrEDFSurface Bilinear() {
    const KrxKnotVector ku(2, 0.0, 2.0, KrxKnotVector::kDefaultSpacing);
    const KrxKnotVector kv(2, 0.0, 1.0, KrxKnotVector::kDefaultSpacing);
    return HevKrEDFSurface(Surface(ku, kv, 2, 2, {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0.25}, 3), kEdfSurfaceNurbs);
}

// A quarter of a cylinder: a rational quadratic arc in U, straight in V.
HevKrEDFSurface Cylinder() {
    const KrxKnotVector ku(3, 0.0, 1.0, KrxKnotVector::kDefaultSpacing);
    const KrxKnotVector kv(2, 0.0, 1.0, KrxKnotVector::kDefaultSpacing);
    const std::vector<double> p = {1, 0, 0, 1, kW, kW, 0, kW, 0, 1, 0, 1,
                                   1, 0, 2, 1, kW, kW, 2 * kW, kW, 0, 1, 2, 1};
    return HevKrEDFSurface(Surface(ku, kv, 3, 2, p, 4), kEdfSurfaceRational);
}

HevKrEDFCurve Order4Curve() {
    return HevKrEDFCurve(Curve(4, {0, 1, 2}, {4, 1, 4}, {0, 0, 0, 1, 2, 0, 2, -1, 0.5, 3, 0, 1, 4, 1, -2}, 3),
                         kEdfCurveNurbs);
}

HevKrEDFCurve Parabola() {
    return HevKrEDFCurve(Curve(3, {0, 1}, {3, 3}, {0, 0, 0, 1, 1, 0, 2, 0, 0}, 3), kEdfCurveBezier);
}

HevKrEDFCurve Arc() {
    return HevKrEDFCurve(Curve(3, {0, 1}, {3, 3}, {1, 0, 0, 1, kW, kW, 0, kW, 0, 1, 0, 1}, 4), kEdfCurveRational);
}

HevKrEDFMesh TwoTriangles() {
    return HevKrEDFMesh(2, {3, 1, 2, 3, 3, 1, 3, 4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
}

HevKrEDFContent Content(const char* which) {
    HevKrEDFContent c;
    const std::string w(which);
    if (w == "point.edf" || w == "all-kinds.edf") {
        c.points.emplace_back(Krx3DPoint(1.5, -0.25, 1234.5));
    }
    if (w == "curve-order4.edf") {
        c.curves.push_back(Order4Curve());
    }
    if (w == "mesh-two-triangles.edf" || w == "all-kinds.edf") {
        c.meshes.push_back(TwoTriangles());
    }
    if (w == "surface-bicubic.edf") {
        c.surfaces.push_back(Bicubic());
    }
    if (w == "surface-rational.edf") {
        c.surfaces.push_back(Cylinder());
    }
    if (w == "all-kinds.edf") {
        // Added out of order: the writer puts surfaces, curves, points, meshes.
        c.curves.push_back(Parabola());
        c.surfaces.push_back(Bicubic());
        c.curves.push_back(Order4Curve());
        c.surfaces.push_back(Bilinear());
        c.curves.push_back(Arc());
        c.surfaces.push_back(Cylinder());
    }
    return c;
}

std::string ListsText(const char* which) {
    std::string out;
    const std::string w(which);
    if (w == "lists-ns.txt") {
        AppendEdfIntList(out, "NS", 5, {1, 2, 3, 4, 5});
        AppendEdfIntList(out, "NS", 5, {1, 2, 3, 4, 5, 6});
    } else if (w == "lists-ni.txt") {
        std::vector<int> v;
        for (int i = 1; i <= 20; ++i) {
            v.push_back(i);
        }
        AppendEdfIntList(out, "NI", 20, v);
        v.push_back(21);
        AppendEdfIntList(out, "NI", 20, v);
        AppendEdfIntList(out, "NI", 20, {});
    } else {
        AppendEdfRealList(out, "NR", 9,
                          {3.14159265358979, 1.5, -0.25, 1234.5, 1e12, -1e11, 123456789012345.0, -99999999999.0, 1e-7});
        AppendEdfRealList(out, "NR", 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        AppendEdfRealList(out, "NR", 9, {});
    }
    return out;
}

// Runs the check under the process-wide locale named (also the C++ global
// locale, as Qt would set it); fails when the locale is missing, since the
// install script generates it.
class EdfLocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* name = GetParam();
        if (name[0] != '\0') {
            ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << "locale " << name << " is not installed";
            std::locale::global(std::locale(name));
            char text[16];
            std::snprintf(text, sizeof text, "%.1f", 1.5);
            ASSERT_STREQ(text, "1,5") << "the locale does not write a decimal comma";
        }
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
};

TEST_P(EdfLocaleTest, WriterEqualsEveryHandWrittenFile) {
    for (const char* name : {"point.edf", "curve-order4.edf", "mesh-two-triangles.edf", "surface-bicubic.edf",
                             "surface-rational.edf", "all-kinds.edf"}) {
        SCOPED_TRACE(name);
        const std::string golden = ReadGolden(name);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(Content(name).ToText(), golden);
        // And through the file.
        const OrvaneTesting::TempDir temp;
        const std::filesystem::path path = temp.File(std::string("edf-writer-") + name);
        ASSERT_TRUE(Content(name).WriteFile(HevKrWString(path.u16string().c_str())));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), golden);
        std::filesystem::remove(path);
    }
    for (const char* name : {"lists-ns.txt", "lists-ni.txt", "lists-nr.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ListsText(name), ReadGolden(name));
    }
}

TEST_P(EdfLocaleTest, GoldensReadBackToTheirEntities) {
    HevKrEDFContent read;
    ASSERT_TRUE(ParseEdfText(ReadGolden("all-kinds.edf"), read));
    ASSERT_EQ(read.surfaces.size(), 3u);
    ASSERT_EQ(read.curves.size(), 3u);
    ASSERT_EQ(read.points.size(), 1u);
    ASSERT_EQ(read.meshes.size(), 1u);
    EXPECT_EQ(read.points[0].GetNR(), (std::vector<double>{1.5, -0.25, 1234.5}));
    EXPECT_EQ(read.meshes[0].GetNI(), TwoTriangles().GetNI());
    EXPECT_EQ(read.curves[1].GetNI(), (std::vector<int>{4, 1, 3, 5, 4, 1, 4}));
    // The weight comes back cut to its written digits.
    EXPECT_EQ(read.surfaces[2].GetNR()[12], 0.7071067811);
    EXPECT_EQ(read.ToText(), ReadGolden("all-kinds.edf"));
}

INSTANTIATE_TEST_SUITE_P(Locales, EdfLocaleTest, ::testing::Values("", "de_DE.UTF-8"));

// The text of a real is "%.12f" cut to 12 characters wherever that keeps the
// value's integer digits; checked against the printf text on values of every
// magnitude that fits.
TEST(EdfRealText, IsThePrintfTextCut) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-16, 10);
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const std::string printed = HevKrFormatC("%.12f", v).substr(0, 12);
        ASSERT_EQ(FormatEdfReal(v), printed) << v;
    }
    EXPECT_EQ(FormatEdfReal(3.14159265358979), "3.1415926535");
    EXPECT_EQ(FormatEdfReal(-0.0), "-0.000000000");
    EXPECT_EQ(FormatEdfReal(99999999999.5), "99999999999.");
    EXPECT_EQ(FormatEdfReal(999999999999.0), "999999999999");
    EXPECT_EQ(FormatEdfReal(-99999999999.0), "-99999999999");
}

// A value read from a 12-character text is written as that text again, so
// that reading and writing a file keeps its bytes (the plain cut would drop
// a unit from 10000000.098, stored just below it). Random texts of every
// split between integer digits and decimals, both signs.
TEST(EdfRealText, AValueReadFromItsTextIsWrittenAsThatText) {
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> digit(0, 9);
    int changed = 0;
    for (int i = 0; i < 50000; ++i) {
        const bool negative = i % 2 == 1;
        const int width = negative ? 11 : 12;
        const int integerDigits = 1 + i % (width - 1);
        std::string text = negative ? "-" : "";
        for (int d = 0; d < integerDigits; ++d) {
            text += static_cast<char>('0' + (d == 0 && integerDigits > 1 ? 1 + digit(random) % 9 : digit(random)));
        }
        text += '.';
        while (static_cast<int>(text.size()) < 12) {
            text += static_cast<char>('0' + digit(random));
        }
        double value = 0.0;
        ASSERT_TRUE(HevKrEDFParseReal(text.data(), text.data() + text.size(), value)) << text;
        ASSERT_EQ(FormatEdfReal(value), text);
        changed += HevKrFormatC("%.12f", value).substr(0, 12) != text ? 1 : 0;
    }
    // The plain cut would have changed a good share of them.
    EXPECT_GT(changed, 1000);
}

// Values whose integer digits do not fit are written in an exponent form of
// at most 12 characters that reads back close to the value (a plain cut
// would give a number orders of magnitude off).
TEST(EdfRealText, LargeValuesTakeAnExponentFormThatReadsBack) {
    const double values[] = {1e12,    -1e11,   1000000000000.5, -100000000000.5, 1.7976931348623157e308,
                             -1e308,  1.5e300, 123456789012345.0, 9.99999999e15,   -98765432109876.0};
    for (double v : values) {
        const std::string text = FormatEdfReal(v);
        SCOPED_TRACE(text);
        EXPECT_LE(text.size(), 12u);
        EXPECT_NE(text.find('e'), std::string::npos);
        std::vector<double> back;
        const std::string list = "NR=1 " + text;
        ASSERT_TRUE(ParseEdfNrList(list.data(), list.data() + list.size(), back));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_NEAR(back[0] / v, 1.0, 1e-5);
    }
}

} // namespace
