#pragma once
// Arc length along one flange base curve, integrated once per curve: the
// curve's spans are cut where the speed is not yet resolved by one 16-point
// Gauss rule, the lengths up to every cut are kept, and a length between any
// two parameters (or the parameter at a length) is read from that table with
// one Gauss rule over the part it ends in. The flange asks for many lengths
// along the same curve (sample lengths, law positions, midpoints): each of
// them integrating the curve afresh from its start cost more than the
// flange's own points.
#include <vector>

#include "kernel/queries/KrxLengthOp.h"

class KrxNurbsMonoForm;

class HevKrFlangeArcLength : public KrxCurveLength {
public:
    // The curve's first form (the flange's base curves have one).
    explicit HevKrFlangeArcLength(KrxNurbsMonoForm* curve);

    double Length(double a, double b) override;
    double ComputeTotalLength() override;
    double ParameterAtLength(double a, double L) override;

    // Length from the curve's start to t (t clamped to the curve).
    double LengthFromStart(double t);

private:
    double Speed(double t) const;
    double Gauss(double a, double b) const;
    void Cut(double a, double b, double whole, int depth);
    void Build();

    KrxNurbsMonoForm* m_base = nullptr;
    bool m_built = false;
    // Cut parameters, increasing, first the start and last the end; the
    // length from the start to each.
    std::vector<double> m_cuts;
    std::vector<double> m_lengths;
};
