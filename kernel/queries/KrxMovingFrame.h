// The station at which a sweep places its profile for a spine parameter s:
// the point C(s), the spine derivatives C'(s), C''(s), an orthonormal frame
// F(s) (columns: the axes in world coordinates), its angular velocity w(s)
// and angular acceleration w'(s), so that every axis e satisfies e' = w x e.
//
// Cases: 1 along the spine with a fixed direction (kind 1: the third axis
// leans to D; kind 2: the third axis is E), 11 along a smoothed spine, 2 along
// a curve on a surface (third axis the surface normal), 3 along a curve on a
// surface with the first axis E, 4 a constant frame. An optional rotation law
// turns the frame about its first axis.
//
// A computation whose tangent or normal degenerates stores the point and the
// curve derivatives but leaves the frame, w and w' as they were, and answers
// false: the frame it would hand out belongs to another station. The
// smoothed-spine case takes the point and the derivatives from the spine and
// the axes from W(s), the velocity of the smoothed spine at the parameter
// the mapped parametrisation gives (the foot of the perpendicular from the
// spine point), as the first case does with C'; a mapping that cannot be
// set up or evaluated answers false.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/queries/KrxMappedCrvParam.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <vector>

class KrxNurbsMonoForm;
class KrxNurbsPCurve;

class KrxMovingFrame : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxMovingFrame, HevKrBaseUnknown)
public:
    // Case 11 (kind 1).
    KrxMovingFrame(KrxNurbsMonoForm* spine, KrxNurbsMonoForm* smoothedSpine, const Krx3DVector& direction,
                   int kind);
    // Case 1: the direction is D for kind 1, E for kind 2.
    KrxMovingFrame(KrxNurbsMonoForm* spine, const Krx3DVector& direction, int kind);
    // Case 4.
    KrxMovingFrame(KrxNurbsMonoForm* spine, const Krx3x3Matrix& frame);
    // Case 2.
    explicit KrxMovingFrame(KrxNurbsPCurve* curve);
    // Case 3.
    KrxMovingFrame(KrxNurbsPCurve* curve, const Krx3DVector& direction);
    ~KrxMovingFrame() override;
    KrxMovingFrame(const KrxMovingFrame&) = delete;
    KrxMovingFrame& operator=(const KrxMovingFrame&) = delete;

    // Point and frame (level 0), with C', C'' and w (1), with w' (2).
    bool Compute(double s) { return Evaluate(s, 0); }
    bool ComputeD1(double s) { return Evaluate(s, 1); }
    bool ComputeD2(double s) { return Evaluate(s, 2); }
    bool Evaluate(double s, int level);

    // count angles on a law of count weights; count below 2 clears the law.
    void SetRotationLaw(const KrxNurbsBlendLaw& law, int count, const double* angles);
    // Angles a and b on the law; a null law or a = b = 0 clears it.
    void SetRotationLaw(const KrxNurbsBlendLaw* law, double a, double b);
    bool HasRotationLaw() const { return m_rotation; }
    // Keeps a spine that no other holder keeps (one the caller made for this
    // frame) alive for as long as the frame: the constructors only borrow it.
    void HoldSpine(const HevKrRefPtr<KrxNurbsMonoForm>& spine);

    const Krx3DPoint& GetPoint() const { return m_point; }
    const Krx3DVector& GetFirstDerivative() const { return m_d1; }
    const Krx3DVector& GetSecondDerivative() const { return m_d2; }
    const Krx3x3Matrix& GetFrame() const { return m_frame; }
    const Krx3DVector& GetAngularVelocity() const { return m_omega; }
    const Krx3DVector& GetAngularAcceleration() const { return m_omegaD; }
    int GetCase() const { return m_case; }
    int GetKind() const { return m_kind; }

private:
    bool CaseSpine(double s, int level);
    bool CaseSmoothedSpine(double s, int level);
    // The axes, w and w' of the first case from the velocity c1 and its
    // derivatives c2, c3 (as far as the level needs them).
    bool FrameAlongVelocity(const Krx3DVector& c1, const Krx3DVector& c2, const Krx3DVector& c3, int level);
    bool CaseSpineKind2(double s, int level);
    bool CaseCurveOnSurface(double s, int level);
    bool CaseCurveOnSurfaceE(double s, int level);
    bool CaseFixed(double s, int level);
    void ApplyRotationLaw(double s, int level);
    void SetAxes(const Krx3DVector& a, const Krx3DVector& b, const Krx3DVector& c);
    void EvaluateSpine(double s, int derivatives, Krx3DVector* d);
    // The spine's point and derivatives up to level + 1 at s into d (four
    // vectors), the point and the derivatives the level asks kept.
    void StoreSpinePoint(double s, int level, Krx3DVector* d);

    KrxNurbsMonoForm* m_spine = nullptr;
    KrxNurbsMonoForm* m_smoothed = nullptr;
    KrxNurbsPCurve* m_pcurve = nullptr;
    Krx3DPoint m_point;
    Krx3DVector m_d1, m_d2;
    Krx3DVector m_omega, m_omegaD;
    Krx3DVector m_dirD, m_dirE;
    Krx3x3Matrix m_frame;
    Krx3x3Matrix m_fixed;
    int m_case = 1;
    int m_kind = 1;
    bool m_rotation = false;
    std::vector<double> m_angles;
    std::vector<double> m_v, m_v1, m_v2;
    KrxNurbsBlendLaw m_law;
    KrxMappedCrvParam m_mapped;
    bool m_mappedReady = false;
    HevKrRefPtr<KrxNurbsMonoForm> m_heldSpine;
};
