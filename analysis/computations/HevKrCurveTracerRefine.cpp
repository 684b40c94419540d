// The tracer's work between two known curve points: inserting curve points
// where the chord strays from the curve, and moving points onto the places
// where the extra value changes sign.
#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCrvTraceResult.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "analysis/computations/HevKrTopFaceTesselation.h"
#include "kernel/primitives/Krx3DLine.h"

#include <cmath>

namespace {

// Tested with >, so depths 0 to 20 are worked on and depth 21 gives up.
constexpr int kMaxRefineDepth = 20;
// Depths 0 to 4 are searched; at depth 5 the point found last is accepted.
constexpr int kMaxSignChangeDepth = 4;
// Below this depth a narrow search that found nothing is retried once in the
// box of the two grid edges.
constexpr int kWideRetryDepth = 10;

Krx2DPoint Along(const Krx2DPoint& from, const Krx2DPoint& to, double t) {
    return Krx2DPoint(from.GetX() + t * (to.GetX() - from.GetX()), from.GetY() + t * (to.GetY() - from.GetY()));
}

}  // namespace

// Looks for a zero near the middle of the chord, first at the parameter midpoint itself, then on a
// line across the chord, on both sides of it. found is written only on success, and nothing is
// added to the result, so the callers decide whether the point is used.
bool HevKrCurveTracer::FindCurvePoint(const Krx3DPoint& a, const Krx2DPoint& uvA, const Krx3DPoint& b,
                                      const Krx2DPoint& uvB, double halfLength, const Krx2DBox& box, bool wide,
                                      CurvePoint& found) {
    const double eps = m_zeroTolerance;
    const Krx3DLine chord(a, b);
    const Krx2DPoint m = Along(uvA, uvB, 0.5);
    Krx3DPoint pm;
    Krx3DVector normal;
    double fm = 0.0;
    double em = 0.0;
    if (!EvaluateFunction(m, pm, normal, fm, em)) {
        return false;
    }
    if (std::fabs(fm) <= eps) {
        found.uv = m;
        found.point = pm;
        found.extra = em;
        found.chordDistance = chord.DistanceTo(pm);
        return true;
    }
    // Search across the chord in parameter space.
    const Krx2DDirection across(-(uvB.GetY() - uvA.GetY()), uvB.GetX() - uvA.GetX());
    // For uvA = (0, 0) and uvB = (0.4, 0) the line across runs along v, with p1 on the lower side
    // of the midpoint and p2 on the upper.
    Krx2DPoint p1(m.GetX() - halfLength * across.GetX(), m.GetY() - halfLength * across.GetY());
    Krx2DPoint p2(m.GetX() + halfLength * across.GetX(), m.GetY() + halfLength * across.GetY());
    Krx2DBox clampBox = box;
    // A narrow search is held to the box made from the two parameter points. A wide one may use
    // the whole box passed in: the two grid edges when ConnectPoints started it, the face's domain
    // when SplitAtExtraSignChanges did.
    if (!wide) {
        clampBox = Krx2DBox(uvA, uvB, true);
    }
    clampBox.ClampPoint(p1);
    clampBox.ClampPoint(p2);
    Krx3DPoint q1, q2;
    double f1 = 0.0, f2 = 0.0, e1 = 0.0, e2 = 0.0;
    const bool have1 = EvaluateFunction(p1, q1, normal, f1, e1);
    const bool have2 = EvaluateFunction(p2, q2, normal, f2, e2);

    bool side1 = false;
    bool side2 = false;
    CurvePoint s1, s2;
    // One side: a regula falsi step from the outer point towards M (side 1)
    // or from M towards the outer point (side 2), then the segment that
    // still holds the sign change.
    const auto searchSide = [&](const Krx2DPoint& from, double ff, const Krx2DPoint& to, double ft,
                                CurvePoint& out) -> bool {
        m_previousFraction = -1.0;
        // Both calls below make sure that ff and ft differ in sign, so the divisor is not 0 and t
        // lies between 0 and 1.
        const double t = -ff / (ft - ff);
        m_previousFraction = t;
        const Krx2DPoint x = Along(from, to, t);
        Krx3DPoint px;
        Krx3DVector nx;
        double fx = 0.0, ex = 0.0;
        if (!EvaluateFunction(x, px, nx, fx, ex)) {
            return false;
        }
        Krx2DPoint uv = x;
        double value = fx;
        bool ok = true;
        if (std::fabs(fx) >= eps) {
            // x replaces the end whose sign it shares. With ff = -1, ft = 3 and fx = 0.5 the sign
            // change lies between from and x.
            if (fx * ff < 0.0) {
                ok = FindZeroOnSegment(from, ff, x, fx, 1, uv, value, px, nx, ex);
            } else if (fx * ft < 0.0) {
                ok = FindZeroOnSegment(x, fx, to, ft, 1, uv, value, px, nx, ex);
            }
        }
        if (!ok) {
            return false;
        }
        out.uv = uv;
        out.point = px;
        out.extra = ex;
        out.chordDistance = chord.DistanceTo(px);
        return true;
    };
    // A side is searched only if its outer value and the value at the midpoint differ in sign;
    // without that there is no bracket for the regula falsi.
    if (have1 && f1 * fm < 0.0 && std::fabs(fm - f1) > 0.0) {
        side1 = searchSide(p1, f1, m, fm, s1);
    }
    if (have2 && f2 * fm < 0.0 && std::fabs(f2 - fm) > 0.0) {
        side2 = searchSide(m, fm, p2, f2, s2);
    }
    if (side1 && side2) {
        // With a zero on both sides the one closer to the chord is taken, as the farther one may
        // lie on another branch of the zero set.
        found = s1.chordDistance > s2.chordDistance ? s2 : s1;
        return true;
    }
    if (side1 || side2) {
        found = side1 ? s1 : s2;
        return true;
    }
    return false;
}

// Splits the stretch at curve points until such a point lies within m_refineTolerance of its
// chord. Points are appended in order from a to b; a and b themselves are left to the caller.
// False means the last part, up to b, was not confirmed, and TraceChains then starts a new chain
// at b.
bool HevKrCurveTracer::RefineBetween(const Krx3DPoint& a, const Krx2DPoint& uvA, const Krx3DPoint& b,
                                     const Krx2DPoint& uvB, double tolerance, const Krx2DBox& box, int depth,
                                     bool wide) {
    if (depth > kMaxRefineDepth) {
        return false;
    }
    CurvePoint c;
    const bool found = FindCurvePoint(a, uvA, b, uvB, 10.0 * uvA.DistanceTo(uvB), box, wide, c);
    // A point as far from the chord as the chord is long, or farther, counts as not found: for a
    // chord of length 1 a distance of 1.2 is refused.
    if (found && c.chordDistance < a.DistanceTo(b)) {
        if (c.chordDistance > m_refineTolerance) {
            // A half that cannot be refined has no confirmed line along its
            // chord: the line breaks there rather than run straight across
            // (a fitted curve would follow that chord wherever it goes).
            const bool first = RefineBetween(a, uvA, c.point, c.uv, tolerance, box, depth + 1, false);
            // The first half has already appended its points, so c follows them in order and the
            // second half goes on from c.
            AddPointToResult(first ? 0 : 1, c.point, c.uv, c.extra);
            return RefineBetween(c.point, c.uv, b, uvB, tolerance, box, depth + 1, false);
        }
        AddPointToResult(0, c.point, c.uv, c.extra);
        return true;
    }
    if (!wide && depth < kWideRetryDepth) {
        // The retry uses up a depth level, and if it finds a point the two halves go back to the
        // narrow search.
        return RefineBetween(a, uvA, b, uvB, tolerance, box, depth + 1, true);
    }
    return false;
}

void HevKrCurveTracer::SplitAtExtraSignChanges() {
    if (!m_result || !m_tesselation || !m_tesselation->HasSurface()) {
        return;
    }
    Krx2DBox box;
    m_tesselation->GetDomainBox(box);
    std::vector<int>* counts = nullptr;
    std::vector<double>* coordinates = nullptr;
    std::vector<double>* uvs = nullptr;
    std::vector<double>* extras = nullptr;
    m_result->GetData(&counts, &coordinates, &uvs, &extras);
    std::size_t index = 0;
    // index runs on through all polylines because the arrays are flat, with 3 coordinates, 2
    // parameters and 1 extra value per point. havePrevious starts anew for each polyline, so the
    // last point of one is never paired with the first of the next.
    for (const int count : *counts) {
        bool havePrevious = false;
        std::size_t q = 0;
        for (int k = 0; k < count; ++k, ++index) {
            const std::size_t p = index;
            if (3 * p + 2 >= coordinates->size()) {
                break;
            }
            if (havePrevious && (*extras)[q] * (*extras)[p] < 0.0) {
                const Krx3DPoint pointQ(&(*coordinates)[3 * q]);
                const Krx3DPoint pointP(&(*coordinates)[3 * p]);
                const Krx2DPoint uvQ((*uvs)[2 * q], (*uvs)[2 * q + 1]);
                const Krx2DPoint uvP((*uvs)[2 * p], (*uvs)[2 * p + 1]);
                // The search reports through m_workPoint and m_workUV and adds nothing to the
                // result, so the arrays being walked do not grow under these pointers.
                if (FindExtraSignChange(pointQ, uvQ, (*extras)[q], pointP, uvP, (*extras)[p], m_refineTolerance, box,
                                        0, false)) {
                    // The valid piece ends exactly at the sign change.
                    const std::size_t moved = (*extras)[q] > 0.0 ? q : p;
                    // A point is moved rather than inserted, so the counts still fit. The product
                    // was negative, so exactly one of the two has a positive extra value; it gets
                    // 0.001 and stays positive.
                    m_workPoint.GetCoordinates(&(*coordinates)[3 * moved]);
                    (*uvs)[2 * moved] = m_workUV.GetX();
                    (*uvs)[2 * moved + 1] = m_workUV.GetY();
                    (*extras)[moved] = 0.001;
                }
                // p is not kept for the next pair: extra values 1, -1, 1 lead to one search, and
                // the third point only begins a new pair.
                havePrevious = false;
            } else {
                havePrevious = true;
                q = p;
            }
        }
    }
}

// Narrows the stretch by curve points until the extra value is within 0.01 of 0. With 0.8 at a,
// -0.4 at b and 0.3 at the point found, it goes on between that point and b.
bool HevKrCurveTracer::FindExtraSignChange(const Krx3DPoint& a, const Krx2DPoint& uvA, double extraA,
                                           const Krx3DPoint& b, const Krx2DPoint& uvB, double extraB,
                                           double tolerance, const Krx2DBox& box, int depth, bool wide) {
    if (depth > kMaxSignChangeDepth) {
        // Running out of depth counts as found. This depth is reached only after a curve point was
        // found, so the work fields hold the latest one of this search.
        return true;
    }
    const auto retryWide = [&]() {
        // depth is at most 4 here, so in effect wide alone decides: each stretch gets one retry.
        if (!wide && depth < kWideRetryDepth) {
            return FindExtraSignChange(a, uvA, extraA, b, uvB, extraB, tolerance, box, depth + 1, true);
        }
        return false;
    };
    CurvePoint c;
    if (!FindCurvePoint(a, uvA, b, uvB, uvA.DistanceTo(uvB), box, wide, c)) {
        return retryWide();
    }
    // Stored before the tests, so that each deeper level replaces the point with its own and the
    // caller reads the last one.
    m_workPoint = c.point;
    m_workUV = c.uv;
    m_workExtra = c.extra;
    if (std::fabs(c.extra) <= 0.01) {
        return true;
    }
    if (c.extra * extraA < 0.0) {
        return FindExtraSignChange(a, uvA, extraA, c.point, c.uv, c.extra, tolerance, box, depth + 1, false) ||
               retryWide();
    }
    if (c.extra * extraB < 0.0) {
        return FindExtraSignChange(c.point, c.uv, c.extra, b, uvB, extraB, tolerance, box, depth + 1, false) ||
               retryWide();
    }
    return true;
}
