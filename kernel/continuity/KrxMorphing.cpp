/*
 * Moves points, and through them whole surfaces and curves, by the difference between a source and
 * a target surface. MorphPoint carries one point: MapPoint finds its foot on the source and
 * rebuilds it at the matching parameters of the target, then the optional anchor and guide steps
 * act on the outcome. MorphSurface and MorphCurve sample the reference geometry, send each sample
 * through MorphPoint and re-fit the moved samples, or copy the input when hardly anything moved.
 * The foot parameters are shared state, handed from one sample to the next, so samples run in
 * sequence and index 0 starts the search afresh. Surfaces, direction, transform and guides are to
 * be set before a run.
 */
#include "kernel/primitives/KrxFinite.h"
#include "kernel/continuity/KrxMorphing.h"

#include "kernel/continuity/KrxMorphingRefit.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this summed displacement the geometry counts as unmoved.
constexpr double kUnmovedSum = 1e-8;
// A guide foot this close ends the search over the guide list.
constexpr double kGuideFootReached = 0.001;
// Margin of the normal projection's search range beyond the domain.
constexpr double kSearchMargin = 0.01;
// A foot's tangential residual up to this length is the projection's
// convergence, carried along the tangents; a larger one (a foot on a bound
// of the search) keeps its whole offset turned onto the normal.
constexpr double kCarriedResidual = 1e-6;

// The first derivatives at uv.
void FirstDerivatives(const KrxNurbsDiPar& surface, const double* uv, Krx3DVector& Su, Krx3DVector& Sv) {
    double p[3], su[3], sv[3];
    surface.EvaluateRaw(uv, true, true, p, su, sv);
    Su = Krx3DVector(su[0], su[1], su[2]);
    Sv = Krx3DVector(sv[0], sv[1], sv[2]);
}

// offset = a Su + b Sv + c W (Cramer's rule); false where the three do not
// span space well enough to split it.
bool SplitOffset(const Krx3DVector& offset, const Krx3DVector& Su, const Krx3DVector& Sv, const Krx3DVector& W,
                 double& a, double& b, double& c) {
    // The determinant is compared with the product of the three lengths, so the test depends on
    // the angles between the vectors and not on the model's units or parametrisation. The negated
    // comparison also turns away a zero-length vector (0 > 0 is false) and a determinant that is
    // not a number.
    const double det = Su.Cross(Sv).Dot(W);
    const double scale = Su.Length() * Sv.Length() * W.Length();
    if (!(std::fabs(det) > 1e-8 * scale) || !std::isfinite(det)) {
        return false;
    }
    a = offset.Cross(Sv).Dot(W) / det;
    b = Su.Cross(offset).Dot(W) / det;
    c = Su.Cross(Sv).Dot(offset) / det;
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// The matrix with the three vectors as columns.
Krx3x3Matrix FromColumns(const Krx3DVector& a, const Krx3DVector& b, const Krx3DVector& c) {
    return Krx3x3Matrix(a[0], b[0], c[0], a[1], b[1], c[1], a[2], b[2], c[2]);
}

// Morphs the sample point (x, y, z), the index-th of the re-fit samples, and
// appends the moved point to the flat sample list; answers the point's
// displacement term of the unmoved test.
double MorphSample(KrxMorphing& morph, const double* xyz, int index, std::vector<double>& samples) {
    Krx3DPoint moved;
    const double term = morph.MorphPoint(Krx3DPoint(xyz[0], xyz[1], xyz[2]), moved, index);
    samples.push_back(moved[0]);
    samples.push_back(moved[1]);
    samples.push_back(moved[2]);
    return term;
}

}  // namespace

// Without surfaces the object already works: MapPoint then returns the point as it is, and the
// later steps of MorphPoint still apply.
KrxMorphing::KrxMorphing(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

// Defined here, where both projector headers are included, because destroying a std::unique_ptr
// needs the complete type it holds.
KrxMorphing::~KrxMorphing() = default;

// ---- settings

void KrxMorphing::SetSurfaces(KrxNurbsDiPar* source, int sourceSign, KrxNurbsDiPar* target, int targetSign) {
    if (source != m_sourceSurface.Get()) {
        // The projectors hold their surface by plain pointer: bound to a
        // surface this object no longer holds they could outlive it.
        m_normalProjector.reset();
        m_directionalProjector.reset();
    }
    m_sourceSurface = source;
    m_sourceNormalSign = sourceSign;
    m_targetSurface = target;
    m_targetNormalSign = targetSign;
    // With either surface missing, the parameter map and the order increments keep their former
    // values and the anchors are not mapped; a later call with both surfaces catches up on all
    // three.
    if (!m_sourceSurface || !m_targetSurface) {
        return;
    }
    const KrxNurbsDiPar& S = *m_sourceSurface;
    const KrxNurbsDiPar& T = *m_targetSurface;
    // The map is linear in each direction: source start, scale, target start. A source U range of
    // 0 .. 2 against a target range of 10 .. 14 stores 0, 2 and 10, so u = 0.5 lands at 11.
    m_parameterMap[0] = S.GetStartU();
    m_parameterMap[1] = S.GetStartV();
    m_parameterMap[2] = (T.GetEndU() - T.GetStartU()) / (S.GetEndU() - S.GetStartU());
    m_parameterMap[3] = (T.GetEndV() - T.GetStartV()) / (S.GetEndV() - S.GetStartV());
    m_parameterMap[4] = T.GetStartU();
    m_parameterMap[5] = T.GetStartV();
    // Orders are raised towards the target's and never lowered: source order 4 against target
    // order 6 gives 2, the reverse gives 0. The increments take effect only in runs called with
    // changeOrder.
    m_orderIncrementU = std::max(0, T.GetOrderU() - S.GetOrderU());
    m_orderIncrementV = std::max(0, T.GetOrderV() - S.GetOrderV());
    RemapAnchorPoints();
}

// Type 0 maps along surface normals, 1 to 3 along the x, y or z axis. Any other value switches
// normal mode off and keeps the direction set before. The projectors need no reset here, since the
// direction is handed to them with each call.
void KrxMorphing::SetDirection(int type) {
    m_normalMode = (type == 0);
    switch (type) {
        case 1:
            m_morphDirection = Krx3DVector(1.0, 0.0, 0.0);
            break;
        case 2:
            m_morphDirection = Krx3DVector(0.0, 1.0, 0.0);
            break;
        case 3:
            m_morphDirection = Krx3DVector(0.0, 0.0, 1.0);
            break;
        default:
            break;
    }
}

void KrxMorphing::SetGuidesWithSigns(const std::vector<KrxNurbsDiPar*>& sourceGuides,
                                     const std::vector<int>& sourceSigns,
                                     const std::vector<KrxNurbsDiPar*>& targetGuides,
                                     const std::vector<int>& targetSigns) {
    // SetGuides replaces the two guide lists and leaves the signs alone, so the signs are stored
    // separately; FindGuideFoot pairs them with the guides by position.
    SetGuides(sourceGuides, targetGuides);
    m_sourceGuideSigns = sourceSigns;
    m_targetGuideSigns = targetSigns;
}

void KrxMorphing::SetGuides(const std::vector<KrxNurbsDiPar*>& sourceGuides,
                            const std::vector<KrxNurbsDiPar*>& targetGuides) {
    m_sourceGuides.assign(sourceGuides.begin(), sourceGuides.end());
    m_targetGuides.assign(targetGuides.begin(), targetGuides.end());
}

void KrxMorphing::SetPointTransform(const Krx3DPoint& anchor1, const Krx3DPoint& anchor2, const Krx3DPoint& guide1,
                                    const Krx3DPoint& guide2, bool translate, bool rotateToPlane, bool scaleX,
                                    bool scaleY, bool scaleZ, bool transform, double factorX, double factorY,
                                    double factorZ, const KrxMatPlane& plane) {
    m_anchorPoint1 = anchor1;
    m_anchorPoint2 = anchor2;
    m_guidePoint1 = guide1;
    m_guidePoint2 = guide2;
    m_translateFlag = translate;
    m_rotateToPlaneFlag = rotateToPlane;
    m_scaleXFlag = scaleX;
    m_scaleYFlag = scaleY;
    m_scaleZFlag = scaleZ;
    m_transformFlag = transform;
    m_scaleFactors[0] = factorX;
    m_scaleFactors[1] = factorY;
    m_scaleFactors[2] = factorZ;
    m_rotationPlane = plane;
    // The guide points and the plane stay as given. The anchors have to be mapped because
    // MorphPoint measures them against points that have already gone through MapPoint.
    RemapAnchorPoints();
}

// Replaces both anchors by their images under MapPoint, using the mode and direction in force at
// this moment. SetDirection does not repeat this, so the direction has to be set before the call
// that maps the anchors. Index 0 makes each anchor search from a fresh start instead of from the
// other's foot.
void KrxMorphing::RemapAnchorPoints() {
    MapPoint(m_anchorPoint1, m_anchorPoint1, 0);
    MapPoint(m_anchorPoint2, m_anchorPoint2, 0);
}

void KrxMorphing::SetReferenceSurface(KrxNurbsDiPar* surface) { m_referenceSurface = surface; }

void KrxMorphing::SetReferenceCurve(KrxNurbsMonoForm* curve) { m_referenceCurve = curve; }

HevKrRefPtr<KrxNurbsMonoForm> KrxMorphing::GetResultCurve() const { return m_resultCurve; }

// ---- point operations

void KrxMorphing::MapParameters(const double* uv, double* out) const {
    out[0] = (uv[0] - m_parameterMap[0]) * m_parameterMap[2] + m_parameterMap[4];
    out[1] = (uv[1] - m_parameterMap[1]) * m_parameterMap[3] + m_parameterMap[5];
}

// Leaves the foot of p on the source surface in m_footParameters. The return value tells which
// kind of foot it is and not whether the search succeeded: true for a foot along the morph
// direction, false for one from the normal projection. MapPoint uses it to choose the axis along
// which the height is measured.
bool KrxMorphing::FindSourceFoot(const Krx3DPoint& p, int sampleIndex) {
    KrxNurbsDiPar* source = m_sourceSurface.Get();
    if (!m_normalMode) {
        if (!m_directionalProjector) {
            m_directionalProjector = std::make_unique<KrxDirProjOnSurf>(source, false);
        }
        int found = 0;
        // A first sample has no neighbour to follow, so the foot is put back to (0, 0) and a
        // search from there is tried first. Samples with an index above 0 skip this and pass on
        // the foot left by the sample before.
        if (sampleIndex <= 0) {
            m_footParameters[0] = 0.0;
            m_footParameters[1] = 0.0;
            if (m_directionalProjector->ProjectAlongFrom(p, m_morphDirection, m_footParameters)) {
                found = 1;
            }
        }
        if (found == 0) {
            found = m_directionalProjector->ProjectAlong(p, m_morphDirection, m_footParameters);
        }
        if (found != 0) {
            return true;
        }
        // No foot along the direction: this point is mapped as in normal mode.
    }
    // Reached in normal mode, and in directional mode for a point whose line along the direction
    // gave no foot. Both projectors are created on first use and kept for the later samples, until
    // SetSurfaces brings another source.
    if (!m_normalProjector) {
        m_normalProjector = std::make_unique<KrxNormalProjOnSurf>(source);
    }
    m_normalProjector->SetSearchMargin(kSearchMargin);
    if (sampleIndex > 0) {
        m_normalProjector->ProjectPoint(p, m_footParameters);
    } else {
        m_footParameters[0] = 0.0;
        m_footParameters[1] = 0.0;
        if (!m_normalProjector->ProjectPointFrom(p, m_footParameters)) {
            m_normalProjector->ProjectPoint(p, m_footParameters);
        }
    }
    return false;
}

void KrxMorphing::MapPoint(const Krx3DPoint& p, Krx3DPoint& out, int sampleIndex) {
    // Copied first because p and out may be the same object, as they are in RemapAnchorPoints;
    // writing out would otherwise change the point still being read.
    const Krx3DPoint point = p;
    out = point;
    if (!m_sourceSurface || !m_targetSurface) {
        return;
    }
    const bool directional = FindSourceFoot(point, sampleIndex);

    Krx3DPoint Q;
    Krx3DVector N;
    m_sourceSurface->EvaluatePointNormalTo(m_footParameters, Q, N);
    N *= static_cast<double>(m_sourceNormalSign);
    // For a directional foot the height is measured along the morph direction, turned to the side
    // the signed normal points to. The target side below does the same with its own normal. With
    // direction z, a source normal along +z and a target normal along -z, a point 2 above the
    // source ends 2 below the target.
    if (directional) {
        N = N.Dot(m_morphDirection) > 0.0 ? m_morphDirection : -m_morphDirection;
    }
    // Signed height: negative when the point lies behind the foot.
    const Krx3DVector offset = point - Q;
    double h = offset.Length();
    if (offset.Dot(N) < 0.0) {
        h = -h;
    }
    // The foot meets the orthogonality only to the projection's tolerance:
    // the offset's small tangential rest is carried along the target's
    // tangents (per unit of the source's parameters) and the height is the
    // offset's part along N. Turning the whole offset onto the normal would
    // move the point by that rest, so that equal surfaces, or a point whose
    // foot converged a little differently, would not leave it where it is.
    Krx3DVector Su, Sv;
    FirstDerivatives(*m_sourceSurface, m_footParameters, Su, Sv);
    double a = 0.0, b = 0.0, c = 0.0;
    // The foot is split only while its tangential part is no longer than 1e-6; otherwise a and b
    // are ignored and h stays the signed full length of the offset. An offset of length 5 behind
    // the surface then gives h = -5.
    const bool carried = SplitOffset(offset, Su, Sv, N, a, b, c) && (Su * a + Sv * b).Length() <= kCarriedResidual;
    if (carried) {
        h = c;
    }

    double uvTarget[2];
    MapParameters(m_footParameters, uvTarget);
    Krx3DPoint R;
    Krx3DVector NT;
    m_targetSurface->EvaluatePointNormalTo(uvTarget, R, NT);
    NT *= static_cast<double>(m_targetNormalSign);
    if (directional) {
        NT = NT.Dot(m_morphDirection) > 0.0 ? m_morphDirection : -m_morphDirection;
    }
    out = R + NT * h;
    if (carried) {
        Krx3DVector Tu, Tv;
        FirstDerivatives(*m_targetSurface, uvTarget, Tu, Tv);
        // The factors a and b are steps in source parameters, so they are scaled like the
        // parameters themselves before they multiply the target's derivatives. With a U scale of
        // 2, a = 1e-7 becomes a step of 2e-7 along Tu.
        out += Tu * (a * m_parameterMap[2]) + Tv * (b * m_parameterMap[3]);
    }
}

// Applies the surface map, then either the frame transform or the separate translate, scale and
// rotate steps, then the guides. Each step works on the outcome of the one before, so their order
// matters. Returns how far the point ended from where it began, which the whole-geometry runs add
// up to see whether anything moved.
double KrxMorphing::MorphPoint(const Krx3DPoint& p, Krx3DPoint& out, int sampleIndex) {
    const Krx3DPoint point = p;
    MapPoint(point, out, sampleIndex);
    if (m_transformFlag) {
        // The frame transform takes the mapped anchor segment onto the guide
        // segment: in the plane it rotates and scales by |w| / |c|, across it
        // (third columns not normalised) by |w|^2 / |c|^2.
        const Krx3DVector t = m_guidePoint1 - m_anchorPoint1;
        // This shift puts the mapped first anchor on the first guide point. That point is then the
        // fixed centre of M, which turns and stretches the rest around it.
        out += t;
        const Krx3DPoint a2 = m_anchorPoint2 + t;
        const KrxMatPlane plane(m_guidePoint1, m_guidePoint2, a2);
        Krx3DVector b;
        // The plane holds both segments once they share their start, so b is perpendicular to c
        // and to w, and the three columns of each matrix are mutually perpendicular. With |c| = 2
        // and |w| = 4, M doubles lengths in the plane and multiplies those across it by 4.
        plane.GetNormal(b);
        const Krx3DVector c = m_anchorPoint2 - m_anchorPoint1;
        const Krx3DVector cb = c.Cross(b);
        const Krx3x3Matrix A = FromColumns(c, cb, c.Cross(cb));
        const Krx3DVector w = m_guidePoint2 - m_guidePoint1;
        const Krx3DVector wb = w.Cross(b);
        const Krx3x3Matrix C = FromColumns(w, wb, w.Cross(wb));
        Krx3x3Matrix inverse;
        const Krx3x3Matrix M = A.Invert(inverse) ? C * inverse : C;
        out = m_guidePoint1 + M * (out - m_guidePoint1);
    } else {
        if (m_translateFlag) {
            out += m_guidePoint1 - m_anchorPoint1;
        }
        if (m_scaleXFlag || m_scaleYFlag || m_scaleZFlag) {
            // The scaling centre is where the first anchor now lies: on the guide point after a
            // translation, else at its mapped place. It stays put under scaling, which is why
            // translation comes first. With k[0] = 10 and factor 2, an x of 13 becomes 16.
            const Krx3DPoint k = m_translateFlag ? m_guidePoint1 : m_anchorPoint1;
            const bool flags[3] = {m_scaleXFlag, m_scaleYFlag, m_scaleZFlag};
            for (int c = 0; c < 3; ++c) {
                if (flags[c]) {
                    out[c] = k[c] + (out[c] - k[c]) * m_scaleFactors[c];
                }
            }
        }
        if (m_rotateToPlaneFlag) {
            Krx3DVector X, Y;
            Krx3DPoint O;
            m_rotationPlane.GetAxes(X, Y);
            m_rotationPlane.GetOrigin(O);
            // The columns are the plane's axes, so the offset from O is read as coordinates in the
            // plane's frame: an offset of (1, 0, 0) becomes X. A point at the plane's origin does
            // not move.
            const Krx3x3Matrix R = FromColumns(X, Y, X.Cross(Y));
            out = O + R * (out - O);
        }
    }
    // Carries the point's signed distance from the source guides over to the target guides. Both
    // lists must hold something, or the step is skipped.
    if (!m_sourceGuides.empty() && !m_targetGuides.empty()) {
        Krx3DPoint F1, F2;
        Krx3DVector D1, D2;
        FindGuideFoot(out, m_sourceGuides, m_sourceGuideSigns, F1, D1);
        const Krx3DVector offset = out - F1;
        double d = offset.Length();
        if (offset.Dot(D1) < 0.0) {
            d = -d;
        }
        FindGuideFoot(out, m_targetGuides, m_targetGuideSigns, F2, D2);
        // Keeps the point on the same side in space when the two guide directions oppose each
        // other. A point 3 along D1 with D2 = -D1 gets d = -3, and F2 + D2 * d lies again 3 along
        // D1 from the foot.
        if (D1.Dot(D2) < 0.0) {
            d = -d;
        }
        out = F2 + D2 * d;
    }
    return out.DistanceTo(point);
}

bool KrxMorphing::FindGuideFoot(const Krx3DPoint& q, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& guides,
                                const std::vector<int>& signs, Krx3DPoint& foot, Krx3DVector& direction) {
    // A negative value means no guide measured yet; its magnitude of 1 also lets the loop start.
    // The nearest foot wins, the earlier guide on a tie, and a foot within 0.001 ends the search
    // before the remaining guides are tried.
    double best = -1.0;
    bool found = false;
    double uv[2] = {0.0, 0.0};
    for (std::size_t j = 0; j < guides.size() && std::fabs(best) > kGuideFootReached; ++j) {
        KrxNurbsDiPar* guide = guides[j].Get();
        if (guide == nullptr) {
            continue;
        }
        bool directional = false;
        if (!m_normalMode) {
            // The projector is local because each guide is a different surface, unlike the single
            // source surface whose projectors are kept. A guide with no foot along the direction
            // falls back to its own normal projection.
            KrxDirProjOnSurf projector(guide, false);
            int result = projector.ProjectAlongFrom(q, m_morphDirection, uv) ? 1 : 0;
            if (result == 0) {
                result = projector.ProjectAlong(q, m_morphDirection, uv);
            }
            directional = result != 0;
        }
        if (!directional) {
            KrxNormalProjOnSurf projector(guide);
            if (!projector.ProjectPointFrom(q, uv)) {
                projector.ProjectPoint(q, uv);
            }
        }
        Krx3DPoint F;
        Krx3DVector N;
        guide->EvaluatePointNormalTo(uv, F, N);
        const double distance = F.DistanceTo(q);
        if (best < 0.0 || distance < best) {
            best = distance;
            foot = F;
            found = true;
            // Signs count for normal feet only; a directional foot takes the morph direction as it
            // is. A guide without an entry in the sign list counts as +1.
            if (directional) {
                direction = m_morphDirection;
            } else {
                const int sign = j < signs.size() ? signs[j] : 1;
                direction = N * static_cast<double>(sign);
            }
        }
    }
    return found;
}

// Answers how far the point would be moved, keeping the moved point in m_lastMorphedPoint. Index 0
// starts the foot search afresh, and the shared foot parameters are overwritten.
double KrxMorphing::Deviation(const Krx3DPoint& point) { return MorphPoint(point, m_lastMorphedPoint, 0); }

// ---- whole surfaces and curves

int KrxMorphing::MorphSurface(KrxNurbsDiPar* surface, bool changeOrder) {
    // Two nulls mean that nothing was set; a single null, or a surface other than the very object
    // set as reference, is answered as not the reference.
    if (surface == nullptr && !m_referenceSurface) {
        return kMorphMissingInput;
    }
    if (surface != m_referenceSurface.Get()) {
        return kMorphNotReference;
    }
    // Cleared before the work starts, so a failure from here on leaves no result from an earlier
    // run.
    m_resultSurface.Reset();
    const KrxNurbsDiPar& reference = *m_referenceSurface;
    if (!KrxMorphSurfaceUsable(reference)) {
        return kMorphBadInput;
    }
    KrxKnotVector knotsU(reference.GetKnotVectorU());
    KrxKnotVector knotsV(reference.GetKnotVectorV());
    const int oU = reference.GetOrderU();
    const int oV = reference.GetOrderV();
    // An order-2 direction is sampled and re-fitted with order 3.
    const int pU = std::min(16, std::max(3, oU + (changeOrder ? m_orderIncrementU : 0)));
    // Both sampling orders are held within 3 .. 16: order 2 without an increment is sampled with
    // 3, and order 15 with an increment of 3 stops at 16.
    const int pV = std::min(16, std::max(3, oV + (changeOrder ? m_orderIncrementV : 0)));
    if (pU != knotsU.GetOrder()) {
        knotsU.SetOrder(pU);
    }
    if (pV != knotsV.GetOrder()) {
        knotsV.SetOrder(pV);
    }
    const std::vector<double> us = KrxMorphSampleParameters(knotsU);
    const std::vector<double> vs = KrxMorphSampleParameters(knotsV);
    std::vector<double> samples;
    samples.reserve(3 * us.size() * vs.size());
    double sum = 0.0;
    int index = 0;
    // U runs fastest. The re-fit receives us, vs and one flat list of coordinates, so this order
    // is part of what it is given; swapping the loops would exchange rows and columns.
    for (double v : vs) {
        for (double u : us) {
            const double uv[2] = {u, v};
            double values[3];
            reference.EvaluateRaw(uv, true, true, values);
            sum += MorphSample(*this, values, index++, samples);
        }
    }
    // Checked before the sum is compared, since a comparison with a sum that is not a number is
    // false and would pass the input off as unmoved.
    if (!KrxAllFinite(samples) || !std::isfinite(sum)) {
        return kMorphBadInput;
    }
    // -1 stands for not measured. It remains when the result is a copy or when no refit tolerance
    // is set, because only RefineSurface writes a measured deviation.
    m_refitDeviation = -1.0;
    if (!vs.empty() && sum >= kUnmovedSum) {
        HevKrRefPtr<KrxNurbsDiPar> fitted;
        if (!KrxMorphRefitSurface(knotsU, knotsV, us, vs, samples, m_config, fitted)) {
            return kMorphFitFailed;
        }
        // A tolerance of 0 or less accepts the first fit as it is. With a positive one, the fit is
        // stored only after RefineSurface has brought it within the tolerance; any other status
        // returns with the result still empty.
        if (m_refitTolerance > 0.0) {
            const int refined = RefineSurface(knotsU, knotsV, fitted);
            if (refined != kMorphFitted) return refined;
        }
        m_resultSurface = fitted;
        return kMorphFitted;
    }
    auto copy = HevKrMakeRef<KrxNurbsDiPar>(reference, true);
    // A copy needs no sampling order, so its order is elevated directly, and not at all without
    // changeOrder.
    if (changeOrder) {
        m_orderIncrementU = KrxMorphClampedDelta(oU, m_orderIncrementU);
        m_orderIncrementV = KrxMorphClampedDelta(oV, m_orderIncrementV);
        if ((m_orderIncrementU != 0 && !copy->ElevateOrderU(m_orderIncrementU)) ||
            (m_orderIncrementV != 0 && !copy->ElevateOrderV(m_orderIncrementV))) {
            return kMorphFitFailed;
        }
    }
    m_resultSurface = copy;
    return kMorphCopied;
}

namespace {

// Measuring points per span and direction (the span's ends included), and
// the rounds of refinement a surface gets.
constexpr int kRefitSamplesPerSpan = 5;
constexpr int kRefitRounds = 6;
// The most control points a refined direction may reach.
constexpr int kRefitMostControlPoints = 400;

// Parameters of every span of the knot vector, kRefitSamplesPerSpan each,
// the span each belongs to alongside.
void SpanSamples(const KrxKnotVector& knots, std::vector<double>& at, std::vector<int>& span) {
    at.clear();
    span.clear();
    for (int i = 0; i + 1 < knots.GetNumberOfKnots(); ++i) {
        // The points sit at the middles of five equal parts, clear of the knots: a span from 0 to
        // 1 gives 0.1, 0.3, 0.5, 0.7 and 0.9. The last knot is added once after the loop and
        // counted to the last span.
        const double a = knots.GetKnot(i), b = knots.GetKnot(i + 1);
        for (int s = 0; s < kRefitSamplesPerSpan; ++s) {
            at.push_back(a + (b - a) * (s + 0.5) / kRefitSamplesPerSpan);
            span.push_back(i);
        }
    }
    at.push_back(knots.GetLastKnot());
    span.push_back(knots.GetNumberOfKnots() - 2);
}

}  // namespace

// Measures the fit against the point morph, halves the knot spans where it strays and fits again,
// until the tolerance is met or a limit is reached. The knot vectors and the fit are the caller's
// and are changed in place.
int KrxMorphing::RefineSurface(KrxKnotVector& knotsU, KrxKnotVector& knotsV, HevKrRefPtr<KrxNurbsDiPar>& fitted) {
    const KrxNurbsDiPar& reference = *m_referenceSurface;
    for (int round = 0;; ++round) {
        // The fit against the point morph of the reference at the same
        // parameters, span by span in both directions.
        std::vector<double> us, vs;
        std::vector<int> spanU, spanV;
        SpanSamples(knotsU, us, spanU);
        SpanSamples(knotsV, vs, spanV);
        std::vector<bool> refineU(static_cast<std::size_t>(knotsU.GetNumberOfKnots()), false);
        std::vector<bool> refineV(static_cast<std::size_t>(knotsV.GetNumberOfKnots()), false);
        double worst = 0.0;
        // Starting at 1 keeps the foot search going from the samples already taken; index 0 would
        // throw the last foot away. The re-sampling further down starts at 1 for the same reason.
        int index = 1;
        for (std::size_t j = 0; j < vs.size(); ++j) {
            for (std::size_t i = 0; i < us.size(); ++i) {
                const double uv[2] = {us[i], vs[j]};
                double values[3];
                reference.EvaluateRaw(uv, true, true, values);
                Krx3DPoint moved;
                MorphPoint(Krx3DPoint(values[0], values[1], values[2]), moved, index++);
                Krx3DPoint got;
                fitted->EvaluatePointTo(uv, got);
                const double d = got.DistanceTo(moved);
                // Has to come before std::max, which would keep the old worst value and hide a
                // distance that is not a number.
                if (!std::isfinite(d)) return kMorphBadInput;
                worst = std::max(worst, d);
                if (d > m_refitTolerance) {
                    // A sample that strays marks its span in both directions, as the error alone
                    // does not tell which one lacks freedom. Since the knots run across the whole
                    // surface, one bad spot refines a full strip each way.
                    refineU[static_cast<std::size_t>(spanU[i])] = true;
                    refineV[static_cast<std::size_t>(spanV[j])] = true;
                }
            }
        }
        m_refitDeviation = worst;
        if (worst <= m_refitTolerance) return kMorphFitted;
        // The last round only measures: six measurements allow five re-fits. On this exit, and on
        // the one for too many control points, m_refitDeviation holds the deviation of the last
        // fit made.
        if (round + 1 >= kRefitRounds) break;
        // Halve every span that strayed, in both directions.
        HalveMarkedSpans(knotsU, refineU);
        HalveMarkedSpans(knotsV, refineV);
        if (knotsU.GetNumberOfControlPoints() > kRefitMostControlPoints ||
            knotsV.GetNumberOfControlPoints() > kRefitMostControlPoints) {
            break;
        }
        const std::vector<double> gu = KrxMorphSampleParameters(knotsU);
        const std::vector<double> gv = KrxMorphSampleParameters(knotsV);
        std::vector<double> samples;
        samples.reserve(3 * gu.size() * gv.size());
        int k = 1;
        for (double v : gv) {
            for (double u : gu) {
                const double uv[2] = {u, v};
                double values[3];
                reference.EvaluateRaw(uv, true, true, values);
                MorphSample(*this, values, k++, samples);
            }
        }
        if (!KrxAllFinite(samples)) return kMorphBadInput;
        if (!KrxMorphRefitSurface(knotsU, knotsV, gu, gv, samples, m_config, fitted)) return kMorphFitFailed;
    }
    return kMorphOutsideTolerance;
}

int KrxMorphing::MorphCurve(KrxNurbsMonoForm* curve, bool changeOrder) {
    if (curve == nullptr || !m_referenceCurve) {
        return curve == nullptr && !m_referenceCurve ? kMorphMissingInput : kMorphNotReference;
    }
    // Unlike MorphSurface, a different object is accepted when it equals the reference curve at
    // tolerance 0. The samples are taken from the stored reference in either case.
    if (curve != m_referenceCurve.Get() && !curve->IsEqual(*m_referenceCurve, 0.0)) {
        return kMorphNotReference;
    }
    m_resultCurve.Reset();
    const KrxNurbsMonoForm& reference = *m_referenceCurve;
    if (reference.GetDimension() < 3) {
        return kMorphBadInput;
    }
    KrxKnotVector knots(reference.GetKnotVectorConst());
    const int order = reference.GetOrder();
    // A curve has one direction, so it takes the larger of the two surface increments: 1 in U and
    // 2 in V raise it by 2. Its sampling order may go down to 2, where a surface needs 3.
    int delta = changeOrder ? std::max(m_orderIncrementU, m_orderIncrementV) : 0;
    const int sampleOrder = std::min(16, std::max(2, order + delta));
    if (sampleOrder != knots.GetOrder()) {
        knots.SetOrder(sampleOrder);
    }
    const std::vector<double> ts = KrxMorphSampleParameters(knots);
    // At least three entries, because MorphSample reads x, y and z from the front of the buffer;
    // more when the curve's values are longer.
    std::vector<double> values(static_cast<std::size_t>(std::max(3, reference.GetValueSize())));
    std::vector<double> samples;
    samples.reserve(3 * ts.size());
    double sum = 0.0;
    int index = 0;
    for (double t : ts) {
        reference.EvaluateFormsRaw(t, true, values.data());
        sum += MorphSample(*this, values.data(), index++, samples);
    }
    if (!KrxAllFinite(samples) || !std::isfinite(sum)) {
        return kMorphBadInput;
    }
    if (sum >= kUnmovedSum) {
        HevKrRefPtr<KrxNurbsMonoForm> fitted;
        if (!KrxMorphRefitCurve(knots, ts, samples, fitted)) {
            return kMorphFitFailed;
        }
        m_resultCurve = fitted;
        return kMorphFitted;
    }
    auto copy = HevKrMakeRef<KrxNurbsMonoForm>(reference);
    // The increment is clamped against the curve's own order before the copy is elevated, and a
    // clamped increment of 0 leaves the copy as it is.
    delta = KrxMorphClampedDelta(order, delta);
    if (delta != 0 && !copy->ElevateOrder(delta)) {
        return kMorphFitFailed;
    }
    m_resultCurve = copy;
    return kMorphCopied;
}

void CreateMorphing(HevKrRefPtr<KrxMorphing>& holder, const HevKrRefPtr<HevKrConfig>& config) {
    // The holder is emptied first, so a call without a configuration leaves it null instead of
    // holding an earlier object.
    holder.Reset();
    if (!config) {
        return;
    }
    // Adopt takes over the reference the new object is born with; adding another would keep the
    // object alive after its last holder is gone.
    holder = HevKrRefPtr<KrxMorphing>::Adopt(new KrxMorphing(config));
}
