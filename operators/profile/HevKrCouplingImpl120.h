// Parameter couplings by proportional arc length: a parameter on a source
// curve is carried to the parameter of a target (a curve or a wire) that lies
// at the same fraction of the target's length, counted from the target's
// start, or from its end when the orientation is -1. The matching solver
// couples the boundary curve it moves with the reference wire it matches to.
//
// HevKrCouplingImpl holds the data and maps everything to zero;
// HevKrCouplingImpl120 does the mapping and is the only kind the make
// functions create. The curves are borrowed (the caller keeps them alive);
// the length objects and the target wire are held. The length tables are
// measured on the first Map and kept until SetSourceCurve empties the
// source's.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrTopCell;
class KrxCurveLength;
class KrxNurbsMonoForm;
class KrxWire;
class Krx3DPoint;

class HevKrCouplingImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCouplingImpl, HevKrBaseUnknown)
public:
    HevKrCouplingImpl();
    HevKrCouplingImpl(const HevKrCouplingImpl&) = delete;
    HevKrCouplingImpl& operator=(const HevKrCouplingImpl&) = delete;
    ~HevKrCouplingImpl() override;

    // The target parameter u and the index j of the target piece holding it
    // for the source parameter t on source piece i. Here: 0 and 0.
    virtual void Map(double t, int sourcePiece, double& targetParameter, int& targetPiece);
    // The arc length of the curve over [a, b] into total, as the table's
    // one entry. Here: total 0 and a table holding 0.
    virtual void CurveLengthTable(KrxNurbsMonoForm* curve, KrxCurveLength* length, std::vector<double>& table,
                                  double a, double b, double& total);
    // Not measured: total 0, table emptied.
    virtual void WireLengthTable(KrxWire* wire, std::vector<double>& table, double& total);

    // Drops the source object, borrows the curve, measures it with a new
    // length object of the current tolerance and empties the source table.
    void SetSourceCurve(KrxNurbsMonoForm* curve);
    // Also the source length object's tolerance (the target's keeps its own).
    void SetTolerance(double tolerance);

    int GetOrientation() const { return m_orientation; }
    double GetTolerance() const { return m_tolerance; }
    double GetSourceTotal() const { return m_sourceTotal; }
    double GetTargetTotal() const { return m_targetTotal; }

protected:
    friend HevKrCouplingImpl* CreateCurveCoupling(KrxNurbsMonoForm*, KrxNurbsMonoForm*, int, double);
    friend HevKrCouplingImpl* CreateCurveWireCoupling(KrxNurbsMonoForm*, KrxWire*, int, double);

    int m_sourceKind = 1;
    int m_targetKind = 1;
    double m_tolerance = 0.001;
    KrxNurbsMonoForm* m_sourceCurve = nullptr;
    HevKrRefPtr<KrxCurveLength> m_sourceLength;
    KrxNurbsMonoForm* m_targetCurve = nullptr;
    HevKrRefPtr<KrxCurveLength> m_targetLength;
    HevKrRefPtr<HevKrBaseUnknown> m_sourceObject;
    double m_sourceStart = 0.0;
    double m_sourceEnd = 0.0;
    double m_sourceTotal = 0.0;
    std::vector<double> m_sourceTable;
    std::vector<HevKrRefPtr<HevKrBaseUnknown>> m_sourcePieces;
    HevKrRefPtr<KrxWire> m_targetWire;
    int m_orientation = 1;
    double m_targetStart = 0.0;
    double m_targetEnd = 0.0;
    double m_targetTotal = 0.0;
    std::vector<double> m_targetTable;
    std::vector<HevKrRefPtr<HevKrBaseUnknown>> m_targetPieces;
};

class HevKrCouplingImpl120 : public HevKrCouplingImpl {
    HEVKR_DECLARE_CLASS(HevKrCouplingImpl120, HevKrCouplingImpl)
public:
    HevKrCouplingImpl120();
    ~HevKrCouplingImpl120() override;

    // Proportional arc length. Source parameters at or before the source
    // start stand for the source start. On a target curve a length at or
    // below 0 gives the target start, one at or above the target's total the
    // target end (the start when the total is below 0.001); on a target wire
    // u is the local parameter on the wire's curve j carrying the chained
    // length. Without a target wire u and j stay 0.
    void Map(double t, int sourcePiece, double& targetParameter, int& targetPiece) override;
    // Empties the table; with both curve and length object, the length over
    // [a, b] is the total and the table's one entry.
    void CurveLengthTable(KrxNurbsMonoForm* curve, KrxCurveLength* length, std::vector<double>& table, double a,
                          double b, double& total) override;
    // The chained length at the end of every curve of the wire (its full
    // parametrisation is built); the total is the last one. Without a wire:
    // empty and 0. The pieces list is not filled.
    virtual void WireBreakTable(KrxWire* wire, std::vector<HevKrRefPtr<HevKrBaseUnknown>>& pieces,
                                std::vector<double>& table, double& total);
};

// A coupling of two curves (both borrowed), each measured by a length object
// of form 0 with the tolerance; one reference for the caller.
HevKrCouplingImpl* CreateCurveCoupling(KrxNurbsMonoForm* source, KrxNurbsMonoForm* target, int orientation,
                                       double tolerance);
// A coupling of a curve (borrowed) with a wire (held); one reference for the
// caller.
HevKrCouplingImpl* CreateCurveWireCoupling(KrxNurbsMonoForm* source, KrxWire* target, int orientation,
                                           double tolerance);

// Pairwise object values are not provided: a body is made of each object
// through the topology factory, both are dropped, and the answer is false
// with the value untouched.
bool ObjectPairValue(double& value, const HevKrRefPtr<HevKrTopCell>& first, const HevKrRefPtr<HevKrTopCell>& second,
                     const Krx3DPoint& point);
// No object is evaluated from a pair: out is emptied.
void EvaluateObjectPair(HevKrRefPtr<HevKrBaseUnknown>& out, const HevKrRefPtr<HevKrTopCell>& first,
                        const HevKrRefPtr<HevKrTopCell>& second, double value);
