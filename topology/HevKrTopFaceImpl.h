// Implementation object behind a face handle: one face of a host brep, held
// through a shared reference that keeps the whole brep alive. Answers the
// geometric questions the face handle forwards: point-on-face tests, closest
// points, evaluation, boundary and edge queries, the parameter box of the
// trims, the face's surface as a kernel surface and its replacement.
//
// Every operation tolerates a missing face: tests answer false, distances
// -1, counts 0, and outputs stay as they are (lists are emptied where
// stated). Nothing is reported or thrown.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopObjectImpl.h"

#include <cstdint>
#include <memory>
#include <vector>

class ON_BrepFace;
class ON_BrepTrim;
class ON_Surface;
class HevKrCurveImpl;
class HevKrTopEdgeImpl;
class HevKrTopVertexImpl;
class KrxNurbsDiPar;
class Krx3DBox;
class RhinoPointOnFaceIndex;

class HevKrTopFaceImpl : public HevKrTopCellImpl {
    HEVKR_DECLARE_CLASS(HevKrTopFaceImpl, HevKrTopCellImpl)

    // Empty: no face, flags cleared.
    HevKrTopFaceImpl();
    // Takes the reference over; flags cleared.
    explicit HevKrTopFaceImpl(GeometryRef<ON_BrepFace>&& face);
    // A new one-face brep on a copy of the kernel surface (owning holder),
    // this implementation holding its face; the untrimmed flags are copied
    // from the template. Without a convertible surface the face stays empty.
    HevKrTopFaceImpl(const KrxNurbsDiPar& surface, const HevKrTopFaceImpl& templateFace);
    ~HevKrTopFaceImpl() override;

    // ---- virtual operations
    GeometryRef<ON_Object> GetONObject() const override;
    // Keeps ON_BrepFace::Cast of the object with its holder, or nothing;
    // true when a face is held afterwards.
    bool SetONObject(const GeometryRef<ON_Object>& object) override;
    // The host box of the face; untouched without a face.
    void GetBoundingBox(Krx3DBox& box) const override;

    const GeometryRef<ON_BrepFace>& GetFace() const { return m_face; }
    // The face's surface (null without a face).
    const ON_Surface* GetFaceSurface() const;

    // ---- point tests and evaluation; (u, v) are surface parameters. The
    // check flags test the point with IsPointOnFace first (forced, tolerance
    // 0.01, default box margin).
    // The point-on-face tolerance is a distance in model space. For an
    // untrimmed face the domain box is widened per direction by
    // tolerance / |S_u| (resp. |S_v|) measured at the point clamped into the
    // domain (a zero speed widens nothing); the margin is the given tolerance
    // when useToleranceForBox is set, else 0.001.
    bool IsPointOnFace(double u, double v, bool force, bool useToleranceForBox, double tolerance);
    // The same (not forced) for many points while the face stays as it is:
    // a trimmed face's host region is found at its first point into `held`
    // and asked from there on.
    bool IsPointOnFace(double u, double v, bool useToleranceForBox, double tolerance,
                       std::unique_ptr<RhinoPointOnFaceIndex>& held);
    // Distance to the nearest point of the trimmed face; (u, v) written when
    // asked for. -1 without a face.
    double ClosestPoint(const Krx3DPoint& point, double* u = nullptr, double* v = nullptr);
    // ClosestPoint; when a foot was found the point becomes the foot and du,
    // dv the first partial derivatives there.
    double ClosestPointWithDerivatives(Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv);
    // Host evaluation; the lists are resized to 3. Without a face or when the
    // check fails every list is emptied and the answer is false.
    bool EvaluateSecond(double u, double v, std::vector<double>& point, std::vector<double>& du,
                        std::vector<double>& dv, std::vector<double>& duu, std::vector<double>& duv,
                        std::vector<double>& dvv, bool check);
    bool EvaluateFirst(double u, double v, std::vector<double>& point, std::vector<double>& du,
                       std::vector<double>& dv, bool check);
    bool EvaluatePoint(double u, double v, std::vector<double>& point, bool check);
    // As EvaluateSecond into objects; outputs unchanged on failure.
    bool EvaluateSecondTo(double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv,
                          Krx3DVector& duu, Krx3DVector& duv, Krx3DVector& dvv, bool check);
    // Host point and unit normal; nothing without a face.
    void EvaluatePointAndNormal(double u, double v, Krx3DPoint& point, Krx3DVector& normal) const;
    // The surface is an ON_NurbsSurface periodic in u or in v.
    bool IsPeriodic() const;
    // Area of the face's surface; 0 without a face.
    double GetArea() const;

    // ---- boundary and edges
    // Distance to the nearest trim of any loop (1e59 without trims, -1
    // without a face); its edge as a new edge implementation (one over an
    // empty reference when no curve was found) and the curve parameter.
    double ClosestEdge(const Krx3DPoint& point, HevKrRefPtr<HevKrTopEdgeImpl>& edge, int unused = 0,
                       double* parameter = nullptr);
    // Both lists emptied, then ClosestEdge; its edge appended with flag 1.
    double ClosestEdges(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges,
                        std::vector<int>& flags, int unused = 0, int unused2 = 0);
    // The nearest boundary point of all loops and the direction into the face
    // there (zero point and vector without trims).
    void ClosestBoundaryDirection(const Krx3DPoint& point, Krx3DPoint& boundaryPoint, Krx3DVector& direction);
    // The nearest trim (outer loop only or all loops): point and tangent of
    // its edge curve at the parameter found. Nothing when none with an edge.
    void ClosestBoundaryTangent(bool outerLoopOnly, const Krx3DPoint& point, Krx3DPoint& boundaryPoint,
                                Krx3DVector& tangent);
    // Emptied first; one edge implementation per trim of the outer loop that
    // has an edge, in loop order; senses (-1 against the edge, else +1)
    // appended when asked for.
    void GetOuterLoopEdges(std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges, int unused = 0,
                           std::vector<int>* senses = nullptr);
    void GetOuterLoopEdgesAndSenses(std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges, std::vector<int>& senses,
                                    double unusedTolerance = 0.0);
    // Emptied first; the start vertex of every trim of the outer loop.
    void GetOuterLoopVertices(std::vector<HevKrRefPtr<HevKrTopVertexImpl>>& vertices);
    // Emptied first; the edges of all loops having the vertex at either end.
    void GetEdgesAtVertex(const HevKrTopVertexImpl* vertex, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges);
    // The tangent angle of the two edges meeting at the vertex; 0 unless
    // exactly two edges of the face meet there.
    double GetVertexAngle(const HevKrTopVertexImpl* vertex);
    int GetLoopCount() const;
    int GetTrimCount(int loopIndex) const;
    // Emptied first; per trim of every loop a curve implementation over a new
    // curve-on-surface (copies of the 2-D curve and of the surface) on the
    // trim's domain.
    void GetTrimCurves(std::vector<HevKrRefPtr<HevKrCurveImpl>>& curves) const;
    // Temporary debug display of the trims' edges.
    void DisplayTmp(int colour, int unused = 0) const;

    // ---- trim tests (the untrimmed cache is shared with IsPointOnFace)
    bool AreTrimGapsBelow(double tolerance) const;
    bool IsUntrimmed(bool force, double tolerance);
    bool AreAllTrimsOnSides(double tolerance) const;
    bool IsEdgeAlongSide(const HevKrTopObjectImpl* edgeOrTrim) const;
    bool IsEdgeOnSide(const HevKrTopObjectImpl* edgeOrTrim, double tolerance) const;
    static bool TrimRunsAlongSide(const ON_BrepTrim* trim, const ON_BrepFace* face, double tolerance);
    static bool TrimLiesOnSide(const ON_BrepTrim* trim, const ON_BrepFace* face, double tolerance);
    // The face's trim of an edge or trim implementation (null when none).
    const ON_BrepTrim* FindTrimOf(const HevKrTopObjectImpl* edgeOrTrim) const;

    // ---- surface access
    // The face's surface as a kernel surface (cut to the trims' parameter box
    // when restricting). The status is set to 1. True when the conversion
    // took the host surface over exactly (also through an exact NURBS form,
    // as a plane's); false without a face or surface.
    bool GetSurface(HevKrRefPtr<KrxNurbsDiPar>& out, bool keepRational, bool restrictToTrims, bool flagA,
                    bool flagB, bool flagC, int& status) const;
    // Puts the surface into the face's brep in place of the face's surface
    // (trims transformed, unused surfaces culled, edges rebuilt). A brep the
    // implementation does not own (a document's object) is copied first and
    // the copy edited. True when the face changed over.
    bool ReplaceSurface(const KrxNurbsDiPar* surface);
    // From-trims false: the domain rectangle; true: the box of the trims.
    // Nothing without a face.
    void GetParameterBox(Krx2DBox& box, bool fromTrims) const;
    // A representative point of the face (and its unit normal).
    void GetMidPoint(Krx3DPoint& point, bool moveInside, Krx3DVector* normal = nullptr);

    // ---- operations with fixed answers
    bool ReservedTrueQuery() const { return true; }
    bool ReservedFalseQuery() const { return false; }
    int ReservedCountQuery() const { return 0; }
    bool ReservedListQuery(const Krx2DBox& box, int kind, std::vector<double>& list) const;
    bool ReservedPairQuery(const HevKrTopObjectImpl* a, const HevKrTopObjectImpl* b) const;
    void ReservedFlagsQuery(const HevKrTopObjectImpl* object, bool& flagA, bool& flagB, int& count) const;
    void ReservedCurveListQuery(std::vector<HevKrRefPtr<HevKrCurveImpl>>& curves) const;
    bool ReservedDirectionsQuery(double u, double v, const Krx2DVector& a, const Krx2DVector& b) const;

    // Cache state of the untrimmed test (read by tests and the handle).
    bool IsUntrimmedKnown() const { return m_untrimmedKnown != 0; }

private:
    void ComputeUntrimmed(double tolerance);
    // IsPointOnFace, through `held` where given.
    bool IsPointOnFaceBy(double u, double v, bool force, bool useToleranceForBox, double tolerance,
                         std::unique_ptr<RhinoPointOnFaceIndex>* held);

    GeometryRef<ON_BrepFace> m_face;
    std::uint8_t m_untrimmedKnown = 0;
    std::uint8_t m_untrimmed = 0;
};
