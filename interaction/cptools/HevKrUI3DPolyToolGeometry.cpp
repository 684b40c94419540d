// Polygon geometry of the control-polygon tool: loading the polygon from the
// stored curve and writing it back, planarity of the polygon, curves on
// surfaces (whose moved points go back onto the surface), the planes and
// normals handed to the point handle, the snap objects and the curve edits
// of the context menu.
#include "interaction/cptools/HevKrUI3DPolyTool.h"

#include <cmath>
#include <cstdio>

#include "framework/HevKrConfig.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrTrace.h"
#include "interaction/cphandles/HevKrUI3DPolyPosHandle.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/cptools/HevKrMeshToolEvents.h"
#include "interaction/tools/HevKrUI3DFilter.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxCurvatureMonotone.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/queries/KrxPlanarRowRedistribution.h"
#include "kernel/queries/KrxPlaneFromPoints.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

namespace {

// Parameters closer than this to a domain end count as on that boundary.
constexpr double kPolyBoundaryTolerance = 0.001;

// The comparison works on both sides of an end, so a value slightly outside the domain counts as
// well. With a domain of 0 to 1, 0.0005 and 1.0005 are on the boundary, while 0.002 is not.
bool PolyOnBoundary(double x, double low, double high) {
    return std::fabs(x - low) < kPolyBoundaryTolerance || std::fabs(x - high) < kPolyBoundaryTolerance;
}

// Scales v to length 1, for example (0, 3, 4) to (0, 0.6, 0.8). A zero length or one that is not
// finite can not be divided by, so the caller's fallback is returned instead.
Krx3DVector PolyUnitOr(const Krx3DVector& v, const Krx3DVector& fallback) {
    const double l = v.Length();
    return l > 0.0 && std::isfinite(l) ? v * (1.0 / l) : fallback;
}

// A point that can not be brought back onto the support surface is a
// developer's matter, not the user's: it goes to the trace file.
void TraceProjectionFailure(const char* text) { TraceText(HevKrString(text), true); }

}  // namespace

// Each domain grows by half its width at both ends: a u domain of 2 to 6 becomes 0 to 8. The
// surface is dereferenced without a test, so callers have to check m_supportSurface first, as
// WritePoints and ProjectPointOnSupport do.
void HevKrUI3DPolyTool::GetWidenedBounds(double& u0, double& u1, double& v0, double& v1) const {
    const KrxNurbsDiPar& s = *m_supportSurface;
    const double du = s.GetEndU() - s.GetStartU();
    const double dv = s.GetEndV() - s.GetStartV();
    u0 = s.GetStartU() - du / 2.0;
    u1 = s.GetEndU() + du / 2.0;
    v0 = s.GetStartV() - dv / 2.0;
    v1 = s.GetEndV() + dv / 2.0;
}

// ---------------------------------------------------------------- loading

bool HevKrUI3DPolyTool::LoadPoints(std::vector<Krx3DPoint>& polygon, bool forceDetection, bool& planar) {
    // The results are cleared before the curve is read. A curve that can not be read therefore
    // leaves an empty polygon, planar false and no boundary flags from the curve loaded before.
    m_startBoundaryFlags = 0;
    m_endBoundaryFlags = 0;
    planar = false;
    polygon.clear();
    bool onSurface = false;
    HevKrRefPtr<KrxCurve> curve;
    if (ReadCurve(curve)) {
        if (curve->GetKind() == 1) {
            const auto& form = static_cast<const KrxNurbsMonoForm&>(*curve);
            const int n = form.GetTotalNumberOfControlPoints();
            polygon.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                form.GetControlPoint(0, i, polygon[static_cast<size_t>(i)]);
            }
            // This call may move the points: while a plane is latched and detection is not forced,
            // they are projected onto that plane, so the returned polygon can differ from the
            // stored control points. m_planar is valid for this polygon only after the call.
            DetectPlanarity(forceDetection, polygon, form.GetOrder());
            planar = m_planar;
            const int type = m_curveAccess ? m_curveAccess->GetModellingType() : 0;
            // A planar polygon snaps only when it is fitted through its points.
            SetSnappingByKeyAllowed(!m_planar || type == 1);
        } else if (curve->GetKind() == 2) {
            const auto& onSurf = static_cast<const KrxNurbsPCurve&>(*curve);
            const KrxNurbsMonoForm* uvCurve = onSurf.GetParameterCurvePtr();
            if (uvCurve != nullptr && onSurf.GetSurfacePtr() != nullptr) {
                // The tool works on a surface object of its own, built from the one in the curve.
                // The extrapolation switched on later for projecting points is set on this object
                // and not on the curve's surface.
                m_supportSurface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*onSurf.GetSurfacePtr(), true));
                const KrxNurbsDiPar& s = *m_supportSurface;
                const double uMin = s.GetStartU(), uMax = s.GetEndU(), vMin = s.GetStartV(), vMax = s.GetEndV();
                const int n = uvCurve->GetTotalNumberOfControlPoints();
                polygon.resize(static_cast<size_t>(n));
                for (int j = 0; j < n; ++j) {
                    // The control points of the parameter curve are (u, v) pairs on the surface.
                    // The polygon shown to the user consists of the 3D points the surface gives
                    // for these pairs, so WritePoints has to project on the way back.
                    double uv[2] = {0.0, 0.0};
                    uvCurve->GetControlPointRaw(0, j, uv);
                    s.EvaluatePointTo(uv, polygon[static_cast<size_t>(j)]);
                    if (j != 0 && j != n - 1) {
                        continue;
                    }
                    int& flags = j == 0 ? m_startBoundaryFlags : m_endBoundaryFlags;
                    // Bit 1 records that an end lies on a u boundary, bit 2 the same for v; an end
                    // in a corner of the domain has both, value 3. The parameter is kept as read,
                    // not rounded to the domain end, so that WritePoints can put the end back
                    // exactly where it was.
                    if (PolyOnBoundary(uv[0], uMin, uMax)) {
                        flags |= 1;
                        (j == 0 ? m_startBoundaryU : m_endBoundaryU) = uv[0];
                    }
                    if (PolyOnBoundary(uv[1], vMin, vMax)) {
                        flags |= 2;
                        (j == 0 ? m_startBoundaryV : m_endBoundaryV) = uv[1];
                    }
                    // A one-point polygon: its only point is also the last.
                    if (n == 1) {
                        m_endBoundaryFlags = m_startBoundaryFlags;
                        m_endBoundaryU = m_startBoundaryU;
                        m_endBoundaryV = m_startBoundaryV;
                    }
                }
                onSurface = true;
            }
        }
    }

    if (m_polyHandle) {
        // Symmetry is switched off in the handle alone. m_symmetryOn keeps the user's choice, so
        // loading a curve that is not on a surface brings it back.
        m_polyHandle->SetSymmetrySwitch(onSurface ? false : m_symmetryOn);
    }
    m_onSurface = onSurface;
    if (m_contextFrame) {
        m_contextFrame->EnableHarmonize(!onSurface && m_curveBound);
        m_contextFrame->EnableHarmonizeAngles(m_planar && m_curveBound);
    }

    const HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (onSurface && factory) {
        HevKrConfig config;
        // The surface is wrapped in a body because the snap filter and the distance operator take
        // topology objects. If no body results, SetCurves gets an empty list, which clears the
        // snap objects left from the previous curve.
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(&config, m_supportSurface, 1);
        m_supportBody = HevKrRefPtr<HevKrTopObject>(body.Get());
        std::vector<HevKrRefPtr<HevKrTopObject>> list;
        if (m_supportBody) {
            list.push_back(m_supportBody);
        }
        SetCurves(list);
    } else if (!onSurface) {
        // This undoes what SetCurves set up for a curve on a surface. Without it the point handle
        // would go on snapping to a surface that the present curve does not use.
        if (auto* geo = dynamic_cast<HevKrUI3DGeoFilter*>(GetFilter(2))) {
            geo->SetSnapObjects({});
        }
        SetFixedSnapObjects(false);
        m_supportBody.Reset();
        // Only a curve on a surface keeps its surface.
        m_supportSurface.Reset();
    }
    Redraw();
    return onSurface;
}

// ---------------------------------------------------------------- planarity

void HevKrUI3DPolyTool::DetectPlanarity(bool force, std::vector<Krx3DPoint>& polygon, int order) {
    // There are three paths. Mode 0 switches planarity off and drops the latch; a forced or not
    // yet latched call measures the polygon and leaves its points alone; a latched call measures
    // nothing and flattens the points onto the stored plane instead.
    if (m_planarMode == 0) {
        m_planarLatched = false;
        m_planar = false;
    } else if (force || !m_planarLatched) {
        double d = 0.0;
        KrxPlaneFromPoints fit(polygon);
        const bool fitted = fit.Execute();
        if (fitted) {
            m_curvePlane = fit.plane;
            KrxMatPlane symmetry;
            if (m_symmetryOn && m_polyHandle && m_polyHandle->IsSymmetryOn()) {
                m_polyHandle->GetSymmetryPlane(symmetry);
                // The curve plane is turned about its origin to stand
                // perpendicular to the symmetry plane.
                Krx3DVector n, x;
                m_curvePlane.GetNormal(n);
                m_curvePlane.GetXAxis(x);
                Krx3DPoint so, foot;
                symmetry.GetOrigin(so);
                symmetry.ProjectPoint(so + n, foot);
                // m is the part of the plane normal that lies in the symmetry plane. Both new axes
                // are perpendicular to m, so the new normal runs along it. With a symmetry normal
                // (1, 0, 0) and a curve normal (0.6, 0, 0.8), m is (0, 0, 0.8). The origin stays,
                // as only the axes are set.
                const Krx3DVector m = foot - so;
                const Krx3DVector y2 = m.Cross(x);
                const Krx3DVector x2 = y2.Cross(m);
                m_curvePlane.SetAxes(x2, y2);
            }
            // The deviation is measured after the turn towards the symmetry plane. A polygon that
            // is flat in a plane oblique to the symmetry plane is thus judged by its distance from
            // the turned plane and can fail the test.
            for (const Krx3DPoint& p : polygon) {
                d = std::max(d, m_curvePlane.DistanceTo(p));
            }
        }
        // Fewer than three points (no fit) or points that are not finite
        // span no plane.
        if (!fitted || !std::isfinite(d)) {
            // Twice the tolerance is a marker for not planar: it fails the comparison with the
            // tolerance below, whatever the measured distance was.
            d = 2.0 * m_planarTolerance;
        }
        if (d < m_planarTolerance && polygon.size() >= 2) {
            // Points on one line span no plane.
            const Krx3DPoint& a = polygon.front();
            const Krx3DVector chord = polygon.back() - a;
            const double length = chord.Length();
            // The loop looks at the inner points only and stops at the first one off the line.
            // With two points it does not run, so collinear stays true and a two-point polygon is
            // not planar.
            bool collinear = true;
            for (size_t i = 1; i + 1 < polygon.size() && collinear; ++i) {
                const Krx3DVector w = polygon[i] - a;
                // The cross product divided by the chord length is the distance from the line. For
                // a chord (10, 0, 0) and w = (5, 0.2, 0) it is 2 / 10 = 0.2. In a closed polygon
                // the chord has no length, and the distance from the first point takes its place.
                const double off = length > 0.0 ? w.Cross(chord).Length() / length : w.Length();
                collinear = off < m_planarTolerance;
            }
            if (collinear) {
                d = 2.0 * m_planarTolerance;
            }
        }
        // An order of 2 is a polyline and does not count as planar, even if its points lie in one
        // plane.
        m_planar = d < m_planarTolerance && m_planarMode != 0 && order > 2;
        if (force) {
            // Only a forced detection changes the latch here. An unforced one updates m_planar,
            // but the next load measures again instead of flattening the points.
            m_planarLatched = m_planar;
        }
    } else {
        // The plane found by the forced detection stays the reference. Projecting the points onto
        // it keeps small deviations from adding up over repeated loads and taking the polygon out
        // of its plane.
        for (Krx3DPoint& p : polygon) {
            Krx3DPoint q;
            m_curvePlane.ProjectPoint(p, q);
            p = q;
        }
        m_planar = true;
    }
    // The toggle is on while the polygon is not kept planar.
    if (m_contextFrame) {
        m_contextFrame->SetForce3D(m_planar);
    }
}

// ---------------------------------------------------------------- writing

bool HevKrUI3DPolyTool::WritePolygonPoints(const std::vector<Krx3DPoint>& points, bool endMoved, bool press,
                                           bool ctrl) {
    (void)ctrl;
    // WritePoints uses m_curveAccess without testing it, so the access object is made sure of
    // here. The result true says that the write was started; WritePoints can still return without
    // storing, for example when the number of points does not match the curve.
    if (!m_curveBound || EnsureCurveAccess() == nullptr) {
        return false;
    }
    WritePoints(points, endMoved, press, false);
    return true;
}

// The drag start changes nothing here: every write of an edit stores the
// polygon as the edit left it, without re-applying the point mode.
void HevKrUI3DPolyTool::WritePoints(const std::vector<Krx3DPoint>& polygon, bool endPointDragged, bool /*dragStart*/,
                                    bool noFitting) {
    HevKrRefPtr<KrxCurve> curve;
    if (!ReadCurve(curve)) {
        return;
    }
    HevKrParCurveAccess& access = *m_curveAccess;
    const int current = m_polyHandle && m_polyHandle->GetPickIndex() >= 0 ? m_polyHandle->GetPickIndex() : -1;
    if (curve->GetKind() == 1) {
        auto& form = static_cast<KrxNurbsMonoForm&>(*curve);
        const int n = form.GetTotalNumberOfControlPoints();
        // A polygon that does not fit the curve would leave it half changed.
        if (static_cast<int>(polygon.size()) != n) {
            return;
        }
        // The check runs over the whole polygon before the first control point is set, so one bad
        // coordinate rejects the complete write and not just its own point.
        for (const Krx3DPoint& p : polygon) {
            if (!std::isfinite(p.GetX()) || !std::isfinite(p.GetY()) || !std::isfinite(p.GetZ())) {
                return;
            }
        }
        const int type = access.GetModellingType();
        auto setPoints = [&](const std::vector<Krx3DPoint>& points) {
            for (int i = 0; i < n; ++i) {
                form.SetControlPoint(0, i, points[static_cast<size_t>(i)]);
            }
        };
        // For this type the polygon holds points the curve passes through, not its control points.
        // The control points are solved from them, so the polygon is not copied into the form as
        // in the other branches.
        if (type == 1) {
            std::vector<double> coordinates;
            coordinates.reserve(3 * polygon.size());
            for (const Krx3DPoint& p : polygon) {
                coordinates.insert(coordinates.end(), {p.GetX(), p.GetY(), p.GetZ()});
            }
            // The parametrisation is set from the new points and read back before the fit, so that
            // points and parameters belong together. With noFitting the new parametrisation is
            // stored and the control points stay as they were.
            access.SetParametrization(form.GetStartParameter(), form.GetEndParameter(), polygon);
            if (!noFitting) {
                std::vector<double> parameters;
                access.GetParametrization(parameters);
                KrxMonoFormFitting fitting(form.GetKnotVectorConst(), 3, 1, n, parameters, coordinates, 1);
                HevKrRefPtr<KrxNurbsMonoForm> result;
                // A failed solve leaves result empty. The stored curve then keeps its shape, while
                // the new parametrisation remains set.
                if (fitting.Solve()) {
                    fitting.GetResult(result);
                }
                if (result) {
                    access.SetNurbsCurve(*result, true, false);
                }
            }
        } else if (type == 3 && m_planar) {
            setPoints(polygon);
            // The redistribution works on a copy. If it fails, the form still holds the polygon as
            // it was passed in, and that is what gets stored.
            std::vector<Krx3DPoint> copy = polygon;
            if (KrxPlanarRowRedistribution(copy, current, current >= 0, m_polyMode, true)) {
                setPoints(copy);
            }
            access.SetNurbsCurve(form, true, false);
        } else if (type == 2 && m_planar && n > 3) {
            setPoints(polygon);
            // The outcome is not tested here: the curve is stored in either case, so a drag is not
            // lost when the curvature can not be made monotone. The menu command
            // MakeMonotoneCurvature, in contrast, stores only on success.
            MakeCurvatureMonotone(form);
            access.SetNurbsCurve(form, true, false);
        } else {
            setPoints(polygon);
            access.SetNurbsCurve(form, true, false);
        }
        if (!polygon.empty()) {
            m_firstPoint = polygon.front();
            m_lastPoint = polygon.back();
        }
    } else if (curve->GetKind() == 2) {
        auto& onSurf = static_cast<KrxNurbsPCurve&>(*curve);
        KrxNurbsMonoForm* uvCurve = onSurf.GetParameterCurvePtr();
        if (uvCurve == nullptr || !m_supportSurface) {
            return;
        }
        const int n = uvCurve->GetTotalNumberOfControlPoints();
        if (static_cast<int>(polygon.size()) != n) {
            return;
        }
        // A dragged point may lie beyond the edge of the surface. Extrapolation together with the
        // widened search range lets its foot fall outside the original domain: for a domain of 0
        // to 1 the search covers -0.5 to 1.5.
        m_supportSurface->SetExtrapolation(true);
        KrxNormalProjOnSurf projector(m_supportSurface.Get());
        double u0, u1, v0, v1;
        GetWidenedBounds(u0, u1, v0, v1);
        projector.SetSearchBounds(u0, u1, v0, v1);
        if (n > 0) {
            m_firstPoint = polygon.front();
            m_lastPoint = polygon.back();
        }
        for (int j = 0; j < n; ++j) {
            double uv[2] = {0.0, 0.0};
            uvCurve->GetControlPointRaw(0, j, uv);
            // The search starts at the parameters the control point has now. On a surface with
            // several possible feet this favours the one near the old position.
            projector.SetPointAndStart(polygon[static_cast<size_t>(j)], uv);
            double foot[2] = {uv[0], uv[1]};
            if (!projector.Project(foot)) {
                char line[64];
                std::snprintf(line, sizeof line, "         failed to project cpt %d", j);
                TraceProjectionFailure(line);
                // A point without a foot keeps its old parameters, and the loop goes on. The curve
                // is still stored, with the remaining points moved.
                continue;
            }
            // Projection can shift an end slightly off the boundary it lay on, so the recorded
            // parameter is put back. With flag 1 and a recorded u of 0, a foot of (0.02, 0.4) is
            // stored as (0, 0.4). When an end itself was dragged, it has to be free to leave the
            // boundary, and neither end is pinned.
            if (!endPointDragged) {
                const int flags = j == 0 ? m_startBoundaryFlags : (j == n - 1 ? m_endBoundaryFlags : 0);
                if (flags & 1) {
                    foot[0] = j == 0 ? m_startBoundaryU : m_endBoundaryU;
                }
                if (flags & 2) {
                    foot[1] = j == 0 ? m_startBoundaryV : m_endBoundaryV;
                }
            }
            uvCurve->SetControlPointRaw(0, j, foot);
        }
        access.SetCurveOnSurface(onSurf, true);
    }
    // The position is handed over after the curve has been stored, in both branches. It is -1 when
    // no point is picked.
    access.SetCurrentPosition(current);
}

// Brings a point onto the support surface in two steps: the distance operator finds the closest
// point of the body, then a projection starting near the control point turns it into surface
// parameters, from which the final point is evaluated. The result tells whether the point was
// moved.
bool HevKrUI3DPolyTool::ProjectPointOnSupport(int index, Krx3DPoint& point, bool keepBoundaries) {
    bool moved = false;
    if (m_onSurface && m_supportBody && m_supportSurface) {
        HevKrRefPtr<HevKrTopBody> body;
        body = m_supportBody;
        const HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
        HevKrTopDistMinOperator distance(point, body, journal.Get());
        if (distance.Execute()) {
            Krx3DPoint q = point;
            distance.GetClosestPoint(q);
            // A point already on the surface, to within 1e-8, is left as it is. Otherwise rounding
            // would report a move for a point that did not change.
            if (q.DistanceTo(point) > 1e-8) {
                point = q;
                moved = true;
                m_supportSurface->SetExtrapolation(true);
                KrxNormalProjOnSurf projector(m_supportSurface.Get());
                if (keepBoundaries) {
                    double u0, u1, v0, v1;
                    GetWidenedBounds(u0, u1, v0, v1);
                    projector.SetSearchBounds(u0, u1, v0, v1);
                }
                // The parameters of the closest point serve as the start when the curve has no
                // control point of this index. If it has one, its own parameters replace them, as
                // in WritePoints.
                double uv[2] = {distance.GetU(), distance.GetV()};
                HevKrRefPtr<KrxCurve> curve;
                if (ReadCurve(curve) && curve->GetKind() == 2) {
                    const KrxNurbsMonoForm* uvCurve = static_cast<KrxNurbsPCurve&>(*curve).GetParameterCurvePtr();
                    if (uvCurve != nullptr && index >= 0 && index < uvCurve->GetTotalNumberOfControlPoints()) {
                        uvCurve->GetControlPointRaw(0, index, uv);
                    }
                }
                if (projector.ProjectPointFrom(q, uv)) {
                    double s[3] = {0.0, 0.0, 0.0};
                    m_supportSurface->EvaluateRaw(uv, true, true, s);
                    point = Krx3DPoint(s[0], s[1], s[2]);
                } else {
                    // The point keeps the closest position found by the distance operator, and
                    // moved stays true.
                    TraceProjectionFailure("         finally projection failed");
                }
            }
        }
    }
    // Dropping the flags lets an end leave its boundary for good: the following calls of
    // WritePoints no longer pin it, until LoadPoints detects the boundaries again. This happens
    // even if the point did not have to move.
    if (m_onSurface && !keepBoundaries) {
        if (index == 0) {
            m_startBoundaryFlags = 0;
        }
        if (index == m_pointCount - 1) {
            m_endBoundaryFlags = 0;
        }
    }
    // The handle receives the point whether or not it was moved, and also when the curve is not on
    // a surface. The handle's other points are passed back unchanged.
    if (m_polyHandle) {
        std::vector<Krx3DPoint> points;
        m_polyHandle->GetPolygonPoints(points);
        if (index >= 0 && index < static_cast<int>(points.size())) {
            points[static_cast<size_t>(index)] = point;
            m_polyHandle->SetPolygonPoints(points, m_planar);
        }
    }
    return moved;
}

// Without a bound curve there is no order to go by, so the number of points stands in for it: two
// points are not planar, three can be. For a bound curve the planarity found by LoadPoints is
// kept.
void HevKrUI3DPolyTool::SetPoints(const std::vector<Krx3DPoint>& polygon) {
    if (!m_polyHandle) {
        return;
    }
    std::vector<Krx3DPoint> points = polygon;
    if (!m_curveBound) {
        DetectPlanarity(true, points, static_cast<int>(points.size()));
    }
    m_polyHandle->SetPolygonPoints(points, m_planar);
}

// ---------------------------------------------------------------- planes and normals

void HevKrUI3DPolyTool::ComputeCurvePlane(const Krx3DPoint& point, KrxMatPlane& plane, int index) {
    HevKrRefPtr<KrxCurve> curve;
    if (ReadCurve(curve)) {
        // The Greville abscissa is the parameter at which a control point has its main influence,
        // the average of the knots around it. It ties the plane to a place on the curve, although
        // the control point itself usually lies beside it.
        KrxKnotVector* knots = curve->GetKnotVector();
        const double t = knots != nullptr ? KrxKnotVector(*knots).GetGrevilleAbscissa(index)
                                          : curve->GetStartParameter();
        double p[3] = {0, 0, 0};
        double d[3] = {0, 0, 0};
        Krx3DVector n(1, 0, 0);
        if (curve->GetKind() == 1) {
            curve->Evaluate(t, p, d);
            m_curvePlane.GetNormal(n);
        } else if (curve->GetKind() == 2) {
            double normal[3] = {1, 0, 0};
            static_cast<KrxNurbsPCurve&>(*curve).EvaluateWithSurfaceFrameRight(t, p, normal, d);
            n = Krx3DVector(normal[0], normal[1], normal[2]);
        } else {
            curve->Evaluate(t, p, d);
        }
        const Krx3DVector tangent(d[0], d[1], d[2]);
        // Both axes are perpendicular to the tangent, so the plane stands across the curve. With n
        // = (0, 0, 1) and a tangent along (1, 0, 0), x points along (0, 1, 0) and y along (0, 0,
        // -1).
        const Krx3DVector x = n.Cross(tangent);
        const Krx3DVector y = x.Cross(tangent);
        plane.SetOrigin(Krx3DPoint(p[0], p[1], p[2]));
        plane.SetAxes(x, y);
        return;
    }
    // Without a readable curve the plane goes through the given point and is built from the
    // direction and normal held for it. If these two are parallel, their cross product is zero and
    // the fallback axis is used.
    Krx3DVector a(1, 0, 0);
    Krx3DVector b(0, 0, 1);
    GetPointDirection(index, a);
    GetKeptPointNormal(index, b);
    plane.SetOrigin(point);
    plane.SetAxes(a, PolyUnitOr(b.Cross(a), Krx3DVector(1, 0, 0)));
}

void HevKrUI3DPolyTool::GetNormals(int count, const std::vector<Krx3DPoint>& polygon,
                                   std::vector<Krx3DVector>& directions, std::vector<Krx3DVector>& normals) {
    HevKrRefPtr<KrxCurve> curve;
    if (ReadCurve(curve)) {
        // The smaller of the two counts is used, so the loop stays inside the polygon. A negative
        // count gives empty arrays.
        const int n = std::min(count, static_cast<int>(polygon.size()));
        directions.resize(static_cast<size_t>(std::max(n, 0)));
        normals.resize(static_cast<size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            KrxMatPlane plane;
            ComputeCurvePlane(polygon[static_cast<size_t>(i)], plane, i);
            plane.GetXAxis(directions[static_cast<size_t>(i)]);
            plane.GetNormal(normals[static_cast<size_t>(i)]);
        }
        return;
    }
    // The polygon array answers for the curves of a joined polygon.
    HevKrExchangeRequest<HevKrMeshRequestNormalsEvent>(
        *this, HevKrExchangeSlot<Krx3DVector>{directions, m_normalsRequestDirections},
        HevKrExchangeSlot<Krx3DVector>{normals, m_normalsRequestNormals});
}

void HevKrUI3DPolyTool::GetSurfaceNormal(int index, Krx3DVector& normal) {
    HevKrRefPtr<KrxCurve> curve;
    if (m_onSurface && m_supportSurface && ReadCurve(curve) && curve->GetKind() == 2) {
        const KrxNurbsMonoForm* uvCurve = static_cast<KrxNurbsPCurve&>(*curve).GetParameterCurvePtr();
        if (uvCurve != nullptr && index >= 0 && index < uvCurve->GetTotalNumberOfControlPoints()) {
            double uv[2] = {0.0, 0.0};
            uvCurve->GetControlPointRaw(0, index, uv);
            Krx3DPoint p;
            m_supportSurface->EvaluatePointNormalTo(uv, p, normal);
            return;
        }
    }
    // Anything that is not a valid control point of a curve on a surface gets the normal of the
    // curve plane, so callers receive a normal in every case.
    m_curvePlane.GetNormal(normal);
}

// ---------------------------------------------------------------- snap objects

void HevKrUI3DPolyTool::SetCurves(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects) {
    std::vector<HevKrRefPtr<HevKrTopObject>> work = objects;
    // Several objects are joined into one before they become snap objects, and only bodies take
    // part in this. If the assembly fails, the list stays as it was passed in, including the
    // objects that are not bodies.
    if (work.size() > 1) {
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        for (const auto& o : work) {
            if (o && o->IsA(HevKrTopBody::StaticTypeDescriptor())) {
                bodies.push_back(o);
            }
        }
        const HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
        HevKrTopAssembleOperator assemble(bodies, journal.Get());
        assemble.SetTolerances(0.1, 0.01);
        HevKrRefPtr<HevKrTopObject> result;
        if (assemble.Execute()) {
            assemble.GetResult(result);
        }
        if (result) {
            work.assign(1, result);
        }
    }
    if (auto* geo = dynamic_cast<HevKrUI3DGeoFilter*>(GetFilter(2))) {
        std::vector<HevKrRefPtr<HevKrBaseUnknown>> snap;
        for (const auto& o : work) {
            snap.push_back(HevKrRefPtr<HevKrBaseUnknown>(o.Get()));
        }
        geo->SetSnapObjects(snap);
    }
    // The handles take no pick body yet: the handle base has no place for one.
    SetFixedSnapObjects(true);
}

bool HevKrUI3DPolyTool::ContainsSameEntity(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                                           HevKrBaseUnknown* object) {
    auto* top = dynamic_cast<HevKrTopObject*>(object);
    if (top == nullptr) {
        return false;
    }
    for (const auto& o : objects) {
        if (o && o->IsLocked() == top->IsLocked()) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- curve edits

bool HevKrUI3DPolyTool::ReadMonoForm(HevKrRefPtr<KrxNurbsMonoForm>& out) {
    // The output is cleared first, so a failed read does not leave an earlier curve in it. Curves
    // on surfaces are refused, which makes the context menu edits built on this method do nothing
    // for them.
    out.Reset();
    HevKrRefPtr<KrxCurve> curve;
    if (!ReadCurve(curve) || curve->GetKind() != 1) {
        return false;
    }
    out = HevKrRefPtr<KrxNurbsMonoForm>(static_cast<KrxNurbsMonoForm*>(curve.Get()));
    return true;
}

void HevKrUI3DPolyTool::FinishCurveEdit(KrxNurbsMonoForm& curve) {
    // If the curve can not be stored, the handle is not refreshed and goes on showing the polygon
    // that matches the stored curve. After a successful store the handle rereads the tool before
    // the edit state is announced and a deferred commit is flushed.
    if (!m_curveAccess || !m_curveAccess->SetNurbsCurve(curve, false, false)) {
        return;
    }
    if (m_polyHandle) {
        m_polyHandle->RefreshFromTool(false);
        m_polyHandle->NotifyEditState(HevKrUI3DEditState());
    }
    if (HevKrUIBase::IsDeferredCommitMode()) {
        HevKrUIBase::FlushDeferredCommit();
    }
}

namespace {

// The point handle's polygon when it matches the curve, else the curve's
// own control points.
std::vector<Krx3DPoint> PolyEditPolygon(const HevKrUI3DPolyPosHandle* handle, const KrxNurbsMonoForm& curve) {
    const int n = curve.GetTotalNumberOfControlPoints();
    std::vector<Krx3DPoint> points;
    if (handle != nullptr) {
        handle->GetPolygonPoints(points);
    }
    // Without a handle the list is still empty here, so it is filled from the curve by the same
    // comparison.
    if (static_cast<int>(points.size()) != n) {
        points.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            curve.GetControlPoint(0, i, points[static_cast<size_t>(i)]);
        }
    }
    return points;
}

}  // namespace

void HevKrUI3DPolyTool::InsertPoint() {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!ReadMonoForm(curve) || curve->GetTotalNumberOfControlPoints() >= kMaxPoints) {
        return;
    }
    // Raising the order adds a point without changing the shape: a curve of one span with order 4
    // and 4 points gets order 5 and 5 points. The picked point plays no part in it.
    if (curve->ElevateOrder(1)) {
        FinishCurveEdit(*curve);
    }
}

void HevKrUI3DPolyTool::RemovePoint() { RemovePointAt(m_polyHandle ? m_polyHandle->GetPickIndex() : -1); }

void HevKrUI3DPolyTool::RemovePointAt(int current) {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!ReadMonoForm(curve)) {
        return;
    }
    const int n = curve->GetTotalNumberOfControlPoints();
    if (n <= 2) {
        return;
    }
    if (current < 0 || current >= n) {
        return;
    }
    // The points are collected before the order is lowered, because afterwards the curve has other
    // control points and another count. With 5 points and current = 2, the points 0, 1, 3 and 4
    // end up in the positions 0 to 3.
    std::vector<Krx3DPoint> points = PolyEditPolygon(m_polyHandle.Get(), *curve);
    points.erase(points.begin() + current);
    if (!curve->ElevateOrder(-1) || curve->GetTotalNumberOfControlPoints() != n - 1) {
        // Lowering the order of a curve of several spans removes more than
        // one point: the remaining points would not fit.
        return;
    }
    for (int i = 0; i < n - 1; ++i) {
        curve->SetControlPoint(0, i, points[static_cast<size_t>(i)]);
    }
    FinishCurveEdit(*curve);
}

void HevKrUI3DPolyTool::InsertKnot() { InsertKnotAt(m_polyHandle ? m_polyHandle->GetPickIndex() : -1); }

void HevKrUI3DPolyTool::InsertKnotAt(int current) {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!ReadMonoForm(curve)) {
        return;
    }
    if (current < 0 || current >= curve->GetTotalNumberOfControlPoints()) {
        return;
    }
    // The parameter is taken before the order is raised, since raising it changes the number of
    // control points, and the same index would then belong to another place on the curve.
    const double t = curve->GetGrevilleAbscissa(current);
    if (curve->GetOrder() < 4 && !curve->ElevateOrder(4 - curve->GetOrder())) {
        return;
    }
    // The second argument is the order minus 3: 1 for order 4, 3 for order 6. Raising the order to
    // at least 4 beforehand keeps it from falling below 1.
    curve->InsertKnot(t, curve->GetOrder() - 3);
    FinishCurveEdit(*curve);
}

void HevKrUI3DPolyTool::Harmonize() {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (ReadMonoForm(curve) && curve->ReparametriseByChordLength()) {
        FinishCurveEdit(*curve);
    }
}

void HevKrUI3DPolyTool::HarmonizeAngles() {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!ReadMonoForm(curve)) {
        return;
    }
    std::vector<Krx3DPoint> points = PolyEditPolygon(m_polyHandle.Get(), *curve);
    const int current = m_polyHandle ? m_polyHandle->GetPickIndex() : -1;
    // A failed redistribution leaves before the first control point is set. The picked point is
    // passed along, with a flag that is false when the index is -1.
    if (!KrxPlanarRowRedistribution(points, current, current >= 0, m_polyMode, false)) {
        return;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        curve->SetControlPoint(0, static_cast<int>(i), points[i]);
    }
    FinishCurveEdit(*curve);
}

void HevKrUI3DPolyTool::MakeMonotoneCurvature() {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    // Fewer than four points are refused, the same limit WritePoints applies before it calls
    // MakeCurvatureMonotone.
    if (ReadMonoForm(curve) && curve->GetTotalNumberOfControlPoints() >= 4 && MakeCurvatureMonotone(*curve)) {
        FinishCurveEdit(*curve);
    }
}

void HevKrUI3DPolyTool::Invert() {
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (ReadMonoForm(curve)) {
        curve->Reverse();
        FinishCurveEdit(*curve);
    }
}
