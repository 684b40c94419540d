// The surface fitting of a pass of the blend approximation: one surface per
// segment through its cross sections, in up to six attempts whose options
// change by a fixed schedule; every candidate's control net is judged, the
// accepted surface is smoothed along the blend and judged again.
#include "operators/blend/HevKrBlendApproxPass.h"

#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNurbsDiParChecker.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendSegment.h"

namespace {

// Distance of a point from the line through a and b (from a when they
// coincide).
double FittingLineDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector axis = b - a;
    const Krx3DVector w = p - a;
    const double length = axis.Length();
    if (!(length > 1e-12)) {
        return w.Length();
    }
    return w.Cross(axis).Length() / length;
}

// Whether the inner sections' first and last control points lie within the
// tolerance of the lines through those of the first and the last section.
bool FittingSectionsAreLinear(const HevKrBlendSectionArrays& a, int first, int end, double tolerance) {
    const int last = end - 1;
    const int forms = a.formsCount;
    const Krx3DPoint a0 = a.SectionPoint(first, 0);
    const Krx3DPoint b0 = a.SectionPoint(last, 0);
    const Krx3DPoint a1 = a.SectionPoint(first, forms - 1);
    const Krx3DPoint b1 = a.SectionPoint(last, forms - 1);
    for (int s = first + 1; s < last; ++s) {
        if (FittingLineDistance(a.SectionPoint(s, 0), a0, b0) > tolerance ||
            FittingLineDistance(a.SectionPoint(s, forms - 1), a1, b1) > tolerance) {
            return false;
        }
    }
    return true;
}


// Solves (A A^T + damping) y = d by Gaussian elimination with partial
// pivoting (A is rows x columns, row-major) and returns the least change
// x = A^T y; false when the system is singular.
bool FittingLeastChange(const std::vector<double>& A, int rows, int columns, const std::vector<double>& d,
                        std::vector<double>& x) {
    std::vector<double> M(static_cast<std::size_t>(rows) * rows, 0.0);
    double trace = 0.0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < rows; ++c) {
            double sum = 0.0;
            for (int k = 0; k < columns; ++k) {
                sum += A[static_cast<std::size_t>(r) * columns + k] * A[static_cast<std::size_t>(c) * columns + k];
            }
            M[static_cast<std::size_t>(r) * rows + c] = sum;
        }
        trace += M[static_cast<std::size_t>(r) * rows + r];
    }
    if (!(trace > 0.0)) {
        return false;
    }
    for (int r = 0; r < rows; ++r) {
        M[static_cast<std::size_t>(r) * rows + r] += 1e-12 * trace / rows;
    }
    std::vector<double> y(d);
    for (int k = 0; k < rows; ++k) {
        int pivot = k;
        for (int r = k + 1; r < rows; ++r) {
            if (std::abs(M[static_cast<std::size_t>(r) * rows + k]) >
                std::abs(M[static_cast<std::size_t>(pivot) * rows + k])) {
                pivot = r;
            }
        }
        if (!(std::abs(M[static_cast<std::size_t>(pivot) * rows + k]) > 1e-300)) {
            return false;
        }
        if (pivot != k) {
            for (int c = 0; c < rows; ++c) {
                std::swap(M[static_cast<std::size_t>(k) * rows + c], M[static_cast<std::size_t>(pivot) * rows + c]);
            }
            std::swap(y[static_cast<std::size_t>(k)], y[static_cast<std::size_t>(pivot)]);
        }
        const double diagonal = M[static_cast<std::size_t>(k) * rows + k];
        for (int r = k + 1; r < rows; ++r) {
            const double f = M[static_cast<std::size_t>(r) * rows + k] / diagonal;
            if (f == 0.0) {
                continue;
            }
            for (int c = k; c < rows; ++c) {
                M[static_cast<std::size_t>(r) * rows + c] -= f * M[static_cast<std::size_t>(k) * rows + c];
            }
            y[static_cast<std::size_t>(r)] -= f * y[static_cast<std::size_t>(k)];
        }
    }
    for (int k = rows - 1; k >= 0; --k) {
        double sum = y[static_cast<std::size_t>(k)];
        for (int c = k + 1; c < rows; ++c) {
            sum -= M[static_cast<std::size_t>(k) * rows + c] * y[static_cast<std::size_t>(c)];
        }
        y[static_cast<std::size_t>(k)] = sum / M[static_cast<std::size_t>(k) * rows + k];
    }
    x.assign(static_cast<std::size_t>(columns), 0.0);
    for (int k = 0; k < columns; ++k) {
        double sum = 0.0;
        for (int r = 0; r < rows; ++r) {
            sum += A[static_cast<std::size_t>(r) * columns + k] * y[static_cast<std::size_t>(r)];
        }
        x[static_cast<std::size_t>(k)] = sum;
    }
    for (const double v : x) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The components (a, b) of the direction d = a tu + b tv in the tangent
// plane of tu and tv (least squares for d off the plane); false when tu and
// tv are parallel.
bool FittingTangentComponents(const Krx3DVector& tu, const Krx3DVector& tv, const Krx3DVector& d, double& a,
                              double& b) {
    const double e = tu.Dot(tu), f = tu.Dot(tv), g = tv.Dot(tv);
    const double det = e * g - f * f;
    if (!(std::abs(det) > 1e-300)) {
        return false;
    }
    const double du = d.Dot(tu), dv = d.Dot(tv);
    a = (du * g - dv * f) / det;
    b = (dv * e - du * f) / det;
    return true;
}

// The fitting holds the boundary rows of the surface and the normals along
// them, not the third row that carries the curvature across the rail: a fit
// within the position tolerance can leave the curvature across a side with
// second-order contact a tenth off the support's. For such a side with a
// support, the surface's normal curvature across the rail (perpendicular to
// it in the support's tangent plane) is compared with the support's in the
// same direction at every section and halfway between two sections. Where
// it is off by more than a hundredth of the largest of those curvatures,
// the surface gets knots along the blend, placed as for an interpolation
// through these stations, and the third row of the side moves by the least
// amount (along the surface normal) that gives every station the support's
// curvature; with third-order contact the fourth row moves with it so that
// the third derivative across stays as it was. The boundary row and the
// second row, and with them the position and the normals along the rail,
// are not touched. A surface whose V direction is not a single Bezier span
// of the sections' control points is left alone.
void FittingHoldEndCurvatures(KrxNurbsDiPar& surface, const HevKrBlendSectionArrays& a, int first, int end,
                              const int continuity[2], KrxNurbsDiPar* const supports[2]) {
    const int forms = a.formsCount;
    const int degree = forms - 1;
    const int n = end - first;
    if (surface.IsRational() || surface.GetNumberOfControlPointsV() != forms ||
        surface.GetKnotVectorV().GetNumberOfSpans() != 1 || degree < 2 || n < 1 ||
        a.normals.size() < static_cast<std::size_t>(end) * 6) {
        return;
    }
    // The rows each side moves must not be the other side's.
    const int depth1 = continuity[0] >= 3 ? 3 : 2;
    const int depth2 = continuity[1] >= 3 ? 3 : 2;
    bool hold[2] = {continuity[0] >= 2, continuity[1] >= 2};
    const int reach1 = hold[0] ? depth1 : 1;
    const int reach2 = hold[1] ? depth2 : 1;
    if (reach1 >= degree - reach2) {
        return;
    }
    auto normalOf = [&](int s, int side) {
        const double* v = a.normals.data() + static_cast<std::size_t>(s) * 6 + 3 * side;
        return Krx3DVector(v[0], v[1], v[2]).GetNormalized();
    };
    auto rowIndex = [&](int side, int k) { return side == 0 ? k : degree - k; };
    const int order = surface.GetKnotVectorU().GetOrder();
    double v0 = 0.0, v1 = 1.0, uStart = 0.0, uEnd = 0.0;
    surface.GetDomain(uStart, uEnd, v0, v1);
    const double vScale = degree * (degree - 1.0) / ((v1 - v0) * (v1 - v0));
    // The stations, per side; the condition is on the second derivative
    // across, Svv . n, the only part of the curvature the third row moves.
    struct Condition {
        double u;
        double target;  // wanted Svv . n
        Krx3DVector normal;
    };
    std::vector<Condition> conditions[2];
    double largest = 0.0;
    for (int side = 0; side < 2; ++side) {
        if (!hold[side]) {
            continue;
        }
        KrxNurbsDiPar* support = supports[side];
        double foot[2] = {0.0, 0.0};
        bool haveFoot = false;
        auto add = [&](double u, const Krx3DVector& sectionNormal) {
            double uv[2] = {u, side == 0 ? v0 : v1};
            Krx3DPoint S;
            surface.EvaluatePointTo(uv, S);
            Krx3DVector su, sv, suu, suv, svv;
            surface.EvaluateFirstTo(uv, su, sv);
            surface.EvaluateSecondTo(uv, suu, suv, svv);
            if (!(PointSurfaceDistance(support, S, foot, haveFoot) >= 0.0)) {
                return;
            }
            haveFoot = true;
            Krx3DVector n;
            support->EvaluateNormal(foot, n);
            if (n.SquaredLength() == 0.0) {
                return;
            }
            n.Normalize();
            if (n.Dot(sectionNormal) < 0.0) {
                n = n * -1.0;
            }
            Krx3DVector across = n.Cross(su);
            if (across.SquaredLength() == 0.0) {
                return;
            }
            across.Normalize();
            // The support's normal curvature in that direction.
            Krx3DVector tu, tv, tuu, tuv, tvv;
            support->EvaluateFirstTo(foot, tu, tv);
            support->EvaluateSecondTo(foot, tuu, tuv, tvv);
            double ca = 0.0, cb = 0.0;
            if (!FittingTangentComponents(tu, tv, across, ca, cb)) {
                return;
            }
            const Krx3DVector t = tu * ca + tv * cb;
            if (!(t.SquaredLength() > 0.0)) {
                return;
            }
            const double kSupport = (tuu * (ca * ca) + tuv * (2.0 * ca * cb) + tvv * (cb * cb)).Dot(n) / t.SquaredLength();
            // The same direction on the surface: across = alpha su + beta sv.
            double alpha = 0.0, beta = 0.0;
            if (!FittingTangentComponents(su, sv, across, alpha, beta)) {
                return;
            }
            const Krx3DVector w = su * alpha + sv * beta;
            // The surface's own normal: its second derivatives have large
            // parts in the tangent plane, which the support's normal (off by
            // up to the normal tolerance) would let into the curvature.
            Krx3DVector own = su.Cross(sv);
            if (!(std::abs(beta) > 1e-12) || !(w.SquaredLength() > 0.0) || own.SquaredLength() == 0.0) {
                return;
            }
            own.Normalize();
            if (own.Dot(n) < 0.0) {
                own = own * -1.0;
            }
            const double wanted =
                (kSupport * w.SquaredLength() - (suu * (alpha * alpha) + suv * (2.0 * alpha * beta)).Dot(own)) /
                (beta * beta);
            if (std::isfinite(wanted)) {
                conditions[side].push_back({u, wanted, own});
                largest = std::max(largest, std::abs(kSupport));
            }
        };
        if (support == nullptr) {
            hold[side] = false;
            continue;
        }
        for (int s = first; s < end; ++s) {
            const Krx3DVector normal = normalOf(s, side);
            add(a.parameters[static_cast<std::size_t>(s)], normal);
            if (s + 1 < end) {
                add(0.5 * (a.parameters[static_cast<std::size_t>(s)] + a.parameters[static_cast<std::size_t>(s + 1)]),
                    normal);
            }
        }
        std::sort(conditions[side].begin(), conditions[side].end(),
                  [](const Condition& x, const Condition& y) { return x.u < y.u; });
    }
    // The present second derivative across, Svv . n, at a condition.
    auto crossSecond = [&](const Condition& c, int side) {
        double uv[2] = {c.u, side == 0 ? v0 : v1};
        Krx3DVector suu, suv, svv;
        surface.EvaluateSecondTo(uv, suu, suv, svv);
        Krx3DVector su, sv;
        surface.EvaluateFirstTo(uv, su, sv);
        return std::make_pair(svv.Dot(c.normal), sv.SquaredLength());
    };
    // A hundredth of the largest curvature held; curvatures that are zero
    // to rounding (flat supports) need nothing.
    const double allowed = std::max(0.01 * largest, 1e-9);
    for (int side = 0; side < 2; ++side) {
        if (!hold[side]) {
            continue;
        }
        bool off = false;
        for (const Condition& c : conditions[side]) {
            const auto present = crossSecond(c, side);
            // Svv . n / |Sv|^2 is the curvature scale of the condition.
            off = off || !(present.second > 0.0) || std::abs(present.first - c.target) > allowed * present.second;
        }
        hold[side] = off;
    }
    if (!hold[0] && !hold[1]) {
        return;
    }
    // Knots placed as for an interpolation through the conditions, so that
    // every one of them can be met.
    const double u0 = a.parameters[static_cast<std::size_t>(first)];
    const double u1 = a.parameters[static_cast<std::size_t>(end - 1)];
    const double spacing = 0.001 * (u1 - u0);
    const int degreeU = order - 1;
    const std::vector<Condition>& densest =
        conditions[0].size() >= conditions[1].size() ? conditions[0] : conditions[1];
    const int m = static_cast<int>(densest.size());
    for (int j = 1; j + degreeU <= m - 1; ++j) {
        double t = 0.0;
        for (int k = j; k < j + degreeU; ++k) t += densest[static_cast<std::size_t>(k)].u;
        t /= degreeU;
        bool near = !(t > u0 + spacing && t < u1 - spacing);
        const KrxKnotVector& knots = surface.GetKnotVectorU();
        for (int k = 0; k < knots.GetNumberOfKnots() && !near; ++k) {
            near = std::abs(knots.GetKnot(k) - t) <= spacing;
        }
        if (!near) {
            surface.InsertKnot(t, 1, 0);
        }
    }
    const int columns = surface.GetNumberOfControlPointsU();
    for (int side = 0; side < 2; ++side) {
        if (!hold[side]) {
            continue;
        }
        const int rows = static_cast<int>(conditions[side].size());
        // Each control point moves along the normals of the conditions it
        // bears on.
        std::vector<double> A(static_cast<std::size_t>(rows) * columns, 0.0);
        std::vector<double> d(static_cast<std::size_t>(rows), 0.0);
        std::vector<Krx3DVector> directions(static_cast<std::size_t>(columns), Krx3DVector(0.0, 0.0, 0.0));
        std::vector<std::vector<double>> bases(static_cast<std::size_t>(rows));
        std::vector<int> firsts(static_cast<std::size_t>(rows), 0);
        for (int r = 0; r < rows; ++r) {
            const Condition& c = conditions[side][static_cast<std::size_t>(r)];
            bases[static_cast<std::size_t>(r)].assign(static_cast<std::size_t>(order), 0.0);
            firsts[static_cast<std::size_t>(r)] = surface.GetKnotVectorU().EvaluateSpanBasis(
                c.u, false, bases[static_cast<std::size_t>(r)].data(), nullptr, nullptr);
            for (int i = 0; i < order; ++i) {
                const int col = firsts[static_cast<std::size_t>(r)] + i;
                if (col >= 0 && col < columns) {
                    directions[static_cast<std::size_t>(col)] =
                        directions[static_cast<std::size_t>(col)] +
                        c.normal * bases[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)];
                }
            }
        }
        for (Krx3DVector& v : directions) {
            if (v.SquaredLength() > 0.0) {
                v.Normalize();
            }
        }
        for (int r = 0; r < rows; ++r) {
            const Condition& c = conditions[side][static_cast<std::size_t>(r)];
            d[static_cast<std::size_t>(r)] = (c.target - crossSecond(c, side).first) / vScale;
            for (int i = 0; i < order; ++i) {
                const int col = firsts[static_cast<std::size_t>(r)] + i;
                if (col >= 0 && col < columns) {
                    A[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(col)] =
                        bases[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] *
                        directions[static_cast<std::size_t>(col)].Dot(c.normal);
                }
            }
        }
        std::vector<double> change;
        if (!FittingLeastChange(A, rows, columns, d, change)) {
            continue;
        }
        const int depth = side == 0 ? depth1 : depth2;
        for (int col = 0; col < columns; ++col) {
            const Krx3DVector move = directions[static_cast<std::size_t>(col)] * change[static_cast<std::size_t>(col)];
            Krx3DPoint p;
            surface.GetControlPoint(col, rowIndex(side, 2), p);
            surface.SetControlPoint(col, rowIndex(side, 2), p + move);
            if (depth >= 3) {
                surface.GetControlPoint(col, rowIndex(side, 3), p);
                surface.SetControlPoint(col, rowIndex(side, 3), p + move * 3.0);
            }
        }
    }
}

}  // namespace

HevKrBlendFitOutcome HevKrBlendFitSegment(HevKrBlendSectionArrays& arrays, int segmentIndex,
                                          const HevKrBlendFitSegmentInput& input,
                                          const HevKrBlendFitSettings& settings) {
    HevKrBlendFitOutcome outcome;
    const int forms = arrays.formsCount;
    const int e1 = settings.edge1Continuity;
    const int e2 = settings.edge2Continuity;
    const double tolerance = settings.approxTolerance;
    int o = settings.approxOrder;
    if (o == 0 || settings.orderMode > 0) {
        o = input.boundaryOrder;
    }
    int first = std::max(0, input.first);
    int end = std::min(input.end, arrays.SectionCount());
    if (end - first <= 0) {
        return outcome;  // no section: nothing to fit, not a failure of the fit
    }
    // An order below 1 or a cross order below 2 cannot make a surface.
    if (o < 1 || forms < 2 || arrays.dimension != 3 ||
        arrays.points.size() < static_cast<std::size_t>(end) * forms * 3) {
        outcome.failed = true;
        return outcome;
    }
    bool correction = settings.parameterCorrection != 0;
    bool iterate = false;
    int budget = 3;
    const bool flag1 = input.boundaryCurveFlag1;
    const bool flag2 = input.boundaryCurveFlag2;
    int a = settings.orderMode == -1 ? 2 - o : 0;
    if (a > 5) {
        outcome.failed = true;
        return outcome;
    }
    const std::size_t k4 = static_cast<std::size_t>(segmentIndex) * 4;
    const bool corners = segmentIndex >= 0 && arrays.cornerTangents.size() >= k4 + 4 &&
                         arrays.cornerCurvatures.size() >= k4 + 4;
    const std::size_t ks = static_cast<std::size_t>(segmentIndex);
    const bool hasLists = segmentIndex >= 0 && ks < arrays.knots1.size() && ks < arrays.continuities1.size() &&
                          ks < arrays.knots2.size() && ks < arrays.continuities2.size();
    KrxNurbsDiParChecker checker;
    checker.SetFactor(20.0);
    HevKrRefPtr<KrxDiParFitting120> fitting;
    HevKrRefPtr<KrxNurbsDiPar> candidate;
    double deviation = -1.0;
    double angle = -1.0;
    Krx3DPoint worst;
    bool accepted = false;
    int lastFirst = first;
    int lastEnd = end;
    while (a <= 5) {
        const int tangentMode = a < 4 ? budget : 0;
        const int n = end - first;
        if (n <= 0) {
            break;
        }
        const double u0 = arrays.parameters[static_cast<std::size_t>(first)];
        const double u1 = arrays.parameters[static_cast<std::size_t>(end - 1)];
        int order;
        if (o + a == 2 && a > 0) {
            if (!FittingSectionsAreLinear(arrays, first, end, tolerance)) {
                order = a + o + 1;
                ++a;
            } else {
                order = 2;
            }
        } else {
            order = a < 0 ? o + a : o;
        }
        order = std::max(order, 2);
        const KrxKnotVector knotsU(order, u0, u1, 0.001);
        KrxKnotVector knotsV(forms, 0.0, 1.0, 0.001);
        if (segmentIndex >= 0 && ks < arrays.knotVectors.size()) {
            knotsV = arrays.knotVectors[ks];
        }
        CreateDiParFittingFromArrays(fitting, knotsU, knotsV, 3, forms, n,
                                     arrays.parameters.data() + first,
                                     arrays.points.data() + static_cast<std::size_t>(first) * forms * 3,
                                     &settings.config);
        HevKrBlendFitAttempt record;
        record.attempt = a;
        record.order = order;
        record.tangentMode = 0;
        record.first = first;
        record.end = end;
        lastFirst = first;
        lastEnd = end;
        if (tangentMode >= 1 && corners) {
            const double* s1 = arrays.cornerTangents[k4 + 0].GetData();
            const double* s2 = arrays.cornerTangents[k4 + 1].GetData();
            const double* t1 = arrays.cornerTangents[k4 + 2].GetData();
            const double* t2 = arrays.cornerTangents[k4 + 3].GetData();
            const bool withStart = tangentMode == 3 || tangentMode == 1;
            const bool withEnd = tangentMode == 3 || tangentMode == 2;
            if (withStart || withEnd) {
                fitting->SetEndCondition1(withStart ? s1 : nullptr, withEnd ? t1 : nullptr);
                fitting->SetEndCondition3(withStart ? s2 : nullptr, withEnd ? t2 : nullptr);
                record.tangentMode = tangentMode > 3 ? 3 : tangentMode;
            }
            const bool normalsCover = arrays.normals.size() >= static_cast<std::size_t>(end) * 6;
            if (order > 5 && normalsCover) {
                const double* firstNormals = arrays.normals.data() + static_cast<std::size_t>(first) * 6;
                const double* lastNormals = arrays.normals.data() + static_cast<std::size_t>(end - 1) * 6;
                if (e1 > 0) {
                    fitting->SetEndCondition2(firstNormals, arrays.cornerCurvatures[k4 + 0], lastNormals,
                                              arrays.cornerCurvatures[k4 + 2]);
                }
                if (e2 > 0) {
                    fitting->SetEndCondition4(firstNormals + 3, arrays.cornerCurvatures[k4 + 1], lastNormals + 3,
                                              arrays.cornerCurvatures[k4 + 3]);
                }
            }
        }
        int normalCode = 0;
        if (arrays.normals.size() >= static_cast<std::size_t>(end) * 6 && (e1 >= 1 || e2 >= 1) &&
            input.withinTolerance1 && input.withinTolerance2) {
            fitting->SetEndTangents(2, n, arrays.normals.data() + static_cast<std::size_t>(first) * 6);
            normalCode = (e1 != 0 && e2 != 0) ? 3 : (e1 != 0 ? 1 : 2);
        }
        const double weight = std::max(0.001, settings.smoothingFactor) * (u1 - u0) * 0.01;
        record.smoothingWeight = weight;
        fitting->SetSmoothing(weight, 0, 4);
        if (iterate) {
            fitting->SetSmoothingLimit(1, 50.0);
        }
        if (settings.parametrisation > 3 && arrays.parameters2.size() >= static_cast<std::size_t>(end)) {
            fitting->SetSecondParameters(arrays.parameters2.data() + first, e1);
        }
        if (settings.segmentationMode > 0 && a == 0) {
            correction = false;
        }
        fitting->SetSkipCheck(correction ? 1 : 0);
        fitting->SetParametrisationMode(settings.segmentationMode == 4 ? false : settings.bezierFlag == 1);
        const int mode = settings.segmentationMode;
        const bool switchClear = !settings.segmentationToleranceSwitch || mode == 4;
        if ((mode >= 1 && mode <= 4 && switchClear) || a < 0 || order == 2) {
            fitting->SetParameterCorrectionMode(2);
            if (a < 0) {
                fitting->SetSmoothingDecay(0, 0.9);
            }
        }
        fitting->SetBoundaryCurveFlags(flag1, flag2);
        const std::vector<double>* knots1 = hasLists ? &arrays.knots1[ks] : nullptr;
        const std::vector<int>* conts1 = hasLists ? &arrays.continuities1[ks] : nullptr;
        const std::vector<double>* knots2 = hasLists ? &arrays.knots2[ks] : nullptr;
        const std::vector<int>* conts2 = hasLists ? &arrays.continuities2[ks] : nullptr;
        const std::vector<int>* boundaries = &input.internalBoundaries;
        double solveTolerance = tolerance;
        if (mode == 1) {
            knots2 = nullptr;
            conts2 = nullptr;
            solveTolerance = settings.segmentationToleranceSwitch ? tolerance : 0.0;
        } else if (mode == 2) {
            knots1 = nullptr;
            conts1 = nullptr;
            solveTolerance = settings.segmentationToleranceSwitch ? tolerance : 0.0;
        } else if (mode == 4) {
            boundaries = nullptr;
            knots1 = knots2 = nullptr;
            conts1 = conts2 = nullptr;
        }
        fitting->FitSurface(solveTolerance, boundaries, nullptr, knots1, conts1, knots2, conts2, normalCode, 0,
                            settings.newNormalTolerance, 0.1, 0.0, 1);
        candidate.Reset();
        deviation = -1.0;
        angle = -1.0;
        fitting->GetResultSurface(candidate, &deviation, &angle, &worst);
        record.surface = static_cast<bool>(candidate);
        int faults = 0;
        bool take = false;
        if (candidate) {
            bool judged = true;
            if (a < 0) {
                judged = deviation <= tolerance && angle <= settings.newNormalTolerance &&
                         candidate->GetKnotVectorU().GetNumberOfKnots() < 3;
            }
            if (!judged) {
                outcome.attempts.push_back(record);
                ++a;
                continue;
            }
            checker.SetSurface(candidate.Get());
            take = checker.CheckControlNet(&faults);
        }
        if (take) {
            record.accepted = true;
            outcome.attempts.push_back(record);
            accepted = true;
            break;
        }
        outcome.attempts.push_back(record);
        if (a == 5) {
            outcome.exhausted = true;
            break;
        }
        if (a < 0) {
            ++a;
            continue;
        }
        if (candidate && faults > 0 && !(flag1 && flag2)) {
            outcome.attempts.back().accepted = true;
            accepted = true;
            break;
        }
        int next = a + 1;
        if (a == 0) {
            int leaveOut = 0;
            int keep = 0;
            std::vector<int> fallBack;
            const bool inOrder = fitting->ComputeInitialParameters(leaveOut, keep, fallBack);
            if (!inOrder && input.breakBefore) {
                first += std::max(0, leaveOut);
                budget -= 1;
                next = 1;
            } else if (!inOrder && input.breakAfter) {
                end = std::min(end, first + keep);
                budget -= 2;
                next = 1;
            } else {
                correction = mode == 1 || mode == 2;
                next = 2;
            }
        } else if (a == 1 || a == 3) {
            correction = mode == 1 || mode == 2;
        } else if (a == 2 || a == 4) {
            correction = settings.parameterCorrection != 0;
            iterate = true;
        }
        if (!(a < 3 || budget > 0)) {
            outcome.exhausted = true;
            break;
        }
        a = next;
    }
    // Corrected parameters go back to the sections the last attempt fitted.
    if (correction && fitting) {
        const int n = lastEnd - lastFirst;
        if (n > 0 && fitting->GetNumberOfSamples() == n) {
            std::vector<double> corrected(static_cast<std::size_t>(n));
            fitting->GetParameters(corrected.data());
            bool finite = true;
            for (const double t : corrected) {
                finite = finite && std::isfinite(t);
            }
            if (finite) {
                std::copy(corrected.begin(), corrected.end(), arrays.parameters.begin() + lastFirst);
                if (settings.parametrisation > 3 && arrays.parameters2.size() >= static_cast<std::size_t>(lastEnd)) {
                    fitting->GetSecondParameters(arrays.parameters2.data() + lastFirst);
                }
            }
        }
    }
    if (!candidate || !accepted) {
        // A segment that leaves no surface is reported as failed, whether
        // the fit gave nothing or the schedule ran out.
        outcome.failed = true;
        return outcome;
    }
    KrxC0ToGn smoother(false);
    smoother.ignoreInnerKnotsV = true;
    smoother.Compute(candidate.Get(), 100.0, 0.0, 1000.0, forms >= 5 ? 1000.0 : 0.0, nullptr, nullptr, nullptr,
                     nullptr);
    // The sections carry the supports' curvature where they are held to
    // the supports' normals; the fitted surface keeps it there.
    if (input.withinTolerance1 && input.withinTolerance2) {
        const int held[2] = {e1, e2};
        KrxNurbsDiPar* const supports[2] = {input.support1.Get(), input.support2.Get()};
        FittingHoldEndCurvatures(*candidate, arrays, lastFirst, lastEnd, held, supports);
    }
    checker.SetSurface(candidate.Get());
    if (!checker.CheckIsoCurves(nullptr)) {
        outcome.failed = true;
        return outcome;
    }
    outcome.surface = candidate;
    outcome.deviation = deviation;
    outcome.normalAngle = angle;
    outcome.worstPoint = worst;
    return outcome;
}

void HevKrBlendFitSurfaces(HevKrBlendApprox310& approx, HevKrBlendPassState& pass) {
    HevKrBlendSectionArrays& a = pass.arrays;
    pass.failedSegments = 0;
    pass.attempts.clear();
    HevKrBlendFitSettings settings;
    settings.approxOrder = approx.approxOrder;
    settings.orderMode = approx.orderDefMode;
    settings.parameterCorrection = approx.parameterCorrection;
    settings.segmentationMode = approx.segmentationMode;
    settings.bezierFlag = approx.bezierFlag;
    settings.segmentationToleranceSwitch = approx.segmentationToleranceSwitch;
    const double share = approx.fitToleranceShare;
    settings.approxTolerance = approx.approxTolerance * (share > 0.0 && share < 1.0 ? share : 1.0);
    settings.newNormalTolerance = approx.newNormalTolerance;
    settings.smoothingFactor = approx.smoothingFactor;
    settings.parametrisation = approx.parametrisation;
    settings.edge1Continuity = approx.edge1Continuity;
    settings.edge2Continuity = approx.edge2Continuity;
    settings.config = approx.config;
    const std::size_t count = std::min(approx.segments.size(), a.offsets.empty() ? 0 : a.offsets.size() - 1);
    for (std::size_t k = 0; k < count; ++k) {
        HevKrBlendSegment& segment = *approx.segments[k];
        HevKrBlendFitSegmentInput input;
        input.first = a.offsets[k];
        input.end = a.offsets[k + 1];
        if (approx.approxOrder == 0 || approx.orderDefMode > 0) {
            input.boundaryOrder = segment.GetBoundaryOrder(approx.orderDefMode);
        }
        input.boundaryCurveFlag1 = true;
        input.boundaryCurveFlag2 = true;
        segment.CheckBoundaryCurves(input.boundaryCurveFlag1, input.boundaryCurveFlag2);
        input.withinTolerance1 = segment.m_WithinTolerance1;
        input.withinTolerance2 = segment.m_WithinTolerance2;
        input.breakBefore = k > 0 && k - 1 < approx.junctionCodes.size() && approx.junctionCodes[k - 1] < 0;
        input.breakAfter = k + 1 < count && k < approx.junctionCodes.size() && approx.junctionCodes[k] < 0;
        segment.GetInternalBoundaries(input.internalBoundaries);
        segment.GetSupports(input.support1, input.support2);
        HevKrBlendFitOutcome outcome = HevKrBlendFitSegment(a, static_cast<int>(k), input, settings);
        pass.attempts.push_back(outcome.attempts);
        if (outcome.exhausted) {
            ++approx.exhaustedAttempts;
        }
        if (input.end - input.first <= 0) {
            // A segment without sections leaves a gap in the blend.
            ++pass.failedSegments;
            continue;
        }
        if (outcome.failed || !outcome.surface) {
            ++pass.failedSegments;
            continue;
        }
        approx.resultDeviation = std::max(approx.resultDeviation, outcome.deviation);
        approx.resultAngleDeviation = std::max(approx.resultAngleDeviation, outcome.normalAngle);
        if (outcome.deviation > approx.approxTolerance) {
            pass.marks.fitDeviation.push_back({outcome.worstPoint, outcome.deviation});
        }
        approx.resultSurfaces.push_back(outcome.surface);
    }
}
