// Evaluation of a swept surface: a profile (a KrxNurbsProfile, or a node
// mixing two profile families) carried along a spine by a moving frame. The
// frame data is an interpolation table of the spine parameter x with at
// least nine components: the origin O (0-2) and two points PA (3-5) and PB
// (6-8); the frame axes are A = PA - O and B = PB - O. With two profiles the
// table's last component is the mixing weight lambda(x) of the second one.
//
// For a profile control point (or a profile point at parameter s) the
// evaluator gives where it lands at x and how fast it moves with x. The
// profile's first reference point R0 is carried onto O, the profile plane
// normal onto W = unit(A x B) and the profile direction R1 - R0 onto A.
//
// A value-like object: copies share the profile and the frame table, which
// it never owns; both must outlive it. It caches one frame (the last x):
// callers loop over all profile control points at each station.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"

class KrxInterpol;
class KrxNurbsMonoForm;
class KrxNurbsProfile;

class KrxEvalSweep : public HevKrBaseUnknown {
public:
    // Only a target for a copy.
    KrxEvalSweep();
    // The profile (a leaf, or a node of level 1 over two families) and the
    // frame table, both borrowed.
    KrxEvalSweep(KrxNurbsProfile* profile, KrxInterpol* frameData);
    KrxEvalSweep(const KrxEvalSweep& other) = default;
    KrxEvalSweep& operator=(const KrxEvalSweep& other) = default;
    ~KrxEvalSweep() override;

    // The frame at x: order 0 the origin, normal and matrix; 1 adds O', the
    // weight's derivative and the angular velocity; 2 adds O'', the weight's
    // second derivative and the angular acceleration. Throws HevKrException
    // for a degenerate frame (A and B parallel) at order 1 or 2, and for a
    // frame table that cannot be evaluated (fewer than two samples, too few
    // components).
    void UpdateFrame(double x, int order);
    // Position of profile control point `index` at x (three doubles), its
    // first derivative with respect to x (skipped when null) and its second
    // (only together with the first). Nothing is written for an index
    // outside the profile.
    void EvaluateControlPoint(double x, int index, double* point, double* d1 = nullptr, double* d2 = nullptr);
    // The swept control points 0 .. count - 1 at x, three coordinates each
    // into points (the frame is updated once for all of them); false, with
    // nothing more written, at the first that cannot be evaluated.
    bool EvaluateControlPoints(double x, int count, double* points);
    // The surface at (x, s), s the profile curve parameter: point, d/dx,
    // d/ds and, optional, d2/dx2, d2/dxds, d2/ds2 (null outputs skipped).
    void EvaluateSurface(const double xs[2], double* point, double* dX, double* dS, double* dXX = nullptr,
                         double* dXS = nullptr, double* dSS = nullptr);

    // ---- the cached frame
    const Krx3DPoint& GetOrigin() const { return m_origin; }
    const Krx3DPoint& GetReferencePoint() const { return m_referencePoint; }
    const Krx3DVector& GetAngularVelocity() const { return m_angularVelocity; }
    const Krx3DVector& GetAngularAcceleration() const { return m_angularAcceleration; }
    const Krx3DVector& GetOriginD1() const { return m_originD1; }
    const Krx3DVector& GetOriginD2() const { return m_originD2; }
    const Krx3DDirection& GetFrameNormal() const { return m_frameNormal; }
    const Krx3x3Matrix& GetFrameMatrix() const { return m_frameMatrix; }
    const Krx3x3Matrix& GetProfileFrameTransposed() const { return m_profileFrameT; }
    double GetCachedParameter() const { return m_cachedParameter; }
    double GetWeight1() const { return m_weight1; }
    double GetWeight2() const { return m_weight2; }
    double GetWeightD1() const { return m_weightD1; }
    double GetWeightD2() const { return m_weightD2; }
    bool IsSecondOrderMissing() const { return m_secondOrderMissing != 0; }
    KrxNurbsProfile* GetProfile() const { return m_profile; }
    KrxNurbsProfile* GetFirstProfile() const { return m_firstProfile; }
    KrxNurbsProfile* GetSecondProfile() const { return m_secondProfile; }
    KrxInterpol* GetFrameData() const { return m_frameData; }
    // Number of frame updates run so far (the cache's effect is visible).
    long GetFrameUpdateCount() const { return m_frameUpdates; }

private:
    // Updates the frame when x differs from the cached one, when nothing is
    // cached yet or when second derivatives are wanted after a first-order
    // update; fetches the profile curves (blended for x) in any case.
    void Refresh(double x, bool secondOrder);
    // The same for derivatives up to `order` (0: the frame alone).
    void Refresh(double x, int order);
    // Profile points (control point `index`, or the curves at s) mixed over
    // the profiles: P, P' (x), P'' (x) into q[0..2]; with curves at s also
    // P_s, P_ss, P_xs into q[3..5]. False when the index is outside a
    // profile.
    bool MixedControlPoint(int index, bool secondOrder, Krx3DVector q[3]) const;
    void MixedCurvePoint(double s, bool secondOrder, bool wantSS, Krx3DVector q[6]) const;

    Krx3DPoint m_origin;
    Krx3DPoint m_referencePoint;
    Krx3DVector m_angularVelocity;
    Krx3DVector m_angularAcceleration;
    Krx3DVector m_originD1;
    Krx3DVector m_originD2;
    Krx3DDirection m_frameNormal;
    KrxNurbsProfile* m_firstProfile = nullptr;
    KrxNurbsProfile* m_secondProfile = nullptr;
    KrxNurbsProfile* m_profile = nullptr;
    KrxNurbsMonoForm* m_curve1 = nullptr;
    KrxNurbsMonoForm* m_curve1D1 = nullptr;
    KrxNurbsMonoForm* m_curve1D2 = nullptr;
    KrxNurbsMonoForm* m_curve2 = nullptr;
    KrxNurbsMonoForm* m_curve2D1 = nullptr;
    KrxNurbsMonoForm* m_curve2D2 = nullptr;
    double m_cachedParameter = -7.7e77;
    double m_weight1 = 1.0;
    double m_weight2 = 0.0;
    double m_weightD1 = 0.0;
    double m_weightD2 = 0.0;
    Krx3x3Matrix m_profileFrameT;
    Krx3x3Matrix m_frameMatrix;
    KrxInterpol* m_frameData = nullptr;
    unsigned char m_secondOrderMissing = 1;
    // The highest derivative order of the cached frame.
    unsigned char m_frameOrder = 0;
    unsigned char m_invalid = 1;
    unsigned char m_firstProfileConstant = 1;
    unsigned char m_secondProfileConstant = 1;
    long m_frameUpdates = 0;
};
