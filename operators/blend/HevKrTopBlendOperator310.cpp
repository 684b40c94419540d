// The run of the blend operator revision and its side hooks: both sides are
// prepared, the provisional result couples the rails, its face strip goes to
// the blend approximation, and the result surfaces are extended, turned at
// their boundaries, joined into a body, used to trim the supports, assembled
// with them and oriented.
#include "operators/blend/HevKrTopBlendOperator310.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/blend/HevKrBlendApproxPass.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// The name under which this file posts its messages; the other argument of PostErrorMessage picks
// the text.
constexpr const char* kBlend310Messages = "ZorBlendDlgWnd";

// Run hands this to PrepareRunSides as the test of a prepared side. PrepareSide stores the wire as
// its last step, so a side it gave up on early has none and is refused here, as is a wire that
// gave no usable curve.
bool Blend310SideUsable(const HevKrBlendSideData& side) { return side.wire && !side.curves.empty(); }

bool Blend310Finite(double value) { return std::isfinite(value); }
// NaN fails the isfinite test before the comparison is made, so a NaN or infinite setting is
// refused just like a negative one. Zero passes Blend310NotNegative but not this function.
bool Blend310Positive(double value) { return std::isfinite(value) && value > 0.0; }
bool Blend310NotNegative(double value) { return std::isfinite(value) && value >= 0.0; }

// A support given as a body must have faces for the blend to meet; a holder
// left empty is the fill feature's case of a side without support.
bool Blend310SupportUsable(const HevKrTopBlendOperator::ObjectHolder& support) {
    if (!support) {
        return true;
    }
    // A holder that holds something other than a body converts to null here and is refused, unlike
    // the empty holder accepted above.
    const HevKrRefPtr<HevKrTopBody> body(support);
    return body && body->GetNumberOfFaces() > 0;
}

// The setters store what they are given; the run refuses settings that no
// blend can be computed with (tolerances that are not positive numbers, an
// order or a mode the computation has no meaning for) before it does any
// work, so that nothing downstream divides by them or loops on them.
bool Blend310SettingsUsable(const HevKrTopBlendOperator310& blend) {
    // The values that must be above zero are kept apart from those for which zero is an acceptable
    // setting, such as segmentTolerance and smoothingFactor. A new setting belongs in one of the
    // two groups according to whether zero still has a meaning for it.
    const bool tolerances = Blend310Positive(blend.approximationTolerance) &&
                            Blend310Positive(blend.assemblyTolerance) && Blend310Positive(blend.newNormalTolerance) &&
                            Blend310NotNegative(blend.segmentTolerance) &&
                            Blend310NotNegative(blend.curvatureToleranceForSegmentation) &&
                            Blend310NotNegative(blend.smoothingFactor) &&
                            Blend310NotNegative(blend.normalProblemTolerance) &&
                            Blend310NotNegative(blend.initialAngleTolerance) &&
                            Blend310Positive(blend.couplingToleranceFactor) &&
                            Blend310NotNegative(blend.minimumCrossRadius);
    // The order counts only while orderDefinitionMode is 0 or more. With a negative mode
    // approximationOrder may hold a value such as 0 and the run still goes on.
    const bool order = blend.orderDefinitionMode < 0 || blend.approximationOrder >= 2;
    // The upper bounds matter as much as the lower ones: ApplyBoundaryAngles uses the continuities
    // as a number of control point rows, and Run reads a clcMode above 0 as sections whose edges
    // are picked by the rails.
    const bool modes = blend.clcMode >= 0 && blend.clcMode <= 7 && blend.continuityEdge1 >= 0 &&
                       blend.continuityEdge1 <= 3 && blend.continuityEdge2 >= 0 && blend.continuityEdge2 <= 3;
    const bool factors = Blend310Finite(blend.tensionFactorA1) && Blend310Finite(blend.tensionFactorE1) &&
                         Blend310Finite(blend.tensionFactorA2) && Blend310Finite(blend.tensionFactorE2) &&
                         Blend310Finite(blend.curvatureFactorA1) && Blend310Finite(blend.curvatureFactorE1) &&
                         Blend310Finite(blend.curvatureFactorA2) && Blend310Finite(blend.curvatureFactorE2) &&
                         Blend310Finite(blend.overcrowningLength1) && Blend310Finite(blend.overcrowningLength2) &&
                         Blend310Finite(blend.blendOvercrowningLength);
    // Extension lengths and cross angles are tested only when their switch is on, so a stale value
    // behind a switched-off option does not stop the run. Anything that starts to read them
    // without the switch needs its own test.
    const bool ends = (!blend.extendEdge1 || Blend310Finite(blend.extensionLength1)) &&
                      (!blend.extendEdge2 || Blend310Finite(blend.extensionLength2)) &&
                      (!blend.applyCrossAngles ||
                       (Blend310Finite(blend.crossAngleA1) && Blend310Finite(blend.crossAngleA2) &&
                        Blend310Finite(blend.crossAngleE1) && Blend310Finite(blend.crossAngleE2)));
    return tolerances && order && modes && factors && ends && Blend310SupportUsable(blend.support1) &&
           Blend310SupportUsable(blend.support2);
}

// The length of the surface along the blend, measured on the iso-curve of
// constant V at half the V span.
double Blend310LengthAlong(const KrxNurbsDiPar& surface) {
    double u0 = 0.0;
    double u1 = 0.0;
    double vs = 0.0;
    double ve = 0.0;
    surface.GetDomain(u0, u1, vs, ve);
    // The iso-curve is handed over to the unique_ptr, which deletes it on the way out. A surface
    // that gives none counts as having length 0.
    std::unique_ptr<KrxNurbsMonoForm> iso(surface.GetIsoCurve((ve - vs) / 2.0, false));
    if (!iso) {
        return 0.0;
    }
    const double length = iso->Length(u0, u1, 0);
    // A length that is not finite becomes 0, so it cannot spoil the sum in ExtendAtEnds; there a
    // surface with length 0 gets the ratio 1.
    return std::isfinite(length) ? length : 0.0;
}

// Turns the leg from P0 to the control point (i, j) about the normal by the
// angle.
void Blend310TurnLeg(KrxNurbsDiPar& surface, int i, int j, const Krx3DPoint& p0, const Krx3DVector& normal,
                     double angle) {
    Krx3DPoint pj;
    surface.GetControlPoint(i, j, pj);
    Krx3DVector d = pj - p0;
    const double h = d.Length();
    // Written as a negated comparison so that a NaN length also ends here. A control point that
    // coincides with p0 has no direction to turn and stays where it is.
    if (!(h > 0.0)) {
        return;
    }
    d = d * (1.0 / h);
    // With d and the normal of unit length and at right angles, d and t span the plane of the turn
    // and the leg keeps its length h. For p0 at the origin, a leg (2, 0, 0) and the normal (0, 0,
    // 1), t is (0, -1, 0), so a quarter turn puts the point at (0, -2, 0). The angle goes straight
    // into std::cos and is therefore in radians.
    const Krx3DVector t = d.Cross(normal);
    surface.SetControlPoint(i, j, p0 + (d * std::cos(angle) + t * std::sin(angle)) * h);
}

// The smallest distance from the point to the side's rail curves.
double Blend310DistanceToRails(const HevKrBlendSideData& side, const Krx3DPoint& point) {
    // Stays infinite when the side has no rail or no rail gives a closest parameter. Callers add
    // and compare these distances, and an infinite sum then simply loses against a finite one.
    double best = std::numeric_limits<double>::infinity();
    for (const HevKrRefPtr<KrxNurbsMonoForm>& rail : side.curves) {
        double t = 0.0;
        if (rail && rail->ClosestParameter(point, t)) {
            double q[3] = {0.0, 0.0, 0.0};
            rail->Evaluate(t, q);
            best = std::min(best, point.DistanceTo(Krx3DPoint(q[0], q[1], q[2])));
        }
    }
    return best;
}

// The middle of the surface's boundary at the start or end of one parameter.
Krx3DPoint Blend310BoundaryMiddle(const KrxNurbsDiPar& surface, bool ofU, bool atStart) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    // One coordinate sits on the chosen boundary, the other halfway along it. For the domain [0,
    // 2] x [0, 1], ofU with atStart gives (0, 0.5), and the end of V gives (1, 1).
    const double uv[2] = {ofU ? (atStart ? u0 : u1) : 0.5 * (u0 + u1), ofU ? 0.5 * (v0 + v1) : (atStart ? v0 : v1)};
    Krx3DPoint p;
    surface.EvaluatePointTo(uv, p);
    return p;
}

// Whether the surface's first parameter runs across the blend: its U
// boundaries lie on the rails rather than its V boundaries.
bool Blend310AcrossIsU(const KrxNurbsDiPar& surface, const HevKrBlendSideData& side1,
                       const HevKrBlendSideData& side2) {
    // Sums the distances of two opposite boundary middles to the two rails. Which boundary belongs
    // to which side is not known yet, so both pairings are tried and the smaller sum counts.
    auto onRails = [&](bool ofU) {
        const Krx3DPoint a = Blend310BoundaryMiddle(surface, ofU, true);
        const Krx3DPoint b = Blend310BoundaryMiddle(surface, ofU, false);
        return std::min(Blend310DistanceToRails(side1, a) + Blend310DistanceToRails(side2, b),
                        Blend310DistanceToRails(side1, b) + Blend310DistanceToRails(side2, a));
    };
    // Take straight parallel rails 10 apart and a flat strip between them with U running across.
    // The U boundary middles lie on the rails and give 0, while the V boundary middles lie 5 from
    // either rail and give 10, so the answer is true. Equal sums, two infinite ones included,
    // answer false.
    return onRails(true) < onRails(false);
}

// Whether the start of the parameter across (U when acrossIsU) lies on side 1.
bool Blend310StartOnSide1(const KrxNurbsDiPar& surface, const HevKrBlendSideData& side1,
                          const HevKrBlendSideData& side2, bool acrossIsU) {
    const Krx3DPoint a = Blend310BoundaryMiddle(surface, acrossIsU, true);
    const Krx3DPoint b = Blend310BoundaryMiddle(surface, acrossIsU, false);
    // Compares the two ways of matching start and end to the sides. A tie goes to side 1 at the
    // start, so the answer is defined even when the distances cannot tell the sides apart.
    return Blend310DistanceToRails(side1, a) + Blend310DistanceToRails(side2, b) <=
           Blend310DistanceToRails(side1, b) + Blend310DistanceToRails(side2, a);
}

// On leaving the run by an exception the operator keeps no result of it.
struct Blend310RunGuard {
    // A plain reference: the guard does not keep the operator alive and must not outlive it.
    HevKrTopBlendOperator& blend;
    // The count at construction is stored because a run may itself be started while another
    // exception is unwinding. Asking merely whether an exception is in flight would then throw
    // away the results of a run that ended normally.
    int exceptionsAtStart = std::uncaught_exceptions();
    ~Blend310RunGuard() {
        // True only when this scope is left by a new exception. On a normal return, the early ones
        // included, the operator keeps what the run stored.
        if (std::uncaught_exceptions() > exceptionsAtStart) {
            blend.result.Reset();
            blend.trimmedSupport1.Reset();
            blend.trimmedSupport2.Reset();
        }
    }
};

}  // namespace

HevKrTopBlendOperator310::HevKrTopBlendOperator310(const HevKrRefPtr<HevKrConfig>& config)
    : HevKrTopBlendOperator(config) {
    // The revision counts no control points before its first run.
    controlPointCount = 0;
}

HevKrTopBlendOperator310::~HevKrTopBlendOperator310() = default;

// ---- the side hooks ----

void HevKrTopBlendOperator310::PrepareSide(const ObjectHolder& edgeChain, const ObjectHolder& support, double,
                                           HevKrBlendSideData& side) {
    // Cleared before the first check, so that an early return leaves an empty side instead of the
    // data of an earlier preparation.
    side.Clear();
    HevKrRefPtr<HevKrTopBody> chain(edgeChain);
    if (!chain) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    chain->GetOrientedEdgeWire(wire);
    if (!wire) {
        return;
    }
    // A second wire of the same chain, asked for as curves on surfaces. The loop below pairs it
    // with the oriented wire by index, so curve i of both wires must belong to the same edge.
    HevKrRefPtr<KrxWire> onSurfaces;
    chain->GetEdgeWire(onSurfaces, 1);
    HevKrRefPtr<HevKrTopBody> supportBody(support);
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (!curve) {
            continue;
        }
        HevKrRefPtr<KrxNurbsMonoForm> form;
        if (curve->GetKind() == KrxCurve::kMonoForm) {
            // The side refers to the wire's own curve object here, whereas a line is converted
            // into a new mono form. A change made through side.curves would therefore reach the
            // wire in this case but not in the other.
            form = HevKrRefPtr<KrxNurbsMonoForm>(static_cast<KrxNurbsMonoForm*>(curve.Get()));
        } else if (curve->GetKind() == KrxCurve::kLine) {
            form = HevKrMakeRef<KrxNurbsMonoForm>(*curve);
        } else {
            // Curves of other kinds are left out of the side. If this happens to every curve,
            // side.curves stays empty and Blend310SideUsable refuses the side.
            continue;
        }
        side.curves.push_back(form);
        // Two entries per kept curve, its start and its end, so curve n of side.curves has its
        // range at positions 2n and 2n + 1.
        side.parameters.push_back(form->GetStartParameter());
        side.parameters.push_back(form->GetEndParameter());
        side.curveSigns.push_back(1);

        HevKrRefPtr<KrxNurbsDiPar> surface;
        // The surface that the edge's parameter curve lies on has priority, because it belongs to
        // the edge itself. The search for the closest face is used when the edge has no such
        // curve; it judges by the middle of the curve alone.
        if (onSurfaces && i < onSurfaces->GetCurveCount() && onSurfaces->GetCurveKind(i) == KrxCurve::kPCurve) {
            HevKrRefPtr<KrxCurve> onSurface;
            onSurfaces->GetCurve(onSurface, i);
            const auto* pcurve = static_cast<const KrxNurbsPCurve*>(onSurface.Get());
            if (const KrxNurbsDiPar* held = pcurve->GetSurfacePtr()) {
                // The surface is copied, so the side owns one that does not depend on how long the
                // parameter curve lives.
                surface = HevKrMakeRef<KrxNurbsDiPar>(*held);
            }
        } else if (supportBody) {
            Krx3DPoint middle;
            form->GetMidPoint(middle);
            HevKrRefPtr<HevKrTopFace> face;
            supportBody->ClosestFace(middle, face);
            if (face) {
                face->GetSurface(surface, true);
            }
        }
        // A curve without a surface adds nothing to either list, so the position in
        // supportSurfaces may differ from the curve's number. supportCurveIndices records that
        // number: if only curves 0 and 2 have surfaces, it holds 0 and 2.
        if (surface) {
            side.supportSurfaces.push_back(surface);
            side.supportCurveIndices.push_back(i);
        }
    }
    side.closed = wire->IsClosed() ? 1 : 0;
    side.vertexCount = wire->GetCurveCount() + 1;
    // Stored last, since a side with a wire and curves counts as fully prepared.
    side.wire = wire;
}

void HevKrTopBlendOperator310::GetSideStartGeometry(const ObjectHolder& edgeChain, const ObjectHolder& support,
                                                    HevKrRefPtr<KrxCurve>& startCurve,
                                                    HevKrRefPtr<KrxNurbsDiPar>& startSurface) {
    // Both outputs are emptied first; a chain that is no body, or one without edges, leaves them
    // empty.
    startCurve.Reset();
    startSurface.Reset();
    HevKrRefPtr<HevKrTopBody> chain(edgeChain);
    if (!chain) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    chain->GetEdgesWithSenses(edges, 0, &senses);
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        // The loop serves only to skip null edges: the first real edge supplies the curve and, if
        // the support is a body with a face at that edge, the surface. The return at the end of
        // the loop body then ends the search.
        edge->GetKernelCurve(startCurve, true, false, 0, 0.001);
        if (HevKrRefPtr<HevKrTopBody> supportBody{support}) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            supportBody->GetFacesOfEdge(edge.Get(), faces);
            if (!faces.empty() && faces.front()) {
                faces.front()->GetSurface(startSurface, true);
            }
        }
        return;
    }
}

int HevKrTopBlendOperator310::ResolveClosedSides(const HevKrRefPtr<KrxWire>&, const HevKrRefPtr<KrxWire>&,
                                                 const ObjectHolder&, const ObjectHolder&, double,
                                                 CouplingList& list) {
    // This revision adds no coupling lines for closed sides. The list is still emptied, so lines
    // left in it by the caller are not taken for an answer.
    list.clear();
    return 0;
}

// ---- post-processing of the result surfaces ----

void HevKrTopBlendOperator310::ExtendAtEnds(SurfaceList& surfaces) {
    const std::size_t n = surfaces.size();
    if (n == 0) {
        return;
    }
    // The length of the whole blend along the rails, summed over its surfaces. The extension
    // lengths are percentages of this sum and not of the single surface that gets extended.
    double total = 0.0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
        if (surface) {
            total += Blend310LengthAlong(*surface);
        }
    }
    auto extend = [&](std::size_t index, bool atStart, bool atEnd) {
        HevKrRefPtr<KrxNurbsDiPar>& surface = surfaces[index];
        if (!surface || (!atStart && !atEnd)) {
            return;
        }
        double u0 = 0.0;
        double u1 = 0.0;
        double vs = 0.0;
        double ve = 0.0;
        surface->GetDomain(u0, u1, vs, ve);
        const double own = Blend310LengthAlong(*surface);
        // Converts a share of the whole blend into a share of the surface's own parameter range.
        // With a total of 30, an own length of 10, U from 0 to 1 and an extensionLength1 of 10,
        // the ratio is 3 and the new start is 0 - 1 * 3 * 10 / 100 = -0.3, which is 3 units of
        // length if the parameter runs evenly along the surface.
        const double ratio = own > 0.0 ? total / own : 1.0;
        double start = u0;
        double end = u1;
        if (atStart) {
            start = u0 - (u1 - u0) * ratio * extensionLength1 / 100.0;
        }
        if (atEnd) {
            end = u1 + (u1 - u0) * ratio * extensionLength2 / 100.0;
        }
        // Finite settings can still overflow in the product above, or the domain itself may not be
        // finite; the surface then stays as it was.
        if (!std::isfinite(start) || !std::isfinite(end)) {
            return;
        }
        KrxNurbsDiParExtrapolation extrapolation(surface.Get(), start, end, vs, ve, false, 1);
        extrapolation.Compute();
        HevKrRefPtr<KrxNurbsDiPar> extended;
        extrapolation.GetResult(extended);
        // Replaced only when the extrapolation gave a surface, so a failed extension keeps the
        // unextended one instead of leaving a null entry.
        if (extended) {
            surface = extended;
        }
    };
    // A single surface is both first and last, so both ends go into one extrapolation. Two calls
    // would measure the second end on the surface already lengthened by the first.
    if (n == 1) {
        extend(0, extendEdge1, extendEdge2);
        return;
    }
    // The surfaces must be in order along the rails: the start extension goes to the first and the
    // end extension to the last, while those between them keep their ends, where their neighbours
    // join.
    extend(0, extendEdge1, false);
    extend(n - 1, false, extendEdge2);
}

void HevKrTopBlendOperator310::ApplyBoundaryAngles(SurfaceList& surfaces) {
    // Counts the steps between control point rows over all surfaces. The last row of one surface
    // and the first row of the next stand for the same place, hence the - 1. Two surfaces with 4
    // and 5 rows give 3 + 4 = 7 steps.
    int rows = 0;
    for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
        if (surface) {
            rows += surface->GetNumberOfControlPointsU() - 1;
        }
    }
    // Without a step there is nothing to blend the angles over, and g below would divide by zero.
    if (rows <= 0) {
        return;
    }
    const double a = static_cast<double>(rows);
    int k = 0;
    for (HevKrRefPtr<KrxNurbsDiPar>& held : surfaces) {
        if (!held) {
            continue;
        }
        // The surface is changed in place: a copy first, so that no one who
        // shares the surface sees the change.
        held = HevKrMakeRef<KrxNurbsDiPar>(*held);
        KrxNurbsDiPar& surface = *held;
        double u0 = 0.0;
        double u1 = 0.0;
        double vs = 0.0;
        double ve = 0.0;
        surface.GetDomain(u0, u1, vs, ve);
        const int m = surface.GetNumberOfControlPointsU();
        const int q = surface.GetNumberOfControlPointsV();
        for (int i = 0; i < m; ++i) {
            // Falls from 1 at the first row of the first surface to 0 at the last row of the last
            // one. It goes by row number, not by arc length, so unevenly spaced rows change the
            // angle unevenly along the rail.
            const double g = (a - k) / a;
            const double u = m > 1 ? u0 + static_cast<double>(i) / (m - 1) * (u1 - u0) : u0;
            if (continuityEdge1 > 0) {
                Krx3DPoint p0;
                surface.GetControlPoint(i, 0, p0);
                const double uv[2] = {u, vs};
                Krx3DVector normal;
                surface.EvaluateNormal(uv, normal);
                normal.Normalize();
                // Linear between crossAngleA1 at the start (g = 1) and -crossAngleE1 at the end (g
                // = 0). With A1 = 0.1 and E1 = 0.2, halfway along the blend gives 0.3 * 0.5 - 0.2
                // = -0.05.
                const double alpha = (crossAngleE1 + crossAngleA1) * g - crossAngleE1;
                // Row 0 is the centre of the turn and stays, so the boundary keeps its control
                // points. The continuity tells how many rows behind it turn along; the limit q - 2
                // keeps the opposite boundary out of it. With q = 6 and continuity 2, rows 1 and 2
                // turn here and rows 3 and 4 at the other edge.
                for (int j = 1; j <= continuityEdge1 && j <= q - 2; ++j) {
                    Blend310TurnLeg(surface, i, j, p0, normal, alpha);
                }
            }
            if (continuityEdge2 > 0) {
                Krx3DPoint p0;
                surface.GetControlPoint(i, q - 1, p0);
                const double uv[2] = {u, ve};
                Krx3DVector normal;
                surface.EvaluateNormal(uv, normal);
                normal.Normalize();
                // The mirrored formula for edge 2: -crossAngleA2 at the start and crossAngleE2 at
                // the end. The signs are opposite to those of edge 1.
                const double alpha = (-crossAngleA2 - crossAngleE2) * g + crossAngleE2;
                for (int j = std::max(1, q - 1 - continuityEdge2); j <= q - 2; ++j) {
                    Blend310TurnLeg(surface, i, j, p0, normal, alpha);
                }
            }
            // k stands still on a surface's last row, so the next surface's first row gets the
            // same g. Rows that meet at a joint thus get equal angles; counting there too would
            // give them different ones and also push g below 0 at the end.
            if (i < m - 1) {
                ++k;
            }
        }
    }
}

// ---- the figures ----

void HevKrTopBlendOperator310::ResetResultMeasures() {
    // -1 marks a figure that has not been measured, which a real deviation, count or radius cannot
    // be. Run calls this at its start and again when no body comes out, so that figures of the
    // approximation do not remain without a result.
    maximumDeviation = -1.0;
    maximumAngleDeviation = -1.0;
    internalNormalDeviation = 0.0;
    boundaryDeviation1 = 0.0;
    boundaryDeviation2 = 0.0;
    segmentCount = -1;
    faceCount = -1;
    controlPointCount = 0;
    minimumRadius = -1.0;
}

void HevKrTopBlendOperator310::MeasureFinalResult(const SurfaceList& surfaces,
                                                  const std::vector<std::pair<double, double>>& overRails,
                                                  const HevKrBlendSideData& side1, const HevKrBlendSideData& side2,
                                                  bool closed, int farSide) {
    HevKrBlendMeasureInput input;
    const HevKrBlendSideData* sides[2] = {&side1, &side2};
    const int continuities[2] = {continuityEdge1, continuityEdge2};
    for (int side = 0; side < 2; ++side) {
        // Sides count from 1 in farSide, so 0 matches neither and both are measured. A side
        // reshaped by the rail mode is left out, since its distance to a rail it no longer follows
        // would be reported as an error.
        if (side + 1 == farSide) {
            continue;
        }
        input.rails[side] = &sides[side]->curves;
        input.supports[side] = &sides[side]->supportSurfaces;
        // An angle needs a support surface to compare with and a continuity above 0 that asks for
        // tangency. Otherwise the side does not enter maximumAngleDeviation, which stays -1 if
        // this holds for both.
        input.withAngle[side] = continuities[side] > 0 && !sides[side]->supportSurfaces.empty();
    }
    input.ranges = overRails;
    input.closed = closed;
    const HevKrBlendResultFigures figures = HevKrBlendMeasureResult(surfaces, input);
    maximumDeviation = std::max(figures.deviation[0], figures.deviation[1]);
    maximumAngleDeviation = -1.0;
    for (int side = 0; side < 2; ++side) {
        if (input.withAngle[side]) {
            maximumAngleDeviation = std::max(maximumAngleDeviation, figures.angle[side]);
        }
    }
    internalNormalDeviation = std::max(0.0, figures.internalAngle);
    double curvature = -1.0;
    Krx3DPoint where;
    HevKrBlendMeasureCrossCurvature(surfaces, 40, curvature, where);
    // The radius is the reciprocal of the largest curvature found across the blend: 0.02 gives 50.
    // Curvatures from 0 to 1e-8 count as flat and give 1e8, the value the reciprocal reaches at
    // that limit, and a curvature still at -1 gives the radius -1, not measured.
    minimumRadius = curvature > 1e-8 ? 1.0 / curvature : (curvature >= 0.0 ? 1e8 : -1.0);
}

// ---- the run ----

HevKrTopBlendOperator::ObjectHolder& HevKrTopBlendOperator310::Run(ObjectHolder& out, int runMode) {
    // Declared before the other locals, so it is destroyed after them and clears the operator's
    // results last when an exception leaves the run.
    Blend310RunGuard guard{*this};
    // 1. A run starts from nothing: no figures of an earlier run are read
    // as this run's.
    std::unique_ptr<HevKrTimer> timer = StartRun();
    ResetResultMeasures();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    // 2. The inputs stay alive for the whole run, whatever the setters do.
    const ObjectHolder chain1 = edgeChain1;
    const ObjectHolder chain2 = edgeChain2;
    const ObjectHolder base1 = support1;
    const ObjectHolder base2 = support2;

    // Settings no blend can be computed with end the run before any work.
    if (!Blend310SettingsUsable(*this)) {
        PostErrorMessage("NoResultInconsistentInput", kBlend310Messages, HevKrMessageError);
        out.Reset();
        return out;
    }
    // 3.-7. Both sides, the start geometry of each side, the lateral
    // boundaries and closed sides (the base blend opens closed rails at
    // their closing points, PrepareRails).
    RunSides sides;
    if (!PrepareRunSides(chain1, base1, chain2, base2, Blend310SideUsable, sides, timer.get())) {
        PostErrorMessage("NoResultInconsistentInput", kBlend310Messages, HevKrMessageError);
        out.Reset();
        return out;
    }
    HevKrBlendSideData& side1 = sides.side1;
    HevKrBlendSideData& side2 = sides.side2;
    const CurveList& boundaryCurves = sides.boundaryCurves;
    const SurfaceList& boundarySurfaces = sides.boundarySurfaces;

    // 9. The provisional result.
    BuildRunBaseBlend(chain1, chain2, sides, timer.get());

    // Stays empty until a blend body exists. A run that fails on the way therefore hands out an
    // empty holder at the end, even while result still refers to the provisional one.
    ObjectHolder output;
    if (!result) {
        // 11.
        PostErrorMessage(automaticCoupling != 0 ? "BlendInitializationFails_AutomaticCoupling"
                                                : "BlendInitializationFails_ManualCoupling",
                         kBlend310Messages, HevKrMessageError);
    } else {
        // 12.-15. The face strip, turned along rail 1, to the approximation.
        const ObjectHolder provisional = result;
        // The strip is read from the holder above, a reference separate from the member result,
        // which is replaced or reset further down. An empty approximation is possible: surfaces
        // then stays empty and the steps that need an approximation are skipped.
        HevKrRefPtr<HevKrBlendApprox> approximation = ApproximateBaseStrip(
            *this, provisional, sides.startCurve1, side1, inversion1, side2, inversion2, side1.closed && side2.closed);
        SurfaceList surfaces;
        int containment1 = -1;
        int containment2 = -1;
        HevKrRefPtr<HevKrTopObject> trimCurve1;
        HevKrRefPtr<HevKrTopObject> trimCurve2;
        Krx3DPoint sidePoint1;
        Krx3DPoint sidePoint2;
        Krx3DVector sideDirection1;
        Krx3DVector sideDirection2;
        if (approximation) {
            // 16.-21. The settings.
            approximation->SetParameters(
                approximationOrder, orderDefinitionMode, approximationTolerance, smoothingFactor, parametrisation,
                knotQuality, tensionMode, blendMode1, blendMode2, chordalAdjustment, withoutSimplification,
                crossCurveForInternalBoundary1, crossCurveForInternalBoundary2, segmentTolerance,
                curvatureToleranceForSegmentation, rawBoundary1CodeEdge1, rawBoundary2CodeEdge1, minimumCrossRadius,
                newNormalTolerance, g2Alignment, 0.1, segmentationMode, createBezier, segmentationAllowed,
                harmoniseTangentLengths, addedOrderForBoundary, approximationFinalSwitch);
            // A side without support surfaces has nothing to be tangent to, so its continuity is
            // lowered to 0 for the approximation. The member keeps the value that was set.
            approximation->SetContinuities(side1.supportSurfaces.empty() ? 0 : continuityEdge1,
                                           side2.supportSurfaces.empty() ? 0 : continuityEdge2);
            approximation->SetSupports(base1, base2);
            approximation->SetReferenceSurfaces(sides.startSurface1, 1, sides.startSurface2, 1);
            if (!boundaryCurves.empty()) {
                const int taken = approximation->AssignBoundaryCurves(boundaryCurves, boundarySurfaces, 0.1);
                // Boundary curves that could not be assigned produce a warning and the run goes on
                // without them.
                if (taken != static_cast<int>(boundaryCurves.size())) {
                    PostErrorMessage("NotAllBoundariesSet", kBlend310Messages, HevKrMessageWarning);
                }
            }
            approximation->SetBoundaryConditions(boundary1ModeEdge1, boundary1ModeEdge2, boundary1Planar,
                                                 *boundary1Plane, boundary2ModeEdge1, boundary2ModeEdge2,
                                                 boundary2Planar, *boundary2Plane);
            approximation->SetTensionFactors(tensionFactorA1, tensionFactorE1, tensionFactorA2, tensionFactorE2);
            approximation->SetCurvatureFactors(curvatureFactorA1, curvatureFactorE1, curvatureFactorA2,
                                               curvatureFactorE2);
            // These fields, like the setters before them, have to be filled before Approximate
            // runs.
            approximation->parameterCorrection = parameterCorrection;
            approximation->optimizeBoundaryParameters = optimiseParametersForBoundaries;
            approximation->normalProblemTolerance = normalProblemTolerance;
            approximation->initialAngleTolerance = initialAngleTolerance;
            approximation->timeMeasurement = timeMeasurement;
            approximation->clcMode = clcMode;
            approximation->overcrowningLength = blendOvercrowningLength;
            approximation->SetOvercrowning(overcrowningLength1, overcrowningLength2, overcrowningType);
            // 22.-24. The approximation and its measures.
            approximation->Approximate(runMode);
            // MeasureFinalResult later replaces the maximum deviations and the radius with values
            // taken from the finished surfaces. The counts and the two boundary deviations stay as
            // the approximation reports them here.
            approximation->GetResultMeasures(surfaces, &maximumDeviation, &segmentCount, &faceCount,
                                             &controlPointCount, &maximumAngleDeviation, &boundaryDeviation1,
                                             &boundaryDeviation2, &minimumRadius);
            containment1 = approximation->GetSupportContainment(1);
            containment2 = approximation->GetSupportContainment(2);
            // With a support present, a negative answer is turned into 0, the case in which the
            // trim curve is projected onto the support before trimming.
            if (containment1 < 0 && base1) {
                containment1 = 0;
            }
            if (containment2 < 0 && base2) {
                containment2 = 0;
            }
            approximation->GetNormalDeviations(internalNormalDeviation, baseNormalDeviation1, baseNormalDeviation2);
        }
        // The part of each surface that lies over the rails, before an
        // extension runs on beyond them.
        std::vector<std::pair<double, double>> overRails;
        for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            if (surface) {
                surface->GetDomain(u0, u1, v0, v1);
            }
            // A null surface adds the pair (0, 0) instead of being skipped, so entry i of this
            // list belongs to surface i.
            overRails.emplace_back(u0, u1);
        }
        // 25. Extension at the ends.
        if ((extendEdge1 || extendEdge2) && !surfaces.empty()) {
            // The extension comes before the boundary angles, so ApplyBoundaryAngles spreads its
            // angles over the control point rows of the lengthened surfaces.
            ExtendAtEnds(surfaces);
        }
        // 26. Boundary angles.
        if (applyCrossAngles) {
            ApplyBoundaryAngles(surfaces);
        }
        // 27. Rail mode. It reshapes a surface whose first parameter runs
        // across the blend; the approximation's run along it, so the surface
        // is turned for it and back.
        int railModeFarSide = 0;
        if (boundary1OffsetMode > 0 || boundary2OffsetMode > 0) {
            // The rail mode works on one surface. Several surfaces give an error message and stay
            // unchanged; with no surface at all nothing is posted at this point.
            if (surfaces.size() == 1 && surfaces.front()) {
                const bool turned = !Blend310AcrossIsU(*surfaces.front(), side1, side2);
                // The rail mode works on a copy. If it fails, surfaces still holds the untouched
                // blend and the run continues with that.
                SurfaceList across = {HevKrMakeRef<KrxNurbsDiPar>(*surfaces.front())};
                if (turned) {
                    across.front()->SwapUV();
                }
                // Asked before the reshaping, while both boundaries still lie on their rails;
                // afterwards the far side could no longer be recognised by its distance. The copy
                // has U across by now, hence the fixed true.
                const bool startOnSide1 = Blend310StartOnSide1(*across.front(), side1, side2, true);
                if (ApplyRailMode(across)) {
                    if (turned) {
                        across.front()->SwapUV();
                    }
                    surfaces = across;
                    // The near side keeps its rail; the far side now follows
                    // the near one and no longer its own.
                    const bool nearAtEnd = boundary1OffsetMode >= 1;
                    // If the near side is at the end, the far side is at the start, which is side
                    // 1 when startOnSide1 holds. If the near side is at the start, the far side is
                    // at the end, which is side 1 when startOnSide1 is false. Both cases come down
                    // to the two flags being equal.
                    railModeFarSide = (nearAtEnd == startOnSide1) ? 1 : 2;
                } else {
                    PostErrorMessage("RailModeFailed", kBlend310Messages, HevKrMessageError);
                }
            } else if (surfaces.size() > 1) {
                PostErrorMessage("RailModeNotPossible", kBlend310Messages, HevKrMessageError);
            }
        }
        // 28. One body of the result surfaces. Without one the run has no
        // result: the provisional result is not handed out as the blend, and
        // the supports are neither trimmed nor assembled with it.
        HevKrRefPtr<HevKrTopBody> blendBody;
        MakeBodyFromSurfaces(blendBody, surfaces, journal.Get(), assemblyTolerance);
        if (blendBody) {
            result = blendBody;
            output = result;
            // The figures of what is handed out, measured against the rails
            // and supports as given.
            MeasureFinalResult(surfaces, overRails, side1, side2, side1.closed && side2.closed, railModeFarSide);
            // A deviation above the tolerance is reported, but the blend is still kept and handed
            // out.
            if (maximumDeviation > approximationTolerance) {
                PostErrorMessage("EdgeDeviationFailed", kBlend310Messages, HevKrMessageError);
            }
        } else {
            result.Reset();
            ResetResultMeasures();
        }
        // 29. The trim curves: the blend's own boundary edges at both sides;
        // with curve-line-curve sections the rails pick the edges that lie
        // on them.
        if (approximation && result) {
            // The rails are passed only with curve-line-curve sections. Otherwise both wire
            // arguments are null and the approximation finds the boundary edges without them.
            const bool byRails = clcMode > 0;
            approximation->GetBoundaryWires(trimCurve1, trimCurve2, sidePoint1, sideDirection1, sidePoint2,
                                            sideDirection2, byRails ? &side1.wire : nullptr,
                                            byRails ? &side2.wire : nullptr);
        }
        // 30.
        PrintRunTiming(timer.get(), " Base Appr  3 : %10.5f,  %10.5f\n");
        if (display != nullptr) {
            display->NotifyModified();
        }
        if (result) {
            // 31., 32. The supports as they enter the assembly.
            auto supportForAssembly = [&](int trim, const ObjectHolder& support, const HevKrRefPtr<HevKrTopObject>& curve,
                                          int containment, const Krx3DPoint& point, const Krx3DVector& direction,
                                          ObjectHolder& trimmed) {
                // Leaving early keeps the trimmed holder as it was, so a support whose trimming is
                // not switched on, or one without a trim curve, adds nothing to the assembly here.
                if (trim != 1 || !support || !curve) {
                    return;
                }
                if (containment == 0) {
                    // The trim curve is projected onto the support first.
                    trimmed = TrimBlendSupport(support, curve, point, direction, journal.Get(), configuration.Get(),
                                               true);
                    if (!trimmed) {
                        // When trimming yields nothing, the whole support goes into the assembly
                        // in its place.
                        trimmed = support;
                    }
                } else if (containment == 1 || containment == -1) {
                    trimmed = support;
                }
            };
            supportForAssembly(trimSupport1, base1, trimCurve1, containment1, sidePoint1, sideDirection1,
                               trimmedSupport1);
            supportForAssembly(trimSupport2, base2, trimCurve2, containment2, sidePoint2, sideDirection2,
                               trimmedSupport2);
        }
    }

    // 33. Orientation at the blend's middle.
    bool oriented = false;
    Krx3DPoint middle;
    Krx3DVector normal;
    if (HevKrRefPtr<HevKrTopBody> blendBody{result}) {
        // The point and normal are taken from the blend body before the assembly. The final
        // orientation below tests the output at this same place, and oriented tells it that they
        // were filled.
        blendBody->GetMidPoint(middle, normal);
        oriented = true;
        // A value other than 0 is taken as already decided. Otherwise the reference body decides,
        // and without one the orientation is 1.
        if (resultOrientation == 0) {
            HevKrRefPtr<HevKrTopBody> reference(orientationReference);
            resultOrientation = reference ? GetNormalSideOfBody(middle, normal, reference, journal.Get()) : 1;
        }
    }
    // 34. The assembly.
    if (result && (trimmedSupport1 || trimmedSupport2)) {
        std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
        // The orientation decides the blend's place among the pieces: with 1 the order is blend,
        // support 1, support 2, otherwise support 1, blend, support 2. The two tests of
        // resultOrientation exclude each other, so the blend is added exactly once.
        if (resultOrientation == 1) {
            pieces.push_back(result);
        }
        if (trimmedSupport1) {
            pieces.push_back(trimmedSupport1);
            // Support 1 adds 1 and support 2 adds 2, so the sum tells which supports took part: 3,
            // counted from 0, means both.
            trimmedSupportFlags += 1;
        }
        if (resultOrientation != 1) {
            pieces.push_back(result);
        }
        if (trimmedSupport2) {
            pieces.push_back(trimmedSupport2);
            trimmedSupportFlags += 2;
        }
        HevKrTopAssembleOperator assemble(pieces, journal.Get());
        assemble.SetTolerances(approximationTolerance, 0.001);
        // If the assembly fails or gives nothing, output still holds the blend body set in step
        // 28, and the run returns the blend without its supports.
        if (assemble.Execute()) {
            ObjectHolder assembled;
            assemble.GetResult(assembled);
            if (assembled) {
                output = assembled;
            }
        }
    }
    // 35.
    PrintRunTiming(timer.get(), " End  Run   4 : %10.5f,  %10.5f\n");
    timer.reset();
    // 36. The final orientation follows the reference.
    if (output && oriented && orientationReference) {
        HevKrRefPtr<HevKrTopBody> outputBody(output);
        HevKrRefPtr<HevKrTopBody> reference(orientationReference);
        const int own = GetNormalSideOfBody(middle, normal, outputBody, journal.Get());
        const int wanted = GetNormalSideOfBody(middle, normal, reference, journal.Get());
        // A side of 0 on either body gives no basis for a comparison, so the output is flipped
        // only when both answers are nonzero and differ.
        if (own != 0 && wanted != 0 && own != wanted) {
            HevKrRefPtr<HevKrTopBody> flipped;
            FlipBody(flipped, outputBody);
            if (flipped) {
                // When the output is the blend body itself, result moves to the flipped body as
                // well, so the operator and the caller keep the same object. When the output is an
                // assembly, result stays the blend that was put into it.
                if (output.Get() == result.Get()) {
                    result = flipped;
                }
                output = flipped;
            }
        }
    }
    // 37.
    out = output;
    return out;
}

// ---- the make function ----

HevKrRefPtr<HevKrTopBlendOperator>& CreateTopBlendOperator(const HevKrRefPtr<HevKrConfig>& config,
                                                           HevKrRefPtr<HevKrTopBlendOperator>& holder) {
    // The previous operator is released before the new one is made. If the constructor throws, the
    // holder is left empty and does not keep the old operator.
    holder.Reset();
    holder = HevKrRefPtr<HevKrTopBlendOperator>::Adopt(new HevKrTopBlendOperator310(config));
    return holder;
}
