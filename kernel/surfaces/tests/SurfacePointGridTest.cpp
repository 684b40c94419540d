// Points on a grid of parameters: bit for bit what the point evaluation gives
// at each, on surfaces of every kind the kernel stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

namespace point_grid_test {

// Compares the grid evaluation of a surface with its single-point evaluation, byte by byte.
// Cases() combines fixed shapes with random nets over knot vectors of different order,
// multiplicity and periodicity, and Parameters() picks values at, beside and between the knots as
// well as outside the domain. The main test evaluates the whole grid in one call, then repeats
// each parameter pair alone and compares the coordinates. A second test covers grids one point
// wide and empty requests.
struct Case {
    std::string name;
    KrxNurbsDiPar surface;
};

// A random net for the knot vectors: three values (non-rational) or four
// with weights in [0.3, 2] (rational, stored weighted).
KrxNurbsDiPar RandomOn(const KrxKnotVector& ku, const KrxKnotVector& kv, bool rational, std::mt19937& rng) {
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0), weight(0.3, 2.0);
    std::vector<double> net;
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            // The weight is drawn before the coordinates and multiplied into them, as the rational
            // net stores weighted points. With w = 0.5, a drawn 2.0 and i = 1, j = 0 the stored
            // value is 0.5 * 2.7 = 1.35.
            const double w = rational ? weight(rng) : 1.0;
            for (int c = 0; c < 3; ++c) net.push_back(w * (coordinate(rng) + 0.7 * i - 0.4 * j));
            if (rational) net.push_back(w);
        }
    }
    return KrxNurbsDiPar(net, ku, kv, rational ? 4 : 3, rational);
}

// The count comes from the distinct knots alone, so multiplicities needs an entry for each of
// them. Order 4 with multiplicities 4, 1, 2, 3, 4 has 14 knots in total and thus 14 - 4 = 10
// control points.
KrxKnotVector Knots(int order, std::vector<double> knots, std::vector<int> multiplicities) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
}

std::vector<Case> Cases() {
    // The fixed seed repeats the same nets on each run. One generator feeds the random cases in
    // turn, so inserting a case changes the nets of those after it.
    std::mt19937 rng(5);
    std::vector<Case> out;
    const double c[3] = {1.0, -2.0, 0.5};
    out.push_back({"sphere octant", SurfaceShapes::SphereOctant(2.0, c)});
    out.push_back({"cylinder quarter", SurfaceShapes::CylinderQuarter(1.5, 4.0, c)});
    out.push_back({"wavy bicubic", SurfaceShapes::WavyBicubic()});
    out.push_back({"uneven rational", SurfaceShapes::UnevenRational()});
    out.push_back({"flat patch", SurfaceShapes::FlatPatch()});
    // Inner knots of every multiplicity up to the order (a break in the net).
    const KrxKnotVector multiple = Knots(4, {0.0, 0.25, 0.5, 0.8, 1.0}, {4, 1, 2, 3, 4});
    const KrxKnotVector broken = Knots(3, {-1.0, 0.5, 2.0, 3.5}, {3, 3, 2, 3});
    const KrxKnotVector linear = Knots(2, {0.0, 0.3, 0.9, 1.0}, {2, 1, 1, 2});
    const KrxKnotVector high = Knots(6, {0.0, 0.5, 1.0}, {6, 2, 6});
    const KrxKnotVector beyond = Knots(7, {0.0, 1.0}, {7, 7});  // no fixed kernel
    // First multiplicity below the order: periodic.
    const KrxKnotVector periodic = Knots(4, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, {1, 1, 1, 1, 1, 1});
    const KrxKnotVector periodicQuadratic = Knots(3, {0.0, 0.5, 1.5, 2.0}, {2, 1, 1, 2});
    const KrxKnotVector* vectors[] = {&multiple, &broken, &linear, &high, &beyond, &periodic, &periodicQuadratic};
    // Parallel to vectors: both lists must keep the same order and length, or the traces name the
    // wrong case.
    const char* names[] = {"multiple", "broken", "linear", "high", "beyond", "periodic", "periodic quadratic"};
    for (int a = 0; a < 7; ++a) {
        // Taking every second vector for v gives 7 * 4 * 2 = 56 random surfaces, and the mixed
        // pairs put different orders in the two directions.
        for (int b = 0; b < 7; b += 2) {
            for (bool rational : {false, true}) {
                out.push_back({std::string(names[a]) + " x " + names[b] + (rational ? " rational" : ""),
                               RandomOn(*vectors[a], *vectors[b], rational, rng)});
            }
        }
    }
    return out;
}

// Parameters of one direction: both ends, every distinct knot and a point
// just off each, random inner ones in no order, and two outside the domain.
std::vector<double> Parameters(const KrxKnotVector& k, std::mt19937& rng) {
    const double a = k.GetFirstKnot(), b = k.GetLastKnot();
    // The last knot comes first, so the list is unsorted from the start and a grid evaluation
    // cannot rely on ascending parameters.
    std::vector<double> t = {b, a, 0.5 * (a + b)};
    for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
        const double knot = k.GetKnot(i);
        t.push_back(knot);
        // Close enough to count as the knot under a tolerance, yet a different double: for a knot
        // at 0.5 on [0, 1] it is several hundred representable steps away. At the end knots one of
        // the two neighbours falls just outside the domain.
        t.push_back(knot + 1e-13 * (b - a));
        t.push_back(knot - 1e-13 * (b - a));
    }
    std::uniform_real_distribution<double> inner(a, b);
    for (int i = 0; i < 12; ++i) t.push_back(inner(rng));
    for (int i = 0; i <= 8; ++i) t.push_back(a + (b - a) * i / 8);
    // On [0, 1] these are -0.1 and 1.05, clearly outside, where both evaluations must still agree.
    t.push_back(a - 0.1 * (b - a));
    t.push_back(b + 0.05 * (b - a));
    return t;
}

}  // namespace point_grid_test


TEST(SurfacePointGrid, EveryPointIsThePointEvaluationBitForBit) {
    std::mt19937 rng(17);
    for (const point_grid_test::Case& k : point_grid_test::Cases()) {
        SCOPED_TRACE(k.name);
        const KrxNurbsDiPar& s = k.surface;
        const std::vector<double> u = point_grid_test::Parameters(s.GetKnotVectorU(), rng);
        const std::vector<double> v = point_grid_test::Parameters(s.GetKnotVectorV(), rng);
        std::vector<Krx3DPoint> grid(u.size() * v.size());
        // The grid is stored with v running fastest: the point for u[i], v[j] sits at i * v.size()
        // + j.
        s.EvaluatePointGridTo(u.data(), static_cast<int>(u.size()), v.data(), static_cast<int>(v.size()), grid.data());
        int differing = 0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            for (std::size_t j = 0; j < v.size(); ++j) {
                const double uv[2] = {u[i], v[j]};
                Krx3DPoint alone;
                s.EvaluatePointTo(uv, alone);
                // Comparing bytes is stricter than ==, since it also tells 0.0 from -0.0. The
                // failure is not fatal, so further differing points of the same surface are
                // reported too.
                if (std::memcmp(alone.GetData(), grid[i * v.size() + j].GetData(), 3 * sizeof(double)) != 0) {
                    ++differing;
                    ADD_FAILURE() << "at (" << u[i] << ", " << v[j] << ")";
                }
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// A single row or column, and nothing asked: no point written.
TEST(SurfacePointGrid, ThinAndEmptyGrids) {
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    const double u[3] = {0.0, 0.4, 1.0};
    const double v[1] = {0.3};
    Krx3DPoint row[3];
    s.EvaluatePointGridTo(u, 3, v, 1, row);
    Krx3DPoint column[3];
    // The arrays swap roles: one u value with three v values. This gives one run along each
    // direction from the same numbers.
    s.EvaluatePointGridTo(v, 1, u, 3, column);
    for (int i = 0; i < 3; ++i) {
        Krx3DPoint a, b;
        const double at[2] = {u[i], v[0]};
        const double transposed[2] = {v[0], u[i]};
        s.EvaluatePointTo(at, a);
        s.EvaluatePointTo(transposed, b);
        EXPECT_EQ(std::memcmp(a.GetData(), row[i].GetData(), 3 * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(b.GetData(), column[i].GetData(), 3 * sizeof(double)), 0);
    }
    // Distinct coordinates reveal a write. A count of zero and a null parameter array with a
    // positive count must both leave the point alone.
    Krx3DPoint untouched(7.0, 8.0, 9.0);
    s.EvaluatePointGridTo(u, 0, v, 1, &untouched);
    s.EvaluatePointGridTo(nullptr, 3, v, 1, &untouched);
    EXPECT_EQ(untouched.GetData()[0], 7.0);
    EXPECT_EQ(untouched.GetData()[2], 9.0);
}
