// The curvature pass of the edge matching operator: the surface is rebuilt
// near the matched boundary from new cross sections, each made to meet the
// reference (a plane or the reference body's faces) with position, tangent,
// curvature and G3 conditions, then a surface is fitted through the
// sections' control points and turned back into the surface's own
// parametrisation.
#include <algorithm>
#include <cmath>

#include "kernel/continuity/KrxCrossCurveMatching.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/surfaces/HevKrMatchingOperator.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Serves to measure PlaneMatchAngle from a quarter turn, so the angle is in radians and pi/2 means
// no turning.
constexpr double kMatchCurvaturePi = 3.14159265358979323846;

// v turned about the axis by the angle (Rodrigues).
Krx3DVector MatchCurvatureTurn(const Krx3DVector& v, const Krx3DVector& axis, double angle) {
    // The formula holds for a unit axis, so the axis is normalised here and callers can pass a
    // boundary tangent of any length.
    const Krx3DVector k = axis.GetNormalized();
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0 - c));
}

// Reads the start of a section, the end that lies on the matched boundary. d is the raw first
// derivative and keeps its length. The passes below call this again after control points have
// moved, because P and d follow the section's current shape.
void MatchCurvatureStart(const KrxNurbsMonoForm& section, Krx3DPoint& P, Krx3DVector& d) {
    double p[3], e[3];
    section.Evaluate(section.GetStartParameter(), p, e);
    P = Krx3DPoint(p[0], p[1], p[2]);
    d = Krx3DVector(e);
}

// The parameters along the boundary: the Greville abscissae of the knot
// vector, with `between` also the middles between neighbours.
std::vector<double> MatchCurvatureSamples(const KrxKnotVector& knots, bool between) {
    std::vector<double> out;
    const int n = knots.GetNumberOfControlPoints();
    for (int i = 0; i < n; ++i) {
        const double g = knots.GetGrevilleAbscissa(i);
        // The middle goes in before g, so out.back() is still the previous abscissa. Abscissae 0,
        // 0.5, 1 give 0, 0.25, 0.5, 0.75, 1: n control points give 2n - 1 samples instead of n.
        if (between && i > 0) {
            out.push_back(0.5 * (out.back() + g));
        }
        out.push_back(g);
    }
    return out;
}

}  // namespace

// Runs in fixed stages: sample the boundary, build one section per sample, set position and
// tangent, then curvature, then G3, and fit a surface through the control points. Each stage
// relies on what the one before left in the sections. Inside matching with extrapolation leaves
// early through RunMatch. On a false return Result is not assigned here, but MatchedSide and
// EndStates may already have changed.
bool HevKrMatchingOperator120::MatchCurvature() {
    HevKrMatchingOperatorImpl* solver = m_solver.Get();
    // One of Inside, TwoStageMode and PlaneMatchingActivated has to be set, or there is nothing
    // for this pass to do.
    if (solver == nullptr || !solver->SurfaceBody ||
        (solver->Inside == 0 && solver->TwoStageMode == 0 && solver->PlaneMatchingActivated == 0)) {
        return false;
    }
    const bool planeMatching = solver->PlaneMatchingActivated > 0;
    KrxMatPlane plane;
    // A reference that is not planar within 0.001 still goes through plane matching, but its feet
    // then come from EvaluateReferencePoint. planeMode therefore implies planeMatching, not the
    // reverse.
    const bool planeMode = planeMatching && solver->IsReferencePlanar(plane, 0.001);

    // The surface and the side.
    const auto* body = dynamic_cast<const HevKrTopBody*>(solver->SurfaceBody.Get());
    // A body of another type leaves the list empty, so the check below covers the failed cast too.
    // Just the first surface is matched.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (body != nullptr) {
        body->GetSurfaces(surfaces);
    }
    if (surfaces.empty() || !surfaces[0]) {
        return false;
    }
    const KrxNurbsDiPar& S = *surfaces[0];
    const int side = solver->FindNearestBoundarySide(&S, solver->MatchingEdge.Get());
    solver->MatchedSide = side;
    auto boundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(S.GetBoundaryCurve(side));
    if (!boundary) {
        return false;
    }
    solver->EndStates.assign(2, 0);

    // Knot vectors along (L) and across (C) the boundary.
    const KrxKnotVector ownAlong(boundary->GetKnotVectorConst());
    KrxKnotVector L(ownAlong);
    HevKrRefPtr<KrxKnotVector> crossKnots = CrossKnotVectorForSide(&S, side);
    if (!crossKnots) {
        return false;
    }
    KrxKnotVector C(*crossKnots);
    int target = L.GetOrder();
    // AddMaxLongOrder is a full order in mode 1 and an increment in mode 4. With a boundary of
    // order 4 and a value of 2, mode 1 asks for 2 and changes nothing, while mode 4 asks for 6.
    switch (solver->LongOrderMode) {
    case 1: target = solver->AddMaxLongOrder; break;
    case 2: target = solver->GetDefaultOrder(); break;
    case 4: target = std::min(L.GetOrder() + solver->AddMaxLongOrder, 16); break;
    default: break;
    }
    // The order is only raised. A target above 16 is ignored here, whereas mode 4 has already been
    // cut down to 16.
    if (target > L.GetOrder() && target <= 16) {
        L.SetOrder(target);
    }

    // Taken after the order change, so that the samples match the control points of the raised L.
    // Without the middles there is one section for each control point along the boundary.
    const std::vector<double> parameters = MatchCurvatureSamples(L, solver->ToleranceMode != 0);
    const int n = static_cast<int>(parameters.size());
    if (n < 2) {
        return false;
    }

    // With KeepTangent the end continuities stay 0, which makes both corner passes below skip
    // their ends.
    int cStart = 0, kStart = 1, cEnd = 0, kEnd = 1;
    if (!solver->KeepTangent) {
        solver->StartCondition.GetContinuityAndMode(cStart, kStart);
        solver->EndCondition.GetContinuityAndMode(cEnd, kEnd);
    }

    // The entries switch position, tangent, curvature and G3 for MatchCrossCurve. The last two
    // stay off until their own passes, since the curvature to be met is not known yet.
    bool flags[4] = {true, solver->Continuity > 0, false, false};
    // Extrapolation needs just the start points of the sections for its projection, so the tangent
    // is not matched.
    if (solver->InsideExtrapolate != 0 && !planeMatching) {
        flags[0] = true;
        flags[1] = false;
    }
    if (solver->TwoStageMode == 1 || solver->KeepPosition) {
        flags[0] = false;
    }
    const int dragKind = solver->BlendMode;
    const int blend = solver->BlendOption;
    solver->ResetProjectionStart();

    // These lists run in parallel: entry i of each belongs to parameters[i]. A new list has to be
    // filled in the same loop to stay in step.
    HevKrMatchingOperatorImpl::Sections sections;
    HevKrMatchingOperatorImpl::Vectors tangents, normals, turnedNormals, referenceTangents, referenceSeconds,
        referenceMixed, boundarySeconds, startTangents;
    std::vector<Krx3DPoint> feet;
    std::vector<Krx2DPoint> footParameters;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> referenceSurfaces;

    for (int i = 0; i < n; ++i) {
        Krx3DVector t, second;
        HevKrRefPtr<KrxNurbsMonoForm> section = CrossCurveAtSide(parameters[i], &S, side, &t, &second);
        if (!section) {
            return false;
        }
        int crossTarget = section->GetOrder();
        if (solver->CrossOrderMode == 1) {
            crossTarget = solver->AddCrossOrder;
        } else if (solver->CrossOrderMode == 3) {
            // Continuity c fixes c + 1 control points at the matched end, and this order leaves as
            // many for the far end: c = 2 gives order 6, three points each. A section that already
            // has a higher order keeps it.
            crossTarget = 2 * solver->Continuity + 2;
        }
        if (crossTarget > section->GetOrder()) {
            section->ElevateOrder(crossTarget - section->GetOrder());
        }
        // The fit across the boundary must use the knots the sections really have, so C is
        // replaced by those of the first section after its order was raised.
        if (i == 0) {
            C = section->GetKnotVectorConst();
        }
        Krx3DPoint P;
        Krx3DVector d;
        MatchCurvatureStart(*section, P, d);

        Krx3DVector working = solver->InsideDirection;
        if (solver->InsideMode == 2) {
            working = d;
        } else if (solver->InsideMode == 3) {
            // This equals d(t.t) - t(t.d), the part of d perpendicular to the boundary, scaled by
            // the squared length of t. For t = (2,0,0) and d = (1,3,0) it gives (0,12,0).
            working = t.Cross(d.Cross(t));
        }
        // Modes 2 and 3 use the working vector to find the foot only. The fixed direction of modes
        // 1 and 4 is also handed to MatchCrossCurve, unless it is practically zero.
        const bool alongDirection = (solver->InsideMode == 1 || solver->InsideMode == 4) && !planeMatching &&
                                    working.Length() > 1e-12;

        Krx3DPoint foot;
        Krx3DVector normal, cross, d2, d3;
        Krx2DPoint uv;
        HevKrRefPtr<KrxNurbsDiPar> referenceSurface;
        // In this branch referenceSurface stays null and is stored so. Later code that
        // dereferences the stored surfaces runs only without plane matching, and the
        // reparametrisation tests the first one.
        if (planeMode) {
            solver->EvaluatePlanePoint(plane, P, d, foot, normal, cross, d2, d3, uv,
                                       solver->InsideMode != 0 ? &working : nullptr);
        } else {
            solver->EvaluateReferencePoint(P, d, t, foot, normal, cross, d2, d3, referenceSurface, uv,
                                           solver->InsideMode != 0 ? &working : nullptr);
            if (!referenceSurface) {
                return false;
            }
        }
        normal.Normalize();
        Krx3DVector turned = normal;
        bool conditionDone = false;
        if (planeMatching) {
            // A PlaneMatchAngle of 2pi/3 turns the normal by pi/6 about the boundary tangent.
            // Turns of up to 0.001 are dropped.
            const double angle = solver->PlaneMatchAngle - 0.5 * kMatchCurvaturePi;
            if (std::fabs(angle) > 0.001) {
                turned = MatchCurvatureTurn(normal, t, angle);
            }
            // From here on turned is the direction in which the section leaves the boundary, and
            // normal becomes the surface normal that goes with it. If t and turned are nearly
            // parallel the cross product is unusable and the old normal stays.
            const Krx3DVector replaced = t.Cross(turned);
            if (replaced.Length() > 0.001) {
                normal = replaced.GetNormalized();
            }
            // Needs a tangent condition at both ends. Otherwise the section goes through
            // MatchCrossCurve below; conditionDone keeps it from being handled twice. Continuity
            // is capped at 1 because curvature has its own pass.
            if (cStart >= 1 && cEnd >= 1 && !solver->KeepTangent) {
                ApplySectionContinuity(std::min(solver->Continuity, 1), blend, section.Get(), foot, normal, turned,
                                       0.0);
                conditionDone = true;
            }
        }
        if (!solver->KeepTangent && !conditionDone) {
            MatchCrossCurve(flags, blend, dragKind, section.Get(), t, foot, normal, cross, 0.0, 0.0,
                            alongDirection ? &working : nullptr, false);
        }
        if (i >= 2) {
            if (t.Dot(tangents.back()) < 0.0) {
                t = -t;
            }
            if (normal.Dot(normals.back()) < 0.0) {
                normal = -normal;
            }
        }
        sections.push_back(section);
        tangents.push_back(t);
        normals.push_back(normal);
        turnedNormals.push_back(turned);
        referenceTangents.push_back(cross);
        referenceSeconds.push_back(d2);
        referenceMixed.push_back(d3);
        boundarySeconds.push_back(second);
        startTangents.push_back(d);
        feet.push_back(foot);
        footParameters.push_back(uv);
        referenceSurfaces.push_back(referenceSurface);
    }

    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(solver->SurfaceBody.Get());

    // Inside matching with extrapolation: the new boundary is projected onto
    // the reference and the solver matches to the projection.
    if (solver->InsideExtrapolate != 0 && !planeMatching) {
        std::vector<double> coordinates;
        // The first control point of each section is its start on the new boundary; the remaining
        // control points play no part in this branch.
        for (const auto& section : sections) {
            Krx3DPoint first;
            section->GetControlPoint(0, 0, first);
            coordinates.insert(coordinates.end(), {first.GetX(), first.GetY(), first.GetZ()});
        }
        auto fitting = HevKrMakeRef<KrxMonoFormFitting>(L, 3, 1, n, parameters, coordinates, 1);
        fitting->SetSmoothing(solver->FittingTolerance, 0, 4);
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        if (!fitting->Solve()) {
            return false;
        }
        fitting->GetResult(curve);
        if (!curve || !factory) {
            return false;
        }
        HevKrRefPtr<HevKrTopObject> curveBody(factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(curve), false));
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, m_config.Get());
        if (!projection || !curveBody) {
            return false;
        }
        const bool directional = solver->InsideMode == 1 || solver->InsideMode == 4;
        projection->SetInput(curveBody.Get(), solver->ReferenceBody.Get(), nullptr);
        // Modes 1 and 4 project along InsideDirection. For the other modes the first flag is set
        // and an empty direction is passed.
        projection->SetProjectionMode(!directional, false,
                                      directional ? Krx3DDirection(solver->InsideDirection) : Krx3DDirection(), false,
                                      0, L.GetOrder(), false);
        projection->SetTolerances(solver->DistanceTolerance, solver->AngleTolerance, 0.1, solver->AngleTolerance,
                                  solver->AngleTolerance, solver->FittingTolerance, false, true, false);
        HevKrRefPtr<HevKrTopObject> projected;
        if (!projection->Run(projected) || !projected) {
            return false;
        }
        // The result comes from matching to the projected curve, so the sections built above are
        // dropped and none of the later stages run.
        return solver->RunMatch(projected.Get());
    }

    // Tangent corners.
    for (int end = 0; end < 2; ++end) {
        const int condition = end == 0 ? cStart : cEnd;
        const int kind = end == 0 ? kStart : kEnd;
        if (condition < 1) {
            continue;
        }
        const int k = end == 0 ? 0 : n - 1;
        Krx3DVector direction;
        if (planeMatching) {
            direction = turnedNormals[k];
        } else if (kind == 0) {
            (end == 0 ? solver->StartCondition : solver->EndCondition).GetTangent(direction);
        } else {
            int choice = 0;
            Krx3DVector second, third;
            solver->GetPartialDerivatives(referenceSurfaces[k].Get(), footParameters[k], tangents[k], choice,
                                          direction, second, third);
        }
        solver->MoveSecondControlPoints(end == 0, direction, parameters, tangents, normals, sections);
    }

    // Without the tangent flag there are no matched tangents to equalise. Plane matching is left
    // out as well.
    if (solver->ExactG1 > 0 && !planeMatching && flags[1]) {
        solver->EqualiseTangentFactors(solver->ExactG1, solver->FactorMode, blend, parameters, tangents,
                                       referenceTangents, sections);
    }

    // Curvature.
    std::vector<double> curvatures(n, 0.0), slopes(n, 0.0);
    if (solver->Continuity >= 2) {
        flags[2] = true;
        for (int i = 0; i < n; ++i) {
            KrxNurbsMonoForm& section = *sections[i];
            Krx3DPoint P;
            Krx3DVector d;
            // The tangent passes may have moved the second control point, so the start is read
            // afresh. The curvature below has to belong to the present d, not to the one saved in
            // startTangents.
            MatchCurvatureStart(section, P, d);
            // The sections kept their own tangents, so the normal is rebuilt from those and the
            // boundary tangent. Its sign follows the stored normal, because a reversed normal
            // would reverse the sign of the curvature.
            if (solver->KeepTangent) {
                Krx3DVector replaced = d.Cross(tangents[i]);
                replaced.Normalize();
                if (replaced.Dot(normals[i]) < 0.0) {
                    replaced = -replaced;
                }
                normals[i] = replaced;
            }
            if (planeMatching) {
                Krx3DVector ownNormal;
                // A plane has no curvature to pass on, so the surface's own curvature across the
                // side is used. It is signed by the surface's normal: 0.02 becomes -0.02 when that
                // normal points against normals[i].
                double kappa = NormalCurvatureAcrossSide(parameters[i], &S, side, &ownNormal);
                if (ownNormal.Dot(normals[i]) < 0.0) {
                    kappa = -kappa;
                }
                curvatures[i] = kappa;
                ApplySectionContinuity(std::min(solver->Continuity, 2), blend, &section, feet[i], normals[i], d,
                                       kappa);
            } else {
                double kappa = 0.0, rate = 0.0, slope = 0.0;
                // The reference's normal curvature is taken in the direction of d. kappa and slope
                // are kept for the G3 pass, which needs both; rate is not used further.
                solver->GetNormalCurvatureAlong(referenceSurfaces[i].Get(), d, footParameters[i], kappa, rate, slope,
                                                &normals[i]);
                curvatures[i] = kappa;
                slopes[i] = slope;
                MatchCrossCurve(flags, blend, dragKind, &section, tangents[i], feet[i], normals[i],
                                referenceTangents[i], kappa, slope, nullptr, false);
            }
        }
        for (int end = 0; end < 2; ++end) {
            const int condition = end == 0 ? cStart : cEnd;
            const int kind = end == 0 ? kStart : kEnd;
            // The third control points are moved only for an end condition of 2 or more; a pure
            // tangent condition was dealt with above.
            if (condition <= 1) {
                continue;
            }
            const int k = end == 0 ? 0 : n - 1;
            double factor = 0.0;
            Krx3DVector direction;
            if (planeMatching) {
                direction = tangents[0];
            } else if (kind == 0) {
                factor = (end == 0 ? solver->StartCondition : solver->EndCondition).GetCurvature(direction);
            } else {
                int choice = 0;
                Krx3DVector first, second, third;
                solver->GetPartialDerivatives(referenceSurfaces[k].Get(), footParameters[k], tangents[k], choice, first,
                                              second, third);
                solver->PerpendicularComponent(first, second, normals[0], factor, direction);
            }
            solver->MoveThirdControlPoints(end == 0, factor, direction, parameters, tangents, normals, sections,
                                           BlendOption);
        }
        if (solver->ExactG2 > 0 && !planeMatching) {
            solver->EqualiseCurvatureFactors(solver->ExactG2, solver->FactorMode, blend, parameters,
                                             referenceTangents, tangents, referenceSeconds, referenceMixed,
                                             boundarySeconds, sections);
        }
    }

    // G3.
    if (solver->Continuity >= 3) {
        // The earlier flags stay as they were, so this call states the lower conditions again
        // along with G3 instead of replacing them.
        flags[3] = true;
        for (int i = 0; i < n; ++i) {
            KrxNurbsMonoForm& section = *sections[i];
            if (planeMatching) {
                Krx3DPoint P;
                Krx3DVector d;
                MatchCurvatureStart(section, P, d);
                // Uses the curvature stored by the pass above, so that pass has to run first; it
                // does whenever Continuity is 3 or more.
                ApplySectionContinuity(3, blend, &section, feet[i], normals[i], d, curvatures[i], 0.0, false, true);
            } else {
                MatchCrossCurve(flags, blend, dragKind, &section, tangents[i], feet[i], normals[i],
                                referenceTangents[i], curvatures[i], slopes[i], nullptr, false);
            }
        }
    }

    // The surface through the sections' control points: U along the
    // boundary, V across it from the boundary inwards.
    const int forms = sections[0]->GetNumberOfControlPoints();
    std::vector<double> coordinates;
    coordinates.reserve(static_cast<std::size_t>(n) * forms * 3);
    for (const auto& section : sections) {
        if (section->GetNumberOfControlPoints() != forms) {
            return false;
        }
        for (int j = 0; j < forms; ++j) {
            Krx3DPoint p;
            section->GetControlPoint(0, j, p);
            coordinates.insert(coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
        }
    }
    std::vector<double> fitParameters = parameters;
    double tolerance = solver->FittingTolerance;
    if (solver->ParamFlag == 1 && n > 2 && referenceSurfaces[0]) {
        // One coordinate of the feet on their shared reference surface as the
        // parameter: the one that varies more, cumulated and rescaled onto
        // the boundary's range.
        bool shared = true;
        for (int i = 2; i < n; ++i) {
            shared = shared && referenceSurfaces[i].Get() == referenceSurfaces[i - 2].Get();
        }
        if (shared) {
            double spanU = 0.0, spanV = 0.0;
            for (int i = 1; i < n; ++i) {
                spanU += std::fabs(footParameters[i].GetX() - footParameters[i - 1].GetX());
                spanV += std::fabs(footParameters[i].GetY() - footParameters[i - 1].GetY());
            }
            // Absolute steps are summed, so the new parameters cannot run backwards even if the
            // feet do. Feet at 0, 2, 3, 6 on a boundary range 0 to 1 give 0, 1/3, 1/2, 1. A total
            // of 0.001 or less leaves the boundary parameters in use.
            const bool useU = spanU >= spanV;
            const double total = useU ? spanU : spanV;
            if (total > 0.001) {
                double run = 0.0;
                fitParameters[0] = parameters.front();
                for (int i = 1; i < n; ++i) {
                    run += std::fabs(useU ? footParameters[i].GetX() - footParameters[i - 1].GetX()
                                          : footParameters[i].GetY() - footParameters[i - 1].GetY());
                    fitParameters[i] = parameters.front() + run / total * (parameters.back() - parameters.front());
                }
                // The feet's parameters go with a fixed smoothing tolerance instead of
                // FittingTolerance.
                tolerance = 1e-5;
            }
        }
    }

    // Prepares a fitting for the given knots along the boundary; data, parameters, cross knots and
    // tolerance are shared by all fits. It does not solve: true means only that the fitting
    // exists.
    auto fitOn = [&](const KrxKnotVector& along, HevKrRefPtr<KrxDiParFitting120>& fitting) {
        CreateDiParFitting(fitting, along, C, 3, forms, n, fitParameters, coordinates, &m_config);
        if (fitting) {
            fitting->SetSmoothing(tolerance, 0, 4);
        }
        return static_cast<bool>(fitting);
    };
    HevKrRefPtr<KrxNurbsDiPar> fitted;
    bool solved = false;
    if (solver->LongOrderMode == 4) {
        KrxKnotVector passKnots(ownAlong);
        // Starts at the boundary's own order and adds one per pass, up to AddMaxLongOrder extra
        // and order 16. With order 4 and a value of 2 the passes use 4, 5 and 6, stopping at the
        // first one within DistanceTolerance. If none gets there, the last fitted surface is kept.
        for (int k = 0; k <= std::max(0, solver->AddMaxLongOrder) && passKnots.GetOrder() <= 16; ++k) {
            HevKrRefPtr<KrxDiParFitting120> fitting;
            HevKrRefPtr<KrxNurbsDiPar> candidate;
            if (fitOn(passKnots, fitting) && fitting->Solve()) {
                fitting->GetResultSurface(candidate);
            }
            if (!candidate) {
                // When a raised order cannot be fitted, the order before it is fitted again: a
                // failure at k = 2 from order 4 goes back to 5. A failure at k = 0 has nothing to
                // go back to.
                if (k > 0) {
                    KrxKnotVector previous(ownAlong);
                    previous.SetOrder(ownAlong.GetOrder() + k - 1);
                    HevKrRefPtr<KrxDiParFitting120> again;
                    if (fitOn(previous, again) && again->Solve()) {
                        again->GetResultSurface(fitted);
                    }
                }
                break;
            }
            fitted = candidate;
            solved = true;
            // The deviation is measured on a turned copy. The candidate itself must stay in the
            // fit's orientation, since the chosen surface is turned once at the end.
            KrxNurbsDiPar oriented(*candidate);
            RestoreSideOrientation(&oriented, side);
            double distance = -1.0, angle = -1.0, curvature = -1.0, g3 = -1.0;
            solver->GetDeviations(ReferenceEdge.Get(), &oriented, distance, angle, curvature, g3);
            // The start value -1 marks a distance that was not measured, which must not pass for a
            // perfect match.
            if (distance >= 0.0 && distance < solver->DistanceTolerance) {
                break;
            }
            if (!passKnots.SetOrder(passKnots.GetOrder() + 1)) {
                break;
            }
        }
    }
    // This also runs after the order-raising passes. Its surface replaces theirs if the fit
    // succeeds; otherwise theirs stays.
    if (solver->ToleranceMode == 1) {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        if (fitOn(L, fitting)) {
            if (solver->Continuity >= 1) {
                std::vector<double> ends;
                // The section normals, three numbers each in the order of the samples, go to the
                // fitting only when at least tangent continuity is wanted.
                for (const Krx3DVector& nv : normals) {
                    ends.insert(ends.end(), {nv.GetX(), nv.GetY(), nv.GetZ()});
                }
                fitting->SetEndTangents(1, n, ends.data());
            }
            if (fitting->FitSurface(solver->DistanceTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                    0, solver->AngleTolerance, 0.1, 0.0, 1)) {
                fitting->GetResultSurface(fitted);
            }
        }
    } else if (!solved && solver->LongOrderMode != 4) {
        HevKrRefPtr<KrxDiParFitting120> fitting;
        if (fitOn(L, fitting) && fitting->Solve()) {
            fitting->GetResultSurface(fitted);
        }
    }

    // A pass that fits no surface leaves the previous result in place.
    if (!fitted) {
        return false;
    }
    solver->Result = fitted;
    // The hook runs while Result still has U along the boundary and V across it. The orientation
    // is restored only afterwards.
    if (solver->ParamFlag == 0) {
        solver->FinishHook();
    }
    RestoreSideOrientation(solver->Result.Get(), side);
    return true;
}
