// Prolonging a curve family at both ends by straight pieces along its end
// tangents. The trim and projection operators extend curves this way before
// intersecting them, so that an intersection just beyond an end is found.
//
// With S, E the points at the start and end parameters and Ts, Te the first
// derivatives there scaled to unit length, the piece before the start runs
// from S - L Ts to S and the piece after the end from E to E + L Te. Each
// piece is a single-span order-2 family on [0, 1], raised to the curve's
// order; the result is the start piece, the curve and the end piece joined
// into one new family: the start piece on [0, 1], the curve shifted to start
// at 1, the end piece after it. The input curve is never modified.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxNurbsMonoForm;

// Carries the length L of the added pieces, fixed for the object's life.
// Callers make one on their stack, extend one curve and let it go.
class KrxCurveTangentExtender {
public:
    // Stored as given: zero, negative and non-finite lengths included.
    explicit KrxCurveTangentExtender(double length);
    ~KrxCurveTangentExtender();

    double GetLength() const { return m_length; }

    // Empties `result`, then, when there is a curve, gives it the extended
    // family (one reference). It stays empty when a piece cannot be joined
    // (another form count or dimension, an unclamped knot vector, order
    // below 2) or the length is not finite.
    void Extend(HevKrRefPtr<KrxNurbsMonoForm>& result, const HevKrRefPtr<KrxNurbsMonoForm>& curve) const;

private:
    double m_length;
};

// The extended family of `curve` with the extender's length; `result` is
// emptied first and stays empty for a null curve or a failed join.
void ExtendCurveByTangentLines(const KrxCurveTangentExtender& extension, HevKrRefPtr<KrxNurbsMonoForm>& result,
                               const KrxNurbsMonoForm* curve);

// The straight piece at parameter t of the curve's first form: from
// P - L T to P at the start (atStart), from P to P + L T otherwise. A zero
// derivative gives a zero-length piece at P. `piece` is emptied first and
// stays empty for a non-finite length or point.
void MakeTangentLinePiece(const KrxCurveTangentExtender& extension, HevKrRefPtr<KrxNurbsMonoForm>& piece,
                          const KrxNurbsMonoForm& curve, double t, bool atStart);

// Copies of the pieces raised to the curve's order, joined as start piece,
// curve, end piece. `result` is emptied first and stays empty when anything
// is missing or a join is refused. Neither the curve nor the pieces change.
void JoinCurvePieces(HevKrRefPtr<KrxNurbsMonoForm>& result, const KrxNurbsMonoForm* curve,
                     const KrxNurbsMonoForm* startPiece, const KrxNurbsMonoForm* endPiece);
