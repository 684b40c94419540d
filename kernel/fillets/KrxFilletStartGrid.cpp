/*
 * Searches for starting parameters of a fillet section by sampling a support surface on a coarse
 * grid of points and normals and testing the nodes against a given point or a node of the partner
 * grid. Build fills the grid, its density depending on the partner's size, so the partner has to
 * be set before it. Both searches, FindHoldPointStart and FindEdgeStart, score the nodes by how
 * far apart the two ball centres lie, keep up to three candidates, move each by one linearised
 * step bounded to its cell, and return the one with the smallest predicted residual. With a
 * variable law the radius or chord is read at a spine parameter found on a polyline of the spine,
 * which ComputeNodeSpineParameters must have sampled from the built grid first.
 */
#include "kernel/fillets/KrxFilletStartGrid.h"

#include <algorithm>
#include <cmath>

#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/primitives/KrxVec3Projections.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Tells on which side of the closed range x lies. A value exactly on a bound counts as inside, so
// the bounded solves do not treat it as a violation.
int Code(double x, double low, double high) {
    if (x < low) {
        return -1;
    }
    if (x > high) {
        return 1;
    }
    return 0;
}

// Code of a value that was clamped into its box: at a bound counts as there.
int StuckCode(double x, double low, double high) {
    // After a clamp an offending value equals its bound, where Code would report 0; the inclusive
    // comparisons still report which bound holds it.
    if (x <= low) {
        return -1;
    }
    if (x >= high) {
        return 1;
    }
    return 0;
}

double Clamp(double x, double low, double high) { return std::min(std::max(x, low), high); }

}  // namespace

// Returns the f that makes d - f n shortest, where d and n are point and normal of the first side
// minus those of the second. Centres that meet satisfy P1 + r N1 = P2 + r N2, hence d = -r n and f
// is the negated radius. Example: points at x = 1 and x = -1 with normals pointing at each other
// give d = 2, n = -2 and f = -4 / 4 = -1, a ball of radius 1.
double KrxFilletStartGrid::HoldPointOffset(bool firstSide, const double* P, const double* N, const double* point,
                                           const double* normal, double* d, double* n) {
    for (int k = 0; k < 3; ++k) {
        d[k] = firstSide ? P[k] - point[k] : point[k] - P[k];
        n[k] = firstSide ? N[k] - normal[k] : normal[k] - N[k];
    }
    const double nn = Dot3(n, n);
    // Normals that agree to within 1e-12 leave nothing to divide by and determine no radius, so
    // this ends in an exception and not in a value.
    if (nn <= 1e-24) {
        throw HevKrException();
    }
    return Dot3(d, n) / nn;
}

// The extents are computed here and not in Build, because the partner's Build asks for this grid's
// characteristic size, possibly before this grid has been built.
KrxFilletStartSurfGrid::KrxFilletStartSurfGrid(KrxNurbsDiPar* surface, int sign)
    : m_surface(surface), m_reversed(sign < 0) {
    ComputeExtents();
}

void KrxFilletStartSurfGrid::ComputeExtents() {
    if (m_surface == nullptr) {
        return;
    }
    double lu = 0.0, lv = 0.0;
    Krx3DVector mu, mv, mn;
    m_surface->ComputeMeanFrame(lu, lv, mu, mv, mn);
    // The shorter the mean vectors are, the more the length is enlarged, by at most a factor of 4.
    // A product of 0.5 doubles the length; 0.2 would give 5 but is held at 4, which also covers a
    // zero product.
    const double fu = mn.Length() * mu.Length();
    const double fv = mn.Length() * mv.Length();
    m_uExtent = lu * (fu < 0.25 ? 4.0 : 1.0 / fu);
    m_vExtent = lv * (fv < 0.25 ? 4.0 : 1.0 / fv);
}

// Choosing a constant chord drops the spine and the law too, so a spine set earlier has to be set
// again before a variable law can be used. SetRadius does the same.
void KrxFilletStartSurfGrid::SetChord(double chord) {
    m_chord = chord;
    m_chordMode = true;
    m_radiusMode = false;
    m_variable = false;
    m_spine = nullptr;
    m_law = nullptr;
}

void KrxFilletStartSurfGrid::SetRadius(double radius) {
    m_radius = radius;
    m_radiusMode = true;
    m_chordMode = false;
    m_variable = false;
    m_spine = nullptr;
    m_law = nullptr;
}

// Reads as many values as the law has weights, so the law must not be null and the array must be
// at least that long. The spine is left as it is; chord and radius mode exclude each other.
void KrxFilletStartSurfGrid::SetVariableChord(KrxNurbsBlendLaw* law, const double* values) {
    m_law = law;
    m_chordValues.assign(values, values + law->GetWeightCount());
    m_variable = true;
    m_chordMode = true;
    m_radiusMode = false;
}

void KrxFilletStartSurfGrid::SetVariableRadius(KrxNurbsBlendLaw* law, const double* values) {
    m_law = law;
    m_radiusValues.assign(values, values + law->GetWeightCount());
    m_variable = true;
    m_radiusMode = true;
    m_chordMode = false;
}

// Clearing the built flag makes the next Build sample the surface again. That also restores the
// stored normals, which FindEdgeStart may have replaced by their projections for the previous
// spine. Until Build has run, FindEdgeStart returns false.
void KrxFilletStartSurfGrid::SetSpine(KrxWire* spine) {
    m_spine = spine;
    m_built = false;
    m_spineParametersStale = true;
}

// Reads the chord or radius at spine parameter s together with its slope; the mode picks the value
// array. The law must be set, which the callers check.
void KrxFilletStartSurfGrid::LawValue(double s, double* value, double* slope) const {
    const std::vector<double>& values = m_chordMode ? m_chordValues : m_radiusValues;
    *value = 0.0;
    *slope = 0.0;
    m_law->EvaluateValue(s, values.data(), value, slope);
}

// ---- spine polyline

void KrxFilletStartSurfGrid::ComputeNodeSpineParameters() {
    // The flag is cleared before the early returns, so a missing or degenerate spine leaves zero
    // parameters for the nodes and is not tried again on each query.
    m_spineParametersStale = false;
    m_nodeSpineParameters.assign(m_rows.size() * m_columns.size(), 0.0);
    m_spinePolyline.clear();
    m_spineSegments = 0;
    if (m_spine == nullptr || m_surface == nullptr) {
        return;
    }
    const double L = m_spine->GetEndParameter();
    const double D = m_surface->ComputeBoundingBox().GetDiagonalLength();
    const double K = static_cast<double>(m_rows.size() * m_columns.size());
    // The spine's own length enters with weight 0.2, which limits the count to fewer than 15
    // samples per node however long the spine is. Example: 100 nodes, L = 10 and D = 3 give 5 here
    // and 3 * 100 * 10 / 5 = 600 samples, to which 10 per spine curve are added.
    const double den = 0.2 * L + D;
    // Written as negated comparisons so that NaN is turned away together with zero and negative
    // lengths.
    if (!(L > 0.0) || !(den > 0.0) || !std::isfinite(L)) {
        return;
    }
    // The sample count grows with the grid and with the spine's length
    // against the surface's size; bounded so that a huge spine stays cheap.
    const double count = std::min(3.0 * K * L / den, 1e5);
    const int n = static_cast<int>(count) + 10 * m_spine->GetCurveCount();
    if (n < 1) {
        return;
    }
    // These members are set only once the sampling is certain. Zero segments is the sign for
    // GetSpineParameterOfPoint that no polyline exists.
    m_spineLength = L;
    m_spineSegments = n;
    m_spinePolyline.assign(3 * static_cast<size_t>(n + 1), 0.0);
    for (int k = 0; k <= n; ++k) {
        m_spine->EvaluateSided(k * L / n, 1, &m_spinePolyline[3 * static_cast<size_t>(k)]);
    }
    // Runs after the polyline is filled, since the lookup reads it, and needs the node points that
    // Build stored.
    for (size_t i = 0; i < m_nodeSpineParameters.size(); ++i) {
        m_nodeSpineParameters[i] = GetSpineParameterOfPoint(&m_points[3 * i]);
    }
}

// Finds the spine parameter nearest to a point in two stages: a coarse pass over every fifth
// sample and the last, then projection onto the segments within about five samples of the winner.
// Near either end the segments at the opposite end are examined too, so that a point beside the
// seam of a closed spine is found. Returns 0 when there is no polyline.
double KrxFilletStartSurfGrid::GetSpineParameterOfPoint(const double* point) const {
    const int n = m_spineSegments;
    if (n < 1) {
        return 0.0;
    }
    const double delta = m_spineLength / n;
    auto q = [&](int h) { return &m_spinePolyline[3 * static_cast<size_t>(h)]; };
    auto dist2 = [&](const double* a) {
        double d[3];
        Vec3Subtract(point, a, d);
        return Dot3(d, d);
    };
    // Nearest of every fifth sample and the last one.
    int k = n;
    double e2 = dist2(q(n));
    for (int h = 0; h < n; h += 5) {
        const double d2 = dist2(q(h));
        if (d2 < e2) {
            e2 = d2;
            k = h;
        }
    }
    double estimate = k * delta;
    double g = std::sqrt(e2);
    auto examine = [&](int h0, int h1) {
        h0 = std::max(h0, 0);
        h1 = std::min(h1, n);
        // Quick rejection: a segment is skipped without projection when its start differs from the
        // point by more than w in one coordinate. The width follows the best distance known when
        // the call begins and is not narrowed during the loop; a range that reaches the last
        // segment gets the wider allowance.
        const double w = (h1 < n ? 0.3 * delta : 2.0 * delta) + g;
        for (int h = h0; h < h1; ++h) {
            const double* a = q(h);
            const double* b = q(h + 1);
            double d[3], s[3];
            Vec3Subtract(point, a, d);
            if (std::fabs(d[0]) > w || std::fabs(d[1]) > w || std::fabs(d[2]) > w) {
                continue;
            }
            Vec3Subtract(b, a, s);
            const double len2 = Dot3(s, s);
            // A segment of no length offers only its vertex.
            const double B = len2 > 0.0 ? Dot3(d, s) / len2 : 0.0;
            double cand[3];
            double at;
            // Feet close to a segment's ends are snapped to the vertex, which yields the exact
            // sample parameter.
            if (B >= 0.01 && B <= 0.99) {
                for (int c = 0; c < 3; ++c) {
                    cand[c] = a[c] + B * s[c];
                }
                // Adds a distance along the chord to a parameter, which fits a spine whose
                // parameter measures length.
                at = h * delta + B * std::sqrt(len2);
            } else if (B > 0.99) {
                std::copy(b, b + 3, cand);
                at = (h + 1) * delta;
            } else {
                std::copy(a, a + 3, cand);
                at = h * delta;
            }
            const double d2 = dist2(cand);
            // Strictly nearer is required, so at equal distance the earlier estimate stays and
            // examining segments at the far end of an open spine changes nothing unless they are
            // closer.
            if (d2 < e2) {
                e2 = d2;
                g = std::sqrt(e2);
                estimate = at;
            }
        }
    };
    // The coarse winner is a multiple of 5 or n itself. With n = 100, a winner of 0 examines
    // segments 95 to 99 here and 0 to 4 below; a winner of 100 examines 95 to 99 and then, through
    // the last call, 0 to 4.
    if (k < 5) {
        examine(n + k - 5, n);
        examine(0, k);
    } else {
        examine(k - 5, k);
    }
    examine(k, std::min(n, k + 5));
    if (k + 5 > n) {
        examine(0, n - k + 5);
    }
    return estimate;
}

// Computes the parameters of the whole grid on the first query after they went stale. Gives 0 for
// a constant radius or chord, without a spine, and for an index beyond the table.
double KrxFilletStartSurfGrid::GetNodeSpineParameter(int row, int column) {
    if (!m_variable || m_spine == nullptr) {
        return 0.0;
    }
    if (m_spineParametersStale) {
        ComputeNodeSpineParameters();
    }
    const size_t i = static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(column);
    return i < m_nodeSpineParameters.size() ? m_nodeSpineParameters[i] : 0.0;
}

// Records the partner and that this grid is the first side, which fixes the signs in the searches
// and the order of the returned parameters. The partner itself is not told; it needs its own call
// if it is to search as well.
void KrxFilletStartSurfGrid::SetPartnerAsSecond(KrxFilletStartSurfGrid* grid) {
    m_partner = grid;
    m_isFirstSide = true;
}

void KrxFilletStartSurfGrid::SetPartnerAsFirst(KrxFilletStartSurfGrid* grid) {
    m_partner = grid;
    m_isFirstSide = false;
}

double KrxFilletStartSurfGrid::GetCharacteristicSize() const { return std::min(m_uExtent, m_vExtent); }

// Spaces the nodes evenly and includes both ends. Ten control points with density 2 give 2 + 3 + 4
// = 9 nodes. Build passes a density of at least 1, so there are at least 5 nodes, which
// GetNodeDerivatives relies on when it reads the fifth node from either end.
std::vector<double> KrxFilletStartSurfGrid::MakeUniformGridParameters(double first, double last,
                                                                      int controlPoints, int density) {
    const int count = density + controlPoints / 3 + 4;
    std::vector<double> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        out[static_cast<size_t>(i)] = first + (last - first) * i / (count - 1);
    }
    return out;
}

// Samples the surface once; later calls return at once until SetSpine clears the flag, so changing
// the partner afterwards does not alter the density.
void KrxFilletStartSurfGrid::Build() {
    if (m_built || m_surface == nullptr) {
        return;
    }
    // A direction gets extra nodes only where it is longer than the partner's size, and then by a
    // square root. An extent of 50 against a partner of size 4 gives the square root of 25, a
    // density of 5. Sizes below 1 count as 1.
    const double b = std::max(1.0, m_partner != nullptr ? m_partner->GetCharacteristicSize() : 1.0);
    const int du = m_uExtent > b ? static_cast<int>(std::sqrt(2.0 * m_uExtent / b)) : 1;
    const int dv = m_vExtent > b ? static_cast<int>(std::sqrt(2.0 * m_vExtent / b)) : 1;
    const KrxKnotVector& ku = m_surface->GetKnotVectorU();
    const KrxKnotVector& kv = m_surface->GetKnotVectorV();
    m_rows = MakeUniformGridParameters(ku.GetFirstKnot(), ku.GetLastKnot(), ku.GetNumberOfControlPoints(), du);
    m_columns =
        MakeUniformGridParameters(kv.GetFirstKnot(), kv.GetLastKnot(), kv.GetNumberOfControlPoints(), dv);
    const size_t nodes = m_rows.size() * m_columns.size();
    m_points.assign(3 * nodes, 0.0);
    m_normals.assign(3 * nodes, 0.0);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        for (size_t j = 0; j < m_columns.size(); ++j) {
            const double uv[2] = {m_rows[i], m_columns[j]};
            double* p = &m_points[3 * (i * m_columns.size() + j)];
            double* n = &m_normals[3 * (i * m_columns.size() + j)];
            double su[3], sv[3], nu[3], nv[3];
            if (!m_surface->EvaluateNormalDerivativesSided(uv, true, true, p, n, su, sv, nu, nv, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr)) {
                // No normal here: the node cannot seed a ball.
                n[0] = n[1] = n[2] = 0.0;
            }
            // The reversal is applied to the stored normal, so the searches can use point + radius
            // * normal as the ball centre without looking at the orientation again.
            if (m_reversed) {
                Vec3Negate(n);
            }
        }
    }
    m_built = true;
}

// Nodes are stored row by row, three numbers each. The indices are not checked; either output may
// be null.
void KrxFilletStartSurfGrid::GetNodePointNormal(int row, int column, double* point, double* normal) const {
    const size_t k = 3 * (static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(column));
    if (point != nullptr) {
        Vec3Copy(&m_points[k], point);
    }
    if (normal != nullptr) {
        Vec3Copy(&m_normals[k], normal);
    }
}

double KrxFilletStartSurfGrid::GetRowParameter(int row) const { return m_rows[static_cast<size_t>(row)]; }

double KrxFilletStartSurfGrid::GetColumnParameter(int column) const {
    return m_columns[static_cast<size_t>(column)];
}

// Weights of the first derivative at 0 of the parabola through the values at 0, a and b; the value
// at 0 takes minus their sum. Offsets -1 and 1 give -0.5 and 0.5, the central difference; offsets
// 1 and 2 give 2 and -0.5, with -1.5 for the node itself. The offsets must be nonzero and
// different.
void KrxFilletStartSurfGrid::FiniteDifferenceWeights(double a, double b, double* wPrev, double* wNext) {
    const double den = a * b * (b - a);
    *wPrev = b * b / den;
    *wNext = -a * a / den;
}

void KrxFilletStartSurfGrid::GetNodeDerivatives(int row, int column, int direction, double* point,
                                                double* pointDerivative, double* normal, double* normalDerivative,
                                                double* spine, double* spineDerivative, double* previous,
                                                double* node, double* next) {
    // Differentiates along one grid direction, 0 for rows and otherwise columns, with the parabola
    // through the node and two neighbours. Inner nodes use one neighbour on each side, end nodes
    // the two nearest inward, so no sample outside the grid is read.
    const std::vector<double>& params = direction == 0 ? m_rows : m_columns;
    const int n = static_cast<int>(params.size());
    const int k = direction == 0 ? row : column;
    auto index = [&](int m) { return direction == 0 ? std::make_pair(m, column) : std::make_pair(row, m); };
    int i1, i2;
    // An end node has no outer neighbour, so the distance to the fifth node is mirrored outwards.
    // For nodes 0, 0.25, 0.5, 0.75, 1 the first one gets previous = -1 and next = 0.25; as the
    // refinements allow half of each distance, a start may lie between -0.5 and 0.125, thus beyond
    // the end of the knot range.
    if (k == 0) {
        i1 = 1;
        i2 = 2;
        *previous = 2 * params[0] - params[4];
        *next = params[1];
    } else if (k == n - 1) {
        i1 = n - 2;
        i2 = n - 3;
        *previous = params[static_cast<size_t>(n - 2)];
        *next = 2 * params[static_cast<size_t>(n - 1)] - params[static_cast<size_t>(n - 5)];
    } else {
        i1 = k - 1;
        i2 = k + 1;
        *previous = params[static_cast<size_t>(k - 1)];
        *next = params[static_cast<size_t>(k + 1)];
    }
    *node = params[static_cast<size_t>(k)];
    double wa, wb;
    FiniteDifferenceWeights(params[static_cast<size_t>(i1)] - *node, params[static_cast<size_t>(i2)] - *node, &wa,
                            &wb);
    double p0[3], n0[3], pa[3], na[3], pb[3], nb[3];
    GetNodePointNormal(row, column, p0, n0);
    GetNodePointNormal(index(i1).first, index(i1).second, pa, na);
    GetNodePointNormal(index(i2).first, index(i2).second, pb, nb);
    for (int c = 0; c < 3; ++c) {
        if (point != nullptr) {
            point[c] = p0[c];
        }
        if (normal != nullptr) {
            normal[c] = n0[c];
        }
        if (pointDerivative != nullptr) {
            pointDerivative[c] = wa * pa[c] + wb * pb[c] - (wa + wb) * p0[c];
        }
        if (normalDerivative != nullptr) {
            normalDerivative[c] = wa * na[c] + wb * nb[c] - (wa + wb) * n0[c];
        }
    }
    double sv = 0.0, sx = 0.0;
    // The spine parameter and its derivative stay 0 unless a variable law and a spine are in use.
    if (m_variable && m_spine != nullptr) {
        sv = GetNodeSpineParameter(row, column);
        double S[3], S1[3], S2[3], S3[3];
        m_spine->EvaluateSided(sv, 1, S, S1, S2, S3);
        double px[3];
        for (int c = 0; c < 3; ++c) {
            px[c] = wa * pa[c] + wb * pb[c] - (wa + wb) * p0[c];
        }
        // Foot condition (P - S(s)) . S'(s) = 0 differentiated along x.
        double sp[3];
        Vec3Subtract(S, p0, sp);
        const double den = Dot3(sp, S2) + Dot3(S1, S1);
        // The divisor goes to zero as the point nears the spine's centre of curvature, where the
        // foot is no longer determined. Dropping the division there keeps the derivative finite.
        sx = den > 1e-6 ? Dot3(S1, px) / den : Dot3(S1, px);
    }
    if (spine != nullptr) {
        *spine = sv;
    }
    if (spineDerivative != nullptr) {
        *spineDerivative = sx;
    }
}

// Finds surface parameters for a ball that touches this surface and also the given point with the
// given normal, its radius being free. Returns false and leaves uv alone when no node admits a
// positive radius.
bool KrxFilletStartSurfGrid::FindHoldPointStart(const double* point, const double* normal, const double* tangent,
                                                double* uv) {
    // Switches the variable law off for this grid and leaves it off; a later variable search needs
    // the law set again.
    m_variable = false;
    if (!m_built) {
        Build();
    }
    struct Candidate {
        double score;
        int row, column;
    };
    Candidate best[3];
    int kept = 0;
    const int rows = GetRowCount(), columns = GetColumnCount();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            double P[3], N[3];
            GetNodePointNormal(i, j, P, N);
            // Works on the local copy of the normal, so the stored grid is unchanged by this
            // search.
            if (m_spinePlaneProjection) {
                ProjectOntoSpinePlane(tangent, N, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
            }
            double d[3], n[3];
            const double f = HoldPointOffset(m_isFirstSide, P, N, point, normal, d, n);
            // The offset is the negated radius, so this skips nodes where the ball would have a
            // zero or negative radius.
            if (-f < 1e-8) {
                continue;
            }
            double e[3] = {d[0] - f * n[0], d[1] - f * n[1], d[2] - f * n[2]};
            // The first term is the distance between the two ball centres at the best radius. The
            // second is a mild preference for small balls: radius 1 adds 0.01, radius 10 adds 1.
            const double score = std::sqrt(Dot3(e, e)) + 0.01 * f * f;
            KeepBestThree(best, kept, Candidate{score, i, j});
        }
    }
    if (kept == 0) {
        return false;
    }
    double bestResidual = 0.0;
    for (int c = 0; c < kept; ++c) {
        double refined[2];
        // The coarse order need not survive refinement, so the kept candidates are refined in turn
        // and compared by their predicted residual.
        const double residual = RefineHoldPointNode(best[c].row, best[c].column, point, normal, tangent, refined);
        if (c == 0 || residual < bestResidual) {
            bestResidual = residual;
            uv[0] = refined[0];
            uv[1] = refined[1];
        }
    }
    return true;
}

double KrxFilletStartSurfGrid::RefineHoldPointNode(int row, int column, const double* point, const double* normal,
                                                   const double* tangent, double* uv) {
    // Takes one bounded step in u and v from the node. The radius is no unknown of its own: it is
    // eliminated as r = -(d . n) / (n . n), and Z = d + r n is the remaining gap between the
    // centres. The returned length is the gap predicted by the linear model after the step; the
    // surface is not evaluated again.
    NodeData a, b;
    NodeAlong(row, column, 0, a);
    NodeAlong(row, column, 1, b);
    double N[3] = {a.N[0], a.N[1], a.N[2]};
    double Nu[3] = {a.Nx[0], a.Nx[1], a.Nx[2]};
    double Nv[3] = {b.Nx[0], b.Nx[1], b.Nx[2]};
    if (m_spinePlaneProjection) {
        ProjectOntoSpinePlane(tangent, N, Nu, Nv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
    }
    // Flipping points, normals and derivatives together lets one set of formulas serve both sides.
    const double sign = m_isFirstSide ? 1.0 : -1.0;
    double d[3], n[3];
    for (int k = 0; k < 3; ++k) {
        d[k] = sign * (a.P[k] - point[k]);
        n[k] = sign * (N[k] - normal[k]);
    }
    const double nn = Dot3(n, n);
    // The reciprocal is capped so that nearly equal normals give a large finite radius and no
    // division by zero.
    const double kk = nn > 1e-6 ? 1.0 / nn : 1e6;
    const double r = -Dot3(d, n) * kk;
    double Z[3], J[2][3];
    for (int k = 0; k < 3; ++k) {
        Z[k] = d[k] + r * n[k];
    }
    const double* Px[2] = {a.Px, b.Px};
    const double* Nx[2] = {Nu, Nv};
    for (int x = 0; x < 2; ++x) {
        double dx[3], nx[3];
        for (int k = 0; k < 3; ++k) {
            dx[k] = sign * Px[x][k];
            nx[k] = sign * Nx[x][k];
        }
        const double F = -kk * (1.0 - 2.0 * r) * (Dot3(dx, n) + Dot3(d, nx));
        for (int k = 0; k < 3; ++k) {
            J[x][k] = dx[k] + r * nx[k] + F * n[k];
        }
    }
    // Normal equations of the least-squares step: two unknowns against three components of the
    // gap.
    const double c1[2] = {Dot3(J[0], J[0]), Dot3(J[0], J[1])};
    const double c2[2] = {Dot3(J[0], J[1]), Dot3(J[1], J[1])};
    const double y[2] = {-Dot3(Z, J[0]), -Dot3(Z, J[1])};
    double delta[2], unclamped[2];
    // Each step is limited to half the distance to the neighbouring node, beyond which that
    // neighbour is the better starting node.
    SolveBoundedPair(c1, c2, (a.previous - a.node) / 2, (a.next - a.node) / 2, (b.previous - b.node) / 2,
                     (b.next - b.node) / 2, y, delta, unclamped);
    double e[3];
    for (int k = 0; k < 3; ++k) {
        e[k] = Z[k] + delta[0] * J[0][k] + delta[1] * J[1][k];
    }
    uv[0] = a.node + delta[0];
    uv[1] = b.node + delta[1];
    return std::sqrt(Dot3(e, e));
}

void KrxFilletStartSurfGrid::NodeAlong(int row, int column, int direction, NodeData& d) {
    GetNodeDerivatives(row, column, direction, d.P, d.Px, d.N, d.Nx, &d.s, &d.sx, &d.previous, &d.node,
                       &d.next);
}

// ---- bounded solves

void KrxFilletStartSurfGrid::SolveBoundedPair(const double* c1, const double* c2, double a, double b, double c,
                                              double d, const double* y, double* x, double* unclamped) {
    // Solves c1 x0 + c2 x1 = y by Cramer's rule and brings the answer into the box [a, b] x [c,
    // d]. When one unknown is put on its bound the other is solved again, not merely clamped.
    // Example: c1 = (2, 1), c2 = (1, 2), y = (5, 1) gives (3, -1); with both ranges [-1, 1], x0
    // becomes 1, the rest is (3, 0), and x1 becomes 3 / 5 = 0.6.
    const double det = c1[0] * c2[1] - c1[1] * c2[0];
    // Dependent columns determine no step, so the middle of the box is taken.
    if (std::fabs(det) < 1e-15) {
        x[0] = (a + b) / 2;
        x[1] = (c + d) / 2;
        unclamped[0] = unclamped[1] = 0.0;
        return;
    }
    x[0] = (y[0] * c2[1] - y[1] * c2[0]) / det;
    x[1] = (c1[0] * y[1] - c1[1] * y[0]) / det;
    unclamped[0] = x[0];
    unclamped[1] = x[1];
    const int k1 = Code(x[0], a, b);
    const int k2 = Code(x[1], c, d);
    // Least-squares value of one unknown against what remains of the right side; a column of
    // practically no length falls back to the middle of its range.
    auto solveOther = [](const double* col, const double* rest, double low, double high) {
        const double cc = col[0] * col[0] + col[1] * col[1];
        if (cc <= 1e-20) {
            return (low + high) / 2;
        }
        return (col[0] * rest[0] + col[1] * rest[1]) / cc;
    };
    if (k1 != 0) {
        x[0] = k1 < 0 ? a : b;
        const double rest[2] = {y[0] - x[0] * c1[0], y[1] - x[0] * c1[1]};
        const double x2 = solveOther(c2, rest, c, d);
        const int k2b = Code(x2, c, d);
        x[1] = Clamp(x2, c, d);
        // The second unknown is put on its bound as well only if it broke the same bound both
        // before and after the first was fixed. Otherwise the answer just found stands.
        if (!(k2 != 0 && k2b == k2)) {
            return;
        }
    }
    if (k2 != 0) {
        x[1] = k2 < 0 ? c : d;
        const double rest[2] = {y[0] - x[1] * c2[0], y[1] - x[1] * c2[1]};
        x[0] = Clamp(solveOther(c1, rest, a, b), a, b);
    }
}

void KrxFilletStartSurfGrid::SolveBoundedLeastSquaresPair(const double* a, double a0, double a1, const double* b,
                                                          double b0, double b1, const double* y, double* x,
                                                          double* z) {
    double xz[2];
    // The same bounding scheme for three equations in two unknowns. When the columns are
    // dependent, both values start in the middle of their ranges, so neither is out of range and
    // they are returned as they are.
    if (Vec3SolveLeastSquares2(y, a, b, xz)) {
        *x = xz[0];
        *z = xz[1];
    } else {
        *x = (a0 + a1) / 2;
        *z = (b0 + b1) / 2;
    }
    const int ka = Code(*x, a0, a1);
    const int kb = Code(*z, b0, b1);
    bool zViolates = ka == 0 && kb != 0;
    int zCode = kb;
    if (ka != 0) {
        *x = ka < 0 ? a0 : a1;
        const double bb = Dot3(b, b);
        double zz = (b0 + b1) / 2;
        if (bb >= 1e-24) {
            const double rest[3] = {y[0] - *x * a[0], y[1] - *x * a[1], y[2] - *x * a[2]};
            zz = Dot3(rest, b) / bb;
        }
        const int kb2 = Code(zz, b0, b1);
        *z = Clamp(zz, b0, b1);
        // Holding z on its bound is worth a second solve only when z left the range on the same
        // side in both solutions.
        zViolates = kb != 0 && kb2 == kb;
    }
    // With z held, x is solved again and clamped, so both values end inside their ranges.
    if (zViolates) {
        *z = zCode < 0 ? b0 : b1;
        const double aa = Dot3(a, a);
        double xx = (a0 + a1) / 2;
        if (aa >= 1e-24) {
            const double rest[3] = {y[0] - *z * b[0], y[1] - *z * b[1], y[2] - *z * b[2]};
            xx = Dot3(rest, a) / aa;
        }
        *x = Clamp(xx, a0, a1);
    }
}

bool KrxFilletStartSurfGrid::SolveBoundedTriple(const double* c1, const double* c2, const double* c3,
                                                const double* boxes, const double* y, double* delta) {
    // Finds the step that brings the combination of the three columns closest to y and then moves
    // it into the boxes, given as low and high pairs. Components out of range are fixed one at a
    // time and the remaining two solved again. The result is false when the columns do not span
    // space, though a step is still delivered.
    const double* cols[3] = {c1, c2, c3};
    // Least squares through the normal equations; a rank-deficient system
    // gets the minimum-norm answer of a slightly damped one.
    double g[3][3], r[3];
    double scale = 0.0;
    for (int i = 0; i < 3; ++i) {
        r[i] = Dot3(cols[i], y);
        for (int j = 0; j < 3; ++j) {
            g[i][j] = Dot3(cols[i], cols[j]);
        }
        scale = std::max(scale, g[i][i]);
    }
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    // The determinant is compared with the cube of the largest squared column length, so the test
    // does not depend on the unit of length.
    const bool fullRank = std::fabs(det) > 1e-24 * scale * scale * scale && scale > 0.0;
    if (!fullRank) {
        const double damping = 1e-12 * (scale > 0.0 ? scale : 1.0);
        for (int i = 0; i < 3; ++i) {
            g[i][i] += damping;
        }
    }
    // Gaussian elimination with partial pivoting on the 3 x 3 system.
    int order[3] = {0, 1, 2};
    double m[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = g[i][j];
        }
        m[i][3] = r[i];
    }
    for (int c = 0; c < 3; ++c) {
        int p = c;
        for (int i = c + 1; i < 3; ++i) {
            if (std::fabs(m[i][c]) > std::fabs(m[p][c])) {
                p = i;
            }
        }
        std::swap(m[p], m[c]);
        std::swap(order[p], order[c]);
        // A pivot of exactly zero leaves no step to compute, so the node stays where it is.
        if (m[c][c] == 0.0) {
            delta[0] = delta[1] = delta[2] = 0.0;
            return false;
        }
        for (int i = c + 1; i < 3; ++i) {
            const double f = m[i][c] / m[c][c];
            for (int j = c; j < 4; ++j) {
                m[i][j] -= f * m[c][j];
            }
        }
    }
    // Row exchanges do not reorder the unknowns, so back substitution yields delta in the caller's
    // order.
    for (int i = 2; i >= 0; --i) {
        double s = m[i][3];
        for (int j = i + 1; j < 3; ++j) {
            s -= m[i][j] * delta[j];
        }
        delta[i] = s / m[i][i];
    }
    // These codes belong to the unbounded solution and decide which bounds are tried. With
    // perpendicular columns, a free answer of (5, 0.3, -4) and ranges [-1, 1], the first component
    // is fixed at 1, the third stays stuck at -1 and is fixed next, and the result is (1, 0.3,
    // -1).
    int k[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = Code(delta[i], boxes[2 * i], boxes[2 * i + 1]);
    }
    auto bound = [&](int i) { return k[i] < 0 ? boxes[2 * i] : boxes[2 * i + 1]; };
    auto rest = [&](int i, double* out) {
        for (int c = 0; c < 3; ++c) {
            out[c] = y[c] - delta[i] * cols[i][c];
        }
    };
    double yr[3];
    if (k[0] != 0) {
        delta[0] = bound(0);
        rest(0, yr);
        SolveBoundedLeastSquaresPair(c2, boxes[2], boxes[3], c3, boxes[4], boxes[5], yr, &delta[1], &delta[2]);
        // Keeps a code only if that component broke the bound at first and still sits on the same
        // one; otherwise the new solution has settled it and it needs no fixing.
        for (int i = 1; i < 3; ++i) {
            if (StuckCode(delta[i], boxes[2 * i], boxes[2 * i + 1]) != k[i]) {
                k[i] = 0;
            }
        }
    }
    if (k[1] != 0) {
        delta[1] = bound(1);
        rest(1, yr);
        SolveBoundedLeastSquaresPair(c1, boxes[0], boxes[1], c3, boxes[4], boxes[5], yr, &delta[0], &delta[2]);
        // The third component gets its own turn only if it is still pressed against the bound it
        // broke at first; otherwise this solution is final.
        if (!(k[2] != 0 && StuckCode(delta[2], boxes[4], boxes[5]) == k[2])) {
            return fullRank;
        }
    } else if (k[2] == 0) {
        return fullRank;
    }
    delta[2] = bound(2);
    rest(2, yr);
    SolveBoundedLeastSquaresPair(c1, boxes[0], boxes[1], c2, boxes[2], boxes[3], yr, &delta[0], &delta[1]);
    return fullRank;
}

// ---- searches

double KrxFilletStartSurfGrid::RefineNodePair(int row, int column, int partnerRow, int partnerColumn,
                                              bool partnerAlongV, double* parameters, double* spineEstimate) {
    // Refines a pair of nodes in three unknowns: both parameters of this surface and the one
    // partner parameter that partnerAlongV selects, the partner's other one staying fixed. The gap
    // P1 + r1 N1 - P2 - r2 N2 is linearised and reduced by one bounded step. Returns the predicted
    // gap relative to the mean radius, plus spine terms for a variable law.
    NodeData own[2], other;
    NodeAlong(row, column, 0, own[0]);
    NodeAlong(row, column, 1, own[1]);
    m_partner->NodeAlong(partnerRow, partnerColumn, partnerAlongV ? 1 : 0, other);
    // Free parameters in order: the first side's, then the second's.
    NodeData* cols[3];
    bool firstSide[3];
    // In either arrangement the first entry belongs to the first side and the last to the second,
    // so the points and normals of both sides can be read from entries 0 and 2.
    if (m_isFirstSide) {
        cols[0] = &own[0];
        cols[1] = &own[1];
        cols[2] = &other;
        firstSide[0] = firstSide[1] = true;
        firstSide[2] = false;
    } else {
        cols[0] = &other;
        cols[1] = &own[0];
        cols[2] = &own[1];
        firstSide[0] = true;
        firstSide[1] = firstSide[2] = false;
    }
    *spineEstimate = 0.0;
    const bool variable = m_variable && m_spine != nullptr && m_law != nullptr;
    double P1[3], N1[3], P2[3], N2[3];
    std::copy(cols[0]->P, cols[0]->P + 3, P1);
    std::copy(cols[0]->N, cols[0]->N + 3, N1);
    std::copy(cols[2]->P, cols[2]->P + 3, P2);
    std::copy(cols[2]->N, cols[2]->N + 3, N2);
    double s1 = 0.0, s2 = 0.0, sx[3] = {0, 0, 0};
    if (variable) {
        double X[3];
        for (int c = 0; c < 3; ++c) {
            X[c] = (P1[c] + P2[c]) / 2;
        }
        TangentPlanesCreasePoint(P1, N1, P2, N2, X);
        // The law is read at two parameters, one per contact. They are estimated to first order
        // from the foot of the point X on the spine, which avoids a polyline search for each
        // contact.
        const double l = GetSpineParameterOfPoint(X);
        double S[3], T[3], T2[3], T3[3];
        m_spine->EvaluateSided(l, 1, S, T, T2, T3);
        double xs[3], d1[3], d2[3];
        Vec3Subtract(X, S, xs);
        const double z = Dot3(T2, xs);
        // Rate at which the foot parameter follows a moving point when the spine has unit speed;
        // it grows as the point nears the centre of curvature. z = 0.5 gives 2, and from z = 0.75
        // on it is held at 4.
        const double H = z < 0.75 ? 1.0 / (1.0 - z) : 4.0;
        Vec3Subtract(P1, X, d1);
        Vec3Subtract(P2, X, d2);
        s1 = l + H * Dot3(T, d1);
        s2 = l + H * Dot3(T, d2);
        double Q[3], Ta[3], Tb[3], Tc[3];
        m_spine->EvaluateSided(s1, 1, Q, Ta, Tb, Tc);
        double U[3], Ua[3], Ub[3], Uc[3];
        m_spine->EvaluateSided(s2, 1, U, Ua, Ub, Uc);
        for (int i = 0; i < 3; ++i) {
            sx[i] = H * Dot3(cols[i]->Px, firstSide[i] ? Ta : Ua);
        }
        // Only local copies of the normals and derivatives are projected here; the stored grids
        // keep their values.
        if (m_spinePlaneProjection) {
            // Project each node's normal once, with the derivatives of its
            // free directions.
            auto project = [&](const double* t, double* n, int i0, int count) {
                double na[3], nb[3];
                std::copy(cols[i0]->Nx, cols[i0]->Nx + 3, na);
                if (count == 2) {
                    std::copy(cols[i0 + 1]->Nx, cols[i0 + 1]->Nx + 3, nb);
                }
                ProjectOntoSpinePlane(t, n, na, count == 2 ? nb : nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
                std::copy(na, na + 3, cols[i0]->Nx);
                if (count == 2) {
                    std::copy(nb, nb + 3, cols[i0 + 1]->Nx);
                }
            };
            project(Ta, N1, 0, m_isFirstSide ? 2 : 1);
            project(Ua, N2, m_isFirstSide ? 2 : 1, m_isFirstSide ? 1 : 2);
        }
    }
    // Taken after the projection, since the chord relation and the derivatives below have to use
    // the projected normals.
    double n[3];
    Vec3Subtract(N1, N2, n);
    double r1 = m_radius, r2 = m_radius, g1 = 0.0, g2 = 0.0;
    double m = 0.0;
    // For unit normals the length of N1 - N2 is sqrt(2 (1 - N1 . N2)), and the chord is the radius
    // times that length. Perpendicular normals give m = 0.7071, so a chord of 2 means a radius of
    // 1.414.
    if (m_chordMode) {
        const double q = 1.0 - Dot3(N1, N2);
        if (!(q > 1e-20)) {
            return 1e30;
        }
        m = 1.0 / std::sqrt(2.0 * q);
        r1 = r2 = m * m_chord;
    }
    double c1 = m_chord, c2 = m_chord;
    if (variable) {
        double v1, v2;
        LawValue(s1, &v1, &g1);
        LawValue(s2, &v2, &g2);
        if (m_chordMode) {
            c1 = v1;
            c2 = v2;
            r1 = m * v1;
            r2 = m * v2;
        } else {
            r1 = v1;
            r2 = v2;
        }
    }
    double z[3], j[3][3];
    for (int c = 0; c < 3; ++c) {
        z[c] = P1[c] + r1 * N1[c] - P2[c] - r2 * N2[c];
    }
    for (int i = 0; i < 3; ++i) {
        const NodeData& d = *cols[i];
        const double cc = firstSide[i] ? c1 : c2;
        double dr = 0.0;
        if (m_chordMode) {
            // With the chord fixed, turning one normal changes the radius: differentiating c
            // (2q)^(-1/2) gives c m^3 times the derivative of N1 . N2.
            dr = Dot3(d.Nx, firstSide[i] ? N2 : N1) * m * m * m * cc;
            if (variable) {
                dr += m * (firstSide[i] ? g1 : g2) * sx[i];
            }
        } else if (variable) {
            dr = (firstSide[i] ? g1 : g2) * sx[i];
        }
        const double r = firstSide[i] ? r1 : r2;
        for (int c = 0; c < 3; ++c) {
            j[i][c] = firstSide[i] ? d.Px[c] + r * d.Nx[c] + dr * n[c] : -d.Px[c] - r * d.Nx[c] + dr * n[c];
        }
    }
    double boxes[6];
    for (int i = 0; i < 3; ++i) {
        boxes[2 * i] = (cols[i]->previous - cols[i]->node) / 2;
        boxes[2 * i + 1] = (cols[i]->next - cols[i]->node) / 2;
    }
    const double minus[3] = {-z[0], -z[1], -z[2]};
    double delta[3];
    SolveBoundedTriple(j[0], j[1], j[2], boxes, minus, delta);
    double zp[3];
    for (int c = 0; c < 3; ++c) {
        zp[c] = z[c] + delta[0] * j[0][c] + delta[1] * j[1][c] + delta[2] * j[2][c];
    }
    for (int i = 0; i < 3; ++i) {
        parameters[i] = cols[i]->node + delta[i];
    }
    // Dividing by the mean radius makes candidates with different radii comparable.
    double residual = 2.0 * std::sqrt(Dot3(zp, zp)) / (r1 + r2);
    if (variable) {
        double P1n[3], P2n[3];
        std::copy(P1, P1 + 3, P1n);
        std::copy(P2, P2 + 3, P2n);
        // Moves the contact points and their spine parameters along the step to first order, so
        // the terms below judge the refined section and not the node.
        for (int i = 0; i < 3; ++i) {
            double* p = firstSide[i] ? P1n : P2n;
            for (int c = 0; c < 3; ++c) {
                p[c] += delta[i] * cols[i]->Px[c];
            }
            (firstSide[i] ? s1 : s2) += delta[i] * sx[i];
        }
        // Estimates on both sides of a closed spine's seam are brought
        // together.
        const double L = m_spineLength;
        // The sum decides which estimate moves, which keeps the mean between 0 and L. With L = 10,
        // 9.8 and 0.4 become -0.2 and 0.4, mean 0.1; 9.5 and 0.2 become 9.5 and 10.2, mean 9.85.
        if (s1 - s2 > L / 2) {
            if (s1 + s2 > L) {
                s1 -= L;
            } else {
                s2 += L;
            }
        } else if (s2 - s1 > L / 2) {
            if (s1 + s2 > L) {
                s2 -= L;
            } else {
                s1 += L;
            }
        }
        // Both contacts of a section belong to the same spine parameter, so their difference
        // counts as an error. The deviation from the foot of the contacts' midpoint enters with a
        // small weight only.
        residual += std::fabs(s1 - s2);
        double M[3];
        for (int c = 0; c < 3; ++c) {
            M[c] = (P1n[c] + P2n[c]) / 2;
        }
        const double sM = GetSpineParameterOfPoint(M);
        residual += 0.01 * std::fabs((s1 + s2) / 2 - sM);
        *spineEstimate = sM;
    }
    return residual;
}

// Finds the start of a section whose contact on the partner lies on the grid line through the
// given partner node; alongV tells which partner parameter may vary. Returns false unless both
// grids are built, a radius or chord is set and a usable node exists. On success, parameters holds
// the first side's values followed by the second's.
bool KrxFilletStartSurfGrid::FindEdgeStart(int row, int column, bool alongV, double* parameters) {
    if (m_partner == nullptr || !m_built || !m_partner->m_built || (!m_chordMode && !m_radiusMode)) {
        return false;
    }
    const bool variable = m_variable && m_spine != nullptr && m_law != nullptr;
    if (m_variable && !variable) {
        // A law without its spine has no parameter to be read at.
        return false;
    }
    // The polyline has to exist before the loop, because without it each spine lookup would give 0
    // and the law would be read at the start of the spine.
    if (variable && m_spineParametersStale) {
        ComputeNodeSpineParameters();
    }
    double pe[3], ne[3];
    m_partner->GetNodePointNormal(row, column, pe, ne);
    struct Candidate {
        double score;
        int row, column;
    };
    Candidate best[3];
    int kept = 0;
    const int rows = GetRowCount(), columns = GetColumnCount();
    for (int i = 0; i < rows; ++i) {
        for (int jj = 0; jj < columns; ++jj) {
            double pk[3], nk[3];
            GetNodePointNormal(i, jj, pk, nk);
            double d[3], n[3];
            for (int c = 0; c < 3; ++c) {
                d[c] = m_isFirstSide ? pk[c] - pe[c] : pe[c] - pk[c];
                n[c] = m_isFirstSide ? nk[c] - ne[c] : ne[c] - nk[c];
            }
            if (variable) {
                double X[3];
                if (!TangentPlanesCreasePoint(pk, nk, pe, ne, X)) {
                    continue;
                }
                const double sk = GetSpineParameterOfPoint(X);
                if (m_spinePlaneProjection) {
                    double S[3], T[3];
                    m_spine->EvaluateSided(sk, 1, S, T);
                    // The projected normal replaces the stored one, so RefineNodePair later
                    // differentiates projected normals. Building again after SetSpine brings the
                    // surface normals back.
                    double* stored = &m_normals[3 * (static_cast<size_t>(i) * m_columns.size() + jj)];
                    ProjectOntoSpinePlane(T, stored, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
                    std::copy(stored, stored + 3, nk);
                }
                double value, slope;
                LawValue(sk, &value, &slope);
                // The members serve as working storage for the current node. In the variable case
                // RefineNodePair does not depend on what is left in them, as it reads the law
                // itself at its own two parameters.
                if (m_chordMode) {
                    m_chord = value;
                } else {
                    m_radius = value;
                }
            }
            double r = m_radius;
            if (m_chordMode) {
                const double q = 1.0 - Dot3(nk, ne);
                // Equal normals have no finite radius for a chord; the substitute 1.1e10 lies just
                // above the limit tested next, so the node is skipped.
                r = q < 1e-20 ? 1.1e10 : m_chord / std::sqrt(2.0 * q);
                m_radius = r;
            }
            if (r < 1e-4 || r > 1e10) {
                continue;
            }
            // Gap between the two ball centres, scored relative to the radius so that large balls
            // are not put at a disadvantage.
            double e[3] = {d[0] + r * n[0], d[1] + r * n[1], d[2] + r * n[2]};
            const double score = std::sqrt(Dot3(e, e)) / r;
            KeepBestThree(best, kept, Candidate{score, i, jj});
        }
    }
    if (kept == 0 || best[0].score > 1e15) {
        return false;
    }
    double bestResidual = 0.0;
    for (int c = 0; c < kept; ++c) {
        double p[3], spine = 0.0;
        const double residual = RefineNodePair(best[c].row, best[c].column, row, column, alongV, p, &spine);
        if (c == 0 || residual < bestResidual) {
            bestResidual = residual;
            std::copy(p, p + 3, parameters);
            // The spine estimate is kept with the winning candidate; it is 0 for a constant radius
            // or chord.
            m_bestSpineParameter = spine;
        }
    }
    return true;
}
