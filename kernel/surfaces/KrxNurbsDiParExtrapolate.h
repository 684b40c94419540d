// Extension of a surface so that its U and V domains reach target
// parameters: the control rows along U are extended as a curve family and
// turned back into a surface, then the same is done along V. The added parts
// follow the extension law of the curve families.
//
// The input is borrowed (the caller keeps it alive); the operator is meant
// to live on the stack: construct, Compute, GetResult, destroy.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxNurbsDiPar;

class KrxNurbsDiParExtrapolation {
public:
    // endFlag and mode are handed to the curve-family extension (its end
    // derivative flag and its evaluation mode).
    KrxNurbsDiParExtrapolation(KrxNurbsDiPar* surface, double startU, double endU, double startV, double endV,
                               bool endFlag, int mode);
    virtual ~KrxNurbsDiParExtrapolation();

    KrxNurbsDiParExtrapolation(const KrxNurbsDiParExtrapolation&) = delete;
    KrxNurbsDiParExtrapolation& operator=(const KrxNurbsDiParExtrapolation&) = delete;

    // Switches the input's extrapolation setting on (it stays so) and builds
    // the result from a fresh copy of the input. A direction whose domain is
    // within 0.001 of both targets is left as it is; a direction whose
    // extension gives no family stays unextended (nothing is reported).
    virtual void Compute();

    void SetTargets(double startU, double endU, double startV, double endV, bool endFlag, int mode);
    // The result with a reference of the holder's own; empty before Compute.
    void GetResult(HevKrRefPtr<KrxNurbsDiPar>& out) const;
    int GetStatus() const { return m_status; }

private:
    KrxNurbsDiPar* m_surface = nullptr;
    double m_startU = 0.0;
    double m_endU = 0.0;
    double m_startV = 0.0;
    double m_endV = 0.0;
    bool m_endFlag = false;
    int m_mode = 0;
    int m_status = 0;
    HevKrRefPtr<KrxNurbsDiPar> m_result;
};
