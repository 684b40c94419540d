// The face handle: one face of a body, a trimmed surface of a host brep.
//
// Most questions go to the face implementation (the host face). The handle
// adds a cache of the face's surface as a kernel surface (the whole surface
// and, separately, the surface cut to the trims' parameter box) and a mode
// that decides whether evaluations run on the host face or on the cached
// kernel surface:
//   mode 0: always the host face;
//   mode 1: the cached surface when one is cached and its conversion was an
//           exact take-over of a host NURBS surface;
//   any other mode (callers use 2): the cached surface whenever one is cached.
// No evaluation converts by itself: SetSurfaceMode converts once when
// nothing is cached, or the caller fills the cache first.
//
// Without implementation (or without host face) every operation answers its
// neutral value: false, 0, -1, 1e30, an empty list, or outputs left as they
// were. Nothing is reported or thrown.
#pragma once

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrCurve;
class HevKrTopEdge;
class HevKrTopFaceImpl;
class HevKrTopVertex;
class KrxKnotVector;
class KrxNurbsDiPar;

class HevKrTopFace : public HevKrTopCell {
    HEVKR_DECLARE_CLASS(HevKrTopFace, HevKrTopCell)
public:
    // No implementation.
    HevKrTopFace();
    // Takes the caller's implementation over (the slot is left null); tag 2
    // when it is not null.
    explicit HevKrTopFace(HevKrRefPtr<HevKrTopFaceImpl>&& impl);
    // A face on a kernel surface (taken over) modelled on another face: when
    // the other handle holds a face implementation, a new one is built on the
    // surface, the surface becomes the cached surface and the source 1.
    // Otherwise no implementation and the surface is released. Tag -1.
    HevKrTopFace(HevKrRefPtr<KrxNurbsDiPar>&& surface, const HevKrTopCell* other);
    ~HevKrTopFace() override;

    // The face implementation (no reference added); null when the handle has
    // none or one of another kind.
    HevKrTopFaceImpl* GetFaceImpl() const;

    // ---- the surface cache
    // Converts the whole face surface; the cache takes the result (null
    // included). True for an exact take-over. The source code (1) goes to
    // `source` when given. Without implementation the out surface is left,
    // cached as it is, and the previous exactness is answered.
    bool GetSurface(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool flag = false, int* source = nullptr,
                    bool flagB = false, bool flagC = false);
    // The same cut to the trims' parameter box, into the trimmed cache; the
    // source of the cache is not changed.
    bool GetTrimmedSurface(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool flag = false,
                           int* source = nullptr, bool flagB = false);
    // Stores the mode when it changes and converts once when nothing is cached.
    void SetSurfaceMode(int mode, bool flag = false);
    bool UpdateSurface(bool rationalAllowed, bool flag = false);
    bool UpdateTrimmedSurface(bool rationalAllowed, bool flag = false);
    // The cached surface with a reference; whether there is one.
    bool GetCachedSurface(HevKrRefPtr<KrxNurbsDiPar>& out) const;
    bool GetCachedTrimmedSurface(HevKrRefPtr<KrxNurbsDiPar>& out) const;
    // The cached surface, converted first when none is cached or when it is
    // rational and rational is not allowed; whether the out surface is set.
    bool GetSurfaceCached(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool flag = false,
                          int* source = nullptr);
    bool GetTrimmedSurfaceCached(HevKrRefPtr<KrxNurbsDiPar>& out, bool rationalAllowed, bool flag = false,
                                 int* source = nullptr);
    // A copy of the cached surface's U (V) knot vector; null when none is
    // cached (nothing is converted).
    void GetKnotVectorU(HevKrRefPtr<KrxKnotVector>& out) const;
    void GetKnotVectorV(HevKrRefPtr<KrxKnotVector>& out) const;
    // Puts the kernel surface into the host brep in place of the face's
    // surface. The handle's cached surfaces describe the old surface and are
    // dropped, so that later evaluations see the new one. True when the face
    // changed over.
    bool ReplaceSurface(const KrxNurbsDiPar* surface);

    int GetSurfaceMode() const { return m_surfaceMode; }
    bool IsSurfaceExact() const { return m_surfaceExact; }
    int GetSurfaceSource() const { return m_surfaceSource; }

    // ---- evaluation at (u, v); with `check` the point must lie on the face
    // (recheck, tolerance 0.01) or nothing is evaluated. Arrays are resized
    // to 3 on the host path and to the surface dimension on the kernel path.
    bool EvaluatePoint(double u, double v, std::vector<double>& point, bool check = false);
    bool EvaluateFirst(double u, double v, std::vector<double>& point, std::vector<double>& du,
                       std::vector<double>& dv, bool check = false);
    bool EvaluateSecond(double u, double v, std::vector<double>& point, std::vector<double>& du,
                        std::vector<double>& dv, std::vector<double>& duu, std::vector<double>& duv,
                        std::vector<double>& dvv, bool check = false);
    // Never check; the origin (zero vectors) when nothing could be evaluated.
    void EvaluatePointTo(double u, double v, Krx3DPoint& point);
    void EvaluateFirstTo(double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv);
    bool EvaluateSecondTo(double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv,
                          Krx3DVector& duu, Krx3DVector& duv, Krx3DVector& dvv, bool check = false);
    // Always the host face: point and unit normal.
    void EvaluatePointAndNormal(double u, double v, Krx3DPoint& point, Krx3DVector& normal) const;
    // Points of a (u, v) grid over the box, u-major, three doubles each, on
    // the kernel path only (at most 501 x 501 points). Kind 3, or kind 2
    // when a corner of the box is off the face, keeps only points on the
    // face. True when a point was kept; false without the kernel path.
    bool SamplePointGrid(const Krx2DBox& box, double stepU, double stepV, std::vector<double>& out, int kind);

    // ---- parameter points and trims
    // The point-on-face tolerance is a distance in model space (see
    // HevKrTopFaceImpl::IsPointOnFace).
    bool IsPointOnFace(double u, double v, bool recheck, bool useGivenTolerance, double tolerance);
    // -1 for no pair, 0 all on the face, 1 all off, 2 both. The list of
    // (u, v) pairs is consumed (emptied and freed).
    int ClassifyPoints(std::vector<double>& pairs, double tolerance);
    bool IsUntrimmed(bool force, double tolerance);
    bool AreTrimsOnDomainLines(double tolerance);
    bool IsEdgeOnDomainBoundary(const HevKrTopEdge* edge);
    bool IsEdgeOnDomainLine(const HevKrTopEdge* edge, double tolerance);
    // Whether the edge runs along a parameter line of the face: direction 1
    // for u constant, 0 for v constant, -1 neither; value the constant.
    bool GetIsoDirectionOfEdge(const HevKrTopEdge* edge, int* direction, double* value, double tolerance);
    bool IsTrimGapBelow(double tolerance);
    // The whole surface domain; untouched without host face.
    void GetParameterBox(Krx2DBox& box) const;
    bool GetEdgeParameterBox(const HevKrTopEdge* edge, Krx2DBox& box) const;

    // ---- nearest points and edges
    double ClosestPoint(const Krx3DPoint& point, double* u = nullptr, double* v = nullptr);
    double ClosestPointWithDerivatives(Krx3DPoint& point, int unused, Krx3DVector& du, Krx3DVector& dv);
    // 1e30 without implementation, -1 without host face, 1e59 without trims.
    double ClosestEdge(const Krx3DPoint& point, HevKrRefPtr<HevKrTopEdge>& edge, double* parameter = nullptr);
    double GetClosestEdges(const Krx3DPoint& point, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                           std::vector<int>& senses, double tolerance = 0.0);
    void ClosestBoundaryPoint(const Krx3DPoint& point, Krx3DPoint& boundaryPoint, Krx3DVector& direction);
    void ClosestBoundaryPointAndTangent(bool outerLoopOnly, const Krx3DPoint& point, Krx3DPoint& boundaryPoint,
                                        Krx3DVector& tangent);

    // ---- loops, edges and vertices (lists marked "appends" keep what they held)
    int GetLoopCount() const;
    int GetTrimCount(int loopIndex) const;
    // Appends.
    void GetOuterLoopEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, int unused = 0,
                           std::vector<int>* senses = nullptr);
    // Appends.
    void GetOuterLoopEdgesAndSenses(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, std::vector<int>& senses);
    // The outer-loop edges lying on one side of the domain (0 to 3); the
    // smallest sum of end distances, -1 for a side above 3, without trimmed
    // surface or without edges.
    double GetOuterLoopEdgesOnSide(int side, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                   std::vector<int>& senses, double tolerance);
    // Appends.
    void GetOuterLoopVertices(std::vector<HevKrRefPtr<HevKrTopVertex>>& vertices);
    // Appends.
    void GetEdgesAtVertex(const HevKrTopVertex* vertex, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges);
    double GetAngleAtVertex(const HevKrTopVertex* vertex);
    // Emptied first.
    void GetTrimCurves(std::vector<HevKrRefPtr<HevKrCurve>>& curves) const;
    // Emptied; the implementation supplies no curve.
    void GetCurvesOnFace(std::vector<HevKrRefPtr<HevKrCurve>>& curves) const;
    void GetEdgeFlags(const HevKrTopEdge* edge, bool& flagA, bool& flagB, int& count) const;

    // ---- measures and other queries
    double GetArea() const;
    void GetMidPoint(Krx3DPoint& point, bool moveInside, Krx3DVector* normal = nullptr);
    bool IsPeriodic() const;
    // Whether the face's surface is a plane: the control points of its NURBS
    // form lie in one plane within 1e-9 of the size of their box. False
    // without a host face, for a net that is not finite and for a surface
    // collapsed onto a line or a point.
    bool IsPlanar() const;
    void DisplayTmp(int colour, bool flag) const;
    bool HasFaceImplementation() const;
    // The face's index in its brep (the index the host passes with the
    // face's render mesh); -1 without host face.
    int GetFaceIndex() const;
    bool TestFlag() const { return false; }
    bool QueryHook() const { return false; }
    bool TestDirection(double u, double v, int flags, const Krx2DVector& direction) const;
    int GetStatusCode() const { return 0; }
    void ActionHook() {}

private:
    // Whether evaluations run on the cached kernel surface.
    bool UsesKernelPath() const;
    bool PassesCheck(double u, double v, bool check);

    int m_surfaceMode = 0;
    bool m_surfaceExact = false;
    int m_surfaceSource = 0;
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    HevKrRefPtr<KrxNurbsDiPar> m_trimmedSurface;
};
