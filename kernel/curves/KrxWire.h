// A chain of kernel curves that together describe one path (a face
// boundary, a fillet rail, a trimmed section).
//
// The wire's parameter is arc length, accumulated curve after curve over a
// "stretch" (from a parameter on a first curve to a parameter on a last
// curve), optionally mapped linearly: with the reparametrisation on, the
// public parameter w and the chained parameter s are related by
// w = s * scale + offset. Evaluation gives derivatives by arc length (unit
// speed); beyond the ends of an open wire it continues along the straight
// tangent extensions, a closed wire wraps its parameter by its length.
//
// The wire holds one reference to each of its curves. Every curve-list edit
// drops the caches (domains, length functions, chained lengths, projectors)
// and the closedness and reparametrisation; the parametrisation is rebuilt
// only on request. A wire is used from one thread at a time: location and
// evaluation write the current-curve hint and the curves' scratch storage.
//
// The operations are spread over several files: construction, edits,
// parametrisation and evaluation in KrxWire.cpp, the text dump in
// KrxWireDump.cpp, the queries in KrxWireQueries.cpp and the restructuring
// and repair operations in KrxWireRepair.cpp.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"

#include <memory>
#include <vector>

class HevKrFile;
class KrxCurve;
class KrxCurveLengths;
class KrxWireSampler;
class KrxMatPlane;
class Krx3DBox;
class Krx3x3Matrix;

class KrxWire : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxWire, HevKrBaseUnknown)
public:
    // ---- construction and ownership -------------------------------------

    // Empty wire.
    KrxWire();
    // A clone of every non-null entry, in order.
    explicit KrxWire(const std::vector<KrxCurve*>& curves);
    // Shares the curves of the vector (the wire adds its own reference to
    // each); null entries are skipped. The vector's references are released
    // when the argument goes.
    explicit KrxWire(std::vector<HevKrRefPtr<KrxCurve>> curves);
    // A clone of each of the first `count` entries (null entries skipped).
    KrxWire(KrxCurve** curves, int count);
    // One clone of the curve.
    explicit KrxWire(const KrxCurve& curve);
    // One clone of the curve (nothing for a null pointer).
    explicit KrxWire(const HevKrRefPtr<KrxCurve>& curve);
    // n entries that all share one new default circle (the unit circle in
    // the XY plane about the origin).
    explicit KrxWire(int n);
    KrxWire(const KrxWire&) = delete;
    ~KrxWire() override;

    // Clones of the other wire's curves, its closed flag and, when it is
    // parametrised, the same stretch. The reparametrisation of this wire
    // stays; the sample locator is dropped.
    KrxWire& operator=(const KrxWire& other);
    // out = a new wire (one reference) assigned from this one; what out held
    // before is released.
    void Clone(HevKrRefPtr<KrxWire>& out) const;

    const std::vector<KrxCurve*>& GetCurves() const { return m_curves; }
    int GetCurveCount() const { return m_curveCount; }
    bool IsClosed() const { return m_closed; }
    bool IsParametrised() const { return m_parametrisationBuilt; }
    bool IsReparametrised() const { return m_reparametrised; }
    // The curve at index with a reference for the caller; 0 <= index < count
    // is the caller's duty (out is left null outside).
    void GetCurve(HevKrRefPtr<KrxCurve>& out, int index) const;
    // The curve's domain; nothing when the index is outside [0, count).
    void GetCurveDomain(int index, double& start, double& end) const;
    // KrxCurve::GetKind of the curve; 0 outside [0, count).
    int GetCurveKind(int index) const;
    // The kind shared by every curve; 0 when they differ or the wire is
    // empty.
    int GetCommonKind() const;
    // The wire's vertices: the start point of the first curve, then the end
    // point of every curve (curve count + 1 points; none for an empty wire).
    // The list is emptied first.
    void GetVertexPoints(std::vector<Krx3DPoint>& out) const;

    // ---- curve-list edits (each drops the caches, see above) -------------

    // Appends a clone (nothing for a null curve).
    void AddCurve(const HevKrRefPtr<KrxCurve>& curve);
    // For a curve and 0 <= index <= count: inserts at index a clone (clone
    // set) or the curve itself, shared.
    void InsertCurve(const HevKrRefPtr<KrxCurve>& curve, int index, bool clone);
    // For a curve and 0 <= index < count: inserts a clone at index + 1.
    void InsertCurveAfter(const HevKrRefPtr<KrxCurve>& curve, int index);
    // Replaces the entry at index (0 <= index < count) by a clone.
    void SetCurve(const KrxCurve& curve, int index);
    void SetCurve(const HevKrRefPtr<KrxCurve>& curve, int index);
    // For first < last <= count (first >= 0): removes [first, last).
    void RemoveCurves(int first, int last);
    // Open wire: removes the entry at index. Closed wire: opens the wire at
    // that curve (the curves after it come first, then those before it).
    void RemoveCurve(int index);

    // ---- parametrisation --------------------------------------------------

    // Fills the curve starts and spans; the argument is not used.
    bool BuildCurveDomains(int unused);
    // Arc-length parametrisation of the stretch from (startIndex,
    // startParameter) to (endIndex, endParameter). A request for the stored
    // stretch and closed key without force does nothing. False (nothing
    // built) for an empty wire or a stretch outside the curve list.
    bool BuildParametrisation(int startIndex, double startParameter, int endIndex, double endParameter,
                              bool closedKey, bool force);
    // The stretch from the start of the first curve to the end of the last.
    bool BuildFullParametrisation(bool closedKey, bool force);

    // Total length, times the scale when reparametrised (no offset).
    double GetEndParameter() const;
    // Chained parameter of the junction before curve index (the total length
    // outside [0, count]), mapped.
    double GetJunctionParameter(int index) const;
    // Chained length of curve index, unmapped; 0 outside [0, count).
    double GetCurveParameterLength(int index) const;
    // The chained parameters of the junctions after every curve, unmapped;
    // returns the total length.
    double GetJunctionParameters(std::vector<double>& out) const;
    // Wire parameter of the point of curve index at local parameter t.
    double CurveToWireParameter(int index, double t);
    // Local parameter of wire parameter w; the located curve into index.
    double WireToCurveParameter(double w, int& index);
    // Local parameter of wire parameter w on the curve that becomes the
    // current one. side -1 prefers the curve before a junction within tol,
    // +1 the curve after it.
    double LocateCurve(double w, int side, int& index, double tolerance);

    // ---- evaluation by the wire parameter --------------------------------

    // Point and derivatives by arc length (each output of three doubles,
    // optional): true for an interior evaluation with a usable first
    // derivative; false on the tangent extensions of an open wire (outputs
    // filled), for a closed wire's parameter beyond twice its length
    // (outputs untouched) and for a parameter that is not a number (outputs
    // not numbers either).
    bool EvaluateSided(double w, int side, double* point, double* d1 = nullptr, double* d2 = nullptr,
                       double* d3 = nullptr);
    bool Evaluate(double w, double* point, double* d1 = nullptr, double* d2 = nullptr, double* d3 = nullptr);
    // Side -1 when left is set, +1 otherwise.
    bool EvaluateSide(double w, bool left, double* point, double* d1 = nullptr, double* d2 = nullptr,
                      double* d3 = nullptr);

    // Wire parameter running from the total length at the stretch's start
    // to 0 at its end (flag set), or back to the plain one.
    void SetReversed(bool flag);
    void SetScale(double scale);
    // Maps the stretch onto [a, b]; a == b removes the mapping and refuses.
    bool SetDomain(double a, double b);
    // Closed when the first curve's start and the last curve's end meet
    // within distTol and the chord between their unit tangents is within
    // tanTol. The parametrisation is not rebuilt.
    bool UpdateClosed(double distanceTolerance, double tangentTolerance);

    // ---- evaluation of one curve by its own parameter --------------------
    // Nothing when index >= count (index < 0 is the caller's duty). Each
    // output holds three doubles (the curve as a space curve: missing
    // coordinates 0, the first form of a family of several).

    void EvaluateCurveAt(double t, int index, Krx3DPoint& point, Krx3DVector* d1 = nullptr, Krx3DVector* d2 = nullptr,
                         Krx3DVector* d3 = nullptr) const;
    void EvaluateCurve(double t, int index, double* point, double* d1, double* d2, double* d3) const;
    void EvaluateCurve(double t, int index, double* point, double* d1, double* d2) const;
    void EvaluateCurve(double t, int index, double* point, double* d1) const;
    void EvaluateCurve(double t, int index, double* point) const;
    // At t = (1 - u) start + u end, clamped into the domain.
    void EvaluateCurveNormalized(double u, int index, Krx3DPoint& point, Krx3DVector* d1 = nullptr,
                                 Krx3DVector* d2 = nullptr, Krx3DVector* d3 = nullptr) const;

    // ---- text dump (KrxWireDump.cpp) -------------------------------------

    void Write(HevKrFile& file) const;
    // Reads a "KrxWire" block. Its curve blocks may be curve families of
    // one form, curves on surfaces, lines and circles. True when the whole
    // block was read; on any failure (wrong key, bad count, a curve block
    // that cannot be read, missing end line) false and the wire is left as
    // it was.
    bool Read(HevKrFile& file);
    // The curve list to standard output.
    void Print() const;

    // ---- projection, distances and junction analysis (KrxWireQueries.cpp)

    // One projector per curve with the search margin 1.0; interior is the
    // interior-foot option. The margin argument is not used.
    void BuildProjectors(double margin, bool interior);
    void DeleteProjectors();
    // Nearest point over the curves [first, last] (all curves when
    // first > last): curve index and local parameter. Each curve answers the
    // global nearest point of its domain (its projector searches the domain
    // globally and the margin beyond it locally; a foot beyond the domain is
    // replaced by the nearest point of the domain itself), so the answer is
    // the wire's nearest point. False for an empty wire or a point that is
    // not finite. `squared`, where given, takes the foot's squared distance
    // (the nearest of the curves' answers, found or not).
    bool ProjectPoint(const double* point, double& t, int& index, int first, int last, double* squared = nullptr);
    // Wire parameter of the foot; true for a foot inside the stretch.
    bool ClosestParameter(const double* point, double& w);
    // The foot of point followed from the wire parameter w by Newton steps
    // in the own parameter of the curve under w, so the arc-length map is
    // inverted once rather than at every step: true with w and foot (three
    // doubles) at the foot once the steps settle inside that curve; false
    // (w untouched) where they do not, or run onto an end of the curve (the
    // foot may lie beyond it): the caller then searches as before.
    bool FollowFoot(const double* point, double& w, double* foot, int steps);
    // Distance to the nearest foot; -1 when there is none.
    double DistanceToPoint(const Krx3DPoint& point, int& index, double& t);
    double DistanceAndParameter(const Krx3DPoint& point, double& w);
    double DistanceAndFoot(const Krx3DPoint& point, Krx3DPoint* foot, Krx3DVector& derivative);
    // The box's bounding sphere stays farther than margin from the wire.
    bool IsFarFromBox(double margin, const Krx3DBox& box, bool useLocator);
    bool BuildSampleLocator(double step);
    double ApproximateParameter(const Krx3DPoint& point);

    // Point of the first curve at its start and its derivative there; the
    // second form returns the point (the origin for an empty wire).
    void GetStartPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent) const;
    Krx3DPoint GetStartPointAndTangent(Krx3DVector* tangent = nullptr) const;
    void GetEndPointAndTangent(Krx3DPoint& point, Krx3DVector* tangent) const;
    Krx3DPoint GetEndPointAndTangent(Krx3DVector* tangent = nullptr) const;
    void GetStartPointCoordinates(double* point) const;
    void GetEndPointCoordinates(double* point) const;
    void GetCurveMidPoint(int index, Krx3DPoint& point) const;
    void GetJunctionPoints(std::vector<Krx3DPoint>& points) const;
    bool IsChainOrdered() const;
    bool GetJunctionDerivatives(int junction, double* tangentBefore, double* tangentAfter,
                                double* curvatureBefore = nullptr, double* curvatureAfter = nullptr,
                                double* curvatureRateBefore = nullptr, double* curvatureRateAfter = nullptr) const;
    void FindTangentBreaks(std::vector<double>& breaks, double angleTolerance) const;
    void CheckJunctions(double& maxGap, double& maxAngle, double gapTolerance, double angleTolerance, bool showGaps,
                        bool showAngles, double stepLength, double stepAngle, std::vector<int>* stepJunctions);
    void GetMaxCurvature(double& maximum, Krx3DPoint* point) const;
    int GetMaxOrder() const;
    bool FitPlane(KrxMatPlane& plane) const;

    // Wires of curves on surfaces.
    bool EvaluateWithSurfaceFrame(double& w, double* point, double* normal, double* d1 = nullptr,
                                  double* dN = nullptr, double* d2 = nullptr);
    bool EvaluateSurfaceData(double w, double* point, double* normal, double* block6, double* d1 = nullptr,
                             double* d2 = nullptr);

    void DisplayTmp(int colour, int knotColour, int controlColour, bool label, bool showStart,
                    double curvatureScale) const;

    // ---- restructuring and repair (KrxWireRepair.cpp) --------------------

    void Reverse();
    // Closed wire: starts at the curve point nearest to the point.
    void SetStartPoint(const double* point, bool keepCurves);
    // Keeps the part of the wire between two points.
    void Trim(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint* b, double closingTolerance);
    // This wire keeps the first part, newWire receives the rest.
    void SplitAt(const Krx3DPoint& point, HevKrRefPtr<KrxWire>& newWire, bool atPoint);
    bool CloseGaps(bool closeLoop);
    bool MakeTangentContinuous(double gapTolerance, double angleTolerance, bool show, bool curvature);
    void SetJunction(int k, int level, const Krx3DPoint& point, const Krx3DVector& tangent, bool raiseOrder,
                     int spreadBefore, int mode, const int* spreadAfter);
    void Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction);
    void Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation);

private:
    // ---- shared helpers (KrxWire.cpp) -------------------------------------

    // The reset after a curve-list edit: count from the vector, projectors,
    // length functions and arrays dropped, closed and built flags cleared,
    // reparametrisation removed. The sample locator stays.
    void ResetAfterEdit();
    // Deletes the length functions, curve starts, spans and chained lengths,
    // sets the total length to 0 and clears the domains-built and
    // parametrisation-built flags.
    void FreeParametrisation();
    // Deletes the projector array.
    void FreeProjectors();
    // Deletes the sample locator.
    void FreeSampleLocator();
    // After the curves changed shape in place (same list): drops the sample
    // locator and rebuilds the projectors, when present, for the new shapes
    // (KrxWireRepair.cpp).
    void RefreshAfterShapeChange();
    // Releases every curve and empties the list (count 0).
    void ReleaseCurves();
    // Public wire parameter to chained parameter and back.
    double ToChained(double w) const;
    double ToPublic(double s) const;
    // Interval of s in the chained lengths, searched from the current curve:
    // -1 below, count above, 0 for a single curve. Becomes the current
    // curve.
    int LocateChained(double s);
    // Local parameter of curve index at arc length `length` from its
    // stretch start (the curve's own start parameter when it has no length
    // function).
    double LocalParameterAtLength(int index, double length) const;
    // The curve on a surface under wire parameter w (wrapped on a closed
    // wire, written back into w) and its local parameter t; null for mixed
    // or unparametrised wires (KrxWireQueries.cpp).
    const class KrxNurbsPCurve* LocateCurveOnSurface(double& w, double& t);

    // ---- fields ------------------------------------------------------------

    std::vector<KrxCurve*> m_curves;  // one reference each
    int m_curveCount = 0;
    int m_currentCurve = 0;
    std::vector<double> m_curveStarts;     // empty when not built
    std::vector<double> m_curveSpans;      // empty when not built
    std::vector<double> m_chainedLengths;  // count + 1 entries when built
    double m_stretchStartParameter = 0.0;
    double m_stretchEndParameter = 0.0;
    double m_totalLength = 0.0;
    int m_stretchStartIndex = 0;
    int m_stretchEndIndex = 0;
    std::vector<std::unique_ptr<KrxCurveLengths>> m_lengthFunctions;  // null outside the stretch
    bool m_closed = false;
    bool m_domainsBuilt = false;
    bool m_parametrisationBuilt = false;
    std::unique_ptr<KrxNormalProjOnCrv[]> m_projectors;  // m_projectorCount entries, or null
    int m_projectorCount = 0;
    bool m_interiorFoot = false;
    Krx3DPoint m_startPoint;
    Krx3DPoint m_endPoint;
    Krx3DVector m_startTangent;
    Krx3DVector m_endTangent;
    double m_scale = 1.0;
    double m_offset = 0.0;
    bool m_reparametrised = false;
    KrxFullMatrix m_workspace;                   // kept for layout; not used by the wire
    KrxWireSampler* m_sampleLocator = nullptr;  // owned
};
