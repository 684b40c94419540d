// The end cross-section solve keeps its iterates inside the supports'
// (extended) domains: on the cup (the floor and the inside of a half wall
// of radius 10) with a ball close to the wall's radius, solves on every
// boundary of both supports, started all over their domains, never
// evaluate the surfaces outside their domain boxes and never throw; the
// solutions on the supports are the closed form's.
#include "kernel/fillets/KrxRadiusOrChordEdgeFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/fillets/tests/FilletCupSupports.h"

namespace {

// The edge function, recording how far outside the domain boxes any
// evaluated iterate lies.
class BoundEdge : public KrxRadiusOrChordEdgeFunc {
public:
    explicit BoundEdge(const double* box1, const double* box2) : KrxRadiusOrChordEdgeFunc(3) {
        std::copy(box1, box1 + 4, m_box1);
        std::copy(box2, box2 + 4, m_box2);
    }
    void Evaluate(const double* x, double* f) override {
        Record(x);
        KrxRadiusOrChordEdgeFunc::Evaluate(x, f);
    }
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override {
        Record(x);
        KrxRadiusOrChordEdgeFunc::ComputeJacobian(x, j);
    }
    using KrxRadiusOrChordEdgeFunc::ComputeJacobian;
    double outside = 0.0;

private:
    void Record(const double* x) {
        double uv[4];
        FullParameters(x, uv);
        const double* boxes[2] = {m_box1, m_box2};
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 2; ++k) {
                const double v = uv[2 * s + k], lo = boxes[s][2 * k], hi = boxes[s][2 * k + 1];
                outside = std::max({outside, lo - v, v - hi});
            }
        }
    }
    double m_box1[4], m_box2[4];
};

}  // namespace

TEST(KrxRadiusOrChordEdgeFuncBound, SolvesFromEveryStartStayInsideTheDomains) {
    const double R = 10.0, h = 30.0, half = 15.0;
    HevKrRefPtr<KrxNurbsDiPar> floor = fillet_cup::Floor(half);
    HevKrRefPtr<KrxNurbsDiPar> wall = fillet_cup::Wall(R, h, false);
    double b1[8], b2[8];
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*floor, b1, b1 + 1, b1 + 2, b1 + 3, b1 + 4, b1 + 5, b1 + 6, b1 + 7, 1.0);
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*wall, b2, b2 + 1, b2 + 2, b2 + 3, b2 + 4, b2 + 5, b2 + 6, b2 + 7, 1.0);
    for (double r : {7.5, 8.0, 9.5}) {
        int converged = 0;
        // Each of the eight boundaries (u low, u high, v low, v high of the
        // floor, then of the wall), the free unknowns started on a grid over
        // the real domains.
        for (int boundary = 0; boundary < 8; ++boundary) {
            const bool onFloor = boundary < 4;
            const double* b = onFloor ? b1 : b2;
            const bool fixedU = boundary % 4 < 2;
            for (int i = 0; i <= 6; ++i) {
                for (int j = 0; j <= 6; ++j) {
                    for (int k = 0; k <= 6; ++k) {
                        BoundEdge edge(b1 + 4, b2 + 4);
                        edge.SetFirstSurface(floor.Get(), fillet_cup::FloorSign(*floor, half) > 0);
                        edge.SetSecondSurface(wall.Get(), fillet_cup::WallSign(*wall, h, false, true) > 0);
                        edge.SetFirstDomain(b1[4], b1[5], b1[6], b1[7]);
                        edge.SetSecondDomain(b2[4], b2[5], b2[6], b2[7]);
                        edge.SetRadius(r);
                        const double value = b[boundary % 4];
                        const double low = fixedU ? b[2] : b[0], high = fixedU ? b[3] : b[1];
                        if (onFloor) {
                            edge.SetFirstSurfaceEdge(fixedU, value, low, high);
                        } else {
                            edge.SetSecondSurfaceEdge(fixedU, value, low, high);
                        }
                        // Unknowns: the edge's free parameter, then the
                        // other surface's (u, v) (or those first).
                        const double* o = onFloor ? b2 : b1;
                        const double a = low + (high - low) * i / 6.0;
                        const double ou = o[0] + (o[1] - o[0]) * j / 6.0, ov = o[2] + (o[3] - o[2]) * k / 6.0;
                        double x[3] = {a, ou, ov};
                        if (!onFloor) {
                            x[0] = ou, x[1] = ov, x[2] = a;
                        }
                        edge.iterationCounter = 0;
                        int code = -1;
                        EXPECT_NO_THROW(code = edge.Solve(x)) << r << " " << boundary;
                        EXPECT_LE(edge.outside, 1e-12) << r << " " << boundary;
                        if (code != 1) continue;
                        double uv[4], c1[3], c2[3];
                        edge.FullParameters(x, uv);
                        floor->EvaluateRaw(uv, true, true, c1);
                        wall->EvaluateRaw(uv + 2, true, true, c2);
                        // Inside the real domains, the contacts are the
                        // closed form's: on the floor at R - r from the
                        // axis, on the wall at height r.
                        if (uv[0] < b1[0] || uv[0] > b1[1] || uv[1] < b1[2] || uv[1] > b1[3] || uv[2] < b2[0] ||
                            uv[2] > b2[1] || uv[3] < b2[2] || uv[3] > b2[3]) {
                            continue;
                        }
                        ++converged;
                        EXPECT_NEAR(std::hypot(c1[0], c1[1]), R - r, 1e-6) << r << " " << boundary;
                        EXPECT_NEAR(c2[2], r, 1e-6) << r << " " << boundary;
                    }
                }
            }
        }
        EXPECT_GT(converged, 0) << r;
    }
}
