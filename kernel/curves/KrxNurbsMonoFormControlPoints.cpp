// Read access to the control points of a curve family, extraction of forms
// into new families, and the deviation of the forms from expected positions.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Euclidean distance between the first `count` values of two arrays.
double Distance(const double* a, const double* b, int count) {
    // A count of zero or less skips the loop and gives 0, so neither pointer is read then.
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

}  // namespace

// ---- control-point reads

void KrxNurbsMonoForm::GetControlPointRaw(int form, int index, double* out) const {
    // The array is addressed by control point first and form second, the reverse of this method's
    // parameters; swapping them would read another vector. The caller provides room for
    // m_dimension values, the weight included.
    m_control.GetVector(index, form, out);
}

// The buffer grows when it is too short but never shrinks, so one vector can serve a whole loop of
// reads. In a longer buffer only the first m_dimension values belong to the point.
void KrxNurbsMonoForm::GetControlPoint(int form, int index, std::vector<double>& out) const {
    if (m_dimension > 0 && out.size() < static_cast<std::size_t>(m_dimension)) {
        out.resize(static_cast<std::size_t>(m_dimension));
    }
    if (!out.empty()) {
        GetControlPointRaw(form, index, out.data());
    }
}

// Gives a Cartesian point, and writes only for plain 3-D vectors or rational vectors of four
// values. In other cases, or with no stored vector, out keeps what it held before the call.
void KrxNurbsMonoForm::GetControlPoint(int form, int index, Krx3DPoint& out) const {
    const double* stored = m_control.GetVectorPointer(index, form);
    if (stored == nullptr) {
        return;
    }
    if (m_dimension == 3 && !m_rational) {
        out.SetCoordinates(stored);
    } else if (m_dimension == 4 && m_rational) {
        const double w = stored[3];
        // Rational coordinates are stored multiplied by their weight, so (2, 4, 6, 2) becomes (1,
        // 2, 3). With a weight of zero or below no division takes place and the stored coordinates
        // go out as they are.
        if (w > 0.0) {
            const double divided[3] = {stored[0] / w, stored[1] / w, stored[2] / w};
            out.SetCoordinates(divided);
        } else {
            out.SetCoordinates(stored);
        }
    }
}

void KrxNurbsMonoForm::GetControlPointsAt(int index, std::vector<double>& out) const {
    // A row holds one control point of every form: 2 forms of dimension 4 need room for 8 values.
    const int rowSize = m_formCount * m_dimension;
    if (rowSize > 0 && out.size() < static_cast<std::size_t>(rowSize)) {
        out.resize(static_cast<std::size_t>(rowSize));
    }
    if (!out.empty()) {
        m_control.GetSlice(index, out.data());
    }
}

int KrxNurbsMonoForm::GetControlPointList(int form, std::vector<Krx3DPoint>& out) const {
    out.clear();
    const int n = GetNumberOfControlPoints();
    Krx3DPoint point;
    for (int i = 0; i < n; ++i) {
        GetControlPoint(form, i, point);
        out.push_back(point);
    }
    return n;
}

// Copies the values as stored, so the coordinates of a rational family are still multiplied by
// their weights and the weights stand among them.
void KrxNurbsMonoForm::GetAllCoordinates(std::vector<double>& out) const {
    const int count = std::max(m_control.GetCount(), 0);
    const double* data = m_control.GetData();
    if (data == nullptr || count == 0) {
        out.clear();
        return;
    }
    out.assign(data, data + count);
}

// ---- form extraction

KrxNurbsMonoForm* KrxNurbsMonoForm::ExtractForms(int first, int count) const {
    if (first < 0 || first >= m_formCount) {
        return nullptr;
    }
    // A count that runs past the last form is cut rather than refused: with 5 forms, first = 3 and
    // count = 10 gives a family of 2. The caller owns the returned object.
    const int c = std::min(count, m_formCount - first);
    if (c <= 0) {
        return nullptr;
    }
    // The constructor takes the knots by move, so it is handed a copy and this family keeps its
    // own.
    KrxKnotVector knots(m_knots);
    auto* result = new KrxNurbsMonoForm(std::move(knots), m_dimension, c, m_rational);
    // The smaller of the count the knots imply and the rows really stored limits the copy.
    const int n = std::min(GetNumberOfControlPoints(), m_control.GetSize1());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < c; ++j) {
            // Forms are renumbered from zero: with first = 3, form 3 here becomes form 0 of the
            // result.
            const double* source = m_control.GetVectorPointer(i, first + j);
            if (source != nullptr) {
                result->m_control.SetVector(source, i, j);
            }
        }
    }
    return result;
}

KrxNurbsMonoForm* KrxNurbsMonoForm::ExtractForm(int form) const {
    if (form < 0 || form >= m_formCount) {
        return nullptr;
    }
    return ExtractForms(form, 1);
}

// ---- deviation

double KrxNurbsMonoForm::MaxFormDeviationRaw(double t, const double* values, int& formIndex, int mode) const {
    // Stays -1 when there is nothing to compare, and also when the searches further down find no
    // deviation above zero.
    formIndex = -1;
    const int F = m_formCount;
    if (F < 1 || values == nullptr) {
        return 0.0;
    }
    const int g = GetDimension();
    std::vector<double> point;
    // Expected positions lie m_dimension values apart, but only the g geometric coordinates are
    // compared. With m_dimension = 4 and g = 3, form 2 is measured against values[8] to
    // values[10].
    auto deviationOf = [&](int form) {
        EvaluateForm(t, form, point);
        return Distance(point.data(), values + static_cast<std::size_t>(form) * m_dimension, g);
    };

    // A single form, or mode 0, goes on to the search over the forms below.
    if (F != 1 && mode != 0) {
        // Mode 1 checks the first form, 2 the last, 3 both; ties go to the last.
        const double first = (mode > 0 && mode % 2 == 1) ? deviationOf(0) : 0.0;
        const double last = mode >= 2 ? deviationOf(F - 1) : 0.0;
        if (first > last) {
            formIndex = 0;
            return first;
        }
        formIndex = F - 1;
        return last;
    }

    double worst = 0.0;
    // With one flag per form, only flagged forms are evaluated, one at a time. A flag list of any
    // other length is ignored and all forms are compared.
    if (F > 2 && m_formFlags.size() == static_cast<std::size_t>(F)) {
        for (int f = 0; f < F; ++f) {
            if (m_formFlags[static_cast<std::size_t>(f)] == 0) {
                continue;
            }
            const double d = deviationOf(f);
            if (d > worst) {
                worst = d;
                formIndex = f;
            }
        }
        return worst;
    }

    std::vector<double> all;
    EvaluateForms(t, all);
    if (F < 2) {
        // One form is its own worst, so its index is reported even for a deviation of zero.
        formIndex = 0;
        return F == 1 ? Distance(all.data(), values, g) : 0.0;
    }
    for (int f = 0; f < F; ++f) {
        // The two arrays have different strides: evaluated points are packed g apart, expected
        // ones m_dimension apart. The strict comparison below lets the first of equal deviations
        // win.
        const double d = Distance(all.data() + static_cast<std::size_t>(f) * g,
                                  values + static_cast<std::size_t>(f) * m_dimension, g);
        if (d > worst) {
            worst = d;
            formIndex = f;
        }
    }
    return worst;
}

double KrxNurbsMonoForm::MaxFormDeviation(double t, const std::vector<double>& values, int& scratch) const {
    // The length must match the family exactly; otherwise the result is 0 and scratch is not
    // written.
    if (values.size() != static_cast<std::size_t>(std::max(m_formCount * m_dimension, 0)) || values.empty()) {
        return 0.0;
    }
    // Mode 3 limits the check to the first and last forms.
    return MaxFormDeviationRaw(t, values.data(), scratch, 3);
}

// ---- small helpers

double VectorDistance(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size() || a.empty()) {
        return 0.0;
    }
    return Distance(a.data(), b.data(), static_cast<int>(a.size()));
}

void BezierStartControlPoints(const Krx3DPoint& p0, int order, const Krx3DVector& d1, const Krx3DVector& d2,
                              Krx3DPoint& p1, Krx3DPoint& p2) {
    // An order below 3 has no second derivative to honour, and one below 2
    // no tangent: the points then stay where the lower terms put them.
    if (order < 2) {
        p1 = p0;
        p2 = p0;
        return;
    }
    // A Bezier curve of degree k1 has the start derivatives k1 (p1 - p0) and k1 (k1 - 1) (p2 - 2
    // p1 + p0); the code solves these for p1 and then p2. For order 4, p0 at the origin, d1 = (3,
    // 0, 0) and d2 = (0, 6, 0), p1 is (1, 0, 0) and p2 is (2, 1, 0).
    const double k1 = order - 1;
    p1 = p0 + d1 * (1.0 / k1);
    if (order < 3) {
        p2 = p1 + d1 * (1.0 / k1);
        return;
    }
    p2 = p1 + (d1 + d2 * (1.0 / (order - 2))) * (1.0 / k1);
}
