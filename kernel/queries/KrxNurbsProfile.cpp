// Profiles of a sweep: storage in local coordinates, blending of a family
// along the spine parameter, placement and evaluation.
#include "kernel/queries/KrxNurbsProfile.h"

#include <algorithm>
#include <utility>

namespace {

// Matches the initial value of m_cachedParameter in the header. The cached level of -1 is what
// forces a new blend, since a requested level is clamped to at least 0.
constexpr double kNoParameter = -7.7e77;

// Accepts null so that EvaluatePlaced can pass its output list through without testing each entry.
void Zero3(double* out) {
    if (out != nullptr) {
        out[0] = 0.0;
        out[1] = 0.0;
        out[2] = 0.0;
    }
}

// Three numbers per control point, which is what the fixed local buffers in SetProfile and Mix
// rely on when they use raw access.
HevKrRefPtr<KrxNurbsMonoForm> MakeCurves(const KrxKnotVector& knots, int forms) {
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(KrxKnotVector(knots), 3, forms, false));
}

}  // namespace

// ------------------------------------------------------------ construction

KrxNurbsProfile::KrxNurbsProfile(const KrxNurbsMonoForm& curve, const Krx3DPoint& origin,
                                 const Krx3x3Matrix& matrix, const Krx3DPoint& reference1,
                                 const Krx3DPoint& reference2, const Krx3DPoint& reference3)
    : m_knots(curve.GetKnotVectorConst()) {
    m_controlPointCount = m_knots.GetNumberOfControlPoints();
    m_profileCount = 1;
    m_family = MakeCurves(m_knots, 1);
    // The count, the family curve and the marks must all exist before SetProfile runs, because it
    // tests the first two and writes into the third.
    m_setMarks.assign(1, 0);
    SetProfile(curve, origin, matrix, 0);
    // The frame given here serves only to convert to local coordinates. It is not kept as the
    // placement, so SetPlacement has to run before a placed result is read.
    StoreReferencePoints(origin, matrix, reference1, reference2, reference3);
    m_constant = true;
}

KrxNurbsProfile::KrxNurbsProfile(const KrxNurbsBlendLaw& law, const KrxNurbsMonoForm& curve,
                                 const Krx3DPoint& origin, const Krx3x3Matrix& matrix,
                                 const Krx3DPoint& reference1, const Krx3DPoint& reference2,
                                 const Krx3DPoint& reference3, int index)
    : m_knots(curve.GetKnotVectorConst()) {
    m_law.CopyFrom(law);
    // One profile per law weight, and at least one, so the family and the marks are never empty.
    m_profileCount = std::max(m_law.GetWeightCount(), 1);
    m_controlPointCount = m_knots.GetNumberOfControlPoints();
    m_family = MakeCurves(m_knots, m_profileCount);
    m_setMarks.assign(static_cast<std::size_t>(m_profileCount), 0);
    SetProfile(curve, origin, matrix, index);
    StoreReferencePoints(origin, matrix, reference1, reference2, reference3);
    // Decided once, here. A law with one weight and index 0 gives a constant profile, while a
    // family of three has only one mark set at this point and gets its blend curves. Later
    // SetProfile calls do not change the flag, so IsConstant stays false even when all the
    // profiles have been stored.
    m_constant = std::all_of(m_setMarks.begin(), m_setMarks.end(), [](unsigned char set) { return set != 0; });
    if (!m_constant) {
        m_blended = MakeCurves(m_knots, 1);
        m_blendedS = MakeCurves(m_knots, 1);
        m_blendedSS = MakeCurves(m_knots, 1);
        m_weights.assign(static_cast<std::size_t>(m_profileCount), 0.0);
        m_weightsD1.assign(static_cast<std::size_t>(m_profileCount), 0.0);
        m_weightsD2.assign(static_cast<std::size_t>(m_profileCount), 0.0);
    }
}

KrxNurbsProfile::KrxNurbsProfile(KrxNurbsProfile* first, KrxNurbsProfile* second, bool selectFirst)
    : m_knots(4, 0.0, 1.0, 0.001), m_constant(false), m_selector(selectFirst), m_first(first), m_second(second) {
    const int a = first != nullptr ? first->GetLevel() : 0;
    const int b = second != nullptr ? second->GetLevel() : 0;
    // A node ranks above both children: levels 0 and 2 give 3. Leaves keep level 0, which is how
    // ActiveLeaf tells them apart. The children are plain pointers and must outlive the node.
    m_level = std::max(a, b) + 1;
    m_profileCount = 0;
}

KrxNurbsProfile::~KrxNurbsProfile() = default;

void KrxNurbsProfile::StoreReferencePoints(const Krx3DPoint& origin, const Krx3x3Matrix& matrix,
                                           const Krx3DPoint& r1, const Krx3DPoint& r2, const Krx3DPoint& r3) {
    const Krx3DPoint* given[3] = {&r1, &r2, &r3};
    for (int i = 0; i < 3; ++i) {
        // World to local: subtract the origin, then apply the transposed matrix. This undoes the
        // placement o + M p only if the columns of M are orthonormal. With origin (1, 0, 0) and
        // the identity, the world point (3, 0, 0) is stored as (2, 0, 0).
        const Krx3DVector offset = *given[i] - origin;
        matrix.MultiplyTransposed(offset.GetData(), m_references[i].GetData());
    }
}

bool KrxNurbsProfile::IsProfileSet(int k) const {
    return k >= 0 && k < static_cast<int>(m_setMarks.size()) && m_setMarks[static_cast<std::size_t>(k)] != 0;
}

void KrxNurbsProfile::SetProfile(const KrxNurbsMonoForm& curve, const Krx3DPoint& origin,
                                 const Krx3x3Matrix& matrix, int k) {
    if (!m_family || k < 0 || k >= m_profileCount) {
        return;
    }
    const int storage = curve.GetStorageDimension();
    if (storage < 3) {
        return;
    }
    // A curve on another knot vector must not make the family read past
    // either control net.
    const int count = std::min(m_controlPointCount, curve.GetNumberOfControlPoints());
    // Sized by the curve's own storage dimension, which may exceed three. Only the first three
    // numbers of each control point go into the family.
    std::vector<double> raw(static_cast<std::size_t>(storage), 0.0);
    double local[3];
    for (int i = 0; i < count; ++i) {
        curve.GetControlPointRaw(0, i, raw.data());
        const double offset[3] = {raw[0] - origin[0], raw[1] - origin[1], raw[2] - origin[2]};
        matrix.MultiplyTransposed(offset, local);
        m_family->SetControlPointRaw(k, i, local);
    }
    m_setMarks[static_cast<std::size_t>(k)] = 1;
    // The blended curves still hold the old mixture until the next ComputeBlend, so a station in
    // use has to be blended again. A constant profile is evaluated from the family directly and
    // shows the change at once.
    m_cachedLevel = -1;
    m_cachedParameter = kNoParameter;
}

// ---------------------------------------------------------------- blending

void KrxNurbsProfile::SetPlacement(double s, bool side, int level, const Krx3DPoint& origin,
                                   const Krx3x3Matrix& matrix) {
    // The placement is applied at evaluation, not baked into the curves. A new origin or matrix at
    // the same s therefore leaves the cached blend usable. On a node this does not reach the
    // children, which must be placed themselves.
    m_origin = origin;
    m_matrix = matrix;
    if (!m_constant) {
        ComputeBlend(s, side, level);
    }
}

// Works control point by control point, which is valid because the profiles share one knot vector.
// Weights 0.25 and 0.75 on x values 0 and 4 give 3. The same sum with differentiated weights gives
// the s-derivative curves, since the stored profiles do not depend on s.
void KrxNurbsProfile::Mix(const std::vector<double>& weights, KrxNurbsMonoForm& curve) const {
    double point[3];
    double sum[3];
    for (int i = 0; i < m_controlPointCount; ++i) {
        Zero3(sum);
        for (int k = 0; k < m_profileCount; ++k) {
            const double w = weights[static_cast<std::size_t>(k)];
            if (w == 0.0) {
                continue;
            }
            m_family->GetControlPointRaw(k, i, point);
            sum[0] += w * point[0];
            sum[1] += w * point[1];
            sum[2] += w * point[2];
        }
        curve.SetControlPointRaw(0, i, sum);
    }
}

void KrxNurbsProfile::ComputeBlend(double s, bool side, int level) {
    // Only a family that is not constant has blended curves (a node has
    // none at all).
    if (m_constant || !m_blended) {
        return;
    }
    level = std::min(std::max(level, 0), 2);
    // A higher cached level also serves lower requests: after level 1 at some s, level 0 returns
    // here, while level 2 recomputes everything. After a level 0 blend at a new s, the derivative
    // curves still belong to an earlier station.
    if (s == m_cachedParameter && m_cachedLevel >= level) {
        return;
    }
    m_cachedParameter = s;
    m_cachedLevel = level;
    // A constant law writes the first weight only: the others stay 0.
    std::fill(m_weights.begin(), m_weights.end(), 0.0);
    std::fill(m_weightsD1.begin(), m_weightsD1.end(), 0.0);
    std::fill(m_weightsD2.begin(), m_weightsD2.end(), 0.0);
    m_law.Evaluate(s, side, m_weights.data(), level >= 1 ? m_weightsD1.data() : nullptr,
                   level >= 2 ? m_weightsD2.data() : nullptr);
    if (level >= 2) {
        Mix(m_weightsD2, *m_blendedSS);
    }
    if (level >= 1) {
        Mix(m_weightsD1, *m_blendedS);
    }
    Mix(m_weights, *m_blended);
}

// The curves handed out remain owned by the profile and are overwritten by the next blend, so
// callers must neither release them nor keep them across stations. On a node the curve is null
// too, as it has no family.
void KrxNurbsProfile::ComputeBlendedCurvesD2(double s, bool side, KrxNurbsMonoForm*& curve,
                                             KrxNurbsMonoForm*& curveS, KrxNurbsMonoForm*& curveSS) {
    if (m_constant || !m_blended) {
        curve = m_family.Get();
        curveS = nullptr;
        curveSS = nullptr;
        return;
    }
    ComputeBlend(s, side, 2);
    curve = m_blended.Get();
    curveS = m_blendedS.Get();
    curveSS = m_blendedSS.Get();
}

void KrxNurbsProfile::ComputeBlendedCurvesD1(double s, bool side, KrxNurbsMonoForm*& curve,
                                             KrxNurbsMonoForm*& curveS) {
    if (m_constant || !m_blended) {
        curve = m_family.Get();
        curveS = nullptr;
        return;
    }
    ComputeBlend(s, side, 1);
    curve = m_blended.Get();
    curveS = m_blendedS.Get();
}

// -------------------------------------------------------------- evaluation

void KrxNurbsProfile::EvaluatePlaced(const KrxNurbsMonoForm* curve, double t, bool side, double* outputs[4],
                                     bool asPoint) const {
    // Finds the highest requested output. If only the second derivative is wanted, last is 2 and
    // the first derivative is computed but not handed out.
    int last = -1;
    for (int r = 0; r < 4; ++r) {
        if (outputs[r] != nullptr) {
            last = r;
        }
    }
    if (last < 0) {
        return;
    }
    // A null curve stands for a zero result, which is how constant profiles answer the spine
    // derivatives.
    if (curve == nullptr) {
        for (int r = 0; r <= last; ++r) {
            Zero3(outputs[r]);
        }
        return;
    }
    // Everything up to the highest asked derivative is computed; outputs
    // that were not asked for are left alone.
    double values[4][3];
    curve->EvaluateFormRaw(t, side, 0, values[0], last >= 1 ? values[1] : nullptr, last >= 2 ? values[2] : nullptr,
                           last >= 3 ? values[3] : nullptr);
    for (int r = 0; r <= last; ++r) {
        if (outputs[r] == nullptr) {
            continue;
        }
        m_matrix.Multiply(values[r], outputs[r]);
        // Only a position is shifted by the origin. Derivatives are vectors, so they take the
        // matrix alone.
        if (r == 0 && asPoint) {
            outputs[r][0] += m_origin[0];
            outputs[r][1] += m_origin[1];
            outputs[r][2] += m_origin[2];
        }
    }
}

void KrxNurbsProfile::Evaluate(double t, bool side, double* point, double* d1, double* d2, double* d3) const {
    double* outputs[4] = {point, d1, d2, d3};
    const KrxNurbsMonoForm* curve = m_constant ? m_family.Get() : m_blended.Get();
    EvaluatePlaced(curve, t, side, outputs, true);
}

void KrxNurbsProfile::EvaluateDerivativeAlongSpine(double t, bool side, double* out, double* outT,
                                                   double* outTT) const {
    double* outputs[4] = {out, outT, outTT, nullptr};
    // Reads the curve left by the last blend, so SetPlacement must have run for this station with
    // level 1 or higher. The result covers the change of the section inside its frame, not the
    // motion of the frame along the spine.
    EvaluatePlaced(m_constant ? nullptr : m_blendedS.Get(), t, side, outputs, false);
}

void KrxNurbsProfile::EvaluateSecondDerivativeAlongSpine(double t, bool side, double* out, double* outT) const {
    double* outputs[4] = {out, outT, nullptr, nullptr};
    // Needs a blend at level 2 for this station.
    EvaluatePlaced(m_constant ? nullptr : m_blendedSS.Get(), t, side, outputs, false);
}

// -------------------------------------------------------- reference points

const KrxNurbsProfile* KrxNurbsProfile::ActiveLeaf() const {
    const KrxNurbsProfile* p = this;
    // Ends because each child has a lower level than its node. Nested nodes each apply their own
    // selector on the way down.
    while (p->m_level != 0) {
        const KrxNurbsProfile* next = p->m_selector ? p->m_first : p->m_second;
        // A node with a missing child answers its own (default) points.
        if (next == nullptr) {
            break;
        }
        p = next;
    }
    return p;
}

void KrxNurbsProfile::GetReferencePoints(Krx3DPoint& out1, Krx3DPoint& out2, Krx3DPoint& out3) const {
    // Uses the leaf's own placement, so the active leaf must have been placed, not just the node.
    const KrxNurbsProfile* leaf = ActiveLeaf();
    Krx3DPoint* outs[3] = {&out1, &out2, &out3};
    for (int i = 0; i < 3; ++i) {
        *outs[i] = leaf->m_origin + leaf->m_matrix * Krx3DVector(leaf->m_references[i].GetData());
    }
}

void KrxNurbsProfile::GetLocalReferencePoints(Krx3DPoint& out1, Krx3DPoint& out2, Krx3DPoint& out3) const {
    const KrxNurbsProfile* leaf = ActiveLeaf();
    out1 = leaf->m_references[0];
    out2 = leaf->m_references[1];
    out3 = leaf->m_references[2];
}
