// Writes to the control points of a curve family: single points and rows,
// end derivatives, promotion to rational, linear combinations of stored
// vectors, and the comparison within a tolerance.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---- control-point writes

void KrxNurbsMonoForm::SetControlPointRaw(int form, int index, const double* values) {
    if (values == nullptr) {
        return;
    }
    // Span bounds made from the old control points no longer fit after a write, so the methods
    // here that change points drop them.
    DropSpanBounds();
    m_control.SetVector(values, index, form);
}

void KrxNurbsMonoForm::SetControlPoint(int form, int index, const std::vector<double>& values) {
    // A vector shorter than one stored vector is refused as a whole, since the raw write takes a
    // bare pointer and cannot check the length.
    if (m_dimension < 1 || values.size() < static_cast<std::size_t>(m_dimension)) {
        return;
    }
    SetControlPointRaw(form, index, values.data());
}

void KrxNurbsMonoForm::SetControlPointsAt(int index, const std::vector<double>& values) {
    // The row must cover the control point in every form: 3 forms of dimension 4 need 12 values,
    // and with fewer nothing is written.
    const int rowSize = m_formCount * m_dimension;
    if (rowSize < 1 || values.size() < static_cast<std::size_t>(rowSize)) {
        return;
    }
    DropSpanBounds();
    m_control.SetSlice(values.data(), index);
}

void KrxNurbsMonoForm::SetControlPoint(int form, int index, const Krx3DPoint& point) {
    // A full stored vector is written, so the point never stands for more
    // values than it has: the coordinates the point does not carry (the
    // weight of a rational family, coordinates beyond the third) keep their
    // stored values, and a rational control point keeps its weight, so the
    // Cartesian position becomes the point.
    const double* stored = m_control.GetVectorPointer(index, form);
    if (stored == nullptr || m_dimension < 1) {
        return;
    }
    // Starting from a copy of the stored vector is what preserves the weight and the higher
    // coordinates when the whole vector is written back.
    std::vector<double> values(stored, stored + m_dimension);
    const int geometric = GetDimension();
    const double w = m_rational ? stored[m_dimension - 1] : 1.0;
    // Stored coordinates carry the weight as a factor: the point (1, 2, 3) with weight 2 is stored
    // as (2, 4, 6, 2), and GetControlPoint divides it back. With weight zero the point is stored
    // unscaled, as multiplying would wipe it out.
    const double factor = (m_rational && w != 0.0) ? w : 1.0;
    // A planar family takes x and y only.
    for (int c = 0; c < std::min(3, geometric); ++c) {
        values[static_cast<std::size_t>(c)] = point[c] * factor;
    }
    SetControlPointRaw(form, index, values.data());
}

// ---- end derivatives

void KrxNurbsMonoForm::SetEndTangent(bool atStart, int form, const Krx3DVector& derivative) {
    const int k = GetOrder();
    const int n = GetNumberOfControlPoints();
    const int m = m_knots.GetNumberOfKnots();
    // The order must be at least 2, because k - 1 divides below, and the neighbour of the end
    // point must exist.
    if (GetDimension() != 3 || k < 2 || n < 2 || m < 2 || form < 0 || form >= m_formCount) {
        return;
    }
    Krx3DPoint end;
    Krx3DPoint moved;
    if (atStart) {
        GetControlPoint(form, 0, end);
        const double h = m_knots.GetKnot(1) - m_knots.GetKnot(0);
        // With the end knots at full multiplicity, the start derivative is (k - 1) (p1 - p0) / h,
        // h being the first knot interval; solving for p1 moves the neighbour and keeps the end
        // point. For k = 4, h = 0.6 and derivative (5, 0, 0), p1 lies (1, 0, 0) from p0.
        moved = end + derivative * (h / (k - 1));
        SetControlPoint(form, 1, moved);
    } else {
        GetControlPoint(form, n - 1, end);
        const double h = m_knots.GetKnot(m - 1) - m_knots.GetKnot(m - 2);
        // The neighbour lies before the end point, hence the minus sign. With only two control
        // points it is the start point that moves.
        moved = end - derivative * (h / (k - 1));
        SetControlPoint(form, n - 2, moved);
    }
}

void KrxNurbsMonoForm::SetEndSecondDerivative(bool atStart, int form, const Krx3DVector& derivative) {
    const int k = GetOrder();
    const int n = GetNumberOfControlPoints();
    const int m = m_knots.GetNumberOfKnots();
    // The relation needs a second derivative (order 3 or more) and three
    // control points.
    if (!atStart || GetDimension() != 3 || k < 3 || n < 3 || m < 2 || form < 0 || form >= m_formCount) {
        return;
    }
    const double u0 = m_knots.GetKnot(0);
    const double u1 = m_knots.GetKnot(1);
    const double h = u1 - u0;
    // h divides below; the negated test also turns away NaN.
    if (!(h > 0.0)) {
        return;
    }
    // The second difference reaches one knot further than the first. If the first inner knot is
    // simple that is the next knot; if it is repeated, or the curve has a single span, it is u1
    // itself.
    const double ubar = (m > 2 && m_knots.GetMultiplicity(1) == 1) ? m_knots.GetKnot(2) : u1;
    Krx3DPoint p0;
    Krx3DPoint p1;
    GetControlPoint(form, 0, p0);
    GetControlPoint(form, 1, p1);
    // step is the second control point of the derivative curve: the first one, (p1 - p0) (k - 1) /
    // h, plus the change the second derivative asks for. With k = 4, knots 0, 1, 2, p0 at the
    // origin, p1 = (1, 0, 0) and derivative (0, 6, 0), step is (3, 3, 0) and p2 is (3, 2, 0). As
    // p2 builds on p1, SetEndTangent has to come first.
    const Krx3DVector step = derivative * (h / (k - 2)) + (p1 - p0) * ((k - 1) / h);
    const Krx3DPoint p2 = p1 + step * ((ubar - u0) / (k - 1));
    SetControlPoint(form, 2, p2);
}

// ---- rational promotion

void KrxNurbsMonoForm::MakeRational() {
    if (m_rational || m_dimension < 1) {
        return;
    }
    const int rows = m_control.GetSize1();
    const int forms = m_control.GetSize2();
    const int count = std::max(rows * forms, 0);
    // Every vector gets one value longer, which shifts the stored data: vector v moves from 3v to
    // 4v in a 3-D family. The components are therefore copied out before the resize and put back
    // after it.
    std::vector<std::vector<double>> components(static_cast<std::size_t>(m_dimension),
                                                std::vector<double>(static_cast<std::size_t>(count)));
    for (int c = 0; c < m_dimension; ++c) {
        if (count > 0) {
            m_control.GetComponent(c, components[static_cast<std::size_t>(c)].data());
        }
    }
    m_control.Resize(rows, forms, m_dimension + 1, false);
    for (int c = 0; c < m_dimension; ++c) {
        if (count > 0) {
            m_control.SetComponent(components[static_cast<std::size_t>(c)].data(), c);
        }
    }
    // Weight 1 leaves the stored coordinates valid as weighted ones, so (x, y, z) becomes (x, y,
    // z, 1) and the shape does not change.
    const std::vector<double> ones(static_cast<std::size_t>(count), 1.0);
    if (count > 0) {
        m_control.SetComponent(ones.data(), m_dimension);
    }
    // Raised only now, because the old value served as the index of the weight component just
    // above.
    ++m_dimension;
    m_rational = true;
    DropSpanBounds();
}

// ---- combinations and comparison

void KrxNurbsMonoForm::CombineControlPoints(int first, int count, const double* coefficients, double* result,
                                           double tolerance) const {
    if (result == nullptr || m_dimension < 1) {
        return;
    }
    // Cleared before the remaining checks, so missing coefficients or vectors give zeros.
    std::fill(result, result + m_dimension, 0.0);
    if (coefficients == nullptr) {
        return;
    }
    const double* data = m_control.GetData();
    const long long vectors = m_dimension > 0 ? static_cast<long long>(std::max(m_control.GetCount(), 0)) / m_dimension : 0;
    for (int j = 0; j < count; ++j) {
        const double a = coefficients[j];
        // Written as a negation so that a NaN coefficient is skipped as well; with tolerance 0
        // only zero and NaN coefficients drop out.
        if (!(std::fabs(a) > tolerance)) {
            continue;
        }
        // first counts whole vectors in storage order, not control points of one form. With first
        // = 2, dimension 3 and coefficients 0.5 and 0.5, the result averages data[6..8] and
        // data[9..11]. The wide type keeps the sum from overflowing.
        const long long v = static_cast<long long>(first) + j;
        if (data == nullptr || v < 0 || v >= vectors) {
            continue;  // outside the stored vectors: nothing to add
        }
        const double* values = data + v * m_dimension;
        for (int c = 0; c < m_dimension; ++c) {
            result[c] += a * values[c];
        }
    }
}

bool KrxNurbsMonoForm::IsEqual(const KrxNurbsMonoForm& other, double tolerance) const {
    if (m_dimension != other.m_dimension || m_control.GetCount() != other.m_control.GetCount()) {
        return false;
    }
    // Knots are compared with a fixed tolerance; the caller's applies to the control values only.
    if (!m_knots.IsEqualWithTolerance(other.m_knots, 0.001)) {
        return false;
    }
    const double* a = m_control.GetData();
    const double* b = other.m_control.GetData();
    if (a == nullptr || b == nullptr) {
        return true;
    }
    const int count = m_control.GetCount();
    for (int i = 0; i < count; ++i) {
        // A difference equal to the tolerance still passes, while NaN fails because of the negated
        // test. Values are compared as stored, so rational coordinates are compared with their
        // weights multiplied in.
        if (!(std::fabs(a[i] - b[i]) <= tolerance)) {
            return false;
        }
    }
    return true;
}
