// The solving stages of the four-sided blend: one linear solve towards
// tangency (tangent stage), damped Gauss-Newton iterations towards tangency,
// curvature and the interior points (curvature stage), and a refined
// vector-form pass on the patch's own knots (final pass).
#include <algorithm>
#include <cmath>

#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// y = K x for the six tensor values a11, a12, a22, a13, a23, a33.
void TensorApply(const double* k, const double* x, double* y) {
    // The six values run down the upper triangle column by column, so a22 sits at k[2], ahead of
    // a13 at k[3]. Row 0 therefore reads k[0], k[1], k[3], and the tensor is taken as symmetric.
    y[0] = k[0] * x[0] + k[1] * x[1] + k[3] * x[2];
    y[1] = k[1] * x[0] + k[2] * x[1] + k[4] * x[2];
    y[2] = k[3] * x[0] + k[4] * x[1] + k[5] * x[2];
}

// Sides 0 and 1 are crossed along u, sides 2 and 3 along v.
bool CrossesAlongU(int side) { return side < 2; }

}  // namespace

// ---------------------------------------------------------------- tangent stage

bool Krx4SideBlend::SolveTangentStage(KrxNurbsDiPar& patch) {
    // In this layout each control point has three unknowns of its own, at columns 3 * p + c. The
    // rows can then use a dot product with N or T, which couples the three coordinates.
    // BeginLayout comes first because m_nu and m_nv are read right after it.
    BeginLayout(false);
    const int nu = m_nu;
    const int nv = m_nv;
    // The system's size is fixed before any row is written, so this count has to cover whatever
    // the loops below add. With n = 10 samples, a tangency side counts 2 * 8 = 16 rows. A side of
    // continuity 0 counts 8 rows plus its natural boundary rows.
    int rows = 3 * FairingRowCount(nu, nv);
    for (int side = 0; side < 4; ++side) {
        const int n = SampleCount(side);
        if (m_continuity[side] == 0) {
            rows += 3 * ((side < 2 ? nv : nu) - 2);
        }
        // The first and last samples of a side get no rows. Without this test a side with fewer
        // than two samples would lower the count.
        if (n > 2) {
            rows += (m_continuity[side] == 0 ? 1 : 2) * (n - 2);
        }
    }
    BeginSystem(rows);
    for (int side = 0; side < 4; ++side) {
        if (m_continuity[side] == 0) {
            AddNaturalBoundaryRows(side, 1.0);
        }
    }
    for (int side = 0; side < 4; ++side) {
        const int n = SampleCount(side);
        const bool acrossU = CrossesAlongU(side);
        for (int i = 1; i + 1 < n; ++i) {
            double uv[2];
            SideSampleParameters(side, i, uv);
            double s[3], su[3], sv[3];
            patch.EvaluateRaw(uv, true, true, s, su, sv);
            // The derivative that leads across the border, which the correction is to turn into
            // the tangent plane and bring to the wanted size.
            const double* x = acrossU ? su : sv;
            int fu = 0, fv = 0;
            ReferenceBasis(uv, fu, fv);
            const int ou = static_cast<int>(m_refBasisU[0].size());
            const int ov = static_cast<int>(m_refBasisV[0].size());
            const double* N = m_sampleNormals[side].GetRowPointer(i);
            const double* T = m_sampleCrossVectors[side].GetRowPointer(i);
            const bool tangency = m_continuity[side] >= 1;
            // Both rows of a sample must fit, since the entries below are written to the two row
            // numbers without a further check. The break ends this side only.
            if (m_nextRow + (tangency ? 2 : 1) > m_rowCount) {
                break;
            }
            const int tangencyRow = m_nextRow;
            // Without tangency the sample has a single row, and the magnitude row takes the place
            // the tangency row would have had.
            const int magnitudeRow = tangency ? m_nextRow + 1 : m_nextRow;
            for (int k = 0; k < ou; ++k) {
                for (int j = 0; j < ov; ++j) {
                    // The basis product of the cross derivative: first derivative in the crossing
                    // direction, plain value along the border. Its weighted sum over the net's
                    // corrections is the change of x.
                    const double b = acrossU ? m_refBasisU[1][k] * m_refBasisV[0][j]
                                             : m_refBasisU[0][k] * m_refBasisV[1][j];
                    if (b == 0.0) {
                        continue;
                    }
                    // Control points are numbered with v running fastest. With nv = 6, fu + k = 2
                    // and fv + j = 2, p is 14 and its coordinates are columns 42 to 44.
                    const int p = (fu + k) * nv + fv + j;
                    for (int c = 0; c < 3; ++c) {
                        if (tangency) {
                            AddEntry(tangencyRow, 3 * p + c, b * N[c]);
                        }
                        AddEntry(magnitudeRow, 3 * p + c, 0.1 * b * T[c]);
                    }
                }
            }
            if (tangency) {
                // Asks for N . (x + change) = 0. The derivative is linear in the control points,
                // so this row is exact and needs no iteration for a fixed N.
                m_rhs[static_cast<size_t>(tangencyRow)] = -Vec3Dot(N, x);
            }
            // Asks for T . (x + change) = 1. The factor 0.1 stands on both sides of the equation,
            // so it lowers the row's weight against tangency without moving its target.
            m_rhs[static_cast<size_t>(magnitudeRow)] = 0.1 * (1.0 - Vec3Dot(T, x));
            m_nextRow += tangency ? 2 : 1;
        }
    }
    AddFairingRows(10.0 * stageControl);
    // The correction is applied only after a successful solve. True means that the system was
    // solved, not that tangency was reached: nothing is measured in this stage.
    if (!SolveSystem(0.0, 0)) {
        return false;
    }
    ApplyCorrection(patch);
    return true;
}

// ---------------------------------------------------------------- curvature stage

bool Krx4SideBlend::SolveCurvatureStage(KrxNurbsDiPar& patch) {
    // Each iteration linearises all conditions about the present patch, solves for a correction,
    // applies it and measures the result. The stage ends at the first iterate within tolerance, at
    // a rejected iterate, at a failed solve or after seven rounds.
    BeginLayout(false);
    const int nu = m_nu;
    const int nv = m_nv;
    if (m_hasInteriorPoints) {
        ProjectInteriorPoints(patch);
    }
    const int interior = m_hasInteriorPoints ? m_interiorPoints.GetRowCount() : 0;
    // Normals count only when there is one for each interior point. With fewer, none is used and
    // the points keep just their three position rows.
    const bool normals = m_hasInteriorNormals && m_interiorNormals.GetRowCount() >= interior;
    KrxNurbsDiPar saved;
    // Iteration 0 is accepted without a comparison, so these values are replaced by real errors
    // before they are compared with anything.
    double previous[3] = {-1.0, -1.0, -1.0};
    if (keepBestIterate) {
        saved.CopyFrom(patch);
    }
    // Curvature is measured in one over length. The size factor takes that unit out, so that the
    // weight of the curvature rows against the angle rows does not hang on the model's scale.
    const double wc = 0.01 * m_meanSize;
    // The damping grows as the steps m_du and m_dv shrink: with both at 0.1 it is 0.001 / 0.1 =
    // 0.01.
    const double lambda = 0.001 / std::sqrt(m_du * m_dv);
    double W = stageControl;

    // Three position rows for each interior point and, with normals, two more. The sides below
    // count continuity + 1 rows a sample, matching perSample in the loop that fills them.
    int rows = 3 * FairingRowCount(nu, nv) + 3 * interior + (normals ? 2 * interior : 0);
    for (int side = 0; side < 4; ++side) {
        const int n = SampleCount(side);
        if (m_continuity[side] == 0) {
            rows += 3 * ((side < 2 ? nv : nu) - 2);
        }
        if (n > 2) {
            rows += (m_continuity[side] + 1) * (n - 2);
        }
    }
    bool ok = false;
    for (int it = 0; it < 7; ++it) {
        // Both errors are running maxima over the points, so each iteration starts them at zero.
        // What the rows below collect describes the patch before this iteration's correction.
        m_interiorPointError = 0.0;
        m_interiorNormalError = 0.0;
        BeginSystem(rows);
        // Interior points: the Newton step of the foot point's distance,
        // the foot moving with the net.
        for (int q = 0; q < interior && m_nextRow + 3 <= m_rowCount; ++q) {
            const double* Q = m_interiorPoints.GetRowPointer(q);
            const double* uv = m_interiorParameters.GetRowPointer(q);
            double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
            patch.EvaluateRaw(uv, false, false, S, Su, Sv, Suu, Suv, Svv);
            const double d[3] = {Q[0] - S[0], Q[1] - S[1], Q[2] - S[2]};
            m_interiorPointError = std::max(m_interiorPointError, std::sqrt(Vec3Dot(d, d)));
            const double h11 = Vec3Dot(d, Suu) - Vec3Dot(Su, Su);
            const double h12 = Vec3Dot(d, Suv) - Vec3Dot(Su, Sv);
            const double h22 = Vec3Dot(d, Svv) - Vec3Dot(Sv, Sv);
            const double det = h11 * h22 - h12 * h12;
            double m11 = 0.0, m12 = 0.0, m22 = 0.0;
            const double* Nt = normals ? m_interiorNormals.GetRowPointer(q) : nullptr;
            // Below this bound, or with a negative determinant, the inverse stays zero. gu and gv
            // then vanish, and the position rows reduce to B on the diagonal, which is the point
            // at a fixed parameter. The normal error is not updated for such a point either.
            if (det >= 1e-8) {
                m11 = h22 / det;
                m12 = -h12 / det;
                m22 = h11 / det;
                if (Nt != nullptr) {
                    double n[3];
                    Vec3Cross(Su, Sv, n);
                    const double l = std::sqrt(Vec3Dot(n, n));
                    if (l > 0.0) {
                        n[0] /= l;
                        n[1] /= l;
                        n[2] /= l;
                        double c[3];
                        Vec3Cross(Nt, n, c);
                        // For unit normals the length of the cross product is the sine of the
                        // angle between them. It is also zero for opposite normals, so the sense
                        // of the normal does not count here.
                        m_interiorNormalError = std::max(m_interiorNormalError, std::sqrt(Vec3Dot(c, c)));
                    }
                }
            }
            int fu = 0, fv = 0;
            ReferenceBasis(uv, fu, fv);
            const int ou = static_cast<int>(m_refBasisU[0].size());
            const int ov = static_cast<int>(m_refBasisV[0].size());
            const int r0 = m_nextRow;
            // The loop condition guarantees room for three rows only. If five do not fit, the
            // point keeps its position rows and goes without normal rows.
            const bool withNormalRows = Nt != nullptr && m_nextRow + 5 <= m_rowCount;
            for (int k = 0; k < ou; ++k) {
                for (int j = 0; j < ov; ++j) {
                    const double B = m_refBasisU[0][k] * m_refBasisV[0][j];
                    const double Bu = m_refBasisU[1][k] * m_refBasisV[0][j];
                    const double Bv = m_refBasisU[0][k] * m_refBasisV[1][j];
                    double gu[3], gv[3];
                    for (int c = 0; c < 3; ++c) {
                        gu[c] = (m11 * Bu + m12 * Bv) * d[c] - m11 * B * Su[c] - m12 * B * Sv[c];
                        gv[c] = (m12 * Bu + m22 * Bv) * d[c] - m12 * B * Su[c] - m22 * B * Sv[c];
                    }
                    const int p = (fu + k) * nv + fv + j;
                    for (int r = 0; r < 3; ++r) {
                        for (int c = 0; c < 3; ++c) {
                            AddEntry(r0 + r, 3 * p + c, Su[r] * gu[c] + Sv[r] * gv[c] + (r == c ? B : 0.0));
                        }
                    }
                    if (withNormalRows) {
                        for (int c = 0; c < 3; ++c) {
                            AddEntry(r0 + 3, 3 * p + c,
                                     0.1 * (Vec3Dot(Nt, Suu) * gu[c] + Bu * Nt[c] + Vec3Dot(Nt, Suv) * gv[c]));
                            AddEntry(r0 + 4, 3 * p + c,
                                     0.1 * (Vec3Dot(Nt, Suv) * gu[c] + Bv * Nt[c] + Vec3Dot(Nt, Svv) * gv[c]));
                        }
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                m_rhs[static_cast<size_t>(r0 + c)] = d[c];
            }
            m_nextRow += 3;
            if (withNormalRows) {
                // The two normal rows aim at Nt . Su = 0 and Nt . Sv = 0. Their weight of 0.1
                // appears in the entries and here alike.
                m_rhs[static_cast<size_t>(r0 + 3)] = -0.1 * Vec3Dot(Nt, Su);
                m_rhs[static_cast<size_t>(r0 + 4)] = -0.1 * Vec3Dot(Nt, Sv);
                m_nextRow += 2;
            }
        }
        for (int side = 0; side < 4; ++side) {
            if (m_continuity[side] == 0) {
                // The weight is a hundredth of the one in the tangent stage, so a free side yields
                // much more readily to the other conditions.
                AddNaturalBoundaryRows(side, 0.01);
            }
        }
        for (int side = 0; side < 4; ++side) {
            const int n = SampleCount(side);
            const int cont = m_continuity[side];
            const bool acrossU = CrossesAlongU(side);
            const int perSample = cont + 1;
            for (int i = 1; i + 1 < n; ++i) {
                if (m_nextRow + perSample > m_rowCount) {
                    break;
                }
                double uv[2];
                SideSampleParameters(side, i, uv);
                double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
                patch.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
                const double* X = acrossU ? Su : Sv;
                const double* Xx = acrossU ? Suu : Svv;
                // The floor keeps the divisions by L and L2 finite where the cross derivative
                // collapses; L is at least 1e-4.
                const double L2 = std::max(Vec3Dot(X, X), 1e-8);
                const double L = std::sqrt(L2);
                const double* N = m_sampleNormals[side].GetRowPointer(i);
                const double* T = m_sampleCrossVectors[side].GetRowPointer(i);
                // Where a side asks for curvature but this sample has no tensor, K stays null. The
                // row is still stepped over by perSample and remains empty, so the row count
                // holds.
                const bool curvatureRow = cont >= 2 && m_sampleCurvature[side].GetRowCount() > i;
                const double* K = curvatureRow ? m_sampleCurvature[side].GetRowPointer(i) : nullptr;
                int fu = 0, fv = 0;
                ReferenceBasis(uv, fu, fv);
                const int ou = static_cast<int>(m_refBasisU[0].size());
                const int ov = static_cast<int>(m_refBasisV[0].size());
                // The negative sine of the angle between X and the tangent plane, for a unit N.
                // With X = (0, 3, 4) and N = (0, 0, 1), L is 5 and r is -0.8.
                const double r = -Vec3Dot(N, X) / L;
                const double sMag = std::max(Vec3Dot(T, X), 1e-4);
                // This is the slope of 1e-4 * (s^3 - s^-3), whose zero is s = 1. At s = 0.5 the
                // scale is 0.004875 and the right side 0.0007875, so the row alone would move s by
                // about 0.16. The steep s^-3 term resists a cross derivative that shrinks towards
                // zero. The floor on sMag keeps the powers finite, also where X points against T.
                const double magScale = 3e-4 * (std::pow(sMag, -4.0) + sMag * sMag);
                double KX[3] = {0.0, 0.0, 0.0};
                double c = 0.0;
                if (K != nullptr) {
                    TensorApply(K, X, KX);
                    // The normal curvature the tensor asks for in direction X, less the one the
                    // patch has, both divided by the squared length. With X . KX = 2, N . Xx = 1
                    // and L2 = 4, c is 0.25.
                    c = (Vec3Dot(X, KX) - Vec3Dot(N, Xx)) / L2;
                }
                const int tangencyRow = m_nextRow;
                const int magnitudeRow = m_nextRow + (cont >= 1 ? 1 : 0);
                const int curvatureRowIndex = magnitudeRow + 1;
                for (int k = 0; k < ou; ++k) {
                    for (int j = 0; j < ov; ++j) {
                        const double bx = acrossU ? m_refBasisU[1][k] * m_refBasisV[0][j]
                                                  : m_refBasisU[0][k] * m_refBasisV[1][j];
                        const double bxx = acrossU ? m_refBasisU[2][k] * m_refBasisV[0][j]
                                                   : m_refBasisU[0][k] * m_refBasisV[2][j];
                        // Both products have to be zero before a control point may be skipped. At
                        // a clamped end the third control point from the border has no first
                        // derivative but does have a second one, and the curvature row needs it.
                        if (bx == 0.0 && bxx == 0.0) {
                            continue;
                        }
                        const int p = (fu + k) * nv + fv + j;
                        for (int cc = 0; cc < 3; ++cc) {
                            const int col = 3 * p + cc;
                            if (cont >= 1) {
                                // The derivative of N . X / L, including the change of L. For X =
                                // (0, 3, 4) and N = (0, 0, 1) the bracket is (0, -0.096, 0.072),
                                // which is perpendicular to X: merely lengthening X does not alter
                                // the angle.
                                AddEntry(tangencyRow, col, bx * (N[cc] / L + r * X[cc] / L2));
                            }
                            AddEntry(magnitudeRow, col, magScale * bx * T[cc]);
                            if (K != nullptr) {
                                // The derivative of wc * c in three parts: the change of X in the
                                // tensor term, the change of Xx along N, and the change of the
                                // divisor L2. The factor 2 in the first part relies on the
                                // symmetry of K.
                                AddEntry(curvatureRowIndex, col,
                                         (2.0 * wc / L2) * bx * KX[cc] - (wc / L2) * bxx * N[cc] -
                                             2.0 * wc * c * bx * X[cc] / L2);
                            }
                        }
                    }
                }
                if (cont >= 1) {
                    m_rhs[static_cast<size_t>(tangencyRow)] = r;
                }
                m_rhs[static_cast<size_t>(magnitudeRow)] = 1e-4 * (std::pow(sMag, -3.0) - sMag * sMag * sMag);
                if (K != nullptr) {
                    m_rhs[static_cast<size_t>(curvatureRowIndex)] = -wc * c;
                }
                // A side of continuity 3 counts a fourth row that stays empty.
                m_nextRow += perSample;
            }
        }
        AddFairingRows(W);
        // The solve comes before the correction, so a failure here leaves the patch as the
        // iteration before left it.
        if (!SolveSystem(lambda, it < 6 ? 3 : 0)) {
            return false;
        }
        ApplyCorrection(patch);
        ok = MeasureBoundaryConditions(patch, m_tangentError, m_curvatureError);
        if (interior > 0) {
            // Interior points are measured on the corrected patch only when the borders already
            // pass. Otherwise m_interiorPointError keeps the value collected while the rows were
            // built.
            if (ok) {
                ok = MeasureInteriorPoints(patch, m_interiorPointError, it == 6);
            }
        }
        if (keepBestIterate) {
            const double e[3] = {m_positionError, m_tangentError, m_curvatureError};
            const double tol[3] = {m_positionTolerance, m_angleTolerance, m_curvatureTolerance};
            bool accept = it == 0;
            if (!accept) {
                for (int k = 0; k < 3; ++k) {
                    // An error that has just come under its tolerance is enough to accept the
                    // iterate, whatever the other two did. With a tolerance of 0.01, going from
                    // 0.02 to 0.009 qualifies.
                    if (e[k] < tol[k] && tol[k] < previous[k]) {
                        accept = true;
                    }
                }
            }
            if (!accept) {
                double rel[3];
                bool anyGain = false;
                bool anyLoss = false;
                for (int k = 0; k < 3; ++k) {
                    // The change is relative to the new error, and an error within tolerance
                    // counts as no change. From 0.6 to 0.5 gives a gain of 0.2; from 0.5 to 0.6
                    // gives a loss of about 0.17. Changes of up to 0.1 either way are neither.
                    rel[k] = e[k] > tol[k] ? (previous[k] - e[k]) / e[k] : 0.0;
                    anyGain = anyGain || rel[k] > 0.1;
                    anyLoss = anyLoss || rel[k] < -0.1;
                }
                accept = anyGain && !anyLoss;
            }
            if (accept) {
                std::copy(e, e + 3, previous);
                saved.CopyFrom(patch);
            } else {
                // A rejected iterate ends the stage. The three errors go back together with the
                // patch, so that they describe the net the caller receives.
                patch.CopyFrom(saved);
                m_positionError = previous[0];
                m_tangentError = previous[1];
                m_curvatureError = previous[2];
                return ok;
            }
        }
        if (ok) {
            return true;
        }
        if (it < 4) {
            // The fairing weight falls only after the first four iterations, to a hundredth of
            // stageControl in total. The last three iterations share that weight and can settle.
            W /= std::sqrt(10.0);
        }
    }
    return false;
}

// ---------------------------------------------------------------- final pass

namespace {

// Refinement passes of the final pass: the third runs only when the second
// still misses (sides next to a corner whose carriers contradict each
// other need the knots the second pass put near it).
constexpr int kFinalPasses = 3;
// The largest reference net (control points) the final pass solves on.
constexpr int kFinalPassUnknowns = 32 * 32;

// Each knot is counted once, since the multiplicity is held separately. A count of 2 therefore
// means a single span with no interior knot.
int DistinctKnots(const KrxKnotVector& k) { return k.GetNumberOfKnots(); }

// The knots of k with every interior multiplicity capped at cap.
KrxKnotVector CappedKnots(const KrxKnotVector& k, int cap) {
    KrxKnotVector out(k);
    // The end knots are left out, so they keep their full multiplicity. With a cap of at least 1
    // no interior knot disappears, and the index stays valid while multiplicities change.
    for (int i = 1; i + 1 < out.GetNumberOfKnots(); ++i) {
        const int m = out.GetMultiplicity(i);
        if (m > cap) {
            out.ChangeMultiplicity(i, cap - m);
        }
    }
    return out;
}

}  // namespace

// Corrects the patch through a reference net with smoother knots. Each pass may add knots where
// the errors are, rebuilds the reference net and the transfer to the patch's basis, and then
// solves up to twice. A false return can come after the patch has been refitted or corrected, so
// it does not mean that the patch is unchanged.
bool Krx4SideBlend::RunFinalPass(KrxNurbsDiPar& patch) {
    KrxKnotVector ku(patch.GetKnotVectorU());
    KrxKnotVector kv(patch.GetKnotVectorV());
    // A direction that already has interior knots gets its capped reference knots in the first
    // pass. A single-span direction is handled by the loop below instead.
    bool refineU = DistinctKnots(ku) > 2;
    bool refineV = DistinctKnots(kv) > 2;
    bool resampleU = false;
    bool resampleV = false;
    double deviation = 0.0;
    for (int dir = 0; dir < 2; ++dir) {
        KrxKnotVector& k = dir == 0 ? ku : kv;
        if (DistinctKnots(k) != 2) {
            continue;
        }
        const int added = InsertKnotsAtErrors(k, dir == 0);
        // A negative result is a failure, while zero means that no knot was needed and the
        // direction stays as it is.
        if (added < 0) {
            return false;
        }
        if (added > 0) {
            if (!patch.RefitOnKnotVector(k, deviation, dir == 0 ? 0 : 1, 0)) {
                return false;
            }
            KrxKnotVector& ref = dir == 0 ? m_referenceKnotsU : m_referenceKnotsV;
            // Here the reference takes the patch's new knots without a cap. The transfer has to be
            // computed again with them, or it would still belong to the old basis.
            ref = k;
            if (!ComputeBasisTransfer(ref, k, dir == 0 ? m_basisTransferU : m_basisTransferV)) {
                return false;
            }
            (dir == 0 ? resampleU : resampleV) = true;
        }
    }
    if (resampleU || resampleV) {
        // Only a direction whose knots changed is passed; the other is null.
        SampleBoundaryConditions(patch, resampleU ? &ku : nullptr, resampleV ? &kv : nullptr);
    }
    // At a knot of multiplicity order - 3 a spline is still twice continuously differentiable:
    // order 6 gives 3, order 4 gives 1. Corrections made on the reference net therefore bring no
    // curvature break at interior knots. Below order 4 the cap stays at 1.
    const int mU = std::max(ku.GetOrder() - 3, 1);
    const int mV = std::max(kv.GetOrder() - 3, 1);
    // Sides without a neighbour keep the tangent planes they have now.
    for (int side = 0; side < 4; ++side) {
        if (m_continuity[side] != 0) {
            continue;
        }
        // These normals are taken once, after the refits above and before the first solve. The
        // passes then hold a free side to its present tangent planes with the same rows as a side
        // with a neighbour.
        const int n = SampleCount(side);
        if (m_sampleNormals[side].GetRowCount() != n || m_sampleNormals[side].GetColumnCount() != 3) {
            m_sampleNormals[side].Resize(n, 3, false);
        }
        for (int i = 0; i < n; ++i) {
            double uv[2];
            SideSampleParameters(side, i, uv);
            double S[3], Su[3], Sv[3], nrm[3];
            patch.EvaluateRaw(uv, false, false, S, Su, Sv);
            Vec3Cross(Su, Sv, nrm);
            const double l = std::sqrt(Vec3Dot(nrm, nrm));
            double* row = m_sampleNormals[side].GetRowPointer(i);
            for (int c = 0; c < 3; ++c) {
                // Where the patch has no normal the row is zero, which makes the right side of its
                // tangency row zero too.
                row[c] = l > 0.0 ? nrm[c] / l : 0.0;
            }
        }
    }
    double W = 0.01 * stageControl;
    double lambda0 = 1e-5;
    const double wc = 0.01 * m_meanSize;
    bool ok = false;
    for (int pass = 0; pass < kFinalPasses; ++pass) {
        if (pass >= 1) {
            // The flags are cleared so that only a direction that gains knots in this pass
            // rebuilds its reference knots and transfer.
            refineU = false;
            refineV = false;
            for (int dir = 0; dir < 2; ++dir) {
                KrxKnotVector& k = dir == 0 ? ku : kv;
                const int added = InsertKnotsAtErrors(k, dir == 0);
                if (added < 0) {
                    return false;
                }
                if (added > 0) {
                    if (!patch.RefitOnKnotVector(k, deviation, dir == 0 ? 0 : 1, 0)) {
                        return false;
                    }
                    (dir == 0 ? refineU : refineV) = true;
                }
            }
            // Fairing and damping both give way by the same factor in each further pass; in the
            // third they are at a tenth of their first values.
            W /= std::sqrt(10.0);
            lambda0 /= std::sqrt(10.0);
        }
        if (refineU) {
            m_referenceKnotsU = CappedKnots(ku, mU);
            if (!ComputeBasisTransfer(m_referenceKnotsU, ku, m_basisTransferU)) {
                return false;
            }
        }
        if (refineV) {
            m_referenceKnotsV = CappedKnots(kv, mV);
            if (!ComputeBasisTransfer(m_referenceKnotsV, kv, m_basisTransferV)) {
                return false;
            }
        }
        // The pass solves densely on a net with the patch's knots: a net
        // beyond the limit (long boundaries kept exactly) keeps the patch as
        // the stages left it, measured as any other.
        if (m_referenceKnotsU.GetNumberOfControlPoints() * m_referenceKnotsV.GetNumberOfControlPoints() >
            kFinalPassUnknowns) {
            // The limit is 1024 control points: a net of 40 by 25 is still solved, one of 40 by 26
            // is not.
            return false;
        }
        KrxNurbsDiPar reference(m_referenceKnotsU, m_referenceKnotsV, 3, false);
        FitReferenceNet(patch, m_basisTransferU, m_basisTransferV, reference);
        m_referencePatch.CopyFrom(reference);

        // In this layout a control point is one unknown, at column p, and each row carries three
        // right sides, one a coordinate. The conditions must then have the same coefficients for
        // x, y and z. The unknowns belong to the reference net, so its knots have to be in place
        // before this call.
        BeginLayout(true);
        const int nu = m_nu;
        const int nv = m_nv;
        const int interior = m_hasInteriorPoints ? m_interiorPoints.GetRowCount() : 0;
        // One row stands for all three coordinates here, so the factors of 3 used in the earlier
        // stages are absent.
        int rows = interior + FairingRowCount(nu, nv);
        for (int side = 0; side < 4; ++side) {
            const int n = SampleCount(side);
            if (n > 2) {
                rows += (m_continuity[side] >= 2 ? 2 : 1) * (n - 2);
            }
        }
        for (int it = 0; it < 2; ++it) {
            BeginSystem(rows);
            for (int q = 0; q < interior && m_nextRow < m_rowCount; ++q) {
                const double* Q = m_interiorPoints.GetRowPointer(q);
                const double* uv = m_interiorParameters.GetRowPointer(q);
                double S[3];
                patch.EvaluateRaw(uv, false, false, S);
                int fu = 0, fv = 0;
                ReferenceBasis(uv, fu, fv);
                for (size_t k = 0; k < m_refBasisU[0].size(); ++k) {
                    for (size_t j = 0; j < m_refBasisV[0].size(); ++j) {
                        const int p = (fu + static_cast<int>(k)) * nv + fv + static_cast<int>(j);
                        AddEntry(m_nextRow, p, m_refBasisU[0][k] * m_refBasisV[0][j]);
                    }
                }
                for (int c = 0; c < 3; ++c) {
                    m_rhs[static_cast<size_t>(m_nextRow) * 3 + c] = Q[c] - S[c];
                }
                ++m_nextRow;
            }
            for (int side = 0; side < 4; ++side) {
                const int n = SampleCount(side);
                const bool acrossU = CrossesAlongU(side);
                // Curvature is taken for a whole side or not at all: one missing sample drops it
                // for the side. The rows counted for it above are then simply not used.
                const bool curvatureRows = m_continuity[side] >= 2 && m_sampleCurvature[side].GetRowCount() >= n;
                for (int i = 1; i + 1 < n; ++i) {
                    if (m_nextRow + (curvatureRows ? 2 : 1) > m_rowCount) {
                        break;
                    }
                    double uv[2];
                    SideSampleParameters(side, i, uv);
                    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
                    patch.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
                    const double* X = acrossU ? Su : Sv;
                    const double* Xx = acrossU ? Suu : Svv;
                    const double* N = m_sampleNormals[side].GetRowPointer(i);
                    const double* Tb = m_sampleTangents[side].GetRowPointer(i);
                    const double L2 = std::max(Vec3Dot(X, X), 1e-8);
                    const double L = std::sqrt(L2);
                    const double tt = Vec3Dot(Tb, Tb);
                    const double along = tt > 0.0 ? Vec3Dot(X, Tb) / tt : 0.0;
                    // The part of X that runs along the border is removed, since only the part
                    // leading away from it is to be turned. A border tangent of length zero
                    // removes nothing.
                    const double w[3] = {X[0] - along * Tb[0], X[1] - along * Tb[1], X[2] - along * Tb[2]};
                    int fu = 0, fv = 0;
                    ReferenceBasis(uv, fu, fv);
                    const int tangencyRow = m_nextRow;
                    const int curvatureRow = m_nextRow + 1;
                    double kxx = 0.0;
                    if (curvatureRows) {
                        double KX[3];
                        TensorApply(m_sampleCurvature[side].GetRowPointer(i), X, KX);
                        kxx = Vec3Dot(X, KX);
                    }
                    for (size_t k = 0; k < m_refBasisU[0].size(); ++k) {
                        for (size_t j = 0; j < m_refBasisV[0].size(); ++j) {
                            const double bx = acrossU ? m_refBasisU[1][k] * m_refBasisV[0][j]
                                                      : m_refBasisU[0][k] * m_refBasisV[1][j];
                            const double bxx = acrossU ? m_refBasisU[2][k] * m_refBasisV[0][j]
                                                       : m_refBasisU[0][k] * m_refBasisV[2][j];
                            const int p = (fu + static_cast<int>(k)) * nv + fv + static_cast<int>(j);
                            AddEntry(tangencyRow, p, bx / L);
                            if (curvatureRows) {
                                // Only the change of Xx enters. The effect of a changed X on the
                                // tensor term is left out and is taken up when the second
                                // iteration evaluates the patch again.
                                AddEntry(curvatureRow, p, (wc / L2) * bxx);
                            }
                        }
                    }
                    const double wn = Vec3Dot(w, N) / L;
                    for (int c = 0; c < 3; ++c) {
                        // The target is a vector along N, so the change of X is asked to cancel
                        // the normal part and to be zero in the other directions. With X = (0, 3,
                        // 4), N = (0, 0, 1) and border tangent (1, 0, 0), wn is 0.8. The wanted
                        // change is -4 in z, which leaves (0, 3, 0).
                        m_rhs[static_cast<size_t>(tangencyRow) * 3 + c] = -wn * N[c];
                    }
                    if (curvatureRows) {
                        // The patch's normal curvature less the wanted one. Its negative along N
                        // brings N . Xx to kxx.
                        const double g = wc * (Vec3Dot(N, Xx) / L2 - kxx / L2);
                        for (int c = 0; c < 3; ++c) {
                            m_rhs[static_cast<size_t>(curvatureRow) * 3 + c] = -g * N[c];
                        }
                    }
                    m_nextRow += curvatureRows ? 2 : 1;
                }
            }
            AddFairingRows(W);
            if (!SolveSystem(lambda0 / std::sqrt(m_du * m_dv), 0)) {
                ok = false;
                // A failed solve ends only this pass. Unless it is the last one or the tangent
                // error is already small enough, the next pass tries again with more knots.
                break;
            }
            ApplyCorrection(patch);
            ok = MeasureBoundaryConditions(patch, m_tangentError, m_curvatureError);
            if (interior > 0) {
                if (it == 0) {
                    // The patch may have been refitted on other knots since the pass before, so
                    // the projector gets it again in the first iteration of each pass.
                    m_surfaceProjector.SetSurface(&patch);
                }
                // Measured into its own variable first: written directly after ok &&, the call
                // would be skipped when the borders miss, and the interior error would be out of
                // date.
                const bool inside = MeasureInteriorPoints(patch, m_interiorPointError, it == 1);
                ok = ok && inside;
            }
            if (ok) {
                break;
            }
        }
        // The tangent error alone decides whether another pass runs. With tangency met but
        // curvature or an interior point still out of tolerance, the function returns false here
        // without refining further.
        if (m_tangentError < m_angleTolerance || pass == kFinalPasses - 1) {
            return ok;
        }
        ok = false;
    }
    return ok;
}
