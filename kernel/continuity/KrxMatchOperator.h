// Makes one boundary of a kernel surface meet a reference: a boundary of a
// reference surface up to a continuity level (0 position, 1 tangent plane, 2
// normal curvature, 3 curvature derivative), or a reference curve in
// position only.
//
// Against a reference surface the control net is not moved directly: the
// surface is cut into cross curves at sample parameters along the side, the
// start of each cross curve is made to meet the reference, and a new surface
// is fitted through the modified cross curves (the result; the input surface
// is not changed). Against a reference curve the curve's control points
// replace the boundary row of the surface itself, and the move spreads into
// the inner rows by the propagation mode.
//
// Sides are 0 (U start), 1 (V start), 2 (V end), 3 (U end); -1 means "to be
// found": the pair of surface side and reference side whose middles lie
// nearest each other is searched.
//
// The operator is a plain object made on the caller's stack for one match;
// it holds one reference to each geometry it was given.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxToolData.h"

#include <vector>

class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxMatchOperator {
public:
    // The constructors take over one reference of each object handed to
    // them (the caller's pointer is emptied); a caller that keeps its own
    // holder passes HevKrRefPtr<...>(object).Detach().
    // Reference-surface matching: reference curve none, orientation 1.
    KrxMatchOperator(KrxNurbsDiPar*&& surface, int side, KrxNurbsDiPar*&& referenceSurface, int referenceSide,
                     int continuity, int propagationMode);
    // Reference-curve matching: reference surface none, reference side 0,
    // continuity 0, orientation 1.
    KrxMatchOperator(KrxNurbsDiPar*&& surface, int side, KrxNurbsMonoForm*&& referenceCurve, int propagationMode);
    KrxMatchOperator(const KrxMatchOperator&) = delete;
    KrxMatchOperator& operator=(const KrxMatchOperator&) = delete;
    // Releases result, reference surface, reference curve and surface.
    virtual ~KrxMatchOperator();

    // Computes the result. False without a surface or a reference, when no
    // pair of sides is found, when a boundary curve is missing, and when the
    // fit through the cross curves fails or gives no surface: the previous
    // result then stays. With a reference curve the result is the surface
    // itself, changed in place (see MatchToCurve).
    virtual bool Run();
    // The result with a reference added; null before a successful run.
    virtual HevKrRefPtr<KrxNurbsDiPar> GetResult() const;
    // Clears the list, then one marker for the matched side of the surface
    // (the side's middle point and the unit direction into the surface) and
    // one for the reference: the reference side's marker, or the middle of
    // the reference curve with the surface marker's direction negated.
    virtual void GetBoundaryMarkers(std::vector<KrxToolData>& out);

    // Fills the sides that are -1 with the pair of nearest boundaries
    // (ties: the first pair, side-major); returns the reference side, -1
    // when no pair was scored (the sides then stay as they were).
    int FindSides();
    // orientation -1 when the reference boundary runs against the matched
    // boundary, else 1.
    void ComputeOrientation();
    // The targets from the reference surface at parameter s along its side
    // (mirrored when the orientation is -1): point, unit normal, the
    // unsigned first derivative across the reference side, and the normal
    // curvature and its derivative along the direction of the cross curve's
    // start tangent.
    void EvaluateReferenceAcross(const KrxNurbsMonoForm* crossCurve, double s, Krx3DPoint& P, Krx3DVector& N,
                                 Krx3DVector& D, double& kappa, double& kappaPrime) const;
    // The reference-curve branch: the reference curve's order is raised
    // until it has as many control points as the boundary row, its control
    // points replace the row, and with a propagation mode >= 0 the inner
    // rows follow (mode 0 translates them all, 1 .. 9 fade linearly, mode
    // / 10 rows farthest from the side stay fixed). False without a
    // reference curve or when its control points cannot be made to match
    // the row.
    bool MatchToCurve();
    // FindSides when the reference side is still -1.
    void EnsureReferenceSide();
    // Boundary curve of the surface on the side (searched when -1); null
    // when the side stays -1.
    HevKrRefPtr<KrxNurbsMonoForm> GetBoundaryCurve();
    // Boundary curve of the reference surface on its side, reversed when the
    // orientation is -1; null without one.
    HevKrRefPtr<KrxNurbsMonoForm> GetReferenceBoundaryCurve();

    int GetSide() const { return m_side; }
    int GetReferenceSide() const { return m_referenceSide; }
    int GetOrientation() const { return m_orientation; }
    int GetContinuity() const { return m_continuity; }
    int GetPropagationMode() const { return m_propagationMode; }

private:
    KrxNurbsDiPar* m_surface = nullptr;
    int m_side = -1;
    KrxNurbsMonoForm* m_referenceCurve = nullptr;
    KrxNurbsDiPar* m_referenceSurface = nullptr;
    int m_referenceSide = -1;
    int m_orientation = 1;
    KrxNurbsDiPar* m_result = nullptr;
    int m_continuity = 0;
    int m_propagationMode = 0;
};
