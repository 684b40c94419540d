// The build operator of the fill surface ("HevKrXHFill"): closes a loop of
// boundary curves with one patch that meets the adjacent geometry with a
// chosen continuity per side. Three or four curves, or two that touch at an
// end, are arranged into a four-sided loop and filled with the kernel's
// four-sided blend; two curves that do not touch are bridged by the blend
// operator.
#pragma once

#include <functional>
#include <vector>

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;
class Krx4SideBlend;
class KrxNurbsDiPar;
class KrxWire;

class RynFillOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynFillOperator, HevKrBuildOperator)

public:
    // Registers the parameter template on first use.
    RynFillOperator();
    ~RynFillOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when a result was made, 3 when not. The mode goes to the blend
    // operator's run of the two-curve bridge. Failures of the four-sided
    // fill post "CurvesNotClosed" or "NoResultCreated" in "ZorFillDlgWnd".
    int Execute(int mode) override;
    // "Curves" holds at least one reference.
    bool HasRequiredInputs() override;
    // The curves left must still be filled as they were: a loop whose ends
    // all meet (within "Tolerance"), or the two curves of a bridge. One curve
    // short of a closed loop is no loop.
    bool KeepsRequiredInputs(const HevKrParList& before) override;
    HevKrWString GetFeatureType() const override;

    // The four-sided patch over the loop w0..w3 with the side continuities
    // c0..c3 (in loop order): the orders, the cross conditions and their
    // retries, and the tolerances of the fill. Answers the last result code
    // of the blend (positive: patch holds the surface).
    static int ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                     HevKrConfig* config, KrxNurbsDiPar& patch);
    // The same with the blend's compute step given (the blend, the patch,
    // the status cell or none).
    using ComputeStep = std::function<int(Krx4SideBlend& blend, KrxNurbsDiPar& patch, int* status)>;
    static int ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                     HevKrConfig* config, KrxNurbsDiPar& patch, const ComputeStep& compute);

    // The cross conditions of the retry after a corner gap: exactness is
    // given up for the pair(s) the status of the failed compute names (1
    // the first, 2 the second, 3 both).
    static void RetryCrossConditions(int status, bool conditions[6]);

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    int FillFourSided(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves, std::vector<int> continuities,
                      double tolerance);
    int Bridge(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves, const std::vector<int>& continuities,
               double tolerance, int mode);
};
