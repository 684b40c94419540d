// Span bounds of a curve and the global nearest-point search built on them.
//
// Every knot span of a curve gets a box that holds the curve over the span:
// for a curve family the box of the span's Bezier control points (rational
// spans: the control points divided by their weights, which holds because
// positive weights make every curve point a convex combination of them); for
// a curve on a surface the box of the surface control points whose spans
// cover the 2-D span's parameter box. A balanced binary tree over the span
// boxes lets a search drop whole runs of spans at once.
//
// The search (FindNearest) is a branch and bound: a box whose distance to the
// point exceeds the best distance found so far cannot hold a nearer point and
// is dropped. The pieces of a family that survive are split (de Casteljau)
// until the derivative of the squared distance, written in the Bernstein
// basis, changes sign at most once on a piece; the one root is then solved
// on the piece. The parts of a span's polynomials that do not depend on the
// point are formed once with the bounds, so that a search takes a whole
// span's polynomials in linear time and its first few halvings by
// subdividing them. Spans without a Bezier form (curves on surfaces, spans whose
// weights drop to the evaluator's floor) are searched from dense samples of
// the curve refined by a bracketed Newton iteration. Splitting has a depth
// bound and the whole search a work bound, so it always ends.
//
// A bounds object is immutable once built; the curve holding it drops it on
// every edit (a family also checks its stored copy of the knots and control
// values before reuse, so no edit path can leave stale bounds behind).
#pragma once

#include <memory>
#include <vector>

class KrxCurve;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;
class KrxNurbsDiPar;

// de Casteljau split of a Bezier piece's homogeneous points (4 values each,
// count points, at most 32) at s: left receives it over [0, s], right over
// [s, 1].
void SplitBezierPoints(const double* points, int count, double s, double* left, double* right);

class KrxCurveSpanBounds {
public:
    struct Span {
        double a = 0.0;  // parameter interval of the span
        double b = 0.0;
        double lo[3] = {0.0, 0.0, 0.0};  // box holding the curve over the span
        double hi[3] = {0.0, 0.0, 0.0};
        int bezier = -1;   // offset of the span's Bezier points in m_bezier, -1: none
        bool bounded = false;  // the box is a true bound (else distance bound 0)
        int samples = 0;   // sample count for a span searched from samples
        int pre = -1;      // offset of the span's point-free polynomial parts in m_pre, -1: none
    };

    // Result of FindNearest.
    struct Answer {
        double t = 0.0;
        double distanceSq = 0.0;
        bool found = false;
        bool exhausted = false;  // the work bound was reached: nothing reliable
    };

    // Bounds of form 0 of a curve family (null for an empty family).
    static std::shared_ptr<const KrxCurveSpanBounds> BuildForFamily(const KrxNurbsMonoForm& family);
    // Bounds of a curve on a surface from its 2-D curve's span bounds.
    static std::shared_ptr<const KrxCurveSpanBounds> BuildForCurveOnSurface(const KrxNurbsPCurve& curve);

    // True when the family's knots and control values are still those the
    // bounds were built from.
    bool MatchesFamily(const KrxNurbsMonoForm& family) const;
    // True when a curve on surface's parts are still those the bounds were
    // built from (the 2-D curve's bounds object and the surface's edit serial).
    bool MatchesCurveOnSurface(const KrxNurbsPCurve& curve, const KrxCurveSpanBounds* parameterBounds) const;

    // The global nearest point of the curve to P (three coordinates) over
    // [low, high] (inside the curve's domain). initialT / initialDistanceSq
    // seed the best answer (a sample; pass a negative distance for none).
    // The curve serves spans searched from samples.
    Answer FindNearest(const KrxCurve& curve, const double* P, double low, double high, double initialT,
                       double initialDistanceSq) const;

    int GetSpanCount() const { return static_cast<int>(m_spans.size()); }
    const Span& GetSpan(int i) const { return m_spans[static_cast<std::size_t>(i)]; }
    int GetDegree() const { return m_degree; }
    // Homogeneous Bezier points (x, y, z, w) of a span, degree + 1 of them;
    // null for a span without a Bezier form.
    const double* GetBezierPoints(int span) const;

    // Box of the surface control points (divided by their weights) whose
    // spans meet the parameter box [u0, u1] x [v0, v1]. False when the box
    // leaves the surface's domain, a weight is not positive or a value is
    // not finite (no bound can be given then).
    static bool SurfaceBoxOverParameterBox(const KrxNurbsDiPar& surface, double u0, double u1, double v0,
                                           double v1, double* lo, double* hi);

private:
    struct Node {
        double lo[3];
        double hi[3];
        double a;
        double b;
        int left;   // child nodes, -1 for a leaf
        int right;
        int span;   // span index of a leaf
        bool bounded;
    };
    class Search;

    int BuildTree(int first, int last);

    int m_degree = 0;
    bool m_rational = false;
    std::vector<Span> m_spans;
    std::vector<double> m_bezier;
    // Per span: the parts of its squared distance and slope polynomials
    // that do not depend on the point (built with the Bezier points).
    std::vector<double> m_pre;
    std::vector<Node> m_nodes;
    int m_root = -1;

    // What the bounds were built from.
    std::vector<double> m_knotCopy;
    std::vector<int> m_multiplicityCopy;
    std::vector<double> m_controlCopy;
    int m_order = 0;
    // A family with an inner knot of multiplicity order - 1 or more (a kink).
    bool m_kinked = false;
    int m_storageDimension = 0;
    int m_forms = 0;
    bool m_periodic = false;
    // Curve on surface: the parts and the surface's edit serial.
    const KrxNurbsMonoForm* m_parameterCurve = nullptr;
    std::shared_ptr<const KrxCurveSpanBounds> m_parameterBounds;
    const KrxNurbsDiPar* m_surface = nullptr;
    unsigned long m_surfaceSerial = 0;
};
