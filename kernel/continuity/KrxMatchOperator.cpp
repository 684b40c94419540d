/*
 * Moves one side of a surface onto a reference, which is either a side of another surface or a
 * free curve. The sides still undecided are chosen first by closeness, then the running direction
 * of the reference is compared with that of the side, and the later steps rely on both. Against a
 * curve the control net is edited in place and the result is the same surface object. Against a
 * surface, cross curves are taken along the side, each is matched to the reference at its joint,
 * and a new surface is fitted through their control points. Sides are numbered 0 for the U start,
 * 1 for the V start, 2 for the V end and 3 for the U end.
 */
#include "kernel/continuity/KrxMatchOperator.h"

#include "kernel/continuity/KrxCrossCurveMatching.h"
#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/continuity/KrxMonoFormCoupling.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Gives back one reference and clears the pointer, so that a second call on the same member does
// nothing.
void MatchOpRelease(KrxNurbsDiPar*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

void MatchOpRelease(KrxNurbsMonoForm*& p) {
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// Point of form 0 at the middle of the curve's parameter range.
Krx3DPoint MatchOpMidPoint(const KrxNurbsMonoForm& curve) {
    std::vector<double> P;
    curve.EvaluateForm(0.5 * (curve.GetStartParameter() + curve.GetEndParameter()), 0, P);
    // The evaluated vector is brought to exactly three values before its data is read as a point:
    // missing coordinates become 0, so (4, 7) gives (4, 7, 0), and further ones are cut off.
    P.resize(3, 0.0);
    return Krx3DPoint(P.data());
}

Krx3DPoint MatchOpPointAt(const KrxNurbsMonoForm& curve, double t) {
    std::vector<double> P;
    curve.EvaluateForm(t, 0, P);
    P.resize(3, 0.0);
    return Krx3DPoint(P.data());
}

// Distance from the point to its foot on the curve (the foot a projection
// leaves in its parameter, also when it stops on a bound).
double MatchOpFootDistance(const Krx3DPoint& point, KrxNurbsMonoForm& curve) {
    KrxNormalProjOnCrv projector(&curve);
    // The parameter goes into the projection as its start value, the middle of the range, and
    // comes back as the foot.
    double t = 0.5 * (curve.GetStartParameter() + curve.GetEndParameter());
    projector.SetPoint(point);
    projector.Project(t);
    return point.DistanceTo(MatchOpPointAt(curve, t));
}

// Puts the parameter of (u, v) that is constant along the side on the
// side's bound (side 0 the U start, 1 the V start, 2 the V end, else the U
// end); the other parameter stays.
void MatchOpOntoSide(const KrxNurbsDiPar& surface, int side, double uv[2]) {
    switch (side) {
    case 0: uv[0] = surface.GetStartU(); break;
    case 1: uv[1] = surface.GetStartV(); break;
    case 2: uv[1] = surface.GetEndV(); break;
    default: uv[0] = surface.GetEndU(); break;
    }
}

// The boundary marker of a side: the middle of the side and the unit first
// derivative across it, pointing into the surface.
void MatchOpSideMarker(const KrxNurbsDiPar& surface, int side, Krx3DPoint& point, Krx3DVector& direction) {
    const double midU = 0.5 * (surface.GetStartU() + surface.GetEndU());
    const double midV = 0.5 * (surface.GetStartV() + surface.GetEndV());
    double uv[2] = {midU, midV};
    MatchOpOntoSide(surface, side, uv);
    std::vector<double> S, Su, Sv;
    surface.EvaluateFirst(uv, S, Su, Sv);
    S.resize(3, 0.0);
    Su.resize(3, 0.0);
    Sv.resize(3, 0.0);
    point = Krx3DPoint(S.data());
    direction = (side == 0 || side == 3) ? Krx3DVector(Su.data()) : Krx3DVector(Sv.data());
    direction.Normalize();
    // The derivative points towards growing parameters. That leads into the surface from a start
    // side but out of it from an end side, so sides 2 and 3 turn it round.
    if (side == 2 || side == 3) {
        direction = -direction;
    }
}

// A fit that reports success with coordinates that are not numbers has
// given no surface either.
bool MatchOpNetIsFinite(const KrxNurbsDiPar& surface) {
    const Krx3AxesArray& net = surface.GetControlArray();
    const double* data = net.GetData();
    const int count = net.GetCount();
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(data[i])) {
            return false;
        }
    }
    // An empty net passes the loop without a finding and still counts as a failure.
    return count > 0;
}

}  // namespace

// Takes over the caller's reference to both surfaces and clears the caller's pointers, so the
// caller must not release them afterwards. A side of -1 is left to be found by FindSides.
KrxMatchOperator::KrxMatchOperator(KrxNurbsDiPar*&& surface, int side, KrxNurbsDiPar*&& referenceSurface,
                                   int referenceSide, int continuity, int propagationMode)
    : m_surface(surface),
      m_side(side),
      m_referenceSurface(referenceSurface),
      m_referenceSide(referenceSide),
      m_continuity(continuity),
      m_propagationMode(propagationMode) {
    surface = nullptr;
    referenceSurface = nullptr;
}

// A curve has no sides, so the reference side is set to 0, which satisfies the range check in Run.
// The continuity is not read on the curve path, which matches position alone.
KrxMatchOperator::KrxMatchOperator(KrxNurbsDiPar*&& surface, int side, KrxNurbsMonoForm*&& referenceCurve,
                                   int propagationMode)
    : m_surface(surface),
      m_side(side),
      m_referenceCurve(referenceCurve),
      m_referenceSide(0),
      m_continuity(0),
      m_propagationMode(propagationMode) {
    surface = nullptr;
    referenceCurve = nullptr;
}

// After a match to a curve, m_result and m_surface are the same object. Each holds its own
// reference, so releasing both is balanced.
KrxMatchOperator::~KrxMatchOperator() {
    MatchOpRelease(m_result);
    MatchOpRelease(m_referenceSurface);
    MatchOpRelease(m_referenceCurve);
    MatchOpRelease(m_surface);
}

HevKrRefPtr<KrxNurbsDiPar> KrxMatchOperator::GetResult() const { return HevKrRefPtr<KrxNurbsDiPar>(m_result); }

// Tries each allowed pair of sides and keeps the pair whose boundary curves lie closest together,
// storing it in m_side and m_referenceSide. A side that is already given is the sole candidate for
// its surface. Returns the reference side, or -1 with both members unchanged when no pair could be
// scored.
int KrxMatchOperator::FindSides() {
    if (m_surface == nullptr || (m_referenceSurface == nullptr && m_referenceCurve == nullptr)) {
        return -1;
    }
    std::vector<int> sides;
    if (m_side >= 0) {
        sides.push_back(m_side);
    } else {
        sides = {0, 1, 2, 3};
    }
    std::vector<int> referenceSides;
    if (m_referenceCurve != nullptr) {
        referenceSides.push_back(m_referenceSide >= 0 ? m_referenceSide : 0);
    } else if (m_referenceSide >= 0) {
        referenceSides.push_back(m_referenceSide);
    } else {
        referenceSides = {0, 1, 2, 3};
    }
    double best = std::numeric_limits<double>::infinity();
    int bestSide = -1;
    int bestReference = -1;
    for (int s : sides) {
        HevKrRefPtr<KrxNurbsMonoForm> B = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetBoundaryCurve(s));
        if (B.IsNull()) {
            continue;
        }
        for (int r : referenceSides) {
            HevKrRefPtr<KrxNurbsMonoForm> R;
            if (m_referenceCurve != nullptr) {
                R = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*m_referenceCurve));
            } else {
                R = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_referenceSurface->GetBoundaryCurve(r));
            }
            if (R.IsNull()) {
                continue;
            }
            // The distance is measured from both middles because one direction alone can mislead:
            // the middle of a short side may lie right on a long curve whose own middle is far
            // away. With distances 0 and 6 the pair scores 6 and loses to a pair with 1 and 1.
            const double score = MatchOpFootDistance(MatchOpMidPoint(*B), *R) +
                                 MatchOpFootDistance(MatchOpMidPoint(*R), *B);
            // The strict comparison lets the first of equally good pairs win, in the order 0, 1,
            // 2, 3, and a score that is not a number is never taken.
            if (score < best) {
                best = score;
                bestSide = s;
                bestReference = r;
            }
        }
    }
    if (bestSide < 0) {
        return -1;
    }
    m_side = bestSide;
    m_referenceSide = bestReference;
    return bestReference;
}

void KrxMatchOperator::EnsureReferenceSide() {
    if (m_referenceSide == -1) {
        FindSides();
    }
}

// Sets m_orientation to -1 when the reference runs against the side and to 1 otherwise, also when
// a boundary curve is missing. Both ends of the reference are projected onto the side and the
// order of their feet decides.
void KrxMatchOperator::ComputeOrientation() {
    m_orientation = 1;
    if (m_side < 0 || m_referenceSide < 0) {
        FindSides();
    }
    if (m_surface == nullptr || m_side < 0) {
        return;
    }
    HevKrRefPtr<KrxNurbsMonoForm> R;
    if (m_referenceCurve != nullptr) {
        R = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*m_referenceCurve));
    } else if (m_referenceSurface != nullptr && m_referenceSide >= 0) {
        R = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_referenceSurface->GetBoundaryCurve(m_referenceSide));
    }
    HevKrRefPtr<KrxNurbsMonoForm> B = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetBoundaryCurve(m_side));
    if (R.IsNull() || B.IsNull()) {
        return;
    }
    const Krx3DPoint Rs = MatchOpPointAt(*R, R->GetStartParameter());
    const Krx3DPoint Re = MatchOpPointAt(*R, R->GetEndParameter());
    const Krx3DPoint Bs = MatchOpPointAt(*B, B->GetStartParameter());
    const Krx3DPoint Be = MatchOpPointAt(*B, B->GetEndParameter());
    KrxNormalProjOnCrv projector(B.Get());
    const auto foot = [&](const Krx3DPoint& point) {
        // The search starts at the nearer end of the side, since the ends of two matching edges
        // are expected close to each other and a start far away could settle on another foot.
        double t = point.DistanceTo(Bs) < point.DistanceTo(Be) ? B->GetStartParameter() : B->GetEndParameter();
        projector.SetPointAndStart(point, t);
        projector.Project(t);
        return t;
    };
    // With a side running from 0 to 1, feet at 0.9 for the start and 0.1 for the end mean opposite
    // directions. Equal feet keep the orientation at 1.
    if (foot(Rs) > foot(Re)) {
        m_orientation = -1;
    }
}

// May settle both sides as a side effect, because an undecided m_side is searched together with
// the reference side. The caller owns the returned curve.
HevKrRefPtr<KrxNurbsMonoForm> KrxMatchOperator::GetBoundaryCurve() {
    if (m_surface == nullptr) {
        return nullptr;
    }
    if (m_side < 0) {
        FindSides();
    }
    if (m_side < 0) {
        return nullptr;
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetBoundaryCurve(m_side));
}

// The curve comes back in the direction of the matched side, provided ComputeOrientation has run
// for the current sides. Gives null for a curve reference.
HevKrRefPtr<KrxNurbsMonoForm> KrxMatchOperator::GetReferenceBoundaryCurve() {
    if (m_referenceSurface == nullptr || m_referenceSide < 0) {
        return nullptr;
    }
    HevKrRefPtr<KrxNurbsMonoForm> R =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_referenceSurface->GetBoundaryCurve(m_referenceSide));
    if (!R.IsNull() && m_orientation == -1) {
        R->Reverse();
    }
    return R;
}

// Delivers what a cross curve has to meet at parameter s of the reference side: point, normal,
// derivative across the side, normal curvature and its derivative. Without a reference surface the
// curvatures become 0 and the other outputs stay as they were.
void KrxMatchOperator::EvaluateReferenceAcross(const KrxNurbsMonoForm* crossCurve, double s, Krx3DPoint& P,
                                               Krx3DVector& N, Krx3DVector& D, double& kappa,
                                               double& kappaPrime) const {
    kappa = 0.0;
    kappaPrime = 0.0;
    if (m_referenceSurface == nullptr) {
        return;
    }
    const KrxNurbsDiPar& R = *m_referenceSurface;
    // Both parameters start as s; the next call replaces the one that is constant along the side,
    // which leaves s in the running one.
    double uv[2] = {s, s};
    MatchOpOntoSide(R, m_referenceSide, uv);
    // s belongs to the reversed boundary curve, while the surface itself was not reversed, so the
    // running parameter is mirrored in its domain. On a domain from 2 to 5, s = 3 becomes 5 - (3 -
    // 2) = 4.
    if (m_orientation == -1) {
        if (m_referenceSide == 1 || m_referenceSide == 2) {
            uv[0] = R.GetEndU() - (uv[0] - R.GetStartU());
        } else {
            uv[1] = R.GetEndV() - (uv[1] - R.GetStartV());
        }
    }
    R.EvaluatePointNormalTo(uv, P, N);
    Krx3DVector Su, Sv;
    R.EvaluateFirstTo(uv, Su, Sv);
    // This derivative is neither normalized nor turned inward: it follows growing parameters on
    // start and end sides alike.
    D = (m_referenceSide == 1 || m_referenceSide == 2) ? Sv : Su;

    Krx2DDirection direction(1.0, 0.0);
    // The curvature is taken in the direction in which the cross curve leaves the joint, which
    // need not follow a parameter line of the reference. Without a cross curve the U direction is
    // used.
    if (crossCurve != nullptr) {
        std::vector<double> point, d1;
        crossCurve->EvaluateForms(crossCurve->GetStartParameter(), point, d1);
        d1.resize(3, 0.0);
        Krx3DVector tangent(d1.data());
        if (tangent.Length() > 0.001) {
            tangent.Normalize();
        }
        R.ParameterDirectionOfTangent(uv, tangent, direction);
    }
    // The curvature derivative is the one per arc length, as the placement
    // of the fourth control point takes it.
    kappa = R.NormalCurvatureInDirection(uv, direction, nullptr, &kappaPrime);
}

// Replaces the control points of the side by those of the reference curve and spreads each move
// over the points behind it. The conditions that can fail are tested before the first control
// point is written, so a refusal leaves the surface unchanged.
bool KrxMatchOperator::MatchToCurve() {
    if (m_referenceCurve == nullptr || m_surface == nullptr || m_side < 0 || m_side > 3) {
        return false;
    }
    const bool rowAlongU = m_side == 1 || m_side == 2;
    const int nRow = rowAlongU ? m_surface->GetNumberOfControlPointsU() : m_surface->GetNumberOfControlPointsV();
    const int nAcross = rowAlongU ? m_surface->GetNumberOfControlPointsV() : m_surface->GetNumberOfControlPointsU();
    if (nRow < 2 || nAcross < 1) {
        return false;
    }
    // Index of the boundary row in the direction across the side: the first row for a start side,
    // the last for an end side.
    const int f = (m_side == 1 || m_side == 0) ? 0 : nAcross - 1;

    // The reference is raised on a copy, so that a curve that cannot be
    // made to match the row leaves everything as it was. A reference that
    // runs against the boundary is taken in the boundary's direction.
    KrxNurbsMonoForm curve(*m_referenceCurve);
    if (m_orientation == -1) {
        curve.Reverse();
    }
    // Only raising the order is exact; a curve with more control points than
    // the row would have to be approximated and is not taken.
    const int n = curve.GetNumberOfControlPoints();
    if (n > nRow) {
        return false;
    }
    if (nRow != n && !curve.ElevateOrder(nRow - n)) {
        return false;
    }
    // Raising the order adds one control point per span, so a curve of several spans can
    // overshoot. With order 3, two spans and 4 points, a row of 5 asks for one step, which gives 6
    // points, and the curve is refused.
    if (curve.GetNumberOfControlPoints() != nRow) {
        return false;
    }

    // Number of rows at the opposite side that stay fixed, taken from the tens of the mode: 20
    // keeps two, and modes below 10 keep none. The limit leaves at least the boundary row free and
    // the divisor nAcross - g at 1 or more.
    const int g = std::min(m_propagationMode / 10, nAcross - 1);
    const bool farEnd = m_side == 2 || m_side == 3;
    for (int i = 0; i < nRow; ++i) {
        Krx3DPoint Q;
        GetCartesianControlPoint(curve, i, Q);
        const int ci = rowAlongU ? i : f;
        const int cj = rowAlongU ? f : i;
        Krx3DPoint S;
        // The old position has to be read before it is overwritten, because the move is measured
        // from it.
        m_surface->GetControlPoint(ci, cj, S);
        m_surface->SetControlPoint(ci, cj, Q);
        // A negative mode moves the boundary row alone, unlike in PropagateControlPointMove, where
        // it shifts all following points.
        if (m_propagationMode < 0) {
            continue;
        }
        const Krx3DVector delta = Q - S;
        const auto move = [&](int j, double w) {
            const int mi = rowAlongU ? i : j;
            const int mj = rowAlongU ? j : i;
            Krx3DPoint C;
            m_surface->GetControlPoint(mi, mj, C);
            // Mode 0 carries the full move to every row, as no row is fixed then. For other modes
            // the share falls linearly.
            m_surface->SetControlPoint(mi, mj, C + delta * (m_propagationMode == 0 ? 1.0 : w));
        };
        if (farEnd) {
            // With 6 rows and 2 fixed, rows 2, 3 and 4 take 1/4, 2/4 and 3/4 of the move, rising
            // towards the boundary row 5; rows 0 and 1 stay.
            for (int j = g; j <= nAcross - 2; ++j) {
                move(j, static_cast<double>(j - g + 1) / (nAcross - g));
            }
        } else {
            // The mirrored case: with 6 rows and 2 fixed, rows 1, 2 and 3 take 3/4, 2/4 and 1/4,
            // and rows 4 and 5 stay.
            for (int j = 1; j <= nAcross - g - 1; ++j) {
                move(j, static_cast<double>(nAcross - g - j) / (nAcross - g));
            }
        }
    }
    m_surface->InvalidateBoundingBox();
    return true;
}

// Carries out the match and stores the result. A failure leaves an earlier m_result in place,
// since it is replaced after all checks have passed.
bool KrxMatchOperator::Run() {
    if (m_surface == nullptr || (m_referenceSurface == nullptr && m_referenceCurve == nullptr)) {
        return false;
    }
    if (m_side == -1) {
        FindSides();
    }
    if (m_referenceSide == -1) {
        FindSides();
    }
    // A search that found nothing leaves a side at -1 and ends here.
    if (m_side < 0 || m_side > 3 || m_referenceSide < 0 || m_referenceSide > 3) {
        return false;
    }
    ComputeOrientation();

    if (m_referenceCurve != nullptr) {
        if (!MatchToCurve()) {
            return false;
        }
        // The result needs a reference of its own beside the one m_surface holds, because the
        // destructor releases both.
        m_surface->AddRef();
        MatchOpRelease(m_result);
        m_result = m_surface;
        return true;
    }

    HevKrRefPtr<KrxNurbsMonoForm> B = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetBoundaryCurve(m_side));
    HevKrRefPtr<KrxNurbsMonoForm> R =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_referenceSurface->GetBoundaryCurve(m_referenceSide));
    if (B.IsNull() || R.IsNull()) {
        return false;
    }
    // The coupling pairs parameters of two curves running the same way, so the reference is
    // reversed first. EvaluateReferenceAcross undoes this with its mirrored parameter.
    if (m_orientation == -1) {
        R->Reverse();
    }
    KrxMonoFormCoupling coupling(B.Get(), R.Get());

    const KrxKnotVector along(B->GetKnotVectorConst());
    const HevKrRefPtr<KrxKnotVector> across = CrossKnotVectorForSide(m_surface, m_side);
    if (across.IsNull()) {
        return false;
    }
    std::vector<double> samples;
    along.GetSampleParameters(samples, 1, true, 0, 0);

    // The conditions are cumulative: a continuity of 2 asks for position, tangent and curvature
    // but not for the curvature derivative.
    const bool flags[4] = {m_continuity >= 0, m_continuity >= 1, m_continuity >= 2, m_continuity >= 3};
    const int forms = across->GetNumberOfControlPoints();
    std::vector<double> parameters;
    std::vector<double> coordinates;
    parameters.reserve(samples.size());
    coordinates.reserve(samples.size() * static_cast<std::size_t>(forms) * 3);
    for (double t : samples) {
        Krx3DVector tangent;
        HevKrRefPtr<KrxNurbsMonoForm> C = CrossCurveAtSide(t, m_surface, m_side, &tangent);
        // A sample without a cross curve is dropped together with its
        // parameter, so that the fit sees one row per parameter.
        if (C.IsNull() || C->GetNumberOfControlPoints() != forms) {
            continue;
        }
        const double s = coupling.MapParameter(t, 0);
        Krx3DPoint P;
        Krx3DVector N, D;
        double kappa = 0.0, kappaPrime = 0.0;
        // The reference is evaluated while the cross curve still has its original shape, because
        // its start tangent selects the direction of the curvature. The matching then changes the
        // curve in place.
        EvaluateReferenceAcross(C.Get(), s, P, N, D, kappa, kappaPrime);
        MatchCrossCurve(flags, m_propagationMode, 1, C.Get(), tangent, P, N, D, kappa, kappaPrime, nullptr, false);
        // Each sample adds one block of `forms` points with three coordinates, in the order of the
        // parameters. The points are Cartesian, with any weight divided out.
        for (int k = 0; k < forms; ++k) {
            Krx3DPoint Q;
            GetCartesianControlPoint(*C, k, Q);
            coordinates.push_back(Q.GetX());
            coordinates.push_back(Q.GetY());
            coordinates.push_back(Q.GetZ());
        }
        parameters.push_back(t);
    }
    // A fit with fewer samples than control points along the side would be underdetermined.
    // Dropped samples can cause this: 8 control points need at least 8 remaining samples.
    if (static_cast<int>(parameters.size()) < along.GetNumberOfControlPoints()) {
        return false;
    }

    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, along, *across, 3, forms, static_cast<int>(parameters.size()), parameters,
                       coordinates, nullptr);
    if (fitting.IsNull() || !fitting->Solve()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    fitting->GetResultSurface(fitted);
    if (fitted.IsNull() || !MatchOpNetIsFinite(*fitted)) {
        return false;
    }
    RestoreSideOrientation(fitted.Get(), m_side);
    MatchOpRelease(m_result);
    // The reference held by the local pointer passes to m_result, so no extra one is added.
    m_result = fitted.Detach();
    return true;
}

// Lists a marker for the matched side, followed by one for the reference if there is any. The list
// stays empty when no side can be determined.
void KrxMatchOperator::GetBoundaryMarkers(std::vector<KrxToolData>& out) {
    out.clear();
    if (m_side < 0 || m_referenceSide < 0) {
        FindSides();
    }
    if (m_surface == nullptr || m_side < 0) {
        return;
    }
    Krx3DPoint point;
    Krx3DVector direction;
    MatchOpSideMarker(*m_surface, m_side, point, direction);
    out.emplace_back(point, Krx3DDirection(direction), 1.0);
    if (m_referenceSurface != nullptr && m_referenceSide >= 0) {
        Krx3DPoint rp;
        Krx3DVector rd;
        MatchOpSideMarker(*m_referenceSurface, m_referenceSide, rp, rd);
        out.emplace_back(rp, Krx3DDirection(rd), 1.0);
    } else if (m_referenceCurve != nullptr) {
        // A curve has no inside to point into, so its marker takes the direction opposite to that
        // of the surface marker.
        out.emplace_back(MatchOpMidPoint(*m_referenceCurve), Krx3DDirection(-direction), 1.0);
    }
}
