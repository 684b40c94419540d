// Base of the kernel fillet computations. A computation produces result
// segments: each one traced solution curve of the kind's cross-section
// function, stored as a KrxInterpol whose components are the unknowns, then
// the rails P1 and P2 and the centre C (at offsets the kind sets), then the
// kind's scalars; and the list of places where it crosses a support
// boundary (a code and a parameter, increasing).
//
// Crossing codes: 0..3 u min, u max, v min, v max of the first support,
// 4..7 the same of the second; 8, 9 start and end of the (first) held curve,
// 10, 11 of the second.
//
// Every query works on the current segment. The base also gives the
// geometry of the fillet surface swept by the circular sections,
//   P(s, t) = C(t) + r(t) (cos(alpha(t) s) b(t) + sin(alpha(t) s) c(t)),
// s in [-1, 1] from the first rail to the second, t the segment parameter
// (b the unit bisector of the section, c the unit chord, alpha the half
// opening angle, r the mean of the two rail distances from C).
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsDiPar;
class KrxNurbsPCurve;
class KrxWire;
class KrxFilletSnapperFunc;
class KrxNurbsBlendLaw;
class KrxGeoFillet;

// Junction search of two segments: the rail block of segment b at t2 minus
// that of segment a at t1.
class KrxGeoFillet32Func : public KrxFunctionMN {
public:
    KrxGeoFillet32Func(KrxGeoFillet* fillet, int railOffset, int a, int b);
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;

private:
    int m_railOffset;
    int m_a;
    int m_b;
    KrxGeoFillet* m_fillet;
};

class KrxGeoFillet : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxGeoFillet, HevKrBaseUnknown)

public:
    KrxGeoFillet() = default;
    ~KrxGeoFillet() override;
    KrxGeoFillet(const KrxGeoFillet&) = delete;
    KrxGeoFillet& operator=(const KrxGeoFillet&) = delete;

    // ---- configuration (side: negative uses the support's normal reversed)
    virtual void SetFirstHoldCurve(KrxNurbsPCurve* /*curve*/, int /*side*/) {}
    virtual void SetFirstSurface(KrxNurbsDiPar* /*surface*/, int /*side*/) {}
    virtual KrxNurbsPCurve* GetFirstHoldCurve() const { return nullptr; }
    virtual void SetSecondHoldCurve(KrxNurbsPCurve* /*curve*/, int /*side*/) {}
    virtual void SetSecondSurface(KrxNurbsDiPar* /*surface*/, int /*side*/) {}
    virtual KrxNurbsPCurve* GetSecondHoldCurve() const { return nullptr; }
    virtual void SetUseSpine(bool /*on*/) {}
    virtual void SetRadius(double /*radius*/) {}
    virtual void SetChord(double /*chord*/) {}
    virtual void SetSpine(KrxWire* /*spine*/, int /*mode*/) {}
    virtual void SetVariableRadius(KrxNurbsBlendLaw* /*law*/, const std::vector<double>& /*values*/) {}
    virtual void SetVariableRadius(KrxNurbsBlendLaw* /*law*/, double /*start*/, double /*end*/) {}
    virtual void SetVariableChord(KrxNurbsBlendLaw* /*law*/, const std::vector<double>& /*values*/) {}
    virtual void SetVariableChord(KrxNurbsBlendLaw* /*law*/, double /*start*/, double /*end*/) {}
    virtual void SetTolerance(double tolerance) = 0;
    virtual void SetOption(bool /*on*/) {}
    virtual void SetDomainExtension(double /*factor*/) {}
    // True when at least one segment was kept.
    virtual bool Compute() = 0;
    // Where segments a and b join: the rail that meets (side -1 first, 1
    // second), whether at the end of a (atEnd 1) or at its start (0), and
    // the parameters (ta, tb). Leaves b current. The base joins the rails
    // at the kind's offsets.
    virtual bool FindSegmentJunction(int a, int b, int* side, unsigned char* atEnd, double* parameters);

    // ---- fillet surface geometry (current segment)
    virtual void ComputeSectionArc(double s, double t, double* P, double* Ps, double* Pt, double* Pss, double* Pst,
                                   double* Ptt, double* Psss, double* Psst, double* Pstt, double* Pttt);
    virtual bool EvaluateSurfaceNormal(double s, double t, double* P, double* n, double* Ps, double* Pt,
                                       double* ns, double* nt, double* Pss, double* Pst, double* Ptt);
    // The shape matrix W (six values xx, xy, yy, xz, yz, zz) with
    // v^T W v the normal curvature in a unit tangent direction v, and its
    // derivative along t.
    virtual bool EvaluateSurfaceNormalDerivatives(double s, double t, double* P, double* n, double* W, double* nt,
                                                  double* Wt, double* Ps, double* Pt, double* Pss, double* Pst,
                                                  double* Ptt);

    // ---- readers of the current segment
    // The table's parameter range; first and last are left as they are
    // without a current segment or on an empty one.
    virtual void GetDomain(double* first, double* last);
    virtual void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) = 0;
    virtual void EvaluateFirstCurveParameter(double /*t*/, double* /*w*/, double* /*d1*/, double* /*d2*/) {}
    virtual void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) = 0;
    virtual void EvaluateSecondCurveParameter(double /*t*/, double* /*w*/, double* /*d1*/, double* /*d2*/) {}
    virtual void EvaluateFirstRail(double t, double* p, double* d1, double* d2) = 0;
    virtual void EvaluateSecondRail(double t, double* p, double* d1, double* d2) = 0;
    virtual void EvaluateCenter(double t, double* c, double* d1) = 0;
    virtual double GetChord(double t) = 0;
    virtual double GetRadius(double /*t*/) { return -1.0; }
    virtual bool IsVariable() const { return false; }
    virtual double GetSpineParameter(double /*t*/) { return 0.0; }
    virtual bool FindSpineParameter(double /*w*/, double* /*t*/) { return false; }
    virtual int GetBoundaryCrossingCount();
    // code and parameter are left as they are for an index out of range.
    virtual void GetBoundaryCrossing(int index, int* code, double* parameter);
    // Pieces of the current segment on which the rails run the same way,
    // and the loops of a rail (see KrxInterpol::FindContactCurveEvents).
    virtual bool GetResultCurves(std::vector<int>& codes, std::vector<double>& parameters,
                                 std::vector<int>& loopSigns, std::vector<double>& loopPairs);
    // End flags of the trace (a run that stopped on a point its function
    // flagged) and the law parameters of every flagged point.
    virtual const std::vector<double>& GetResultFlags(bool* startFlag, bool* endFlag);

    // ---- segments
    void AddSegment();
    int GetCurrentSegment() const { return m_current; }
    int GetSegmentCount() const { return m_count; }
    bool SetCurrentSegment(int index);
    // The spans of the current segment where a loop of the centre path was
    // cut out, as pairs of parameters (start, end), in increasing order:
    // the sections there fan from the centre at rest at the loop's
    // crossing, and a strip is made on either side of each, not across it.
    // Empty without a current segment or where nothing was cut.
    std::vector<double> GetLoopCuts() const;
    // The interpolation of segment i (null outside [0, count)).
    KrxInterpol* GetSegmentInterpol(int i) const;

    // ---- more geometry (current segment)
    // Section frame at t: centre C, unit bisector b, unit chord c, half
    // opening angle alpha and mean radius r, each with up to `order`
    // derivatives along t (order 0..3; arrays of (order + 1) blocks: the
    // value, then the derivatives). Throws HevKrException for a degenerate
    // section (a rail on the centre, coincident rails).
    void ComputeSectionFrame(double t, int order, double* C, double* b, double* c, double* alpha, double* r);
    // Closest parameter on the first (second) rail to a point.
    bool ClosestFirstContactParameter(const double* point, double* t);
    bool ClosestSecondContactParameter(const double* point, double* t);
    // Closest parameter on the rail, and a direction written as a Ps + b Pt
    // of the fillet surface there.
    bool ProjectOnFirstContact(const double* point, double* t, const double* direction, double* ab);
    bool ProjectOnSecondContact(const double* point, double* t, const double* direction, double* ab);
    // Degree-5 Bezier curve across the fillet from the first rail at t1 to
    // the second at t2, with G2 contact to the fillet surface at both ends
    // and at the middle line; ab1, ab2 the end directions in the surface's
    // (s, t) directions. p0 and p5 are overwritten with the rail points.
    // True when the middle conditions were met (the curve is built either
    // way).
    bool BuildEndCurve(double t1, const double* ab1, double t2, const double* ab2, double* p0, double* p1,
                       double* p2, double* p3, double* p4, double* p5);
    // Normal projection of a point onto the fillet surface from (s, t).
    bool ProjectPointOnFillet(const double* point, double* st);

    // Body of FindSegmentJunction for a layout whose first rail starts at
    // railOffset.
    bool FindJunction(int a, int b, int railOffset, int* side, unsigned char* atEnd, double* parameters);

    int GetFirstRailOffset() const { return m_firstRailOffset; }
    int GetSecondRailOffset() const { return m_secondRailOffset; }
    int GetCenterOffset() const { return m_centerOffset; }

    // Set directly by the caller before Compute.
    bool gridSampling = false;

protected:
    struct Segment {
        KrxInterpol interpol;
        std::vector<int> codes;
        std::vector<double> parameters;
        // The spans where a loop of the centre path was cut out (see
        // CutTraceLoops), as pairs of parameters: the centre stands at the
        // loop's crossing over each while a contact jumps.
        std::vector<double> cuts;
    };
    // Current segment -1, count 0; the segment objects stay for reuse.
    void ResetResults();
    // The crossing lists of a traced segment sorted by parameter (codes
    // alike, stable), an entry dropped where it repeats the previous code
    // within 1e-4, and the table and the crossings shifted so that the first
    // crossing lies at parameter 0.
    static void SortAndShiftCrossings(Segment& segment);
    // Clears the last segment and makes its slot free for the next
    // AddSegment.
    void RemoveLastSegment();
    Segment* CurrentSegmentData() const;
    void SetOffsets(int firstRail) {
        m_firstRailOffset = firstRail;
        m_secondRailOffset = firstRail + 3;
        m_centerOffset = firstRail + 6;
    }
    // Evaluates components [first, first + n) of the current segment at t
    // (order 0..3) into out; false without a current segment.
    bool EvaluateComponents(double t, int first, int n, int order, double* out);
    // The value and the first two derivatives of components [first,
    // first + n) at t, each into its array where that is not null.
    void ReadComponents(double t, int first, int n, double* v, double* d1, double* d2);
    // The contact on a held curve's surface: the curve parameter is
    // component `component` of the table, mapped through the curve's
    // parameter curve (chain rule for the derivatives). Nothing is written
    // without a curve or a current segment.
    void EvaluateContactThroughCurve(const KrxNurbsPCurve* curve, int component, double t, double* uv, double* d1,
                                     double* d2);
    // Adds a segment, makes it current and empties its table and crossing
    // lists.
    Segment* StartSegment();
    // Traces the cross-section function from start into the current
    // segment's table. An exception from a degenerate section removes the
    // half-traced segment and passes to the caller.
    void TraceCurrentSegment(KrxFilletSnapperFunc& function, double step, const double* start, int budget);
    // The bounds of both supports (u0, u1, v0, v1, then the extended ones)
    // given to the function, every one widened by the tolerance.
    static void SetWidenedBounds(KrxFilletSnapperFunc& function, const double* b1, const double* b2, double tol);
    // Whether the current segment passes through the point of a held curve
    // at its parameter: the parameter lies in range (the curve parameters
    // at the segment's ends, in either order) and the rail starting at
    // railOffset comes within 0.01 of the point, at *t.
    bool PassesThroughCurvePoint(const KrxNurbsPCurve& curve, double parameter, const double* range, int railOffset,
                                 double* t);
    // Whether the current segment's rail starting at railOffset passes
    // through the point (a held curve's end): within 0.001 of it, at a
    // parameter inside the segment's range widened by 1e-5.
    bool PassesThroughEnd(int railOffset, const double* point);
    // Whether (u, v) lies in the box b (u0, u1, v0, v1) widened by tol.
    static bool InsideWidened(const double* uv, const double* b, double tol) {
        return uv[0] >= b[0] - tol && uv[0] <= b[1] + tol && uv[1] >= b[2] - tol && uv[1] <= b[3] + tol;
    }
    // The distance between the two rails at t.
    double DistanceBetweenRails(double t);
    // Keeps the solutions not marked removed, in their order.
    template <typename S>
    static void DropRemoved(std::vector<S>& solutions, const std::vector<bool>& removed) {
        std::vector<S> remaining;
        for (std::size_t j = 0; j < solutions.size(); ++j) {
            if (!removed[j]) {
                remaining.push_back(solutions[j]);
            }
        }
        solutions.swap(remaining);
    }

private:
    std::vector<std::unique_ptr<Segment>> m_segments;
    int m_current = 0;
    int m_count = 0;
    int m_firstRailOffset = 0;
    int m_secondRailOffset = 3;
    int m_centerOffset = 6;
};
