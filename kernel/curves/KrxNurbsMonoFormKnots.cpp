// Knot insertion, splitting and joining of curve families. Every operation
// moves or combines whole control rows (all forms of one control-point index),
// so all forms are treated alike, and, rows being combined linearly, rational
// families stay exact too.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kParameterMargin = 0.001;

// The expanded knot sequence: every distinct knot repeated by its
// multiplicity.
void FlatKnots(const KrxKnotVector& knots, std::vector<double>& out) {
    out.clear();
    const int m = knots.GetNumberOfKnots();
    for (int i = 0; i < m; ++i) {
        const int mult = knots.GetMultiplicity(i);
        for (int c = 0; c < mult; ++c) {
            out.push_back(knots.GetKnot(i));
        }
    }
}

}  // namespace

void KrxNurbsMonoForm::InsertKnot(double t, int count) {
    DropSpanBounds();
    // A periodic family would need its wrapped rows rebuilt together with the
    // knot vector; it is left as it is rather than made inconsistent.
    if (!IsEvaluable() || m_knots.IsPeriodic() || count <= 0 || !std::isfinite(t)) {
        return;
    }
    const int n = GetNumberOfControlPoints();
    const int k = GetOrder();
    const int p = k - 1;
    const int m = m_knots.GetNumberOfKnots();
    if (m_control.GetSize1() != n || p < 1) {
        return;
    }

    // Locate t: g is the flat index of the last copy of the knots passed.
    int g = -1;
    int s = 0;
    bool found = false;
    for (int i = 0; i < m; ++i) {
        const double u = m_knots.GetKnot(i);
        if (u + kParameterMargin > t) {
            if (std::fabs(t - u) < kParameterMargin) {
                t = u;
                s = m_knots.GetMultiplicity(i);
                g += s;
            } else {
                s = 0;
            }
            found = true;
            break;
        }
        g += m_knots.GetMultiplicity(i);
    }
    if (!found) {
        s = 0;
    }
    if (g < 0 || g >= n) {
        return;
    }
    const int h = std::min(s + count, p);
    if (h <= s) {
        return;
    }
    if (s == 0) {
        // The knot vector merges a new knot into a neighbour closer than its
        // minimal spacing; the rows would then be computed for one parameter
        // and the knot stored at another, so such a parameter is refused.
        const double spacing = std::max(m_knots.GetMinimalSpacing(), kParameterMargin);
        for (int i = 0; i < m; ++i) {
            if (std::fabs(m_knots.GetKnot(i) - t) < spacing) {
                return;
            }
        }
    }
    const int r = h - s;

    // Room for the new rows right after row g.
    KrxByteMask mask(static_cast<std::size_t>(n + r), 1);
    for (int j = 0; j < r; ++j) {
        mask[static_cast<std::size_t>(g + 1 + j)] = 0;
    }
    if (!m_control.InsertMasked(&mask, nullptr, nullptr)) {
        return;
    }

    const int rowSize = m_formCount * m_dimension;
    std::vector<double> U;
    for (int j = 0; j < r; ++j) {
        const int L = g + j;
        const int sj = s + j;
        FlatKnots(m_knots, U);
        // Rows L - sj .. L move one place up (from the top down).
        for (int B = L; B >= L - sj; --B) {
            m_control.SetSlice(m_control.GetSlicePointer(B), B + 1);
        }
        // Rows L - p + 1 .. L - sj become blends with their predecessors;
        // descending, so the predecessor is still the old row.
        for (int B = L - sj; B >= L - p + 1; --B) {
            const double denominator = U[static_cast<std::size_t>(B + p)] - U[static_cast<std::size_t>(B)];
            const double alpha = denominator != 0.0 ? (t - U[static_cast<std::size_t>(B)]) / denominator : 0.0;
            double* row = m_control.GetSlicePointer(B);
            const double* previous = m_control.GetSlicePointer(B - 1);
            for (int v = 0; v < rowSize; ++v) {
                row[v] = (1.0 - alpha) * previous[v] + alpha * row[v];
            }
        }
        // Half the margin: t is either one of the knots exactly or at least
        // the margin away from every knot, so the knot vector finds the same
        // knot even where its own spacing is 0.
        m_knots.InsertKnot(t, 1, 0.5 * kParameterMargin);
    }
}

int KrxNurbsMonoForm::SplitRaw(double t, bool keepEnd, KrxNurbsMonoForm** part) {
    DropSpanBounds();
    if (part != nullptr) {
        *part = nullptr;
    }
    // A periodic family is not cut: the knot vector's cut would clamp it
    // without rebuilding the rows.
    if (!IsEvaluable() || m_knots.IsPeriodic() || m_control.GetSize1() != GetNumberOfControlPoints()) {
        return 0;
    }
    InsertKnot(t, GetOrder() - 1);

    const int rows = m_control.GetSize1();
    KrxKnotVector backup(m_knots);
    KrxKnotVector* piece = nullptr;
    m_knots.SplitKeep(t, keepEnd, piece);
    if (piece == nullptr) {
        return 0;
    }
    const int nKeep = m_knots.GetNumberOfControlPoints();
    const int nNew = piece->GetNumberOfControlPoints();
    if (nKeep < 1 || nNew < 1 || nKeep + nNew != rows + 1) {
        // The halves must share exactly the junction row; anything else
        // would leave rows and knots disagreeing, so nothing is cut.
        piece->Release();
        m_knots.CopyFrom(backup);
        return 0;
    }

    KrxKnotVector pieceKnots(*piece);
    piece->Release();
    auto* created = new KrxNurbsMonoForm(std::move(pieceKnots), m_dimension, m_formCount, m_rational);
    const int first = keepEnd ? 0 : nKeep - 1;
    for (int i = 0; i < nNew; ++i) {
        created->m_control.SetSlice(m_control.GetSlicePointer(first + i), i);
    }

    if (!keepEnd) {
        m_control.Resize(nKeep, m_formCount, m_dimension, true);
    } else {
        KrxByteMask mask(static_cast<std::size_t>(rows), 1);
        for (int i = 0; i + 1 < nNew; ++i) {
            mask[static_cast<std::size_t>(i)] = 0;
        }
        m_control.KeepMasked(&mask, nullptr, nullptr);
    }
    if (part != nullptr) {
        *part = created;
    } else {
        created->Release();
    }
    return 1;
}

int KrxNurbsMonoForm::SplitForms(double t, bool keepEnd, KrxNurbsMonoForm*& part) {
    KrxNurbsMonoForm* created = nullptr;
    const int result = SplitRaw(t, keepEnd, &created);
    if (part != nullptr) {
        part->Release();
    }
    part = created;
    return result;
}

int KrxNurbsMonoForm::Split(double t, bool keepEnd, KrxCurve*& out) {
    KrxNurbsMonoForm* created = nullptr;
    const int result = SplitRaw(t, keepEnd, &created);
    if (out != nullptr) {
        out->Release();
    }
    out = created;
    return result;
}

int KrxNurbsMonoForm::Join(const KrxNurbsMonoForm& other, double& junction) {
    DropSpanBounds();
    // Everything that can refuse the join is checked before anything
    // changes, so a refused join leaves this family as it was (a rational
    // promotion included), and rows of different widths are never mixed.
    if (!IsEvaluable() || !other.IsEvaluable() || m_control.GetSize1() != GetNumberOfControlPoints() ||
        other.m_control.GetSize1() != other.GetNumberOfControlPoints()) {
        return 0;
    }
    if (other.m_formCount != m_formCount || m_knots.IsPeriodic() || other.m_knots.IsPeriodic() ||
        GetOrder() != other.GetOrder() || GetOrder() < 2) {
        return 0;
    }
    const int thisDimension = m_dimension + ((!m_rational && other.m_rational) ? 1 : 0);
    const int otherDimension = other.m_dimension + ((m_rational && !other.m_rational) ? 1 : 0);
    if (thisDimension != otherDimension) {
        return 0;
    }

    KrxNurbsMonoForm copy(other);
    if (!m_rational && copy.m_rational) {
        MakeRational();
    } else if (m_rational && !copy.m_rational) {
        copy.MakeRational();
    }

    const int nThis = GetNumberOfControlPoints();
    const int nOther = copy.GetNumberOfControlPoints();
    KrxKnotVector appended(copy.m_knots);
    double joint = 0.0;
    if (m_knots.Append(appended, joint, 0) != 0) {
        return 0;
    }
    junction = joint;
    m_control.Resize(nThis + nOther - 1, m_formCount, m_dimension, true);
    for (int i = 1; i < nOther; ++i) {
        m_control.SetSlice(copy.m_control.GetSlicePointer(i), nThis + i - 1);
    }
    return 1;
}
