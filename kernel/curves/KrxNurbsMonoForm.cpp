// The curve family's data model: construction, copying, comparison, the
// simple queries and the switches that select how it continues beyond its
// domain.
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxCurveSpanBounds.h"

#include "kernel/curves/KrxCircle.h"

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Passed as the spacing argument to the two-knot and the order-6 vectors built in this file; the
// surface and order-8 circle constructors do not use it.
constexpr double kKnotSpacing = 0.001;
// A lambda of exactly 1e-8 is kept, while 5e-9 is stored as 0.
constexpr double kLambdaMinimum = 1e-8;

}  // namespace

KrxNurbsMonoForm::KrxNurbsMonoForm()
    : m_dimension(3), m_formCount(1), m_knots(2, 0.0, 1.0, kKnotSpacing), m_control(2, 1, 3) {
    const double values[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    m_control.SetAll(values);
}

KrxNurbsMonoForm::KrxNurbsMonoForm(const KrxNurbsMonoForm& other)
    : KrxCurve(other),
      m_dimension(other.m_dimension),
      m_formCount(other.m_formCount),
      m_knots(other.m_knots),
      m_control(other.m_control),
      m_rational(other.m_rational),
      m_extrapolation(true),
      m_extensionMode(0),
      m_lambda(other.m_lambda),
      // The span bounds are a function of the knots and control points
      // alone, which the copy shares until either is edited; each use checks
      // them against the family as it stands (`GetSpanBounds`), so a copy
      // edited later builds its own. Copies made to be searched (a wire's
      // curves copied for each face a cut crosses) keep the bounds built once.
      m_spanBounds(other.m_spanBounds) {}

KrxNurbsMonoForm::KrxNurbsMonoForm(const std::vector<double>& values, const KrxKnotVector& knots, int dimension,
                                   int forms, bool rational)
    : m_dimension(dimension),
      m_formCount(forms),
      m_knots(knots),
      m_control(knots.GetNumberOfControlPoints(), forms, dimension),
      m_rational(rational) {
    // A short source fills what it has; the rest stays 0 instead of being
    // read from beyond the vector.
    const std::size_t count =
        std::min(values.size(), static_cast<std::size_t>(std::max(m_control.GetCount(), 0)));
    // An empty source can have a null data pointer, which `memcpy` must not receive even for zero
    // bytes.
    if (count > 0 && m_control.GetData() != nullptr) {
        std::memcpy(m_control.GetData(), values.data(), sizeof(double) * count);
    }
}

KrxNurbsMonoForm::KrxNurbsMonoForm(const double* values, const KrxKnotVector& knots, int dimension, int forms,
                                   bool rational)
    : m_dimension(dimension),
      m_formCount(forms),
      m_knots(knots),
      m_control(values, knots.GetNumberOfControlPoints(), forms, dimension),
      m_rational(rational) {}

KrxNurbsMonoForm::KrxNurbsMonoForm(const Krx3AxesArray& values, const KrxKnotVector& knots, int dimension,
                                   int forms, bool rational)
    : m_dimension(dimension), m_formCount(forms), m_knots(knots), m_control(values), m_rational(rational) {}

// The control array is sized from `m_knots`, not from the parameter, whose contents have been
// moved out by then. This relies on `m_knots` being declared before `m_control` in the class,
// since members are initialised in declaration order.
KrxNurbsMonoForm::KrxNurbsMonoForm(KrxKnotVector&& knots, int dimension, int forms, bool rational)
    : m_dimension(dimension),
      m_formCount(forms),
      m_knots(std::move(knots)),
      m_control(m_knots.GetNumberOfControlPoints(), forms, dimension),
      m_rational(rational) {}

KrxNurbsMonoForm::KrxNurbsMonoForm(const Krx2DLine& line)
    : m_dimension(2), m_formCount(1), m_knots(2, 0.0, 1.0, kKnotSpacing), m_control(2, 1, 2) {
    // The line's points are addressed by the fraction of its length: 0 is the
    // start, 1 the end.
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    line.PointAt(0.0, values);
    line.PointAt(1.0, values + 2);
    m_control.SetAll(values);
}

// The static type of the argument decides between this and the copy constructor: a family passed
// as a `KrxCurve&` is reduced to its chord, while one passed as its own type is copied whole. Only
// the two end points are sampled, so a closed curve gives a segment of zero length.
KrxNurbsMonoForm::KrxNurbsMonoForm(const KrxCurve& curve)
    : m_dimension(3), m_formCount(1), m_knots(2, 0.0, 1.0, kKnotSpacing), m_control(2, 1, 3) {
    // The source may be of any dimension: its points are read into room for
    // all of its coordinates and the first three are kept (missing ones 0).
    const int dimension = std::max(curve.GetDimension(), 3);
    std::vector<double> start(static_cast<std::size_t>(dimension), 0.0);
    std::vector<double> end(static_cast<std::size_t>(dimension), 0.0);
    curve.Evaluate(curve.GetStartParameter(), start.data(), nullptr, nullptr, nullptr);
    curve.Evaluate(curve.GetEndParameter(), end.data(), nullptr, nullptr, nullptr);
    const double values[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
    m_control.SetAll(values);
}

KrxNurbsMonoForm::KrxNurbsMonoForm(const KrxNurbsDiPar& surface, int direction, bool reverse, bool nonRational)
    : m_dimension(surface.GetStorageDimension()),
      m_formCount(surface.GetNumberOfControlPointsV()),
      m_knots(surface.GetKnotVectorU()),
      m_control(surface.GetControlArray()),
      m_rational(surface.IsRational()) {
    // `m_dimension` keeps the storage dimension, so a net stored as (w*x, w*y, w*z, w) becomes a
    // polynomial family for which `GetDimension` returns 4, not 3.
    if (nonRational) {
        m_rational = false;
    }
    // The initialisers already describe the curves along U. A net of 4 U by 3 V points gives 3
    // forms of 4 points there; swapping the first two axes here gives 4 forms of 3 points, with
    // the V knots to match.
    if (direction == 1) {
        m_knots.CopyFrom(surface.GetKnotVectorV());
        m_formCount = surface.GetNumberOfControlPointsU();
        m_control.PermuteAxes213();
    }
    // This must follow the axis swap, because the first axis has to be the control-point index by
    // now; reversed earlier, the order of the forms would change instead.
    if (reverse) {
        m_control.ReverseAxis1();
        m_knots = KrxKnotVector(m_knots, true);
    }
}

KrxNurbsMonoForm::~KrxNurbsMonoForm() = default;

KrxNurbsMonoForm& KrxNurbsMonoForm::CopyFrom(const KrxNurbsMonoForm& other) {
    if (this == &other) {
        return *this;
    }
    m_knots.CopyFrom(other.m_knots);
    m_dimension = other.m_dimension;
    m_formCount = other.m_formCount;
    m_rational = other.m_rational;
    m_control = other.m_control;
    m_lambda = other.m_lambda;
    m_extrapolation = other.m_extrapolation;
    m_extensionMode = other.m_extensionMode;
    // Knots and control points were taken over as well, so the other family's bounds describe this
    // one too; the handle is shared rather than the bounds rebuilt.
    m_spanBounds = other.m_spanBounds;
    return *this;
}

bool KrxNurbsMonoForm::operator==(const KrxNurbsMonoForm& other) const {
    return m_dimension == other.m_dimension && m_formCount == other.m_formCount &&
           m_rational == other.m_rational && m_extrapolation == other.m_extrapolation &&
           m_extensionMode == other.m_extensionMode && m_lambda == other.m_lambda &&
           !m_knots.IsDifferent(other.m_knots) && !(m_control != other.m_control) &&
           m_formFlags == other.m_formFlags;
}

// ---- KrxCurve queries and switches

// Whoever holds the knot vector may edit it.
KrxKnotVector* KrxNurbsMonoForm::GetKnotVector() {
    // Edits made later through a kept pointer are not seen here; the match test in `GetSpanBounds`
    // has to catch those. Callers that only read, such as `IsSingleSpan`, also cost a rebuild.
    DropSpanBounds();
    return &m_knots;
}

std::shared_ptr<const KrxCurveSpanBounds> KrxNurbsMonoForm::GetSpanBounds() const {
    // A null build result is not remembered as a failure, so each later call tries the build
    // again.
    if (m_spanBounds == nullptr || !m_spanBounds->MatchesFamily(*this)) {
        m_spanBounds = KrxCurveSpanBounds::BuildForFamily(*this);
    }
    return m_spanBounds;
}

// Only this family's handle is released; copies and callers that hold the same bounds keep them.
void KrxNurbsMonoForm::DropSpanBounds() const { m_spanBounds.reset(); }

double KrxNurbsMonoForm::GetStartParameter() const { return m_knots.GetFirstKnot(); }

double KrxNurbsMonoForm::GetEndParameter() const { return m_knots.GetLastKnot(); }

double KrxNurbsMonoForm::NormalizeParameter(double t) const { return m_knots.NormalizeParameter(t); }

void KrxNurbsMonoForm::SetExtrapolation(int flag) { m_extrapolation = flag != 0; }

void KrxNurbsMonoForm::SetExtensionMode(int mode) { m_extensionMode = mode; }

void KrxNurbsMonoForm::SetLambda(double lambda) { m_lambda = lambda < kLambdaMinimum ? 0.0 : lambda; }

void KrxNurbsMonoForm::SetFormFlags(const std::vector<unsigned char>& flags) {
    // `GetFormFlags` returns a reference to the member, so a caller can hand the family its own
    // flags back.
    if (&flags != &m_formFlags) {
        m_formFlags = flags;
    }
}

KrxCurve*& KrxNurbsMonoForm::Clone(KrxCurve*& out) const {
    // The copy is made before the old holding is released, so cloning into
    // the pointer that holds this family itself stays safe.
    KrxCurve* copy = new KrxNurbsMonoForm(*this);
    // `out` must be null or point to a live object on entry, because its reference is given up
    // here. The clone comes from the copy constructor, so it starts with the default switches and
    // no form flags.
    if (out != nullptr) {
        out->Release();
    }
    out = copy;
    return out;
}

// ---- parametrisation and placement

void KrxNurbsMonoForm::Reverse() {
    KrxKnotVector reversed(m_knots, true);
    m_knots.MoveFrom(reversed);
    // Knots and control points must be reversed together; reversing just one would change the
    // shape when the knots are unevenly spaced.
    m_control.ReverseAxis1();
    DropSpanBounds();
}

void KrxNurbsMonoForm::SetDomain(double a, double b) {
    DropSpanBounds();
    m_knots.SetDomain(a, b);
}

void KrxNurbsMonoForm::Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) {
    // This tests the geometric dimension, so both polynomial families of storage dimension 3 and
    // rational ones of 4 pass.
    if (GetDimension() != 3) {
        return;
    }
    DropSpanBounds();
    // The array constructor accepts sizes that disagree with the knot vector, so the loop stops at
    // the smaller count.
    const int n = std::min(GetNumberOfControlPoints(), m_control.GetSize1());
    for (int i = 0; i < n; ++i) {
        for (int f = 0; f < m_formCount; ++f) {
            double* stored = m_control.GetVectorPointer(i, f);
            if (stored == nullptr) {
                continue;
            }
            const double w = m_rational ? stored[3] : 1.0;
            // The transform acts on Cartesian positions and the weight stays as it is. Stored (4,
            // 6, 2, 2) is the point (2, 3, 1); moved by (1, 0, 0) it becomes (3, 3, 1) and is
            // stored as (6, 6, 2, 2). A zero weight is replaced by 1 to avoid dividing by zero.
            const double divisor = m_rational && w != 0.0 ? w : 1.0;
            const double point[3] = {stored[0] / divisor, stored[1] / divisor, stored[2] / divisor};
            const Krx3DVector moved = matrix * point + translation;
            for (int c = 0; c < 3; ++c) {
                stored[c] = moved[c] * divisor;
            }
        }
    }
}

void KrxNurbsMonoForm::Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) {
    if (GetDimension() != 3) {
        return;
    }
    DropSpanBounds();
    // A zero direction selects uniform scaling about the centre; `e` is then built but not used.
    const bool along = direction.Length() > 0.0;
    const Krx3DDirection e(direction);
    const int n = std::min(GetNumberOfControlPoints(), m_control.GetSize1());
    for (int i = 0; i < n; ++i) {
        for (int f = 0; f < m_formCount; ++f) {
            double* stored = m_control.GetVectorPointer(i, f);
            if (stored == nullptr) {
                continue;
            }
            const double w = m_rational ? stored[3] : 1.0;
            const double divisor = m_rational && w != 0.0 ? w : 1.0;
            const Krx3DPoint q(stored[0] / divisor, stored[1] / divisor, stored[2] / divisor);
            const Krx3DVector offset = q - centre;
            // With the centre at the origin, factor 3 and direction x, the point (2, 5, 0) has
            // offset 2 along `e` and moves by (3 - 1) * 2 = 4 to (6, 5, 0). Uniform scaling would
            // give (6, 15, 0).
            const Krx3DPoint scaled =
                along ? q + e * ((factor - 1.0) * offset.Dot(e)) : centre + offset * factor;
            for (int c = 0; c < 3; ++c) {
                stored[c] = scaled[c] * divisor;
            }
        }
    }
}

bool KrxNurbsMonoForm::SetDomainChecked(double a, double b) {
    // The bounds go even when the new domain is refused, which costs no more than a rebuild on
    // next use.
    DropSpanBounds();
    return m_knots.SetDomainChecked(a, b);
}

bool KrxNurbsMonoForm::IsParameterInDomain(double t, double tolerance) const {
    // Both comparisons are strict, so with tolerance 0 the end parameters themselves count as
    // outside; a NaN parameter gives false.
    return GetStartParameter() - tolerance < t && t < GetEndParameter() + tolerance;
}

void KrxNurbsMonoForm::GetEndControlPoints(Krx3DPoint& first, Krx3DPoint& last) const {
    const int n = GetNumberOfControlPoints();
    // Callers should initialise both outputs, since they are left untouched here; with a single
    // control point both receive the same one.
    if (m_formCount != 1 || n < 1) {
        return;
    }
    GetControlPoint(0, 0, first);
    GetControlPoint(0, n - 1, last);
}

// ---------------------------------------------------------------- from a circle

KrxNurbsMonoForm::KrxNurbsMonoForm(const KrxCircle& circle, bool order6)
    : m_dimension(3), m_formCount(1), m_knots(2, 0.0, 1.0, kKnotSpacing), m_control(2, 1, 3) {
    // The conversions use the circle's scratch, so they run on a copy.
    KrxCircle source(circle);
    if (order6) {
        m_knots = KrxKnotVector(6, 0.0, 1.0, kKnotSpacing);
        m_control.Resize(6, 1, 3, false);
        double values[18] = {};
        double* p = values;
        if (!source.GetOrder6ControlPoints(p, p + 3, p + 6, p + 9, p + 12, p + 15)) {
            // A failed conversion may have written some of the points, so the whole buffer is
            // cleared.
            for (double& v : values) v = 0.0;
        }
        m_control.SetAll(values);
        return;
    }
    // Room for the largest result, 18 points of 3 coordinates.
    double values[54] = {};
    int count = 0;
    source.GetOrder8ControlPoints(values, count);
    // The first order-8 piece takes 8 points and each further one adds 5, because a C2 joint fixes
    // 3 of them: 8, 13 and 18 points give 1, 2 and 3 pieces.
    const int pieces = (count - 3) / 5;
    double knots[4] = {0.0, 1.0, 2.0, 3.0};
    int multiplicities[4] = {8, 5, 5, 8};
    // The last knot in use needs full multiplicity 8 to clamp the end. For two pieces the first
    // three entries become 8, 5, 8, whose sum 21 less the order 8 gives the 13 control points. An
    // inner multiplicity of 5 leaves degree 7 - 5 = 2 continuous derivatives.
    multiplicities[pieces] = 8;
    m_knots = KrxKnotVector(8, pieces + 1, knots, multiplicities);
    m_control.Resize(count, 1, 3, false);
    m_control.SetAll(values);
}
