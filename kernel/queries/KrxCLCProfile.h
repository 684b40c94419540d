// Circle-line-circle profiles: the planar cross-section between two surface
// points P1 and P2 made of a circular arc that leaves P1 tangent to the first
// surface, a straight segment, and a circular arc that arrives at P2 tangent
// to the second surface, joined with continuous tangents. Three families
// build one: by the two arc radii, by the two chords (the straight distances
// from P1 to the end of the first arc and from P2 to the start of the second
// arc), or by weights w1 : w2 : w3 of the two chords and the segment with a
// common scale solved for (a negative w1 fixes the first radius at |w1|, a
// negative w3 the second radius at |w3|). The solver builds exactly the radii
// or chords it is given; any scaling of them belongs to its caller.
//
// The core routines work in the profile plane: they take P1, P2 and the
// in-plane directions T1, T2 on which the arc centres lie, and return the end
// of the first arc L1, the start of the second arc L2 and the centres C1, C2
// (points of three doubles). Results: -1 the directions are not coplanar
// with the chord (beyond 1e-8), -2 no valid configuration (also for sizes
// that are not positive or weights that are all 0), 0 a complete profile;
// by radii also 1 (L1 within the tolerance of P1 along the chord), 3 (L2
// within it of P2) and 2 (segment shorter than the tolerance); by weights 1,
// 2 or 3 mark a first, second or both arcs that came out straight (their
// centres are not written).
//
// The building routines take the surface normals N1, N2 in place of the
// directions, find the profile plane and build the pieces as curve families:
// each arc a rational quadratic circle (exact), the segment a line. An arc
// whose end lies on its start tangent has no finite radius: it is built as a
// straight piece from its start to its end. Each routine replaces the
// outputs it builds (releasing what they held) and leaves the others as they
// were; a negative core result, and coincident points P1, P2, raise
// HevKrException with nothing replaced.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxFunction11.h"
#include "kernel/linalg/KrxFunctionMN.h"

class KrxNurbsMonoForm;

// The length tolerance of the profile construction.
struct CLCProfileTolerance {
    double tolerance = 0.001;
};

// The chord family's equation in the first chord's angle theta: the cross
// product of the segment between the chord ends with the first arc's end
// tangent, which vanishes where the segment joins both arcs tangentially.
class KrxCLCProfileSolver : public KrxFunction11 {
public:
    KrxCLCProfileSolver(const CLCProfileTolerance* tolerance, double l1, double l2, double alpha, double beta,
                        double d);
    void EvaluateD1(double t, double* value, double* d1) override;
    double Value(double t) override;
    double Derivative(double t) override;
    const CLCProfileTolerance* GetToleranceHolder() const { return m_tolerance; }

private:
    const CLCProfileTolerance* m_tolerance;
    double m_l1, m_l2, m_alpha, m_beta, m_d;
};

// The weight family's two residuals in the unknowns (scale s, angle theta):
// the segment's length along the common tangent equals w2 s, and the segment
// is parallel to the tangent.
class KrxCLCProfileSolverMN : public KrxFunctionMN {
public:
    // w1 < 0 fixes the first radius at |w1|.
    KrxCLCProfileSolverMN(const CLCProfileTolerance* tolerance, const double* w, double alpha, double beta,
                          double d);
    void Evaluate(const double* x, double* f) override;
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override;
    using KrxFunctionMN::ComputeJacobian;

    bool IsFixedRadius() const { return m_fixed; }
    const CLCProfileTolerance* GetToleranceHolder() const { return m_tolerance; }
    // The fixed radius's chord 2R sin(alpha - theta) keeps one sign
    // throughout a solve, so that the residuals stay smooth: the sign it has
    // at the start angle, or the other one. A solution that needs the other
    // sign has a negative chord, which the caller refuses.
    void SetStartAngle(double theta, bool otherSign = false);
    // The first chord's length at (s, theta) and its derivative in theta.
    double FirstChord(double s, double theta, double* dTheta) const;

private:
    const CLCProfileTolerance* m_tolerance;
    double m_radius = 0.0;
    double m_w1 = 0.0, m_w2 = 0.0, m_w3 = 0.0;
    double m_alpha, m_beta, m_d;
    double m_chordSign = 1.0;
    bool m_fixed = false;
};

// ---- core routines (profile plane; points of three doubles)
int CLCProfileFromRadii(const CLCProfileTolerance* tolerance, const double* p1, const double* t1, double r1,
                        const double* p2, const double* t2, double r2, double* l1, double* l2, double* c1,
                        double* c2);
int CLCProfileFromChords(const CLCProfileTolerance* tolerance, const double* p1, const double* t1, double chord1,
                         const double* p2, const double* t2, double chord2, double* l1, double* l2, double* c1,
                         double* c2);
int CLCProfileFromWeights(const CLCProfileTolerance* tolerance, const double* p1, const double* t1,
                          const double* p2, const double* t2, const double* w, double* l1, double* l2, double* c1,
                          double* c2);

// ---- building routines (surface normals; curves into the three slots)
void CLCProfileCurvesFromRadii(const CLCProfileTolerance* tolerance, const double* p1, const double* n1, double r1,
                               const double* p2, const double* n2, double r2, HevKrRefPtr<KrxNurbsMonoForm>& arc1,
                               HevKrRefPtr<KrxNurbsMonoForm>& segment, HevKrRefPtr<KrxNurbsMonoForm>& arc2);
void CLCProfileCurvesFromChords(const CLCProfileTolerance* tolerance, const double* p1, const double* n1,
                                double chord1, const double* p2, const double* n2, double chord2,
                                HevKrRefPtr<KrxNurbsMonoForm>& arc1, HevKrRefPtr<KrxNurbsMonoForm>& segment,
                                HevKrRefPtr<KrxNurbsMonoForm>& arc2);
void CLCProfileCurvesFromWeights(const CLCProfileTolerance* tolerance, const double* p1, const double* n1,
                                 const double* p2, const double* n2, const double* w,
                                 HevKrRefPtr<KrxNurbsMonoForm>& arc1, HevKrRefPtr<KrxNurbsMonoForm>& segment,
                                 HevKrRefPtr<KrxNurbsMonoForm>& arc2);

// The in-plane directions T1, T2 (centre directions) the building routines
// derive from P1, N1, P2, N2, and the plane normal.
void CLCProfileDirections(const double* p1, const double* n1, const double* p2, const double* n2, double* t1,
                          double* t2, double* normal);
