// Turning a dragged net back into the surface, and the plane the tool gives
// at a control point.
#include <cmath>

#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/queries/KrxPlanarRowRedistribution.h"

namespace {

// One parameter per control point: the Greville abscissae.
void GrevilleParameters(const KrxKnotVector& knots, std::vector<double>& out) {
    // The knot vector sets the size, so whatever `out` held before is gone and entry i belongs to
    // control point i of that direction.
    const int n = knots.GetNumberOfControlPoints();
    out.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = knots.GetGrevilleAbscissa(i);
    }
}

// The surface fitted along the first knot vector through `forms` rows of
// `samples` points each.
HevKrRefPtr<KrxNurbsDiPar> FitAlongFirst(const KrxKnotVector& first, const KrxKnotVector& second, int forms,
                                         int samples, const std::vector<double>& parameters,
                                         const std::vector<double>& coordinates) {
    // The result stays null when the fitting cannot be created or does not solve; callers must
    // test for that instead of expecting a surface.
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateDiParFitting(fitting, first, second, 3, forms, samples, parameters, coordinates, nullptr);
    HevKrRefPtr<KrxNurbsDiPar> result;
    if (fitting && fitting->Solve()) {
        fitting->GetResultSurface(result);
    }
    return result;
}

}  // namespace

// Takes the net row by row, point (i, j) at index i * nV + j. Modelling types 1 to 3 treat the
// points as places the surface is fitted to at the Greville parameters, in both directions (1),
// along U only (2) or along V only (3). Type 4 takes them as the control points themselves. The
// result is true only when WriteSurface stored a surface.
bool HevKrUI3DMeshTool::ApplyNetPoints(const std::vector<Krx3DPoint>& points, bool firstStep) {
    // This reference keeps the tool alive to the end of the call, even if something called below
    // drops another one.
    const HevKrRefPtr<HevKrUI3DTool> keep(this);
    bool written = false;
    if (!m_surfaceAccess) {
        // A call before any surface list was found: look once more.
        ReadSurface();
    }
    if (m_surfaceAccess) {
        const int type = m_surfaceAccess->GetModellingType();
        if (type >= 1 && type <= 4) {
            // Read again, so that the knots and net size used below are those of the stored
            // surface and not of an earlier read.
            ReadSurface();
        }
        // `read` is the same object as m_surface, not a copy: the type 4 branch relies on this,
        // because AdjustPlanarRows works on m_surface.
        const HevKrRefPtr<KrxNurbsDiPar> read = m_surface;
        const int nU = read ? read->GetNumberOfControlPointsU() : 0;
        const int nV = read ? read->GetNumberOfControlPointsV() : 0;
        // The list must match the stored net exactly, as it is indexed without further checks: a
        // net of 4 by 3 needs 12 points. One coordinate that is not finite rejects the whole list
        // before it can reach the fitting.
        bool usable = read && nU > 0 && nV > 0 && static_cast<int>(points.size()) == nU * nV;
        for (size_t k = 0; usable && k < points.size(); ++k) {
            usable = std::isfinite(points[k].GetX()) && std::isfinite(points[k].GetY()) &&
                     std::isfinite(points[k].GetZ());
        }
        if (usable && type >= 1 && type <= 3) {
            const KrxKnotVector& ku = read->GetKnotVectorU();
            const KrxKnotVector& kv = read->GetKnotVectorV();
            std::vector<double> us;
            std::vector<double> vs;
            GrevilleParameters(ku, us);
            GrevilleParameters(kv, vs);
            // Packed coordinates, three doubles per point in the order of `points`, so point k
            // starts at 3 * k.
            std::vector<double> xyz(static_cast<size_t>(3) * nU * nV);
            for (size_t k = 0; k < points.size(); ++k) {
                xyz[3 * k] = points[k].GetX();
                xyz[3 * k + 1] = points[k].GetY();
                xyz[3 * k + 2] = points[k].GetZ();
            }
            HevKrRefPtr<KrxNurbsDiPar> fitted;
            // Along U only: there are nV lanes with nU samples each, and the V knots are passed on
            // without any fitting across the lanes.
            if (type == 2) {
                fitted = FitAlongFirst(ku, kv, nV, nU, us, xyz);
            } else if (type == 3) {
                // FitAlongFirst works along its first knot vector, so V has to come first here.
                // The points are reordered to suit: with nU = 4 and nV = 3, point (2, 1) moves
                // from index 2 * 3 + 1 = 7 to index 1 * 4 + 2 = 6.
                std::vector<double> transposed(xyz.size());
                for (int i = 0; i < nU; ++i) {
                    for (int j = 0; j < nV; ++j) {
                        for (int c = 0; c < 3; ++c) {
                            transposed[3 * (static_cast<size_t>(j) * nU + i) + c] =
                                xyz[3 * (static_cast<size_t>(i) * nV + j) + c];
                        }
                    }
                }
                fitted = FitAlongFirst(kv, ku, nU, nV, vs, transposed);
                // The fit ran with V as its first direction; swapping brings U back to the front,
                // as the stored surface has it.
                if (fitted) {
                    fitted->SwapUV();
                }
            } else {
                // Each row through its points along V first; the rows'
                // control points are then fitted along U.
                int forms = 0;
                for (int i = 0; i < nU; ++i) {
                    // `row` points into xyz itself, so the control points of the row's curve
                    // replace its samples in place. After the loop the second fit reads control
                    // points along V and still samples along U.
                    double* row = &xyz[3 * static_cast<size_t>(i) * nV];
                    KrxMonoFormFitting curveFit(kv, 3, 1, nV, vs.data(), row, 0, nullptr, nullptr, 0);
                    HevKrRefPtr<KrxNurbsMonoForm> curve;
                    if (curveFit.Solve()) {
                        curveFit.GetResult(curve);
                    }
                    if (!curve) {
                        continue;
                    }
                    forms = curve->GetNumberOfControlPoints();
                    // The bound on nV keeps the copy inside this row's 3 * nV doubles, so the next
                    // row's samples are untouched when its turn comes.
                    for (int j = 0; j < forms && j < nV; ++j) {
                        curve->GetControlPointRaw(0, j, row + 3 * j);
                    }
                }
                // With no curve from any row, `forms` is still 0, `fitted` stays null and nothing
                // is written.
                if (forms > 0) {
                    fitted = FitAlongFirst(ku, kv, forms, nU, us, xyz);
                }
            }
            // Nothing new is written when the fitting gave no surface or the
            // surface it gave cannot be stored.
            written = fitted && WriteSurface(*fitted, firstStep);
        } else if (usable && type == 4) {
            // A copy by value, needed because the loop below overwrites the net of the surface
            // that m_surface also refers to.
            const KrxNurbsDiPar before(*read);
            for (int i = 0; i < nU; ++i) {
                for (int j = 0; j < nV; ++j) {
                    read->SetControlPoint(i, j, points[static_cast<size_t>(i) * nV + j]);
                }
            }
            const HevKrUI3DMeshPosHandle* h = m_meshHandle.Get();
            const bool adjusted = h != nullptr && AdjustPlanarRows(h->GetPickRow(), h->GetPickColumn(),
                                                                   h->IsOnPoint(), h->IsAlongRow(), true);
            written = adjusted && WriteSurface(*read, true);
            // Reached both when no planar row or column was adjusted and when the adjusted surface
            // could not be stored.
            if (!written) {
                // The read surface keeps what the parameters hold.
                *read = before;
            }
        }
        // Done whether or not a surface was written. A pick that is not on a point, or has a
        // negative index, passes -1, -1 in place of a position.
        const HevKrUI3DMeshPosHandle* h = m_meshHandle.Get();
        if (h != nullptr && h->IsOnPoint() && h->GetPickRow() >= 0 && h->GetPickColumn() >= 0) {
            m_surfaceAccess->SetCurrentPosition(h->GetPickRow(), h->GetPickColumn());
        } else {
            m_surfaceAccess->SetCurrentPosition(-1, -1);
        }
    }
    return written;
}

bool HevKrUI3DMeshTool::WriteSurface(KrxNurbsDiPar& surface, bool pointMode) {
    if (!m_surfaceAccess) {
        return false;
    }
    const bool asPoints = pointMode && m_surfaceAccess->GetModellingType() == 1;
    // The point mode replaces the surface's net by its points: keep the
    // surface as it was to read the list back as that surface.
    const HevKrRefPtr<KrxNurbsDiPar> through = asPoints ? HevKrMakeRef<KrxNurbsDiPar>(surface) : nullptr;
    // Cleared before the attempt, so a refused write leaves no record of an older net for
    // HoldsPointModeNet to match.
    m_pointModeSurface.Reset();
    m_pointModeNet.clear();
    if (!m_surfaceAccess->SetSurface(surface, pointMode)) {
        return false;
    }
    if (asPoints) {
        m_pointModeSurface = through;
        // `surface` now carries the points in place of its control points, and these are recorded
        // in the same i * nV + j order as the lists given to the tool.
        const int nU = surface.GetNumberOfControlPointsU();
        const int nV = surface.GetNumberOfControlPointsV();
        m_pointModeNet.resize(static_cast<size_t>(nU) * nV);
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                surface.GetControlPoint(i, j, m_pointModeNet[static_cast<size_t>(i) * nV + j]);
            }
        }
    }
    return true;
}

// Compares exactly, without a tolerance: the question is whether the list is the recorded one, and
// a single changed coordinate makes it a different list.
bool HevKrUI3DMeshTool::HoldsPointModeNet(const std::vector<Krx3DPoint>& points) const {
    if (!m_pointModeSurface || points.size() != m_pointModeNet.size()) {
        return false;
    }
    for (size_t k = 0; k < points.size(); ++k) {
        const Krx3DPoint& a = points[k];
        const Krx3DPoint& b = m_pointModeNet[k];
        if (a.GetX() != b.GetX() || a.GetY() != b.GetY() || a.GetZ() != b.GetZ()) {
            return false;
        }
    }
    return true;
}

// The counterpart of ApplyNetPoints for types 1 to 3: control points come in and are replaced by
// the surface's points at the Greville parameters. On every early return the list is left as it
// was given.
void HevKrUI3DMeshTool::ShowStoredNet(std::vector<Krx3DPoint>& points) {
    if (!m_surfaceAccess) {
        ReadSurface();
    }
    if (!m_surfaceAccess) {
        return;
    }
    const int type = m_surfaceAccess->GetModellingType();
    // A list that matches the recorded net already consists of surface points; evaluating it again
    // as control points would move them. Type 4 shows its control points as they are.
    if (type < 1 || type > 3 || HoldsPointModeNet(points)) {
        return;
    }
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> read = m_surface;
    if (!read) {
        return;
    }
    const int nU = read->GetNumberOfControlPointsU();
    const int nV = read->GetNumberOfControlPointsV();
    if (nU <= 0 || nV <= 0 || static_cast<int>(points.size()) != nU * nV) {
        return;
    }
    // The surface of the given control points, on the stored knots.
    KrxNurbsDiPar s(*read);
    // The points go into the copy, since setting them on `read` would change m_surface during a
    // mere display.
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            s.SetControlPoint(i, j, points[static_cast<size_t>(i) * nV + j]);
        }
    }
    std::vector<double> us;
    std::vector<double> vs;
    GrevilleParameters(s.GetKnotVectorU(), us);
    GrevilleParameters(s.GetKnotVectorV(), vs);
    // Results are collected apart from the input, because the sums below still need the original
    // points of neighbouring indices.
    std::vector<Krx3DPoint> shown(points.size());
    if (type == 1) {
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                const double uv[2] = {us[static_cast<size_t>(i)], vs[static_cast<size_t>(j)]};
                s.EvaluatePointTo(uv, shown[static_cast<size_t>(i) * nV + j]);
            }
        }
    } else {
        // One direction only: each control column (type 2) or row (type 3)
        // evaluated as a curve at its Greville parameters.
        const bool alongU = type == 2;
        const KrxKnotVector& knots = alongU ? s.GetKnotVectorU() : s.GetKnotVectorV();
        const std::vector<double>& ts = alongU ? us : vs;
        const int order = knots.GetOrder();
        std::vector<double> basis(static_cast<size_t>(order));
        const int n = alongU ? nU : nV;
        const int m = alongU ? nV : nU;
        for (int a = 0; a < n; ++a) {
            // The basis values depend only on the parameter, so they are computed once per `a` and
            // reused for all m lanes. `first` is the control point the first value belongs to:
            // with order 4 and first = 2, points 2 to 5 contribute.
            const int first = knots.EvaluateSpanBasis(ts[static_cast<size_t>(a)], false, basis.data(), nullptr, nullptr);
            for (int b = 0; b < m; ++b) {
                double sum[3] = {0.0, 0.0, 0.0};
                for (int k = 0; k < order; ++k) {
                    const int c = first + k;
                    if (c < 0 || c >= n) {
                        continue;
                    }
                    // `c` runs along the evaluated direction and `b` numbers the lane. With nV =
                    // 3, type 2 with c = 2, b = 1 and type 3 with b = 2, c = 1 both reach index 7.
                    const Krx3DPoint& p =
                        points[alongU ? static_cast<size_t>(c) * nV + b : static_cast<size_t>(b) * nV + c];
                    sum[0] += basis[static_cast<size_t>(k)] * p.GetX();
                    sum[1] += basis[static_cast<size_t>(k)] * p.GetY();
                    sum[2] += basis[static_cast<size_t>(k)] * p.GetZ();
                }
                shown[alongU ? static_cast<size_t>(a) * nV + b : static_cast<size_t>(b) * nV + a] =
                    Krx3DPoint(sum[0], sum[1], sum[2]);
            }
        }
    }
    points.swap(shown);
}

// Changes m_surface in place and stores nothing; the caller has to write the surface when the
// result is true, or restore it.
bool HevKrUI3DMeshTool::AdjustPlanarRows(int row, int column, bool pointPicked, bool alongRow, bool final) {
    if (!m_meshHandle || !m_surface) {
        return false;
    }
    std::vector<char> rowsPlanar;
    std::vector<char> columnsPlanar;
    m_meshHandle->GetPlaneFixedRowsAndColumns(rowsPlanar, columnsPlanar);
    // An index outside the flags counts as not planar, so a pick of -1 ends in no adjustment, and
    // later only the upper bounds need checking.
    auto flag = [](const std::vector<char>& flags, int k) {
        return k >= 0 && k < static_cast<int>(flags.size()) && flags[static_cast<size_t>(k)] != 0;
    };
    const bool rowFlag = flag(rowsPlanar, row);
    const bool columnFlag = flag(columnsPlanar, column);
    // A picked point on a crossing of two planar lanes cannot keep both
    // planes by spreading the angles of one: neither is adjusted.
    const bool adjustRow = rowFlag && (pointPicked ? !columnFlag : alongRow);
    // At most one of the two can be true. A picked point needs exactly one planar lane through it;
    // otherwise `alongRow` decides which lane is meant, and that lane must be planar.
    const bool adjustColumn = columnFlag && (pointPicked ? !rowFlag : !alongRow);
    if (!adjustRow && !adjustColumn) {
        return false;
    }
    int lawAlong = 0;
    int lawAcross = 0;
    m_meshHandle->GetMeshModes(lawAlong, lawAcross);
    KrxNurbsDiPar& s = *m_surface;
    const int nU = s.GetNumberOfControlPointsU();
    const int nV = s.GetNumberOfControlPointsV();
    bool changed = false;
    if (adjustRow && row < nU) {
        std::vector<Krx3DPoint> points(static_cast<size_t>(nV));
        for (int j = 0; j < nV; ++j) {
            s.GetControlPoint(row, j, points[static_cast<size_t>(j)]);
        }
        // The position of the pick within the lane is the column for a row and the row for a
        // column. The points are copied back only on success, so a refused redistribution leaves
        // the net alone.
        if (KrxPlanarRowRedistribution(points, column, pointPicked, lawAlong, final)) {
            for (int j = 0; j < nV; ++j) {
                s.SetControlPoint(row, j, points[static_cast<size_t>(j)]);
            }
            changed = true;
        }
    }
    if (adjustColumn && column < nV) {
        std::vector<Krx3DPoint> points(static_cast<size_t>(nU));
        for (int i = 0; i < nU; ++i) {
            s.GetControlPoint(i, column, points[static_cast<size_t>(i)]);
        }
        if (KrxPlanarRowRedistribution(points, row, pointPicked, lawAcross, final)) {
            for (int i = 0; i < nU; ++i) {
                s.SetControlPoint(i, column, points[static_cast<size_t>(i)]);
            }
            changed = true;
        }
    }
    return changed;
}

// With a surface, the plane is tangent to it at the Greville parameters of the control point, and
// `point` is not used; an index outside the net leaves `plane` unchanged. Without one, the plane
// goes through `point` across the net normal.
void HevKrUI3DMeshTool::ComputeControlPointPlane(const Krx3DPoint& point, KrxMatPlane& plane, int row, int column) {
    ReadSurface();
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    if (s) {
        const int nU = s->GetNumberOfControlPointsU();
        const int nV = s->GetNumberOfControlPointsV();
        if (row < 0 || row >= nU || column < 0 || column >= nV) {
            return;
        }
        const double uv[2] = {s->GetKnotVectorU().GetGrevilleAbscissa(row),
                              s->GetKnotVectorV().GetGrevilleAbscissa(column)};
        Krx3DPoint origin;
        Krx3DVector du;
        Krx3DVector dv;
        s->EvaluatePointTo(uv, origin);
        s->EvaluateFirstTo(uv, du, dv);
        plane.SetOrigin(origin);
        plane.SetAxes(du, dv);
        return;
    }
    if (!m_meshHandle) {
        return;
    }
    const Krx3DVector n = m_meshHandle->GetNetNormal(row, column);
    Krx3DVector x;
    // The incoming plane matters here: its x axis sets the direction of the new one.
    plane.GetXAxis(x);
    plane.SetOrigin(point);
    // Two cross products strip from x its part along n. For n = (0, 0, 1) and x = (1, 0, 1), y is
    // (0, 1, 0) and the new x axis (1, 0, 0).
    const Krx3DVector y = n.Cross(x);
    plane.SetAxes(y.Cross(n), y);
}
