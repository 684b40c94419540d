// Raising patches that meet along shared edges from C0 to G1, in place.
//
// The continuity operator itself is not available yet: the creator leaves the
// holder empty, so that every caller takes its path without tangency
// improvement, and a run of an operator made by hand changes nothing and
// answers false.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <vector>

class KrxNDiParsC0ToG1 : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxNDiParsC0ToG1, HevKrBaseUnknown)
public:
    KrxNDiParsC0ToG1(double angleTolerance, double secondTolerance, int mode)
        : m_angleTolerance(angleTolerance), m_secondTolerance(secondTolerance), m_mode(mode) {}

    // Makes the surfaces G1 along their shared edges (one flag per surface);
    // false when nothing was changed.
    virtual bool Run(int level, int unused, const std::vector<int>& flags,
                     std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces);
    // The same for one pair whose common edge is the first's U end and the
    // second's U start.
    virtual bool MakePairG1(KrxNurbsDiPar& first, KrxNurbsDiPar& second);

    double GetAngleTolerance() const { return m_angleTolerance; }
    double GetSecondTolerance() const { return m_secondTolerance; }
    int GetMode() const { return m_mode; }

private:
    double m_angleTolerance;
    double m_secondTolerance;
    int m_mode;
};

// The holder is emptied and stays empty until the operator exists.
void CreateNDiParsC0ToG1(HevKrRefPtr<KrxNDiParsC0ToG1>& out, HevKrConfig* config, double angleTolerance,
                         double secondTolerance, int mode);
