// A partition of unity along a parameter: for every t a small set of weights
// that sum to one, with their first three derivatives. Geometry code mixes a
// few values or objects with them (a variable radius between two values, the
// profiles of a sweep, the boundary conditions of a blend segment).
//
// Three kinds, tested in this order:
//   - constant: one weight, always 1;
//   - linear: the weights 1 - u and u with u = (t - a) / (b - a), continued
//     linearly outside [a, b];
//   - NURBS: the B-spline basis functions of a knot vector grouped by an
//     index vector (weight k is the sum of the basis functions whose index is
//     k), continued smoothly beyond the knot range.
//
// Evaluation writes the law's work vectors, so one law is evaluated by one
// caller at a time.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"

#include <vector>

class HevKrFile;

class KrxNurbsBlendLaw : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxNurbsBlendLaw, HevKrBaseUnknown)
public:
    // The constant law.
    KrxNurbsBlendLaw();
    // Linear between a and b; constant when |b - a| <= 1e-6. Two weights
    // in both cases.
    KrxNurbsBlendLaw(double a, double b);
    // One index per control point of the knot vector; a knot vector with a
    // single control point gives the constant law.
    KrxNurbsBlendLaw(const std::vector<int>& indices, const KrxKnotVector& knots);
    ~KrxNurbsBlendLaw() override;

    KrxNurbsBlendLaw(const KrxNurbsBlendLaw&) = delete;
    KrxNurbsBlendLaw& operator=(const KrxNurbsBlendLaw&) = delete;

    // Takes over the kind and what that kind needs (not the work vectors).
    void CopyFrom(const KrxNurbsBlendLaw& other);

    // Weights at t (weight-count values) and, for every non-null derivative
    // array in order (d1, then d2, then d3), their derivatives. side: at a
    // knot, the span on the left (true) or on the right (false).
    void Evaluate(double t, bool side, double* weights, double* d1 = nullptr, double* d2 = nullptr,
                  double* d3 = nullptr);
    // Sum of values[k] x weight k at t (side on the left) and its
    // derivatives, asked in the same prefix order; values holds at least
    // weight-count entries.
    void EvaluateValue(double t, const double* values, double* value, double* d1 = nullptr, double* d2 = nullptr,
                       double* d3 = nullptr);

    KrxKnotVector* GetKnotVector() { return &m_knots; }
    const KrxKnotVector& GetKnotVectorConst() const { return m_knots; }
    const std::vector<int>& GetIndices() const { return m_indices; }
    int GetWeightCount() const { return m_weightCount; }
    int GetBasisCount() const { return m_basisCount; }
    bool IsConstant() const { return m_constant; }
    bool IsLinear() const { return m_linear; }
    bool IsUnclamped() const { return m_unclamped; }
    double GetStartParameter() const { return m_a; }
    double GetEndParameter() const { return m_b; }

    // The "KrxNurbsBlendLaw" block of the kernel text dump: the knot vector
    // and the indices.
    void Write(HevKrFile& file) const;
    // Reads a block written by Write. A block that does not start with the
    // class line, or whose indices do not fit its knot vector (one index per
    // basis function, the weights they name numbered 0 .. w - 1 without
    // gaps, so w is at most the basis count), leaves the law unchanged
    // (false); so does a block without indices read into a NURBS law, whose
    // indices would not fit the new knot vector.
    bool Read(HevKrFile& file);

private:
    // The order non-zero basis values at t and the asked derivatives into
    // the work vectors; returns the first control point they belong to.
    int EvaluateSpan(double t, bool side, int derivatives);

    KrxKnotVector m_knots;
    std::vector<int> m_indices;
    int m_weightCount = 1;
    int m_basisCount = 1;
    std::vector<double> m_work[4];
    double m_a = 0.0;
    double m_b = 1.0;
    bool m_constant = true;
    bool m_linear = false;
    bool m_unclamped = false;
};
