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

    // What the blend measured on the patch it answered with, per side in
    // loop order: the border's largest distance from the side's curve, the
    // largest angle (radians) between the patch's normal and the
    // neighbour's, and the largest relative normal-curvature error; with
    // the tolerances asked and the corner test values (sines) per corner.
    struct Figures {
        double position[4] = {0.0, 0.0, 0.0, 0.0};
        double angle[4] = {0.0, 0.0, 0.0, 0.0};
        double curvature[4] = {0.0, 0.0, 0.0, 0.0};
        double positionTolerance = 0.0, angleTolerance = 0.0, curvatureTolerance = 0.0;
        double cornerDefect[4] = {0.0, 0.0, 0.0, 0.0};
        bool measured = false;
    };

    // The four-sided patch over the loop w0..w3 with the side continuities
    // c0..c3 (in loop order): the orders, the cross conditions and their
    // retries, and the tolerances of the fill. Answers the last result code
    // of the blend (positive: patch holds the surface; 1: it meets the
    // tolerances). A patch that keeps the curves exact but misses is
    // computed again with the boundaries fitted (order 6, refined where the
    // conditions are missed); the better of the two is answered.
    static int ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                     HevKrConfig* config, KrxNurbsDiPar& patch, Figures* figures = nullptr);
    // The same with the blend's compute step given (the blend, the patch,
    // the status cell or none).
    using ComputeStep = std::function<int(Krx4SideBlend& blend, KrxNurbsDiPar& patch, int* status)>;
    static int ComputeFourSidedPatch(KrxWire* const loop[4], const int continuities[4], double tolerance,
                                     HevKrConfig* config, KrxNurbsDiPar& patch, const ComputeStep& compute,
                                     Figures* figures = nullptr);

    // The figures the four-sided patch of the last build answered with
    // (not measured after a build without four-sided patch).
    const Figures& GetFigures() const { return m_figures; }

    // The cross conditions of the retry after a corner gap: exactness is
    // given up for the pair(s) the status of the failed compute names (1
    // the first, 2 the second, 3 both).
    static void RetryCrossConditions(int status, bool conditions[6]);

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    int FillFourSided(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves, std::vector<int> continuities,
                      double tolerance);
    // The fill of a loop of four sides in order (each side's end at the next
    // one's start); source binds the result to its factory.
    int FillLoop(const std::vector<HevKrRefPtr<KrxWire>>& sides, const std::vector<int>& continuities,
                 double tolerance, const HevKrTopObject* source);
    // Posts why a patch missed its tolerances (the side, the figure reached
    // and the one asked), or for a met one whose neighbours contradict each
    // other at a corner, where it is tangent from.
    static void PostFigures(const Figures& figures, bool met);

    Figures m_figures;
    int Bridge(const std::vector<HevKrRefPtr<HevKrTopObject>>& curves, const std::vector<int>& continuities,
               double tolerance, int mode);
};
