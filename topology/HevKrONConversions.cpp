#include "topology/HevKrONConversions.h"
#include "kernel/primitives/KrxFinite.h"

#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "platform/host/brep/opennurbs_brep.h"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Knots of one host array within this distance of a group's first knot
// belong to that group.
constexpr double kKnotGroupTolerance = 1e-8;
// The kernel knot vector's minimal spacing: fine, and the one every caller uses.
constexpr double kFineSpacing = 1e-8;
constexpr double kCoarseSpacing = 0.001;

// A stored control point is usable when every coordinate is finite and, for
// rational data, the weight (the last coordinate) is positive.
bool ControlPointUsable(const double* values, int size, bool rational) {
    if (values == nullptr || size <= 0 || !KrxAllFinite(values, size)) {
        return false;
    }
    return !rational || values[size - 1] > 0.0;
}

// The host knot array of a kernel knot vector by the curve rule: every
// distinct knot as many times as its multiplicity, the first and the last
// one time less when their multiplicity equals the order.
void WriteKnotsByCurveRule(const KrxKnotVector& knots, std::vector<double>& out) {
    out.clear();
    const int order = knots.GetOrder();
    const int distinct = knots.GetNumberOfKnots();
    out.reserve(static_cast<std::size_t>(std::max(0, knots.GetNumberOfControlPoints() + order - 2)));
    for (int i = 0; i < distinct; ++i) {
        int count = knots.GetMultiplicity(i);
        if ((i == 0 || i == distinct - 1) && count == order) {
            --count;
        }
        for (int r = 0; r < count; ++r) {
            out.push_back(knots.GetKnot(i));
        }
    }
}

// Whether both end knots of a kernel knot vector have the multiplicity of
// the order: the only vectors on which the kernel and the host read the
// same curve. A kernel vector with a lower end multiplicity is periodic,
// while a host array with lower end multiplicities is an open curve on a
// shorter domain.
bool ClampedAtBothEnds(const KrxKnotVector& knots) {
    const int count = knots.GetNumberOfKnots();
    return count >= 2 && !knots.IsPeriodic() && knots.GetMultiplicity(0) == knots.GetOrder() &&
           knots.GetMultiplicity(count - 1) == knots.GetOrder();
}

// The knot vector of a host direction: null when the array is unusable, not
// clamped at both ends, or counts the control points differently. An open
// array whose ends repeat order - 2 times would otherwise pass the count
// (the kernel reads it as periodic with the same control-point count) and
// become another curve on another domain.
// The kernel knot vector of a host knot array (see ONKnotsToKnotVector),
// made in place; none where the array is unusable.
std::optional<KrxKnotVector> HostKnotsToKnotVector(int order, int knotCount, const double* knots, bool fineSpacing) {
    if (knotCount <= 0 || knots == nullptr || order < 2) {
        return std::nullopt;
    }
    if (!KrxAllFinite(knots, knotCount)) {
        return std::nullopt;
    }
    for (int i = 1; i < knotCount; ++i) {
        if (knots[i] < knots[i - 1]) {
            return std::nullopt;
        }
    }
    std::vector<double> values;
    std::vector<int> multiplicities;
    values.reserve(static_cast<std::size_t>(knotCount));
    multiplicities.reserve(static_cast<std::size_t>(knotCount));
    // Group equal knots: a knot more than 1e-8 beyond the group's first knot,
    // or one that would make the group longer than order - 1, starts a new
    // group; a group's value is its first knot.
    double groupValue = knots[0];
    int groupCount = 1;
    for (int i = 1; i < knotCount; ++i) {
        if (knots[i] - groupValue > kKnotGroupTolerance || groupCount >= order - 1) {
            values.push_back(groupValue);
            multiplicities.push_back(groupCount);
            groupValue = knots[i];
            groupCount = 1;
        } else {
            ++groupCount;
        }
    }
    values.push_back(groupValue);
    multiplicities.push_back(groupCount);
    // A clamped host end (order - 1 knots) is a kernel end of multiplicity
    // order; both ends are tested, also when there is only one group.
    if (multiplicities.front() == order - 1) {
        multiplicities.front() = order;
    }
    if (multiplicities.back() == order - 1) {
        multiplicities.back() = order;
    }
    const int count = static_cast<int>(values.size());
    // Kept on purpose: the kernel knot vector cannot hold distinct knots
    // closer than its minimal spacing, so its constructor pushes each one to
    // at least its predecessor plus the spacing (0.001 for every caller).
    // Refusing such arrays would lose the curve; the shift is the smaller harm.
    return std::optional<KrxKnotVector>(std::in_place, order, count, std::move(values), std::move(multiplicities),
                                        fineSpacing ? kFineSpacing : kCoarseSpacing);
}

std::optional<KrxKnotVector> ImportKnots(int order, int knotCount, const double* knots, int cvCount) {
    std::optional<KrxKnotVector> vector = HostKnotsToKnotVector(order, knotCount, knots, false);
    if (!vector || !ClampedAtBothEnds(*vector) || vector->GetNumberOfControlPoints() != cvCount) {
        return std::nullopt;
    }
    return vector;
}

// The host knots of a kernel knot vector for a host object with the same
// control-point count: false for a vector that is not clamped at both ends
// (a periodic kernel vector written out would read as an open host curve,
// even where the knot count happens to fit) or whose count written is not
// cv + order - 2.
bool ExportKnots(const KrxKnotVector& knots, std::vector<double>& out) {
    const int order = knots.GetOrder();
    const int cvCount = knots.GetNumberOfControlPoints();
    if (order < 2 || cvCount < order || !ClampedAtBothEnds(knots)) {
        return false;
    }
    WriteKnotsByCurveRule(knots, out);
    return static_cast<int>(out.size()) == cvCount + order - 2 && KrxAllFinite(out);
}

} // namespace

// ---------------------------------------------------------------- knots

KrxKnotVector* ONKnotsToKnotVector(int order, int knotCount, const double* knots, int /*unused*/,
                                   bool fineSpacing) {
    std::optional<KrxKnotVector> vector = HostKnotsToKnotVector(order, knotCount, knots, fineSpacing);
    return vector ? new KrxKnotVector(std::move(*vector)) : nullptr;
}

void KnotVectorToONKnots(const KrxKnotVector* knots, int& order, ON_SimpleArray<double>& out) {
    out.Empty();
    if (knots == nullptr) {
        order = 2;
        out.Append(0.0);
        out.Append(1.0);
        return;
    }
    order = knots->GetOrder();
    std::vector<double> flat;
    WriteKnotsByCurveRule(*knots, flat);
    out.Reserve(std::max(0, knots->GetNumberOfControlPoints() + order - 2));
    out.Append(static_cast<int>(flat.size()), flat.data());
}

// ---------------------------------------------------------------- curves

KrxNurbsMonoForm* ONNurbsCurveToMonoForm(const ON_NurbsCurve* curve, bool dropThird) {
    if (curve == nullptr) {
        return nullptr;
    }
    const int order = curve->Order();
    const int cvCount = curve->CVCount();
    const int cvSize = curve->CVSize();
    const int knotCount = curve->KnotCount();
    const bool rational = curve->IsRational();
    if (order < 2 || cvCount < order || cvSize < 1 || curve->Dimension() < 1 ||
        static_cast<int>(curve->m_knot.size()) < knotCount) {
        return nullptr;
    }
    std::optional<KrxKnotVector> knots = ImportKnots(order, knotCount, curve->m_knot.data(), cvCount);
    if (!knots) {
        return nullptr;
    }
    int storage = cvSize;
    if (dropThird && !rational && cvSize >= 3) {
        storage = cvSize - 1;
    }
    for (int i = 0; i < cvCount; ++i) {
        if (!ControlPointUsable(curve->CV(i), cvSize, rational)) {
            return nullptr;
        }
    }
    auto* result = new KrxNurbsMonoForm(std::move(*knots), storage, 1, rational);
    for (int i = 0; i < cvCount; ++i) {
        result->SetControlPointRaw(0, i, curve->CV(i));
    }
    return result;
}

ON_NurbsCurve* KernelCurveToONNurbsCurve(const KrxCurve* curve) {
    if (curve == nullptr || !HevKrIsA<KrxNurbsMonoForm>(curve)) {
        return nullptr;
    }
    const auto& family = static_cast<const KrxNurbsMonoForm&>(*curve);
    const int dimension = family.GetDimension();
    const bool rational = family.IsRational();
    const int storage = family.GetStorageDimension();
    const KrxKnotVector& knots = family.GetKnotVectorConst();
    const int order = knots.GetOrder();
    const int cvCount = knots.GetNumberOfControlPoints();
    if (dimension < 1 || storage != dimension + (rational ? 1 : 0) || family.GetNumberOfForms() < 1) {
        return nullptr;
    }
    std::vector<double> flat;
    if (!ExportKnots(knots, flat)) {
        return nullptr;
    }
    std::vector<double> cv(static_cast<std::size_t>(storage));
    for (int i = 0; i < cvCount; ++i) {
        family.GetControlPointRaw(0, i, cv.data());
        if (!ControlPointUsable(cv.data(), storage, rational)) {
            return nullptr;
        }
    }
    std::unique_ptr<ON_NurbsCurve> result(ON_NurbsCurve::New(dimension, rational, order, cvCount));
    if (!result || result->KnotCount() != static_cast<int>(flat.size())) {
        return nullptr;
    }
    for (int i = 0; i < static_cast<int>(flat.size()); ++i) {
        result->SetKnot(i, flat[static_cast<std::size_t>(i)]);
    }
    const ON::point_style style = rational ? ON::homogeneous_rational : ON::not_rational;
    for (int i = 0; i < cvCount; ++i) {
        family.GetControlPointRaw(0, i, cv.data());
        result->SetCV(i, style, cv.data());
    }
    return result.release();
}

ON_Curve* KernelCurveToONCurve(const KrxCurve* curve) {
    if (curve == nullptr) {
        return nullptr;
    }
    switch (curve->GetKind()) {
    case KrxCurve::kMonoForm:
        return KernelCurveToONNurbsCurve(curve);
    case KrxCurve::kPCurve: {
        if (!HevKrIsA<KrxNurbsPCurve>(curve)) {
            return nullptr;
        }
        const auto& onSurface = static_cast<const KrxNurbsPCurve&>(*curve);
        const KrxNurbsMonoForm* parameterCurve = onSurface.GetParameterCurvePtr();
        GeometryRef<ON_NurbsSurface> surface = DiParToONNurbsSurface(onSurface.GetSurfacePtr());
        if (!surface || parameterCurve == nullptr || parameterCurve->GetDimension() != 2) {
            return nullptr;
        }
        std::unique_ptr<ON_Surface> duplicate(surface->Duplicate());
        std::unique_ptr<ON_NurbsCurve> curve2d(KernelCurveToONNurbsCurve(parameterCurve));
        if (!duplicate || !curve2d || curve2d->Dimension() != 2) {
            return nullptr;
        }
        // The converted surface's own reference goes with `surface`.
        return new ON_CurveOnSurface(curve2d.release(), nullptr, duplicate.release());
    }
    case KrxCurve::kCircle: {
        if (!HevKrIsA<KrxCircle>(curve)) {
            return nullptr;
        }
        HevKrRefPtr<KrxNurbsMonoForm> form =
            HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(static_cast<const KrxCircle&>(*curve), false));
        return KernelCurveToONNurbsCurve(form.Get());
    }
    case KrxCurve::kLine: {
        Krx3DPoint start;
        Krx3DPoint end;
        curve->GetEndPointsAndTangents(start, end, nullptr, nullptr);
        HevKrRefPtr<KrxNurbsMonoForm> segment = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
            NewMonoFormOnKnots(KrxKnotVector(2, 0.0, 1.0, kCoarseSpacing), 3, 1, false));
        const double a[3] = {start[0], start[1], start[2]};
        const double b[3] = {end[0], end[1], end[2]};
        segment->SetControlPointRaw(0, 0, a);
        segment->SetControlPointRaw(0, 1, b);
        return KernelCurveToONNurbsCurve(segment.Get());
    }
    default:
        return nullptr;
    }
}

ON_CurveOnSurface* PCurveToONCurveOnSurface(const KrxCurve* curve, const ON_Surface* surface) {
    if (curve == nullptr || surface == nullptr || curve->GetDimension() != 2) {
        return nullptr;
    }
    std::unique_ptr<ON_Surface> duplicate(surface->Duplicate());
    std::unique_ptr<ON_NurbsCurve> curve2d(KernelCurveToONNurbsCurve(curve));
    if (!duplicate || !curve2d || curve2d->Dimension() != 2) {
        return nullptr;
    }
    return new ON_CurveOnSurface(curve2d.release(), nullptr, duplicate.release());
}

// ---------------------------------------------------------------- surfaces

KrxNurbsDiPar* ONNurbsSurfaceToDiPar(const ON_NurbsSurface* surface) {
    if (surface == nullptr || surface->Dimension() < 1) {
        return nullptr;
    }
    const int cvSize = surface->CVSize();
    const bool rational = surface->IsRational();
    std::optional<KrxKnotVector> knots[2];
    for (int dir = 0; dir < 2; ++dir) {
        const int knotCount = surface->KnotCount(dir);
        if (static_cast<int>(surface->m_knot[dir].size()) < knotCount || surface->CVCount(dir) < surface->Order(dir)) {
            return nullptr;
        }
        knots[dir] = ImportKnots(surface->Order(dir), knotCount, surface->m_knot[dir].data(), surface->CVCount(dir));
        if (!knots[dir]) {
            return nullptr;
        }
    }
    const int countU = surface->CVCount(0);
    const int countV = surface->CVCount(1);
    // The first control point is read through CV, which checks that the
    // net's sizes and strides agree; the others are then read at the
    // strides directly (the same doubles, without checking the whole
    // structure again at every point).
    const double* net = surface->CV(0, 0);
    if (net == nullptr) {
        return nullptr;
    }
    const std::size_t strideU = static_cast<std::size_t>(surface->m_cv_stride[0]);
    const std::size_t strideV = static_cast<std::size_t>(surface->m_cv_stride[1]);
    auto at = [&](int i, int j) {
        return net + static_cast<std::size_t>(i) * strideU + static_cast<std::size_t>(j) * strideV;
    };
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            if (!ControlPointUsable(at(i, j), cvSize, rational)) {
                return nullptr;
            }
        }
    }
    // The knot vectors are taken over, not copied.
    auto* result = new KrxNurbsDiPar(std::move(*knots[0]), std::move(*knots[1]), cvSize, rational);
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            result->SetControlPointRaw(i, j, at(i, j));
        }
    }
    result->InvalidateBoundingBox();
    return result;
}

GeometryRef<ON_NurbsSurface> DiParToONNurbsSurface(const KrxNurbsDiPar* surface) {
    if (surface == nullptr) {
        return {};
    }
    const int dimension = surface->GetDimension();
    const bool rational = surface->IsRational();
    const int storage = surface->GetStorageDimension();
    const KrxKnotVector* knots[2] = {&surface->GetKnotVectorU(), &surface->GetKnotVectorV()};
    if (dimension < 1 || storage != dimension + (rational ? 1 : 0)) {
        return {};
    }
    // Every knot is written by the curve rule: only the first and the last
    // distinct knot lose one copy when their multiplicity equals the order.
    // Capping interior knots at order - 1 too would leave the array one knot
    // short for every interior knot of full multiplicity while the control
    // point count stays, i.e. an invalid surface.
    std::vector<double> flat[2];
    for (int dir = 0; dir < 2; ++dir) {
        if (!ExportKnots(*knots[dir], flat[dir])) {
            return {};
        }
    }
    const int countU = knots[0]->GetNumberOfControlPoints();
    const int countV = knots[1]->GetNumberOfControlPoints();
    std::vector<double> cv(static_cast<std::size_t>(storage));
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            surface->GetControlPointRaw(i, j, cv.data());
            if (!ControlPointUsable(cv.data(), storage, rational)) {
                return {};
            }
        }
    }
    GeometryRef<ON_NurbsSurface> result =
        NewONNurbsSurfaceRef(dimension, rational, knots[0]->GetOrder(), knots[1]->GetOrder(), countU, countV);
    if (!result) {
        return {};
    }
    for (int dir = 0; dir < 2; ++dir) {
        if (result->KnotCount(dir) != static_cast<int>(flat[dir].size())) {
            return {};
        }
        for (int i = 0; i < static_cast<int>(flat[dir].size()); ++i) {
            result->SetKnot(dir, i, flat[dir][static_cast<std::size_t>(i)]);
        }
    }
    const ON::point_style style = rational ? ON::homogeneous_rational : ON::not_rational;
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            surface->GetControlPointRaw(i, j, cv.data());
            result->SetCV(i, j, style, cv.data());
        }
    }
    return result;
}

// ---------------------------------------------------------------- planes and frames

namespace {

bool Finite3(double x, double y, double z) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

} // namespace

bool ONPlaneToMatPlane(const ON_Plane& plane, KrxMatPlane& out) {
    const ON_3dPoint& o = plane.Origin();
    const ON_3dVector& x = plane.Xaxis();
    const ON_3dVector& y = plane.Yaxis();
    if (!Finite3(o.x, o.y, o.z) || !Finite3(x.x, x.y, x.z) || !Finite3(y.x, y.y, y.z)) {
        return false;
    }
    // The axes first: when they are parallel the kernel plane stays as it
    // was, origin included, rather than half written.
    if (!out.SetAxes(Krx3DVector(x.x, x.y, x.z), Krx3DVector(y.x, y.y, y.z))) {
        return false;
    }
    out.SetOrigin(Krx3DPoint(o.x, o.y, o.z));
    return true;
}

void MatPlaneToONPlane(const KrxMatPlane& plane, ON_Plane& out) {
    Krx3DPoint o;
    Krx3DVector x;
    Krx3DVector y;
    plane.GetOrigin(o);
    plane.GetXAxis(x);
    plane.GetYAxis(y);
    out = ON_Plane(ON_3dPoint(o[0], o[1], o[2]), ON_3dVector(x[0], x[1], x[2]), ON_3dVector(y[0], y[1], y[2]));
}

ON_Xform AxisToONXform(const Krx3DAxis& axis) {
    Krx3DPoint o;
    Krx3DVector x;
    Krx3DVector y;
    Krx3DVector z;
    axis.GetOrigin(o);
    axis.GetXAxis(x);
    axis.GetYAxis(y);
    axis.GetZAxis(z);
    return ON_Xform(ON_3dPoint(o[0], o[1], o[2]), ON_3dVector(x[0], x[1], x[2]), ON_3dVector(y[0], y[1], y[2]),
                    ON_3dVector(z[0], z[1], z[2]));
}

Krx3DAxis ONXformToAxis(const ON_Xform& xform) {
    const auto& m = xform.m_xform;
    Krx3DAxis axis;
    // A matrix with values that are not finite gives the default frame
    // rather than one with a broken origin.
    for (int r = 0; r < 3; ++r) {
        if (!Finite3(m[r][0], m[r][1], m[r][2]) || !std::isfinite(m[r][3])) {
            return axis;
        }
    }
    axis.SetOrigin(Krx3DPoint(m[0][3], m[1][3], m[2][3]));
    axis.SetAxes(Krx3DVector(m[0][0], m[1][0], m[2][0]), Krx3DVector(m[0][1], m[1][1], m[2][1]),
                 Krx3DVector(m[0][2], m[1][2], m[2][2]));
    return axis;
}

// ---------------------------------------------------------------- host arrays

std::vector<GeometryRef<ON_Brep>> BrepArrayToVector(const ON_SimpleArray<ON_Brep*>& breps) {
    std::vector<GeometryRef<ON_Brep>> refs;
    refs.reserve(static_cast<std::size_t>(breps.Count()));
    for (int i = 0; i < breps.Count(); ++i) {
        refs.push_back(GeometryRef<ON_Brep>::Owning(breps[i]));
    }
    return refs;
}

std::vector<GeometryRef<ON_Curve>> CurveArrayToVector(const ON_SimpleArray<ON_Curve*>& curves) {
    std::vector<GeometryRef<ON_Curve>> refs;
    refs.reserve(static_cast<std::size_t>(curves.Count()));
    for (int i = 0; i < curves.Count(); ++i) {
        refs.push_back(GeometryRef<ON_Curve>::Owning(curves[i]));
    }
    return refs;
}

ON_SimpleArray<const ON_Curve*> RefVectorToCurveArray(const std::vector<GeometryRef<ON_Curve>>& refs) {
    ON_SimpleArray<const ON_Curve*> out;
    out.Reserve(static_cast<int>(refs.size()));
    for (const auto& ref : refs) {
        out.Append(ref.object);
    }
    return out;
}

ON_SimpleArray<ON_Brep*> RefVectorToBrepArray(const std::vector<GeometryRef<ON_Brep>>& refs) {
    ON_SimpleArray<ON_Brep*> out;
    out.Reserve(static_cast<int>(refs.size()));
    for (const auto& ref : refs) {
        out.Append(ref.object);
    }
    return out;
}

// ---------------------------------------------------------------- factories

GeometryRef<ON_NurbsSurface> NewONNurbsSurfaceRef(int dimension, bool rational, int orderU, int orderV, int countU,
                                                  int countV) {
    return GeometryRef<ON_NurbsSurface>::Owning(
        ON_NurbsSurface::New(dimension, rational, orderU, orderV, countU, countV));
}

KrxNurbsMonoForm* NewMonoFormOnKnots(KrxKnotVector&& knots, int storageDimension, int forms, bool rational) {
    return new KrxNurbsMonoForm(std::move(knots), storageDimension, forms, rational);
}

ON_CurveOnSurface* MakeONCurveOnSurface(ON_Curve* curve2d, ON_Curve* curve3d, ON_Surface* surface) {
    return new ON_CurveOnSurface(curve2d, curve3d, surface);
}
