// The cross-section that a sweep carries along its spine. It is stored once,
// in the local coordinates of the frame in which the profile curves were
// given, and placed again at every spine station by an origin and a frame
// matrix whose columns are the local axes in world coordinates (a world point
// q is stored as M^T (q - o); a local point p is placed as o + M p and a
// local vector v as M v).
//
// Three shapes:
//   - a single profile: one curve, the same at every station (constant);
//   - a family: several curves on one knot vector, mixed along the spine
//     parameter s by a blend law, so that the section changes gradually;
//   - a node: two child profiles and a selector naming the active one.
// Curve operations apply to a leaf (single profile or family); a node only
// answers the reference-point queries, by descending to its active leaf.
//
// A profile knows nothing of the spine: the caller gives s, the origin and
// the matrix (SetPlacement, which blends, before evaluating at a station).
// The blended curves are cached: a station evaluated for many profile
// parameters blends once.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <vector>

class KrxNurbsProfile : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxNurbsProfile, HevKrBaseUnknown)
public:
    // A single profile: the curve (form 0) stored in the frame (origin,
    // matrix), with three reference points given in world coordinates.
    KrxNurbsProfile(const KrxNurbsMonoForm& curve, const Krx3DPoint& origin, const Krx3x3Matrix& matrix,
                    const Krx3DPoint& reference1, const Krx3DPoint& reference2, const Krx3DPoint& reference3);
    // A family mixed by a copy of the law, one profile per weight of the
    // law, all on the knot vector of `curve`, which is stored as profile
    // `index`. The other profiles are stored afterwards with SetProfile.
    KrxNurbsProfile(const KrxNurbsBlendLaw& law, const KrxNurbsMonoForm& curve, const Krx3DPoint& origin,
                    const Krx3x3Matrix& matrix, const Krx3DPoint& reference1, const Krx3DPoint& reference2,
                    const Krx3DPoint& reference3, int index);
    // A node over two profiles (borrowed: no reference is taken or given
    // back); selectFirst names the active child.
    KrxNurbsProfile(KrxNurbsProfile* first, KrxNurbsProfile* second, bool selectFirst);
    ~KrxNurbsProfile() override;

    KrxNurbsProfile(const KrxNurbsProfile&) = delete;
    KrxNurbsProfile& operator=(const KrxNurbsProfile&) = delete;

    // Stores form 0 of the curve, given in the frame (origin, matrix), as
    // profile k and resets the blend cache. The curve is expected on the
    // family knot vector; only as many control points as both have are
    // copied, and a profile index outside the family is ignored.
    void SetProfile(const KrxNurbsMonoForm& curve, const Krx3DPoint& origin, const Krx3x3Matrix& matrix, int k);
    // Places the profile at a station and, unless it is constant, blends
    // its curves for s up to the derivative level (0 to 2).
    void SetPlacement(double s, bool side, int level, const Krx3DPoint& origin, const Krx3x3Matrix& matrix);
    // Brings the blended curves up to date for s and the level (0 to 2).
    void ComputeBlend(double s, bool side, int level);

    // Point and derivatives with respect to the profile parameter t of the
    // placed profile; each output holds three doubles, null ones are skipped.
    void Evaluate(double t, bool side, double* point, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr) const;
    // The first s-derivative of the placed profile at t and its first and
    // second t-derivatives (all zero for a constant profile).
    void EvaluateDerivativeAlongSpine(double t, bool side, double* out, double* outT = nullptr,
                                      double* outTT = nullptr) const;
    // The second s-derivative at t and its first t-derivative.
    void EvaluateSecondDerivativeAlongSpine(double t, bool side, double* out, double* outT = nullptr) const;

    // The three reference points of the active leaf, placed with that leaf's
    // origin and matrix, or in its local coordinates.
    void GetReferencePoints(Krx3DPoint& out1, Krx3DPoint& out2, Krx3DPoint& out3) const;
    void GetLocalReferencePoints(Krx3DPoint& out1, Krx3DPoint& out2, Krx3DPoint& out3) const;

    // The family curve: one form per profile, in local coordinates (null in
    // a node).
    KrxNurbsMonoForm* GetProfileCurves() const { return m_family.Get(); }
    // Blend for s up to level 2 (or 1) and hand out the blended curve and
    // its s-derivative curves, in local coordinates. A constant profile
    // hands out its family curve and null derivative curves.
    void ComputeBlendedCurvesD2(double s, bool side, KrxNurbsMonoForm*& curve, KrxNurbsMonoForm*& curveS,
                                KrxNurbsMonoForm*& curveSS);
    void ComputeBlendedCurvesD1(double s, bool side, KrxNurbsMonoForm*& curve, KrxNurbsMonoForm*& curveS);

    int GetLevel() const { return m_level; }
    int GetNbProfiles() const { return m_profileCount; }
    int GetNumberOfControlPoints() const { return m_controlPointCount; }
    bool IsConstant() const { return m_constant; }
    bool IsProfileSet(int k) const;
    bool GetSelector() const { return m_selector; }
    KrxNurbsProfile* GetFirstChild() const { return m_first; }
    KrxNurbsProfile* GetSecondChild() const { return m_second; }
    const KrxKnotVector& GetKnotVector() const { return m_knots; }
    const KrxNurbsBlendLaw& GetLaw() const { return m_law; }
    const Krx3DPoint& GetOrigin() const { return m_origin; }
    const Krx3x3Matrix& GetMatrix() const { return m_matrix; }

private:
    // The leaf reached from this profile through the selectors.
    const KrxNurbsProfile* ActiveLeaf() const;
    void StoreReferencePoints(const Krx3DPoint& origin, const Krx3x3Matrix& matrix, const Krx3DPoint& r1,
                              const Krx3DPoint& r2, const Krx3DPoint& r3);
    // Evaluates form 0 of `curve` at t up to the asked derivative (outputs
    // in order: point, d1, d2; a null one ends the list) and maps the
    // results with the matrix (the first output as a point when asPoint).
    void EvaluatePlaced(const KrxNurbsMonoForm* curve, double t, bool side, double* outputs[4], bool asPoint) const;
    // curve := sum over k of weights[k] x profile k.
    void Mix(const std::vector<double>& weights, KrxNurbsMonoForm& curve) const;

    HevKrRefPtr<KrxNurbsMonoForm> m_family;
    HevKrRefPtr<KrxNurbsMonoForm> m_blended;
    HevKrRefPtr<KrxNurbsMonoForm> m_blendedS;
    HevKrRefPtr<KrxNurbsMonoForm> m_blendedSS;
    KrxKnotVector m_knots;
    KrxNurbsBlendLaw m_law;
    int m_controlPointCount = 0;
    int m_profileCount = 1;
    int m_level = 0;
    double m_cachedParameter = -7.7e77;
    int m_cachedLevel = -1;
    std::vector<double> m_weights;
    std::vector<double> m_weightsD1;
    std::vector<double> m_weightsD2;
    std::vector<unsigned char> m_setMarks;
    bool m_constant = true;
    bool m_selector = true;
    Krx3DPoint m_references[3];
    Krx3DPoint m_origin;
    Krx3x3Matrix m_matrix;
    KrxNurbsProfile* m_first = nullptr;
    KrxNurbsProfile* m_second = nullptr;
};
