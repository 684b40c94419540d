// Sampling of the flange curve's pieces: the section parameters of a piece
// with their arc lengths (sections placed exactly on the law positions and
// refined around them), the knot vectors with which a piece is approximated,
// the parameter direction of the support that a run of pieces follows, and
// the arc-length helpers of the edge-curve step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxLengthOp.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeArcLength.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// Above this many samples (segmentation mode 1) chord lengths replace the
// arc lengths of a piece.
constexpr int kFlangeSamplingChordLimit = 500;
// One tolerance serves two scales: arc lengths where law positions are matched to samples, and
// parameter values where samples are matched to knots or feet on the support are classified.
// Changing it moves all of these limits together.
constexpr double kFlangeSamplingTolerance = 0.001;

// Kind of a sequence of parameter values.
enum FlangeSamplingTrend {
    kFlangeSamplingConstant,
    kFlangeSamplingIncreasing,
    kFlangeSamplingDecreasing,
    kFlangeSamplingMixed
};

// Looks at neighbouring steps first and at the whole range only when no single step exceeds the
// tolerance. With 0.001, the values 0, 0.5, 0.4995 count as increasing because the small step back
// is ignored, while 0, 0.0008, 0.0016 are mixed: each step is small but the range of 0.0016 is
// not. An empty or one-element list is constant.
FlangeSamplingTrend FlangeSamplingClassify(const std::vector<double>& values, double tolerance) {
    bool up = false;
    bool down = false;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double d = values[i] - values[i - 1];
        if (d > tolerance) up = true;
        if (d < -tolerance) down = true;
    }
    if (up && down) return kFlangeSamplingMixed;
    if (up) return kFlangeSamplingIncreasing;
    if (down) return kFlangeSamplingDecreasing;
    // Steps below the tolerance can still drift: constant only when the
    // whole run stays within it.
    if (!values.empty()) {
        const auto range = std::minmax_element(values.begin(), values.end());
        if (*range.second - *range.first > tolerance) return kFlangeSamplingMixed;
    }
    return kFlangeSamplingConstant;
}

// The surface of the face (null when it has none).
HevKrRefPtr<KrxNurbsDiPar> FlangeSamplingSurfaceOf(const HevKrRefPtr<HevKrTopFace>& face) {
    // The handle stays null for a null face, so callers test the returned surface instead of the
    // face.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face) {
        face->GetSurface(surface, true);
    }
    return surface;
}

// Point of the curve at t.
Krx3DPoint FlangeSamplingPoint(const KrxCurve& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p);
    return Krx3DPoint(p);
}

}  // namespace

// Sums straight distances between consecutive points read from a flat array: point i starts at
// first + i * stride, so stride 6 with first 3 reads the second triple of each group of six. The
// points (0,0,0), (3,4,0), (3,4,2) give 0, 5, 7. The result has one entry per point; with null
// input it holds zeros, and a count below one leaves it empty.
void ComputeCumulativeChordLengths(int count, const double* values, std::vector<double>& lengths, int stride,
                                   int first) {
    lengths.assign(static_cast<std::size_t>(std::max(0, count)), 0.0);
    if (count < 1 || values == nullptr) {
        return;
    }
    for (int i = 1; i < count; ++i) {
        const Krx3DPoint a(values + first + (i - 1) * stride);
        const Krx3DPoint b(values + first + i * stride);
        lengths[static_cast<std::size_t>(i)] = lengths[static_cast<std::size_t>(i - 1)] + a.DistanceTo(b);
    }
}

// The position is a fraction of the parameter range, not of the length: 0.25 on a range from 2 to
// 6 gives parameter 3, whatever share of the length lies before it. The length returned is the arc
// length from the start up to that parameter.
void HevKrTopFlangeOperator::LengthAtRelativeParameter(double position, KrxLengthOp& lengthOp, double& parameter,
                                                       double& length) {
    const double start = lengthOp.GetStartParameter();
    const double end = lengthOp.GetEndParameter();
    parameter = start + position * (end - start);
    length = lengthOp.Length(start, parameter);
}

// Parameters and lengths are parallel lists: every insertion or move must touch both at the same
// index. Lengths count along the whole flange curve, so the piece's own length is offset by
// startLength, and the relative positions are scaled by totalLength to be comparable. Returns the
// number of samples, 0 when the knot vector yields none.
int HevKrTopFlangeOperator::ComputeSampleParameters(const KrxNurbsMonoForm& piece, const KrxKnotVector& knots,
                                                    double startLength, double, double totalLength, int& positionIndex,
                                                    const std::vector<double>& positions, int density,
                                                    std::vector<double>& parameters, std::vector<double>& lengths,
                                                    std::vector<int>& markedIndices,
                                                    std::vector<int>& continuityValues) {
    parameters.clear();
    lengths.clear();
    markedIndices.clear();
    continuityValues.clear();
    const double s = startLength;
    const double f = piece.GetStartParameter();
    std::vector<double> scaled(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) scaled[i] = positions[i] * totalLength;
    const int positionCount = static_cast<int>(scaled.size());

    // The last scaled position not above the piece's start.
    int i0 = 0;
    // The loop runs through without stopping, so the last match wins; this and the early exit in
    // the main loop below rely on ascending positions. When every position lies above the start,
    // index 0 remains.
    for (int i = 0; i < positionCount; ++i) {
        if (scaled[static_cast<std::size_t>(i)] <= s) i0 = i;
    }
    // The index is carried from piece to piece by the caller. Passing -1 asks for a fresh search;
    // any other value continues where the previous piece stopped.
    if (positionIndex == -1) {
        positionIndex = i0;
    }

    knots.GetSampleParameters(parameters, std::max(1, density), true, 0, 0);
    if (parameters.empty()) {
        return 0;
    }
    const int order = knots.GetOrder();

    HevKrFlangeArcLength lengthOp(const_cast<KrxNurbsMonoForm*>(&piece));
    // The chord branch trades exact lengths for speed and places no samples on law positions. It
    // also leaves positionIndex where it stands, so the marks returned for such a piece can come
    // from inner knots only.
    const bool chord = static_cast<int>(parameters.size()) > kFlangeSamplingChordLimit && segmentationMode == 1;
    if (chord) {
        lengths.push_back(s);
        Krx3DPoint before = FlangeSamplingPoint(piece, parameters[0]);
        for (std::size_t i = 1; i < parameters.size(); ++i) {
            const Krx3DPoint p = FlangeSamplingPoint(piece, parameters[i]);
            lengths.push_back(lengths.back() + p.DistanceTo(before));
            before = p;
        }
    } else {
        // Lengths summed span by span between consecutive samples.
        lengths.push_back(s + lengthOp.Length(f, parameters[0]));
        for (std::size_t i = 1; i < parameters.size(); ++i) {
            lengths.push_back(lengths.back() + lengthOp.Length(parameters[i - 1], parameters[i]));
        }

        // The length is measured from the piece's start each time, not added to the neighbour's,
        // so it does not depend on the entries around it. Inserting at k shifts all later samples
        // up by one, which is why the code below corrects its indices after each insertion.
        auto insertAt = [&](std::size_t k, double t) {
            parameters.insert(parameters.begin() + static_cast<std::ptrdiff_t>(k), t);
            lengths.insert(lengths.begin() + static_cast<std::ptrdiff_t>(k), s + lengthOp.Length(f, t));
        };
        // `count` samples at equal parameter steps between samples a and a + 1.
        auto insertBetween = [&](std::size_t a, int count) {
            const double t0 = parameters[a];
            const double t1 = parameters[a + 1];
            for (int j = 1; j <= count; ++j)
                insertAt(a + static_cast<std::size_t>(j), t0 + (t1 - t0) * j / (count + 1));
        };

        const double pieceEnd = lengths.back();
        int index = std::max(0, positionIndex);
        // Samples inserted after the previous position (its sample index and
        // the count after it); -1 before the first position.
        int previousSample = -1;
        int insertedAfterPrevious = 0;
        for (; index < positionCount; ++index) {
            const double c = scaled[static_cast<std::size_t>(index)];
            // A position before this piece is passed over, one beyond its end stops the loop and
            // stays for the next piece. The tolerance on both sides lets a position lying on a
            // joint count although summed lengths differ slightly.
            if (c < s - kFlangeSamplingTolerance) {
                continue;
            }
            if (c > pieceEnd + kFlangeSamplingTolerance) {
                break;
            }
            const std::size_t n = parameters.size();
            if (n < 2) {
                break;
            }
            // Finds the interval that holds the position: k is the first sample whose length
            // exceeds c, so c lies between samples k - 1 and k. The last sample is also accepted
            // when it is at most the tolerance short of c, and k never runs past it.
            std::size_t k = 1;
            while (k < n && !(c < lengths[k]) && !(k == n - 1 && lengths[k] >= c - kFlangeSamplingTolerance)) ++k;
            if (k >= n) k = n - 1;
            const double o = lengthOp.ParameterAtLength(f, c - s);
            const double delta = lengths[k] - lengths[k - 1];
            const double d1 = c - lengths[k - 1];
            const double d2 = lengths[k] - c;
            std::size_t u = 0;
            // A position within a tenth of the interval from an existing sample moves that sample
            // onto itself instead of adding a near duplicate. Between lengths 10 and 20, a
            // position at 10.5 moves the sample at 10, while 14 gets a sample of its own. The
            // first and last samples of the piece are never moved, because the piece must stay
            // covered up to its ends; next to them only the absolute tolerance applies.
            if ((k > 1 && d1 < 0.1 * delta) || d1 < kFlangeSamplingTolerance) {
                u = k - 1;
                if (u != 0) {
                    parameters[u] = o;
                    lengths[u] = c;
                }
            } else if ((k < n - 1 && d2 < 0.1 * delta) || d2 < kFlangeSamplingTolerance) {
                u = k;
                if (u != n - 1) {
                    parameters[u] = o;
                    lengths[u] = c;
                }
            } else {
                u = k;
                parameters.insert(parameters.begin() + static_cast<std::ptrdiff_t>(k), o);
                lengths.insert(lengths.begin() + static_cast<std::ptrdiff_t>(k), c);
            }
            // Refinement on both sides of the position's sample.
            const double h = delta / 2.0;
            // The wider side gets two extra samples, the other one. For a position at 14 between
            // 10 and 20 the right side measures 6 against a half of 5 and gets two, the left side
            // measures 4 and gets one. The right side is filled first, so that index u still
            // holds; filling the left side then moves u up by the number inserted.
            int after = 0;
            if (u + 1 < parameters.size()) {
                after = d2 > h ? 2 : 1;
                insertBetween(u, after);
            }
            int before = 0;
            if (u > 0) {
                before = d1 > h ? 2 : 1;
                insertBetween(u - 1, before);
                u += static_cast<std::size_t>(before);
            }
            // Few samples between two positions: halve the intervals between
            // the refinements of both.
            if (previousSample >= 0) {
                // Counts the samples strictly between the two positions. At order or fewer, the
                // stretch from the last refinement after the previous position to the first
                // refinement before this one is halved interval by interval. With the previous
                // sample at 4 and two after it, and this one at 10 with two before it, a starts at
                // 6 and b at 8; two midpoints go in and u ends at 12.
                const int between = static_cast<int>(u) - previousSample - 1;
                if (between <= order) {
                    std::size_t a = static_cast<std::size_t>(previousSample + insertedAfterPrevious);
                    std::size_t b = u - static_cast<std::size_t>(before);
                    while (a < b) {
                        insertAt(a + 1, 0.5 * (parameters[a] + parameters[a + 1]));
                        // The step of two skips the midpoint just inserted, and b and u move up
                        // with the grown list; without this the loop would halve its own new
                        // intervals.
                        a += 2;
                        ++b;
                        ++u;
                    }
                }
            }
            // The piece's end samples are not marked. A recorded index stays valid as long as
            // later insertions land behind it, which holds for ascending positions that do not
            // nearly coincide.
            if (u > 0 && u + 1 < parameters.size()) {
                markedIndices.push_back(static_cast<int>(u));
                continuityValues.push_back(1);
            }
            previousSample = static_cast<int>(u);
            insertedAfterPrevious = after;
        }
        // Hands the next piece the first position not dealt with here. A position on the joint has
        // been used up by this piece and is not placed a second time.
        positionIndex = index;
    }

    // Samples on inner knots carry the continuity the knot allows.
    if (knots.GetNumberOfKnots() >= 3) {
        // The value is degree minus multiplicity, computed once from knot 1: order 4 with a simple
        // knot gives 2. These marks are appended after those of the positions, so the index list
        // is not sorted as a whole, and a sample that sits on both a position and a knot appears
        // twice with two values.
        const int value = order - knots.GetMultiplicity(1) - 1;
        for (int j = 1; j + 1 < knots.GetNumberOfKnots(); ++j) {
            const double knot = knots.GetKnot(j);
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                if (std::fabs(parameters[i] - knot) <= kFlangeSamplingTolerance) {
                    markedIndices.push_back(static_cast<int>(i));
                    continuityValues.push_back(value);
                }
            }
        }
    }
    return static_cast<int>(parameters.size());
}

// Gives two answers: knots is the proposed vector, result the one chosen. With singleSpan both are
// the same one-span vector; otherwise result stays the curve's own vector unless the proposal
// needs fewer control points. A null curve leaves both untouched.
void HevKrTopFlangeOperator::DetermineKnotVector(const KrxNurbsMonoForm* curve, KrxKnotVector& knots,
                                                 KrxKnotVector& result, bool singleSpan, int* tooComplex) {
    if (curve == nullptr) {
        return;
    }
    int k = std::max(approximationOrder, 3);
    result = curve->GetKnotVectorConst();
    HevKrRefPtr<HevKrTopBody> supportBody(support);
    const double a = curve->GetStartParameter();
    const double b = curve->GetEndParameter();

    if (singleSpan) {
        if (orderDefinitionMode != 0 && supportBody && orderDefinitionOverflow == 0) {
            // Starts again from 3, so approximationOrder has no part in this branch. Five inner
            // points at sixths of the range are probed and the order can only rise from there;
            // probes that find no face or no surface are passed over, and if all fail the order
            // remains 3.
            k = 3;
            bool consistent = true;
            int previousW = -1;
            HevKrRefPtr<HevKrTopFace> previousFace;
            for (int j = 1; j <= 5; ++j) {
                const double t = a + j / 6.0 * (b - a);
                double p[3];
                double d1[3];
                curve->Evaluate(t, p, d1);
                Krx3DVector tangent(d1);
                tangent.Normalize();
                HevKrRefPtr<HevKrTopFace> face;
                std::pair<double, double> uv(0.0, 0.0);
                if (supportBody->ClosestFace(Krx3DPoint(p), face, &uv) < 0.0 || !face) {
                    continue;
                }
                HevKrRefPtr<KrxNurbsDiPar> surface = FlangeSamplingSurfaceOf(face);
                if (!surface) {
                    continue;
                }
                Krx3DPoint foot;
                Krx3DVector su;
                Krx3DVector sv;
                face->EvaluateFirstTo(uv.first, uv.second, foot, su, sv);
                su.Normalize();
                sv.Normalize();
                // Absolute cosines between unit vectors, so running against a partial counts like
                // running along it. Above 0.85, about 32 degrees or closer, the curve is taken to
                // follow that parameter direction and only that direction's order counts;
                // otherwise both orders do.
                const double cu = std::fabs(su.Dot(tangent));
                const double cv = std::fabs(sv.Dot(tangent));
                int w = 0;
                if (std::max(cu, cv) > 0.85) {
                    w = cu >= cv ? 1 : 2;
                }
                if (w == 1) {
                    k = std::max(k, surface->GetOrderU());
                } else if (w == 2) {
                    k = std::max(k, surface->GetOrderV());
                } else {
                    k = std::max({k, surface->GetOrderU(), surface->GetOrderV()});
                }
                // Compares with the last successful probe and only on the same face, since a
                // change of direction across a face boundary says nothing about the curve. If the
                // followed direction changes within a face, the curve's own order becomes the
                // lower bound.
                if (previousW >= 0 && previousFace && !AreDifferent(previousFace.Get(), face.Get()) && previousW != w) {
                    consistent = false;
                }
                previousW = w;
                previousFace = face;
            }
            if (!consistent) {
                k = std::max(k, curve->GetOrder());
            }
        } else if (orderDefinitionMode != 0) {
            k = curve->GetOrder();
        } else {
            k = std::max(approximationOrder, 2);
        }
        const KrxKnotVector single(k, a, b, 0.001);
        const int before = result.GetNumberOfControlPoints();
        knots = single;
        result = single;
        // Integer division: a single span of order 4 has 4 control points, so a curve with 19
        // gives 4 and passes, one with 20 gives 5 and is reported. The flag is only ever raised
        // here, so the caller has to clear it beforehand.
        if (tooComplex != nullptr && single.GetNumberOfControlPoints() > 0 &&
            before / single.GetNumberOfControlPoints() > 4) {
            *tooComplex = 1;
        }
        return;
    }

    knots = curve->GetKnotVectorConst();
    knots.SetOrder(k);
    if (orderDefinitionMode != 0 && orderDefinitionOverflow == 0 && supportBody) {
        // The covered share of the support face's parameter box decides the
        // approximation order.
        std::vector<Krx2DPoint> feet;
        HevKrRefPtr<HevKrTopFace> face;
        for (int j = 0; j <= 4; ++j) {
            const Krx3DPoint p = FlangeSamplingPoint(*curve, a + j / 4.0 * (b - a));
            HevKrRefPtr<HevKrTopFace> foundFace;
            std::pair<double, double> uv(0.0, 0.0);
            if (supportBody->ClosestFace(p, foundFace, &uv) < 0.0 || !foundFace) {
                continue;
            }
            if (!face) {
                face = foundFace;
            }
            feet.emplace_back(uv.first, uv.second);
        }
        HevKrRefPtr<KrxNurbsDiPar> surface = FlangeSamplingSurfaceOf(face);
        if (surface && !feet.empty()) {
            Krx2DBox box;
            face->GetParameterBox(box);
            double u0 = 0.0;
            double u1 = 0.0;
            double v0 = 0.0;
            double v1 = 0.0;
            box.Get(u0, u1, v0, v1);
            const double width = std::fabs(u1 - u0);
            const double height = std::fabs(v1 - v0);
            // A parameter box thinner than 0.001 in either direction would make the shares below
            // meaningless or divide by zero; the order set above then stands.
            if (width >= 0.001 && height >= 0.001) {
                double fu0 = feet[0][0];
                double fu1 = feet[0][0];
                double fv0 = feet[0][1];
                double fv1 = feet[0][1];
                for (const Krx2DPoint& q : feet) {
                    fu0 = std::min(fu0, q[0]);
                    fu1 = std::max(fu1, q[0]);
                    fv0 = std::min(fv0, q[1]);
                    fv1 = std::max(fv1, q[1]);
                }
                const double fu = (fu1 - fu0) / width;
                const double fv = (fv1 - fv0) / height;
                int orderFromFace = 0;
                // When the feet span more than 60 percent of the box both ways, the curve runs
                // across both directions and the higher order is taken. Shares of 0.8 and 0.2 pick
                // the first direction's order alone. The order found replaces the one from
                // approximationOrder, even if it is lower, but not below 3.
                if (fu > 0.6 && fv > 0.6) {
                    orderFromFace = std::max(surface->GetOrderU(), surface->GetOrderV());
                } else {
                    orderFromFace = fu >= fv ? surface->GetOrderU() : surface->GetOrderV();
                }
                knots.SetOrder(std::max(orderFromFace, 3));
            }
        }
    }
    // On a tie the curve's own vector stays. The knots output keeps the proposal either way.
    if (knots.GetNumberOfControlPoints() < result.GetNumberOfControlPoints()) {
        result = knots;
    }
}

// Returns 1 or 0 for the parameter direction followed, -1 when none can be named and -2 when the
// run turns back. The samples' parameters decide first; the end tangents are consulted only if
// those leave it open. The flag becomes true only when the other parameter stays constant, so it
// tells a true parameter line from a mere tendency.
int HevKrTopFlangeOperator::FindIsoDirection(const CurveList& curves, int first, int last, const FaceHolder& face,
                                             bool* isoFlag) {
    if (isoFlag != nullptr) {
        *isoFlag = false;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface = FlangeSamplingSurfaceOf(face);
    if (!face || !surface) {
        return -1;
    }
    first = std::max(0, first);
    last = std::min(last, static_cast<int>(curves.size()) - 1);
    if (first > last) {
        return -1;
    }
    std::vector<double> us;
    std::vector<double> vs;
    Krx3DVector firstTangent;
    Krx3DVector lastTangent;
    auto sample = [&](const KrxCurve& curve, double x, bool remember, Krx3DVector* tangent) {
        const double t = curve.GetStartParameter() + x * (curve.GetEndParameter() - curve.GetStartParameter());
        double p[3];
        double d1[3];
        curve.Evaluate(t, p, d1);
        double u = 0.0;
        double v = 0.0;
        // The samples follow each other along the pieces: the foot is
        // followed from the last one's where the point lies on the face's
        // untrimmed surface, the face's own search otherwise.
        FootOnFace(*face, Krx3DPoint(p), u, v, true);
        us.push_back(u);
        vs.push_back(v);
        if (remember && tangent != nullptr) *tangent = Krx3DVector(d1);
    };
    // Start and middle are taken of each piece and the end of the last one only, so a joint is not
    // sampled twice. A run of two pieces gives five samples.
    for (int i = first; i <= last; ++i) {
        const KrxNurbsMonoForm* curve = curves[static_cast<std::size_t>(i)].Get();
        if (curve == nullptr) continue;
        sample(*curve, 0.0, i == first, &firstTangent);
        sample(*curve, 0.5, false, nullptr);
        if (i == last) sample(*curve, 1.0, true, &lastTangent);
    }
    if (us.size() < 2) {
        return -1;
    }
    const double firstUV[2] = {us.front(), vs.front()};
    const double lastUV[2] = {us.back(), vs.back()};
    Krx2DDirection firstDirection;
    Krx2DDirection lastDirection;
    surface->ParameterDirectionOfTangent(firstUV, firstTangent, firstDirection);
    surface->ParameterDirectionOfTangent(lastUV, lastTangent, lastDirection);
    // The end tangents are compared in the parameter plane. A negative product means they point
    // more than 90 degrees apart there, and this is settled before the trends are looked at.
    if (firstDirection.Dot(lastDirection) < 0.0) {
        return -2;
    }
    const FlangeSamplingTrend trendU = FlangeSamplingClassify(us, kFlangeSamplingTolerance);
    const FlangeSamplingTrend trendV = FlangeSamplingClassify(vs, kFlangeSamplingTolerance);
    auto monotone = [](FlangeSamplingTrend t) {
        return t == kFlangeSamplingIncreasing || t == kFlangeSamplingDecreasing;
    };
    // If u runs 0, 0.5, 1 while v stays at 0.3, the answer is 1 with the flag set. If v instead
    // wanders by more than the tolerance without a clear trend, it is still 1 but the flag stays
    // false.
    if (monotone(trendU) && !monotone(trendV)) {
        if (isoFlag != nullptr) *isoFlag = trendV == kFlangeSamplingConstant;
        return 1;
    }
    if (monotone(trendV) && !monotone(trendU)) {
        if (isoFlag != nullptr) *isoFlag = trendU == kFlangeSamplingConstant;
        return 0;
    }
    // Both or neither monotone: the end tangents against the partials.
    Krx3DVector suFirst;
    Krx3DVector svFirst;
    Krx3DVector suLast;
    Krx3DVector svLast;
    surface->EvaluateFirstTo(firstUV, suFirst, svFirst);
    surface->EvaluateFirstTo(lastUV, suLast, svLast);
    const double limit = normalProblemTolerance;
    const bool startAlongU = firstTangent.LineAngleTo(suFirst) <= limit;
    const bool startAlongV = firstTangent.LineAngleTo(svFirst) <= limit;
    const bool endAlongU = lastTangent.LineAngleTo(suLast) <= limit;
    const bool endAlongV = lastTangent.LineAngleTo(svLast) <= limit;
    // Leaving along the first direction and arriving along the second means the run changes over
    // on the way, so no single direction describes it. The flag remains false for all answers
    // found through the tangents.
    if (startAlongU) {
        return endAlongV ? -1 : 1;
    }
    if (endAlongU) {
        return 1;
    }
    if (startAlongV || endAlongV) {
        return 0;
    }
    return -1;
}
