// Restructuring and repair of a wire as a whole: reversal, moving the start
// of a closed wire, trimming, splitting, closing small gaps and kinks at the
// junctions of curve families, imposing a point and tangent at a junction,
// and transforming all curves.
//
// The repairs move the end control points of the curves on both sides of a
// junction through the curve-start matching; the end of a curve is matched by
// reversing the curve, matching its start and reversing it back.
#include "kernel/curves/KrxWire.h"

#include "kernel/continuity/KrxCurveStartMatching.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxDistanceQueries.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A junction whose ends lie farther apart than this is closed.
constexpr double kGapThreshold = 1e-8;
// A cut closer than this to a curve end falls on the junction instead.
constexpr double kSplitTolerance = 0.001;
// Propagation of the junction repairs: linear fall, the last two control
// points kept, weighted by Greville abscissae.
constexpr int kRepairSpread = 2;
constexpr int kTangentRepairOrder = 6;
constexpr int kJunctionOrder = 8;

KrxNurbsMonoForm* AsFamily(KrxCurve* curve) {
    return curve != nullptr && curve->GetKind() == KrxCurve::kMonoForm ? static_cast<KrxNurbsMonoForm*>(curve)
                                                                        : nullptr;
}

// A curve family of geometric dimension 3, else null.
KrxNurbsMonoForm* AsSpaceFamily(KrxCurve* curve) {
    KrxNurbsMonoForm* family = AsFamily(curve);
    return family != nullptr && family->GetDimension() == 3 ? family : nullptr;
}

// The space families meeting at junction i of count curves (the last
// junction of a loop joins the last curve to the first); false when either
// curve is not one.
bool JunctionFamilies(const std::vector<KrxCurve*>& curves, int count, int i, KrxNurbsMonoForm*& a,
                      KrxNurbsMonoForm*& b) {
    a = AsSpaceFamily(curves[static_cast<std::size_t>(i)]);
    b = AsSpaceFamily(curves[static_cast<std::size_t>((i + 1) % count)]);
    return a != nullptr && b != nullptr;
}

// Matches the end of the family by reversing it around the start matching.
void MatchFamilyEnd(KrxNurbsMonoForm& family, int level, int spread, const Krx3DPoint& point,
                    const Krx3DVector& normal, const Krx3DVector& tangent, double curvature) {
    family.Reverse();
    Krx3DVector n = normal;
    MatchNurbsCurveStart(level, spread, &family, point, n, tangent, curvature, 0.0, true, false);
    family.Reverse();
}

void MatchFamilyStart(KrxNurbsMonoForm& family, int level, int spread, const Krx3DPoint& point,
                      const Krx3DVector& normal, const Krx3DVector& tangent, double curvature) {
    Krx3DVector n = normal;
    MatchNurbsCurveStart(level, spread, &family, point, n, tangent, curvature, 0.0, true, false);
}

void RaiseOrderTo(KrxNurbsMonoForm& family, int order) {
    if (family.GetOrder() < order) {
        family.ElevateOrder(order - family.GetOrder());
    }
}

// Splits the curve at t keeping the part before (keepEnd clear) or after it;
// the cut-off part is released. True when the curve was cut.
bool CutCurve(KrxCurve& curve, double t, bool keepEnd) {
    KrxCurve* part = nullptr;
    const int cut = curve.Split(t, keepEnd, part);
    if (part != nullptr) {
        part->Release();
    }
    return cut != 0;
}

}  // namespace

void KrxWire::Reverse() {
    std::vector<KrxCurve*> reversed(m_curves.size(), nullptr);
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        KrxCurve* copy = nullptr;
        m_curves[i]->Clone(copy);
        copy->Reverse();
        reversed[m_curves.size() - 1 - i] = copy;
    }
    for (KrxCurve* curve : m_curves) {
        curve->Release();
    }
    m_curves.swap(reversed);
    m_curveCount = static_cast<int>(m_curves.size());
    // The wire parameter now runs the other way: samples of the old direction
    // would answer wrong parameters.
    FreeSampleLocator();
    if (m_projectors != nullptr) {
        BuildProjectors(0.0, m_interiorFoot);
    }
    // The length functions referred to the released curves.
    const bool wasParametrised = m_parametrisationBuilt;
    FreeParametrisation();
    if (wasParametrised) {
        BuildFullParametrisation(m_closed, true);
    }
}

void KrxWire::SetStartPoint(const double* point, bool keepCurves) {
    if (!m_closed || m_curveCount <= 0 || point == nullptr) {
        return;
    }
    const Krx3DPoint P(point);
    int k = 0;
    double t = 0.0;
    double best = 0.0;
    for (int i = 0; i < m_curveCount; ++i) {
        double foot = 0.0;
        // The foot is clamped into the curve's domain (no search margin).
        const double d = PointCurveDistance(m_curves[static_cast<std::size_t>(i)], P, foot, false, 0.0);
        if (i == 0 || d < best) {
            best = d;
            k = i;
            t = foot;
        }
    }
    KrxCurve* nearest = m_curves[static_cast<std::size_t>(k)];
    const double ds = std::fabs(t - nearest->GetStartParameter());
    const double de = std::fabs(t - nearest->GetEndParameter());
    int first = ds > de ? k + 1 : k;
    if (!keepCurves && ds > kSplitTolerance && de > kSplitTolerance) {
        KrxCurve* part = nullptr;
        nearest->Split(t, false, part);
        if (part != nullptr) {
            m_curves.insert(m_curves.begin() + k + 1, part);
            m_curveCount = static_cast<int>(m_curves.size());
            first = k + 1;
        }
    }
    if (first >= m_curveCount) {
        first = 0;
    }
    std::rotate(m_curves.begin(), m_curves.begin() + first, m_curves.end());

    const bool wasParametrised = m_parametrisationBuilt;
    FreeParametrisation();
    BuildCurveDomains(0);
    FreeSampleLocator();
    if (m_projectors != nullptr) {
        BuildProjectors(0.0, m_interiorFoot);
    }
    if (wasParametrised) {
        BuildParametrisation(0, m_curves.front()->GetStartParameter(), m_curveCount - 1,
                             m_curves.back()->GetEndParameter(), true, true);
    }
}

void KrxWire::Trim(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint* b, double closingTolerance) {
    if (m_curveCount <= 0) {
        return;
    }
    const auto removeRange = [this](int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, static_cast<int>(m_curves.size()));
        for (int i = from; i < to; ++i) {
            m_curves[static_cast<std::size_t>(i)]->Release();
        }
        if (from < to) {
            m_curves.erase(m_curves.begin() + from, m_curves.begin() + to);
        }
        m_curveCount = static_cast<int>(m_curves.size());
    };
    // Cuts the first curve at t keeping its second part; a curve that
    // refuses the cut near its end is removed.
    const auto cutFront = [&](double t) {
        if (m_curves.empty()) {
            return;
        }
        KrxCurve& curve = *m_curves.front();
        if (!CutCurve(curve, t, true) && std::fabs(t - curve.GetEndParameter()) <= kSplitTolerance) {
            removeRange(0, 1);
            --m_currentCurve;
        }
    };
    // Cuts the last curve at t keeping its first part; a curve that refuses
    // the cut near its start is removed.
    const auto cutBack = [&](double t) {
        if (m_curves.empty()) {
            return;
        }
        KrxCurve& curve = *m_curves.back();
        if (!CutCurve(curve, t, false) && std::fabs(t - curve.GetStartParameter()) <= kSplitTolerance) {
            removeRange(m_curveCount - 1, m_curveCount);
        }
    };

    const bool hadProjectors = m_projectors != nullptr;
    const bool wasParametrised = m_parametrisationBuilt;
    if (b != nullptr && UpdateClosed(closingTolerance, 1000.0)) {
        SetStartPoint(p.GetData(), false);
        double tA = 0.0;
        double tB = 0.0;
        int iA = 0;
        int iB = 0;
        if (!ProjectPoint(a.GetData(), tA, iA, 0, -1) || !ProjectPoint(b->GetData(), tB, iB, 0, -1)) {
            return;
        }
        if (iB < iA || (iB == iA && tA > tB)) {
            // B lies before A: the kept part runs from P to A.
            removeRange(iA + 1, m_curveCount);
            cutBack(tA);
        } else {
            // The kept part runs from A to P.
            removeRange(0, iA);
            m_currentCurve -= iA;
            cutFront(tA);
        }
    } else {
        double tP = 0.0;
        double tA = 0.0;
        int iP = 0;
        int iA = 0;
        if (!ProjectPoint(p.GetData(), tP, iP, 0, -1) || !ProjectPoint(a.GetData(), tA, iA, 0, -1)) {
            return;
        }
        const bool aLater = iA > iP || (iA == iP && tA >= tP);
        const int i1 = aLater ? iA : iP;
        const double t1 = aLater ? tA : tP;
        const int i0 = aLater ? iP : iA;
        const double t0 = aLater ? tP : tA;
        removeRange(i1 + 1, m_curveCount);
        removeRange(0, i0);
        m_currentCurve -= i0;
        cutFront(t0);
        cutBack(t1);
    }
    if (m_currentCurve < 0 || m_currentCurve >= m_curveCount) {
        m_currentCurve = 0;
    }
    // A trimmed piece of a loop is open; the caches described the curves
    // before the trim and are refreshed for the curves that are left.
    m_closed = false;
    FreeProjectors();
    FreeParametrisation();
    FreeSampleLocator();
    if (hadProjectors && m_curveCount > 0) {
        BuildProjectors(0.0, m_interiorFoot);
    }
    if (wasParametrised && m_curveCount > 0) {
        BuildFullParametrisation(false, true);
    }
}

void KrxWire::SplitAt(const Krx3DPoint& point, HevKrRefPtr<KrxWire>& newWire, bool atPoint) {
    newWire.Reset();
    if (m_curveCount <= 0) {
        return;
    }
    // handed: the curves the new wire receives (clones are made of them);
    // keep: the count this wire keeps; extra: a cut-off part owned here.
    std::vector<KrxCurve*> handed;
    int keep = m_curveCount;
    KrxCurve* extra = nullptr;

    double t = 0.0;
    int i = 0;
    if (atPoint && ProjectPoint(point.GetData(), t, i, 0, -1)) {
        KrxCurve& curve = *m_curves[static_cast<std::size_t>(i)];
        const double start = curve.GetStartParameter();
        const double end = curve.GetEndParameter();
        if (t - start > kSplitTolerance && end - t > kSplitTolerance) {
            curve.Split(t, false, extra);
            if (extra != nullptr) {
                handed.push_back(extra);
            }
            keep = i + 1;
        } else {
            keep = end - t <= kSplitTolerance ? i + 1 : i;
        }
    } else {
        // The junction (curve end point) nearest to the point.
        int nearest = 0;
        double best = 0.0;
        for (int j = 0; j < m_curveCount; ++j) {
            Krx3DPoint s;
            Krx3DPoint e;
            m_curves[static_cast<std::size_t>(j)]->GetEndPointsAndTangents(s, e, nullptr, nullptr);
            const double d = point.DistanceTo(e);
            if (j == 0 || d < best) {
                best = d;
                nearest = j;
            }
        }
        keep = nearest + 1;
    }
    for (int j = keep; j < m_curveCount; ++j) {
        handed.push_back(m_curves[static_cast<std::size_t>(j)]);
    }
    if (!handed.empty()) {
        newWire = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(handed));
    }
    if (extra != nullptr) {
        extra->Release();
    }
    for (int j = keep; j < m_curveCount; ++j) {
        m_curves[static_cast<std::size_t>(j)]->Release();
    }
    m_curves.resize(static_cast<std::size_t>(keep));
    m_curveCount = keep;
    if (m_currentCurve >= m_curveCount) {
        m_currentCurve = 0;
    }

    // Both wires are open pieces; the caches of this wire described the
    // curves before the split.
    const bool wasParametrised = m_parametrisationBuilt;
    FreeProjectors();
    FreeParametrisation();
    FreeSampleLocator();
    m_closed = false;
    m_reparametrised = false;
    m_scale = 1.0;
    m_offset = 0.0;
    BuildCurveDomains(0);
    if (!newWire.IsNull()) {
        newWire->BuildCurveDomains(0);
    }
    if (wasParametrised) {
        if (m_curveCount > 0) {
            BuildFullParametrisation(false, true);
        }
        if (!newWire.IsNull()) {
            newWire->BuildFullParametrisation(false, false);
        }
    }
}

bool KrxWire::CloseGaps(bool closeLoop) {
    if (GetCommonKind() != KrxCurve::kMonoForm) {
        return false;
    }
    bool changed = false;
    const int junctions = (m_closed || closeLoop) ? m_curveCount : m_curveCount - 1;
    const Krx3DVector none;
    for (int i = 0; i < junctions; ++i) {
        KrxNurbsMonoForm* a = nullptr;
        KrxNurbsMonoForm* b = nullptr;
        if (!JunctionFamilies(m_curves, m_curveCount, i, a, b)) {
            continue;
        }
        Krx3DPoint Pa;
        Krx3DPoint Pb;
        a->EvaluateFormRaw(a->GetEndParameter(), true, 0, Pa.GetData());
        b->EvaluateFormRaw(b->GetStartParameter(), true, 0, Pb.GetData());
        if (Pa.DistanceTo(Pb) > kGapThreshold) {
            const Krx3DPoint M = (Pa + Pb) * 0.5;
            MatchFamilyEnd(*a, 0, kRepairSpread, M, none, none, 0.0);
            MatchFamilyStart(*b, 0, kRepairSpread, M, none, none, 0.0);
            changed = true;
        }
    }
    if (closeLoop) {
        UpdateClosed(0.001, kPi);
    }
    if (m_parametrisationBuilt && changed) {
        BuildFullParametrisation(m_closed, true);
    }
    return changed;
}

bool KrxWire::MakeTangentContinuous(double gapTolerance, double angleTolerance, bool show, bool curvature) {
    bool changed = false;
    int treated = 0;
    const int junctions = m_closed ? m_curveCount : m_curveCount - 1;
    for (int i = 0; i < junctions; ++i) {
        KrxNurbsMonoForm* a = nullptr;
        KrxNurbsMonoForm* b = nullptr;
        if (!JunctionFamilies(m_curves, m_curveCount, i, a, b)) {
            continue;
        }
        Krx3DPoint Pa;
        Krx3DPoint Pb;
        Krx3DVector Da;
        Krx3DVector Db;
        Krx3DVector Ha;
        Krx3DVector Hb;
        Krx3DVector Na;
        Krx3DVector Nb;
        const double ta = a->GetEndParameter();
        const double tb = b->GetStartParameter();
        a->EvaluateFormRaw(ta, true, 0, Pa.GetData(), Da.GetData(), Ha.GetData());
        b->EvaluateFormRaw(tb, true, 0, Pb.GetData(), Db.GetData(), Hb.GetData());
        a->GetFormPrincipalNormal(ta, 0, Na);
        b->GetFormPrincipalNormal(tb, 0, Nb);
        double ka = CurvatureFromDerivatives(Da.GetData(), Ha.GetData());
        double kb = CurvatureFromDerivatives(Db.GetData(), Hb.GetData());

        const double gap = Pa.DistanceTo(Pb);
        if (Da.Dot(Db) < 0.0) {
            Db = -Db;
        }
        const double angle = Da.AngleTo(Db);
        if (!(gap < gapTolerance) || !(angle > angleTolerance || curvature)) {
            continue;
        }
        if (show && angle > angleTolerance) {
            Pa.ShowTmpNumber(angle, 1, 2, 4, nullptr, 5.0);
        }
        ++treated;
        if (Na.Dot(Nb) < 0.0) {
            Nb = -Nb;
            kb = -kb;
        }
        const int level = curvature ? 2 : 1;
        int choice = 0;
        if (curvature) {
            const double small = std::min(std::fabs(ka), std::fabs(kb));
            const double large = std::max(std::fabs(ka), std::fabs(kb));
            if (std::fabs(ka) < 1e-8) {
                choice = 1;
            } else if (std::fabs(kb) < 1e-8) {
                choice = 2;
            } else if (small / large < 0.1 || ka * kb < 0.0) {
                choice = std::fabs(ka) < std::fabs(kb) ? 1 : 2;
            }
            if (choice == 0 || choice == 2) {
                RaiseOrderTo(*a, kTangentRepairOrder);
            }
            if (choice == 0 || choice == 1) {
                RaiseOrderTo(*b, kTangentRepairOrder);
            }
        }
        if (choice == 0) {
            const Krx3DPoint M = (Pa + Pb) * 0.5;
            const Krx3DVector D = (Da + Db) * 0.5;
            const Krx3DVector N = (Na + Nb) * 0.5;
            const double k = (ka + kb) * 0.5;
            MatchFamilyEnd(*a, level, kRepairSpread, M, N, D, k);
            MatchFamilyStart(*b, level, kRepairSpread, M, N, D, k);
        } else if (choice == 1) {
            MatchFamilyStart(*b, level, kRepairSpread, Pa, Na, Da, ka);
        } else {
            MatchFamilyEnd(*a, level, kRepairSpread, Pb, Nb, Db, kb);
        }
        changed = true;
    }
    if (m_parametrisationBuilt && changed) {
        BuildFullParametrisation(m_closed, true);
    }
    if (show && treated > 0) {
        HevKrTmpDataContainer::GetInstance()->NotifyModified();
    }
    return changed;
}

void KrxWire::SetJunction(int k, int level, const Krx3DPoint& point, const Krx3DVector& tangent, bool raiseOrder,
                          int spreadBefore, int mode, const int* spreadAfter) {
    level = std::min(level, 1);
    const int after = spreadAfter != nullptr ? *spreadAfter : spreadBefore;
    const Krx3DVector bend(1.0, 0.0, 0.0);
    // With mode 1 and a tangent the junction point slides in the plane
    // through the point normal to the tangent, so that the curve's second
    // control point stays where it is.
    const auto targetFor = [&](const KrxNurbsMonoForm& family) {
        if (mode == 1 && level == 1) {
            Krx3DPoint second;
            family.GetControlPoint(0, 1, second);
            Krx3DPoint projected;
            KrxMatPlane(point, tangent).ProjectPoint(second, projected);
            return projected;
        }
        return point;
    };
    if (k > 0 && k <= m_curveCount) {
        if (KrxNurbsMonoForm* before = AsFamily(m_curves[static_cast<std::size_t>(k - 1)])) {
            if (raiseOrder) {
                RaiseOrderTo(*before, kJunctionOrder);
            }
            before->Reverse();
            Krx3DVector n = bend;
            MatchNurbsCurveStart(level, spreadBefore, before, targetFor(*before), n, tangent, 0.0, 0.0, true, false);
            before->Reverse();
        }
    }
    if (k >= 0 && k < m_curveCount) {
        if (KrxNurbsMonoForm* next = AsFamily(m_curves[static_cast<std::size_t>(k)])) {
            if (raiseOrder) {
                RaiseOrderTo(*next, kJunctionOrder);
            }
            Krx3DVector n = bend;
            MatchNurbsCurveStart(level, after, next, targetFor(*next), n, tangent, 0.0, 0.0, true, false);
        }
    }
}

void KrxWire::RefreshAfterShapeChange() {
    FreeSampleLocator();
    if (m_projectors != nullptr) {
        BuildProjectors(0.0, m_interiorFoot);
    }
}

void KrxWire::Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) {
    for (KrxCurve* curve : m_curves) {
        const HevKrRefPtr<KrxCurve> held(curve);
        held->Scale(centre, factor, direction);
    }
    // Scaling changes the lengths: a parametrised wire measures its stretch
    // again. Whatever was sampled from the curves (the locator's polyline,
    // the projectors' start samples) no longer lies on them.
    RefreshAfterShapeChange();
    if (m_parametrisationBuilt) {
        BuildParametrisation(m_stretchStartIndex, m_stretchStartParameter, m_stretchEndIndex, m_stretchEndParameter,
                             m_closed, true);
    }
}

void KrxWire::Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) {
    for (KrxCurve* curve : m_curves) {
        const HevKrRefPtr<KrxCurve> held(curve);
        held->Transform(matrix, translation);
    }
    RefreshAfterShapeChange();
    if (m_parametrisationBuilt) {
        BuildParametrisation(m_stretchStartIndex, m_stretchStartParameter, m_stretchEndIndex, m_stretchEndParameter,
                             m_closed, true);
    }
}
