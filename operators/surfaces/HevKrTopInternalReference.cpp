/*
 * Builds a strip surface between two faces, and the curve it starts from, by sampling both
 * boundaries in pairs, laying a straight section at each sample and fitting a surface through the
 * sections. SetInputs and SetMode come before Execute, which finds the boundaries, builds and fits
 * the sections, may refine them for curvature and fit again, and wraps the outcome in two bodies
 * for GetResults. The cross curves, sections and parameters sit in parallel lists, so one index
 * means the same station in all of them.
 */
#include "operators/surfaces/HevKrTopInternalReference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxCrossCurveMatching.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/profile/HevKrCouplingImpl120.h"
#include "operators/surfaces/HevKrMatchingOperatorImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrRefPtr<KrxNurbsDiPar> FirstSurfaceOf(const HevKrRefPtr<HevKrTopObject>& object) {
    // An object that is not a body, or a body without surfaces, gives a null holder, which makes
    // Execute stop. Of several surfaces only the first is used.
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) return HevKrRefPtr<KrxNurbsDiPar>();
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    return surfaces.empty() ? HevKrRefPtr<KrxNurbsDiPar>() : surfaces.front();
}

Krx3DPoint ControlPoint(const KrxNurbsMonoForm& c, int i) {
    Krx3DPoint p;
    c.GetControlPoint(0, i, p);
    return p;
}

Krx3DPoint PointAt(const KrxNurbsMonoForm& c, double t, Krx3DVector* derivative = nullptr) {
    // The first three of the four raw components are taken as they are, with no division by the
    // fourth. Mode 3 may pass a parameter before the curve's start.
    double P[4] = {0, 0, 0, 0}, D[4] = {0, 0, 0, 0};
    c.EvaluateFormRaw(t, false, 0, P, D);
    if (derivative != nullptr) *derivative = Krx3DVector(D[0], D[1], D[2]);
    return Krx3DPoint(P[0], P[1], P[2]);
}

// The straight section from a point along a step (its direction and
// length), as a curve of order 2 on [0, 1].
HevKrRefPtr<KrxNurbsMonoForm> Segment(const Krx3DPoint& from, const Krx3DVector& step) {
    const Krx3DPoint to = from + step;
    const std::vector<double> values = {from[0], from[1], from[2], to[0], to[1], to[2]};
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
}

// The parameter of the point's foot on the line through B along D, as a
// fraction of D.
double FractionOnLine(const Krx3DPoint& q, const Krx3DPoint& B, const Krx3DVector& D) {
    const double dd = D.Dot(D);
    // With B at the origin, D = (2, 0, 0) and q = (3, 1, 0) this is 6 / 4 = 1.5. A zero D gives 0,
    // which stands for B itself.
    return dd > 0.0 ? (q - B).Dot(D) / dd : 0.0;
}

// The parameter of the point's foot on the cross curve over its domain
// widened by a quarter before its start, at most the start; the start when
// the projection fails.
double FootBeforeStart(const Krx3DPoint& q, KrxNurbsMonoForm& curve) {
    const double a = curve.GetStartParameter(), b = curve.GetEndParameter();
    KrxNormalProjOnCrv projection(&curve);
    // A domain of [0, 1] is searched over [-0.25, 1]. The search may still end inside the domain;
    // the minimum below then brings the result back to the start.
    projection.SetSearchBounds(a - 0.25 * (b - a), b);
    double t = a;
    if (!projection.ProjectPointFrom(q, t)) return a;
    return std::min(t, a);
}

}  // namespace

HevKrTopInternalReference::HevKrTopInternalReference(const HevKrRefPtr<HevKrConfig>& config) : m_config(config) {}

HevKrTopInternalReference::~HevKrTopInternalReference() = default;

void HevKrTopInternalReference::SetInputs(const HevKrRefPtr<HevKrTopObject>& edge1,
                                          const HevKrRefPtr<HevKrTopObject>& face1,
                                          const HevKrRefPtr<HevKrTopObject>& edge2,
                                          const HevKrRefPtr<HevKrTopObject>& face2) {
    m_edge1 = edge1;
    m_face1 = face1;
    m_edge2 = edge2;
    m_face2 = face2;
}

void HevKrTopInternalReference::SetMode(int mode, int continuity) {
    m_mode = mode;
    m_continuity = continuity;
}

void HevKrTopInternalReference::FitSurfaceThroughCurves(HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                        const std::vector<double>& parameters,
                                                        const KrxKnotVector& knotVectorU, const Curves& sections,
                                                        int checkMode) const {
    // Emptied first, so that each early return below leaves the caller with a null surface.
    surface.Reset();
    if (sections.empty() || !sections.front() || parameters.size() != sections.size()) return;
    const KrxKnotVector knotsV(sections.front()->GetKnotVectorConst());
    const int along = sections.front()->GetNumberOfControlPoints();
    std::vector<double> points;
    points.reserve(sections.size() * static_cast<std::size_t>(along) * 3);
    for (const auto& section : sections) {
        // The points form a full grid, section after section, and the first section's knots serve
        // for all. A section with another number of control points would shift the whole grid, so
        // the fit is given up. Five sections of two points give 30 values.
        if (!section || section->GetNumberOfControlPoints() != along) return;
        for (int i = 0; i < along; ++i) {
            const Krx3DPoint p = ControlPoint(*section, i);
            points.insert(points.end(), {p[0], p[1], p[2]});
        }
    }
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, knotVectorU, knotsV, 3, along, static_cast<int>(parameters.size()), parameters,
                       points, &m_config);
    if (!fitting) return;
    fitting->SetSmoothing(0.001, 0, 4);
    // The control-point check and the parameter correction of the fit.
    fitting->SetSkipCheck(static_cast<unsigned char>(checkMode));
    fitting->SetParameterCorrectionMode(2);
    if (!fitting->FitSurface(0.01, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.00872664626, 0.1,
                             0.0, 1)) {
        return;
    }
    double position = -1.0, tangent = -1.0;
    fitting->GetResultSurface(surface, &position, &tangent);
}

bool HevKrTopInternalReference::Execute() {
    // Cleared before the inputs are checked, so a run that stops early cannot leave the bodies or
    // sections of the previous one.
    m_surfaceBody.Reset();
    m_curveBody.Reset();
    m_sectionParameters.clear();
    m_sections.clear();
    m_placementStatus = 0;
    if (!m_face1 || !m_face2 || !m_edge1 || !m_edge2) return false;
    const HevKrRefPtr<KrxNurbsDiPar> S1 = FirstSurfaceOf(m_face1);
    const HevKrRefPtr<KrxNurbsDiPar> S2 = FirstSurfaceOf(m_face2);
    if (!S1 || !S2) return false;

    // The side of each surface along its edge, and its boundary curve there.
    const auto helper = HevKrMakeRef<HevKrMatchingOperatorImpl>(m_config.Get());
    const int w1 = helper->NearestSideOfEdge(S1.Get(), m_edge1.Get());
    const int w2 = helper->NearestSideOfEdge(S2.Get(), m_edge2.Get());
    // A negative side index means that no side was matched to the edge; it must not reach the
    // boundary and cross curve calls below.
    if (w1 < 0 || w2 < 0) return false;
    const auto C1 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(S1->GetBoundaryCurve(w1));
    const auto C2 = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(S2->GetBoundaryCurve(w2));
    if (!C1 || !C2) return false;
    // Face 1's factory makes the temporary curve body used for the orientation as well as both
    // result bodies.
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(m_face1.Get());
    if (!factory) return false;
    const HevKrRefPtr<HevKrTopBody> C2Body =
        factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(C2.Get()), true);
    if (!C2Body) return false;
    int orientation = 1;
    helper->RelativeOrientation(C1.Get(), C2Body.Get(), orientation);

    const HevKrRefPtr<KrxKnotVector> V1 = CrossKnotVectorForSide(S1.Get(), w1);
    const HevKrRefPtr<KrxKnotVector> V2 = CrossKnotVectorForSide(S2.Get(), w2);
    if (!V1 || !V2) return false;
    // Both orders must be at least 3 for the placement in mode 0, which reads a third control
    // point and divides by the order minus 2.
    const int o1 = V1->GetOrder(), o2 = V2->GetOrder();

    // The boundary with more control points drives the sections.
    const bool secondDrives =
        C1->GetKnotVectorConst().GetNumberOfControlPoints() < C2->GetKnotVectorConst().GetNumberOfControlPoints();
    // With equal counts the first boundary drives. From here on the names change meaning: X1, P1,
    // B1 and cross1 belong to the driver, which is face 2 when secondDrives is set.
    const KrxNurbsDiPar* driverSurface = secondDrives ? S2.Get() : S1.Get();
    const KrxNurbsDiPar* otherSurface = secondDrives ? S1.Get() : S2.Get();
    const int driverSide = secondDrives ? w2 : w1;
    const int otherSide = secondDrives ? w1 : w2;
    KrxNurbsMonoForm* driverCurve = secondDrives ? C2.Get() : C1.Get();
    KrxNurbsMonoForm* otherCurve = secondDrives ? C1.Get() : C2.Get();
    // The driver's knot vector gives both the sample parameters and the U knots of each fit, so
    // the strip takes over the driver's parametrisation along the boundary.
    const KrxKnotVector G(driverCurve->GetKnotVectorConst());
    const auto coupling =
        HevKrRefPtr<HevKrCouplingImpl>::Adopt(CreateCurveCoupling(driverCurve, otherCurve, orientation, 1e-5));
    if (!coupling) return false;
    coupling->SetTolerance(1e-5);

    std::vector<double> parameters;
    G.GetSampleParameters(parameters, 2, true, 0, 0);

    Curves cross1, cross2;
    bool complete = true;
    for (double t : parameters) {
        double s = 0.0;
        int piece = 0;
        // The coupling turns the driver's parameter t into the paired parameter s on the other
        // boundary. Taking the second cross curve at t would join points that do not belong
        // together.
        coupling->Map(t, 0, s, piece);
        Krx3DVector tangent1, tangent2;
        HevKrRefPtr<KrxNurbsMonoForm> X1 = CrossCurveAtSide(t, driverSurface, driverSide, &tangent1);
        HevKrRefPtr<KrxNurbsMonoForm> X2 = CrossCurveAtSide(s, otherSurface, otherSide, &tangent2);
        // The third control point is needed by both curvature steps. A sample without it is left
        // out and clears the flag, which turns those steps off, while the straight sections of the
        // other samples are still fitted.
        if (!X1 || !X2 || X1->GetNumberOfControlPoints() < 3 || X2->GetNumberOfControlPoints() < 3) {
            complete = false;
            continue;
        }
        const Krx3DPoint P1 = ControlPoint(*X1, 1), P2 = ControlPoint(*X2, 1);
        Krx3DVector D1, D2;
        Krx3DPoint B1 = PointAt(*X1, X1->GetStartParameter(), &D1);
        Krx3DPoint B2 = PointAt(*X2, X2->GetStartParameter(), &D2);
        // F1 and F2 keep the first control points of the cross curves, while B1 and B2 may be
        // moved below.
        const Krx3DPoint F1 = ControlPoint(*X1, 0), F2 = ControlPoint(*X2, 0);
        if (m_mode == 2) {
            // Where the two tangent lines across the boundary come closest,
            // never ahead of the boundary.
            const Krx3DLine L1(B1, D1), L2(B2, D2);
            double t2 = 0.0, t1 = 0.0;
            int status = 0;
            // The call takes the parameter of the second line before that of the first.
            L1.DistanceToLine(L2, t2, t1, status);
            const double l1 = D1.Length(), l2 = D2.Length();
            // Dividing by the length turns a distance along the line into a fraction of the
            // derivative: t1 = -4 with a length of 2 gives f1 = -2. A zero derivative leaves its
            // boundary point where it is.
            double f1 = l1 > 0.0 ? t1 / l1 : 0.0, f2 = l2 > 0.0 ? t2 / l2 : 0.0;
            // A positive fraction lies ahead of the boundary. Both fractions are then replaced,
            // even if only one is positive: boundary points within 0.001 stay put, otherwise each
            // side takes the foot of the other side's point on its own tangent line, capped at 0.
            if (f1 > 0.0 || f2 > 0.0) {
                if (F1.DistanceTo(F2) <= 0.001) {
                    f1 = f2 = 0.0;
                } else {
                    f1 = std::min(FractionOnLine(F2, B1, D1), 0.0);
                    f2 = std::min(FractionOnLine(F1, B2, D2), 0.0);
                }
            }
            B1 = B1 + D1 * f1;
            B2 = B2 + D2 * f2;
        } else if (m_mode == 3) {
            double p1 = X1->GetStartParameter(), p2 = X2->GetStartParameter();
            const double squared = CurveCurveDistance(X1.Get(), X2.Get(), p1, p2, false, 0.001, 1, 0.25, 0.0, -1);
            // The negated test catches a negative answer and NaN alike. The search may have
            // changed the parameters by then, so both are set back to the starts.
            if (!(squared >= 0.0)) {
                p1 = X1->GetStartParameter();
                p2 = X2->GetStartParameter();
            }
            // The same rule as in mode 2, but in curve parameters: if either closest point lies
            // past its start, both are determined anew.
            if (p1 > X1->GetStartParameter() || p2 > X2->GetStartParameter()) {
                if (F1.DistanceTo(F2) <= 0.001) {
                    p1 = X1->GetStartParameter();
                    p2 = X2->GetStartParameter();
                } else {
                    p1 = FootBeforeStart(F2, *X1);
                    p2 = FootBeforeStart(F1, *X2);
                }
            }
            B1 = PointAt(*X1, p1);
            B2 = PointAt(*X2, p2);
        }
        // In modes 0 and 1 neither point has been moved, so M is the middle of the two boundary
        // points.
        const Krx3DPoint M = B1 + (B2 - B1) * 0.5;
        const Krx3DVector step = P2 - P1;
        HevKrRefPtr<KrxNurbsMonoForm> section;
        if (m_mode >= 1 && m_mode <= 3) {
            section = Segment(M, step);
        } else if (m_mode == 0) {
            Krx3DPoint F;
            // The section is moved onto the line through P1 and P2 but keeps the full step. With
            // P1 = (0, 0, 0), P2 = (4, 0, 0) and M = (1.5, 1, 0) it runs from (1.5, 0, 0) to (5.5,
            // 0, 0).
            Krx3DLine(P1, P2).ClosestPoint(M, F);
            section = Segment(F, step);
        }
        if (!section) continue;
        // The four lists grow together, and only for a section that was built. The curvature steps
        // below rely on this when they use one index k for all of them.
        cross1.push_back(X1);
        cross2.push_back(X2);
        m_sectionParameters.push_back(t);
        m_sections.push_back(section);
    }
    if (m_sections.empty()) return false;

    HevKrRefPtr<KrxNurbsDiPar> R;
    FitSurfaceThroughCurves(R, m_sectionParameters, G, m_sections, 1);
    if (!R) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    R->GetDomain(u0, u1, v0, v1);

    // Mode 0: the sections move along the line of the tangent control
    // points to where a quadratic start across the boundary meets the
    // heights of both faces' third control points.
    if (m_mode == 0 && m_continuity >= 2 && complete && o1 >= 3 && o2 >= 3) {
        // The status becomes 1 only from 0, so a single failed station leaves it at -1 for good.
        // The refit is then skipped for the whole strip rather than for that station.
        int status = 0;
        double previous = -1.0;
        Curves placed;
        for (std::size_t k = 0; k < m_sections.size(); ++k) {
            const double uv[2] = {m_sectionParameters[k], v0};
            Krx3DPoint p;
            Krx3DVector n;
            // The normal of the first fit at the section's start is the direction along which the
            // heights of both faces are measured.
            R->EvaluatePointNormalTo(uv, p, n);
            const KrxNurbsMonoForm& X1 = *cross1[k];
            const KrxNurbsMonoForm& X2 = *cross2[k];
            const Krx3DPoint P1 = ControlPoint(X1, 1), P2 = ControlPoint(X2, 1);
            const Krx3DPoint H1 = ControlPoint(X1, 2), H2 = ControlPoint(X2, 2);
            const double e1 = X1.GetKnotVectorConst().GetOrder(), e2 = X2.GetKnotVectorConst().GetOrder();
            const Krx3DVector G12 = P2 - P1;
            const double distL = G12.Length();
            // The curvature at the start of a cross curve contains the factor (e - 2) / (e - 1).
            // This ratio scales the second height to the first curve's order: orders 4 and 4 give
            // 1, e1 = 4 and e2 = 3 give 0.5 * 1.5 = 0.75.
            const double ratio = (e2 - 2.0) / (e2 - 1.0) * (e1 - 1.0) / (e1 - 2.0);
            Krx3DPoint onLine;
            Krx3DLine(P1, P2).ClosestPoint(p, onLine);
            const double distPt = p.DistanceTo(onLine);
            const double h1 = (H1 - P1).Dot(n), h2 = (H2 - P1).Dot(n);
            const double disth1 = std::fabs(h1);
            double disth2 = std::fabs(h2);
            const double prjScal = h1 * h2;
            disth2 *= ratio;
            // Solves disth1 / a^2 = disth2 / (distL - a)^2, the place where both faces ask for the
            // same curvature. Heights 4 and 1 with distL = 6 give U = 8 and r = 0.5, so the roots
            // are 12 and 4; only 4 lies between the points, and there 4 / 16 equals 1 / 4. With
            // equal nonzero heights U is infinite in IEEE arithmetic, neither root passes the
            // range tests, and half the distance is taken, which is the solution for that case.
            const double U = disth1 * distL / (disth1 - disth2);
            const double r = std::sqrt(disth2 / disth1);
            double a1 = U * (1.0 + r);
            const double other = U * (1.0 - r);
            const double half = 0.5 * distL;
            if (a1 > 0.0 && a1 < distL) {
                if (other > 0.0 && other < distL) {
                    if (previous < 0.0) previous = half;
                    if (std::fabs(other - previous) < std::fabs(a1 - previous)) a1 = other;
                }
            } else {
                a1 = other > 0.0 && other < distL ? other : half;
            }
            if (prjScal < 0.0) {
                std::printf("\n a1 : %10.5f  distL: %10.5f disth1: %10.5f disth2: %10.5f distPt: %10.5f prjScal: %10.5f",
                            a1, distL, disth1, disth2, distPt, prjScal);
            }
            // A negative product means that the third control points lie on opposite sides of the
            // tangent plane. No place on the line then gives both faces the same signed curvature,
            // so the station fails.
            if (a1 > 0.0 && a1 < distL && prjScal >= 0.0) {
                // Only the start moves; the length stays that of the step. With a1 = 4 and distL =
                // 6 the section runs from 4 to 10, measured from P1.
                placed.push_back(Segment(P1 + G12 * (a1 / distL), G12));
                if (status == 0) status = 1;
            } else {
                status = -1;
            }
            previous = a1;
        }
        m_placementStatus = status;
        if (status >= 0) {
            HevKrRefPtr<KrxNurbsDiPar> refined;
            // Reached only when each station was placed, so the sections still match the
            // parameters in number. If the refit fails, R keeps the first surface. The member list
            // of sections keeps the unmoved ones.
            FitSurfaceThroughCurves(refined, m_sectionParameters, G, placed, 0);
            if (refined) R = refined;
        }
    }

    // Modes 1 to 3: every section starts with the mean of the two faces'
    // curvatures across the boundary. A section raised from a line has three
    // control points, none left to carry a curvature derivative: continuity
    // 3 starts the sections as continuity 2 does.
    if (m_mode >= 1 && m_mode <= 3 && m_continuity > 1 && complete) {
        Curves curved;
        for (std::size_t k = 0; k < m_sections.size(); ++k) {
            const double uv[2] = {m_sectionParameters[k], v0};
            Krx3DPoint o;
            Krx3DVector n;
            R->EvaluatePointNormalTo(uv, o, n);
            // A copy is bent, because GetSections hands out the straight sections.
            HevKrRefPtr<KrxNurbsMonoForm> Q = HevKrMakeRef<KrxNurbsMonoForm>(*m_sections[k]);
            // Raising the order from 2 to 3 adds a middle control point without changing the line.
            // A failure at one station drops all the curved sections, and the size test after the
            // loop then keeps the first fit.
            if (!Q->ElevateOrder(1) || Q->GetNumberOfControlPoints() < 3) {
                curved.clear();
                break;
            }
            const Krx3DPoint c0 = ControlPoint(*Q, 0), c1 = ControlPoint(*Q, 1);
            auto curvatureOf = [&](const KrxNurbsMonoForm& X) {
                // The signed curvature a face asks for, seen from the section's start c0: (e - 2)
                // / (e - 1) * h / b^2, with b the distance to the tangent control point and h the
                // height of the third one along n. Order 4, h = 3 and b = 2 give 2/3 * 3/4 = 0.5.
                const Krx3DPoint T = ControlPoint(X, 1), H = ControlPoint(X, 2);
                const double e = X.GetKnotVectorConst().GetOrder();
                const double b = c0.DistanceTo(T);
                const double h = (H - c0).Dot(n);
                if (!(b > 0.0) || e < 3.0) return 0.0;
                return (e - 2.0) / (e - 1.0) * h / (b * b);
            };
            // The signs are kept, so faces curving to opposite sides partly cancel: 0.5 and -0.1
            // give 0.2.
            const double target = 0.5 * (curvatureOf(*cross1[k]) + curvatureOf(*cross2[k]));
            // The third control point continues the first leg and rises over
            // the tangent plane by the height that gives the curvature.
            const Krx3DVector leg = c1 - c0;
            const double b = leg.Length();
            const double e = Q->GetKnotVectorConst().GetOrder();
            // The curvature formula solved for the height. At order 3 the factor is 2, so a target
            // of 0.2 with b = 3 gives 0.2 * 9 * 2 = 3.6.
            const double height = target * b * b * (e - 1.0) / (e - 2.0);
            // The sum c1 + leg is the end of the straight section, so only the height bends it.
            // The first two control points stay, and with them the section's start and tangent.
            Q->SetControlPoint(0, 2, c1 + leg + n * height);
            curved.push_back(Q);
        }
        if (curved.size() == m_sections.size()) {
            HevKrRefPtr<KrxNurbsDiPar> refined;
            FitSurfaceThroughCurves(refined, m_sectionParameters, G, curved, 1);
            if (refined) R = refined;
        }
    }

    // The surface as it is (its V domain starts where the sections start)
    // and the curve of the section starts.
    R->GetDomain(u0, u1, v0, v1);
    m_surfaceBody = factory->CreateBodyFromSurface(m_config.Get(), R, 1);
    // The start of V was read again just above because R may be a refit by now. If no curve comes
    // back, the surface body is still delivered.
    const auto curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(R->GetIsoCurve(v0, false));
    if (curve) m_curveBody = factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(curve.Get()), true);
    return false;
}

void HevKrTopInternalReference::GetResults(HevKrRefPtr<HevKrTopObject>& surface,
                                           HevKrRefPtr<HevKrTopObject>& curve) const {
    // The caller gets its own holders, so a later Execute, which resets the members, does not
    // empty them.
    surface = m_surfaceBody;
    curve = m_curveBody;
}

void CreateInternalReference(HevKrRefPtr<HevKrTopInternalReference>& out, const HevKrRefPtr<HevKrConfig>& config) {
    out.Reset();
    if (config) out = HevKrMakeRef<HevKrTopInternalReference>(config);
}
