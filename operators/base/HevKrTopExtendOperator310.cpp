// The run of the extend operator's revision: the boundary chain collected
// and merged as the base does it, one fitted extension surface per piece
// (refitted with a raised order when the fit needed more spans than the
// boundary, kept only when its control net does not fold or its cross
// polygons stay short), corner patches between pieces on two sides of one
// face, tangent continuity between neighbours repaired on oriented copies,
// and the bodies joined.
#include "operators/base/HevKrTopExtendOperator.h"

#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "operators/base/HevKrExtendPieces.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHalfDegree = 0.00872664626;

// A control net folds when two consecutive legs of one of its rows or
// columns point against each other.
bool ControlNetPasses(const KrxNurbsDiPar& surface) {
    const int nu = surface.GetNumberOfControlPointsU();
    const int nv = surface.GetNumberOfControlPointsV();
    auto folds = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
        Krx3DPoint a, b, c;
        surface.GetControlPoint(i0, j0, a);
        surface.GetControlPoint(i1, j1, b);
        surface.GetControlPoint(i2, j2, c);
        const Krx3DVector l1 = b - a;
        const Krx3DVector l2 = c - b;
        return l1.Length() > 1e-12 && l2.Length() > 1e-12 && l1.Dot(l2) < 0.0;
    };
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j + 2 < nv; ++j) {
            if (folds(i, j, i, j + 1, i, j + 2)) return false;
        }
    }
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i + 2 < nu; ++i) {
            if (folds(i, j, i + 1, j, i + 2, j)) return false;
        }
    }
    return true;
}

// The sides of a surface's domain: 0 u start, 1 u end, 2 v start, 3 v end.
Krx3DPoint SidePoint(const KrxNurbsDiPar& s, int side, double f) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s.GetDomain(u0, u1, v0, v1);
    double uv[2];
    if (side < 2) {
        uv[0] = side == 0 ? u0 : u1;
        uv[1] = v0 + f * (v1 - v0);
    } else {
        uv[0] = u0 + f * (u1 - u0);
        uv[1] = side == 2 ? v0 : v1;
    }
    Krx3DPoint p;
    s.EvaluatePointTo(uv, p);
    return p;
}

// The operations that bring a surface's side to its u end (toEnd) or u
// start, applied in order; each of them undoes itself.
enum class Turn { SwapUV, ReverseU, ReverseV };
std::vector<Turn> TurnsFor(int side, bool toEnd) {
    switch (side) {
        case 0: return toEnd ? std::vector<Turn>{Turn::ReverseU} : std::vector<Turn>{};
        case 1: return toEnd ? std::vector<Turn>{} : std::vector<Turn>{Turn::ReverseU};
        case 2: return toEnd ? std::vector<Turn>{Turn::SwapUV, Turn::ReverseU} : std::vector<Turn>{Turn::SwapUV};
        default: return toEnd ? std::vector<Turn>{Turn::SwapUV} : std::vector<Turn>{Turn::SwapUV, Turn::ReverseU};
    }
}

void Apply(KrxNurbsDiPar& s, Turn t) {
    switch (t) {
        case Turn::SwapUV: s.SwapUV(); break;
        case Turn::ReverseU: s.ReverseU(); break;
        case Turn::ReverseV: s.ReverseV(); break;
    }
}

void Undo(KrxNurbsDiPar& s, const std::vector<Turn>& turns) {
    for (auto it = turns.rbegin(); it != turns.rend(); ++it) Apply(s, *it);
}

// Turns copies of two neighbouring surfaces so that they meet along the
// first's u end and the second's u start with their v running alike; false
// when no pair of sides meets within the tolerance.
bool OrientPair(KrxNurbsDiPar& first, KrxNurbsDiPar& second, double tolerance, std::vector<Turn>& firstTurns,
                std::vector<Turn>& secondTurns) {
    int bestA = -1, bestB = -1;
    double best = 1e300;
    for (int a = 0; a < 4; ++a) {
        const Krx3DPoint ma = SidePoint(first, a, 0.5);
        for (int b = 0; b < 4; ++b) {
            const double d = ma.DistanceTo(SidePoint(second, b, 0.5));
            if (d < best) {
                best = d;
                bestA = a;
                bestB = b;
            }
        }
    }
    if (!(best < tolerance)) return false;
    firstTurns = TurnsFor(bestA, true);
    secondTurns = TurnsFor(bestB, false);
    for (Turn t : firstTurns) Apply(first, t);
    for (Turn t : secondTurns) Apply(second, t);
    if (SidePoint(first, 1, 0.0).DistanceTo(SidePoint(second, 0, 0.0)) >
        SidePoint(first, 1, 0.0).DistanceTo(SidePoint(second, 0, 1.0))) {
        Apply(second, Turn::ReverseV);
        secondTurns.push_back(Turn::ReverseV);
    }
    return true;
}

// Largest gap and normal angle along the edge where the first's u end meets
// the second's u start (both oriented so).
void MeasureAlongJoin(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double& gap, double& angle) {
    double a0 = 0.0, a1 = 0.0, av0 = 0.0, av1 = 0.0, b0 = 0.0, b1 = 0.0, bv0 = 0.0, bv1 = 0.0;
    first.GetDomain(a0, a1, av0, av1);
    second.GetDomain(b0, b1, bv0, bv1);
    gap = 0.0;
    angle = 0.0;
    constexpr int kSamples = 11;
    for (int i = 0; i < kSamples; ++i) {
        const double f = static_cast<double>(i) / (kSamples - 1);
        const double ua[2] = {a1, av0 + f * (av1 - av0)};
        const double ub[2] = {b0, bv0 + f * (bv1 - bv0)};
        Krx3DPoint pa, pb;
        Krx3DVector na, nb;
        first.EvaluatePointTo(ua, pa);
        second.EvaluatePointTo(ub, pb);
        first.EvaluateNormal(ua, na);
        second.EvaluateNormal(ub, nb);
        gap = std::max(gap, pa.DistanceTo(pb));
        if (na.Length() > 0.0 && nb.Length() > 0.0) {
            // Normals may face either way across a corner patch: the line
            // angle counts.
            const double a = std::fabs(na.AngleTo(nb));
            angle = std::max(angle, std::min(a, std::fabs(3.14159265358979323846 - a)));
        }
    }
}

struct Piece {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    int segment = -1;
    // For a corner patch the segment before it.
    int previousSegment = -1;
    Krx3DVector startDirection, endDirection;
};

}  // namespace

bool HevKrTopExtendOperator310::Run(int& status) {
    status = 0;
    m_result.Reset();
    if (!m_support || !m_boundaryCurve) {
        return false;
    }
    auto* supportBody = dynamic_cast<HevKrTopBody*>(m_support.Get());
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_support.Get());
    PrepareExtendSegments();
    MergeSegments();

    const bool usable = std::isfinite(m_extensionLength) && m_extensionLength > 0.0 &&
                        std::isfinite(m_approximationTolerance) && m_approximationTolerance > 0.0 &&
                        std::isfinite(m_smoothingFactor);
    const HevKrRefPtr<HevKrConfig> config = m_config;
    const std::size_t segmentCount = m_segments.curves2D.size();
    std::vector<HevKrExtendPieceSide> sides(segmentCount);
    std::vector<Piece> pieces;

    auto addCorner = [&](std::size_t before, std::size_t after) {
        const HevKrExtendPieceSide& a = sides[before];
        const HevKrExtendPieceSide& b = sides[after];
        if (!a.valid || !b.valid || a.side == b.side || !HevKrExtendSameFace(m_segments.faces[before], m_segments.faces[after]) ||
            !(a.lastPoint.DistanceTo(b.firstPoint) < 0.5) || !m_segments.surfaces[after]) {
            return;
        }
        Piece corner;
        corner.surface = HevKrExtendCornerSurface(*m_segments.surfaces[after], a, b, m_extensionMode);
        if (!corner.surface) return;
        corner.segment = static_cast<int>(after);
        corner.previousSegment = static_cast<int>(before);
        corner.startDirection = a.lastDirection;
        corner.endDirection = b.firstDirection;
        ++m_patches;
        pieces.push_back(corner);
    };

    for (std::size_t i = 0; usable && i < segmentCount; ++i) {
        const HevKrRefPtr<KrxNurbsPCurve>& segment = m_segments.curves2D[i];
        const HevKrRefPtr<KrxNurbsDiPar>& surface = m_segments.surfaces[i];
        if (!segment || !surface || segment->GetParameterCurvePtr() == nullptr) continue;
        const KrxNurbsMonoForm& curve2D = *segment->GetParameterCurvePtr();
        int side = 0;
        bool atStart = true;
        HevKrExtendBoundarySide(*segment, side, atStart);
        const KrxKnotVector& alongKnots = side == 0 ? surface->GetKnotVectorV() : surface->GetKnotVectorU();
        // Denser samples for short boundary knot vectors and for curved
        // pieces.
        const int n = alongKnots.GetNumberOfControlPoints();
        const int m = curve2D.GetNumberOfControlPoints();
        const int density = (m > 4 || n < 4) ? (n < 4 ? 4 - n + 2 : 2) : 1;
        std::vector<double> samples;
        alongKnots.GetSampleParameters(samples, density, true, 0, 15);
        if (samples.size() < 2) continue;
        std::vector<double> onCurve = samples;
        if (!RescaleParameterVector(onCurve, curve2D.GetStartParameter(), curve2D.GetEndParameter())) continue;
        if (m_directions[i] < 0) std::reverse(onCurve.begin(), onCurve.end());

        HevKrExtendRows rows;
        if (!HevKrSampleExtendRows(curve2D, *surface, onCurve, side, atStart, m_extensionLength, m_extensionMode,
                                   sides[i], rows)) {
            continue;
        }
        Piece piece;
        piece.segment = static_cast<int>(i);
        piece.startDirection = sides[i].firstDirection;
        piece.endDirection = sides[i].lastDirection;
        if (i > 0) addCorner(i - 1, i);
        std::vector<double>& rowParameters = rows.parameters;
        if (!RescaleParameterVector(rowParameters, alongKnots.GetFirstKnot(), alongKnots.GetLastKnot())) continue;
        const KrxKnotVector crossKnots(rows.rows.front()->GetKnotVectorConst());
        const int crossCount = rows.rows.front()->GetNumberOfControlPoints();
        const std::vector<double> points = rows.ControlPoints();
        // Fit; a fit that needed more spans than the boundary has, on a
        // boundary of order below 4, is done again one order higher (three
        // fits at most).
        KrxKnotVector fitKnots(alongKnots);
        double deviation1 = -1.0, deviation2 = -1.0;
        for (int attempt = 0; attempt < 3; ++attempt) {
            HevKrRefPtr<KrxDiParFitting120> fitting;
            CreateDiParFitting(fitting, fitKnots, crossKnots, 3, crossCount, static_cast<int>(rows.rows.size()),
                               rowParameters, points, &config);
            if (!fitting) break;
            const double weight =
                fitKnots.GetOrder() > 3 ? m_smoothingFactor : std::min(0.001, m_smoothingFactor);
            fitting->SetSmoothing(weight, 0, 4);
            fitting->SetParameterCorrectionMode(m_parameterCorrection);
            if (!fitting->FitSurface(m_approximationTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                     0, kHalfDegree, 0.1, 0.0, 1)) {
                break;
            }
            HevKrRefPtr<KrxNurbsDiPar> fitted;
            fitting->GetResultSurface(fitted, &deviation1, &deviation2);
            if (!fitted) break;
            piece.surface = fitted;
            const int spans = fitted->GetKnotVectorU().GetNumberOfSpans();
            if (!(spans > alongKnots.GetNumberOfSpans() && fitKnots.GetOrder() < 4) || attempt == 2) break;
            KrxKnotVector raised(fitKnots);
            if (!raised.SetOrder(fitKnots.GetOrder() + 1)) break;
            fitKnots = raised;
        }
        if (!piece.surface) continue;
        // A folded net is still taken when the cross polygons at 10 and 90
        // percent along stay within 20 extension lengths.
        if (!ControlNetPasses(*piece.surface)) {
            if (!HevKrExtendCrossPolygonsShort(*piece.surface, m_extensionLength)) continue;
            ++m_failedNetChecks;
        }
        m_fitDeviation1 = std::max(m_fitDeviation1, deviation1);
        m_fitDeviation2 = std::max(m_fitDeviation2, deviation2);
        const KrxKnotVector& kept = piece.surface->GetKnotVectorU();
        m_spans += kept.GetNumberOfSpans();
        m_controlPoints += kept.GetNumberOfControlPoints();
        ++m_patches;
        pieces.push_back(piece);
    }
    if (m_closed && segmentCount >= 2) addCorner(segmentCount - 1, 0);

    // The largest line angle between one piece's end direction and the
    // next one's start direction.
    const std::size_t pairCount = pieces.size() < 2 ? 0 : (m_closed ? pieces.size() : pieces.size() - 1);
    if (!pieces.empty()) m_directionDeviation = 0.0;
    for (std::size_t k = 0; k < pairCount; ++k) {
        const double angle = std::fabs(pieces[k].endDirection.AngleTo(pieces[(k + 1) % pieces.size()].startDirection));
        m_directionDeviation = std::max(m_directionDeviation, std::min(angle, std::fabs(3.14159265358979323846 - angle)));
    }

    // Continuity between neighbours, repaired on copies turned so that they
    // meet along the first's u end and the second's u start.
    if (pieces.size() >= 2) {
        m_g1Angle = 0.0;
        m_g1Position = 0.0;
        HevKrRefPtr<KrxNDiParsC0ToG1> g1;
        CreateNDiParsC0ToG1(g1, m_config, m_normalTolerance, m_secondNormalTolerance, 3);
        for (std::size_t k = 0; k < pairCount; ++k) {
            Piece& a = pieces[k];
            Piece& b = pieces[(k + 1) % pieces.size()];
            KrxNurbsDiPar first(*a.surface), second(*b.surface);
            std::vector<Turn> firstTurns, secondTurns;
            if (!OrientPair(first, second, m_positionTolerance, firstTurns, secondTurns)) continue;
            double gap = 0.0, angle = 0.0;
            MeasureAlongJoin(first, second, gap, angle);
            const int joint = a.previousSegment >= 0 ? a.segment : (b.previousSegment >= 0 ? b.previousSegment : a.segment);
            double jointGap = 0.0, jointAngle = 0.0;
            if (joint >= 0 && static_cast<std::size_t>(joint) < m_jointAngles.size() && a.previousSegment < 0 &&
                b.previousSegment < 0) {
                jointGap = m_jointDistances[static_cast<std::size_t>(joint)];
                jointAngle = m_jointAngles[static_cast<std::size_t>(joint)];
            }
            const bool repair = (angle > m_normalTolerance && jointAngle < m_normalTolerance && m_matchFlag > 0) ||
                                (gap > 0.001 && jointGap < 0.001);
            if (repair && g1) {
                const int orderA = first.GetKnotVectorV().GetOrder(), orderB = second.GetKnotVectorV().GetOrder();
                if (orderA < orderB) first.ElevateOrderV(orderB - orderA);
                if (orderB < orderA) second.ElevateOrderV(orderA - orderB);
                int flag = m_matchFlag;
                double newGap = gap;
                const double newAngle = g1->MakePairG1(flag, first, second, 0, &newGap);
                const bool keepOld = newAngle > m_normalTolerance && newAngle > 0.8 * angle && newGap > gap + 0.001;
                if (!keepOld && std::isfinite(newAngle) && newAngle >= 0.0) {
                    MeasureAlongJoin(first, second, gap, angle);
                    Undo(first, firstTurns);
                    Undo(second, secondTurns);
                    *a.surface = first;
                    *b.surface = second;
                }
            }
            m_g1Angle = std::max(m_g1Angle, angle);
            m_g1Position = std::max(m_g1Position, gap);
        }
    }

    // Bodies: each surface turned like the support at the middle of its
    // side nearest to it.
    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
    for (const Piece& piece : pieces) {
        if (!factory) break;
        int sense = 1;
        if (supportBody != nullptr) {
            double nearest = 1e300;
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            piece.surface->GetDomain(u0, u1, v0, v1);
            const double middles[4][2] = {{u0, 0.5 * (v0 + v1)}, {u1, 0.5 * (v0 + v1)}, {0.5 * (u0 + u1), v0},
                                          {0.5 * (u0 + u1), v1}};
            for (const auto& uv : middles) {
                Krx3DPoint p;
                Krx3DVector normal;
                piece.surface->EvaluatePointTo(uv, p);
                piece.surface->EvaluateNormal(uv, normal);
                Krx3DPoint foot;
                Krx3DVector supportNormal(0.0, 0.0, 0.0);
                const double d = supportBody->ClosestPoint(p, &foot, &supportNormal, 0.0);
                if (d >= 0.0 && d < nearest) {
                    nearest = d;
                    sense = supportNormal.Dot(normal) < 0.0 ? -1 : 1;
                }
            }
        }
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), piece.surface, sense);
        if (!body) continue;
        if (m_journal) {
            std::vector<HevKrRefPtr<HevKrTopObject>> sources;
            for (int source : {piece.previousSegment, piece.segment}) {
                if (source >= 0 && m_segments.faces[source]) sources.push_back(m_segments.faces[source]);
            }
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            HevKrRefPtr<HevKrTopObject> target =
                faces.size() == 1 ? HevKrRefPtr<HevKrTopObject>(faces.front()) : HevKrRefPtr<HevKrTopObject>(body);
            m_journal->Record(false, sources, {target}, -1);
        }
        bodies.push_back(HevKrRefPtr<HevKrTopObject>(body));
    }
    m_result = HevKrJoinExtendBodies(bodies, m_keepSupport > 0 ? m_support : HevKrRefPtr<HevKrTopObject>(),
                                     m_journal.Get(), m_assemblyTolerance);
    return static_cast<bool>(m_result);
}
