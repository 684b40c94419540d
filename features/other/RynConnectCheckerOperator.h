// The connection check analysis ("HevKrConnectChecker"): how the objects of
// its input meet. Along every edge two input faces share, and at the joints
// of the input curves, it measures the gap (G0), the angle between normals
// or tangents (G1), the relative curvature difference (G2) and the angle
// between the curvature slopes (G3), and shows one run per level coloured by
// the first level that fails, with the worst value of each level labelled
// and optional combs. The worst values go back to the dialog through four
// result parameters.
//
// Unlike the per-object analyses every computation rebuilds the whole check
// over all inputs at once, so its results carry no analysed object.
#pragma once

#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayManager.h"
#include "features/other/RynAnalysisOperatorSupport.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <vector>

class HevKrFeatureInput;

class RynConnectCheckerOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynConnectCheckerOperator, HevKrAnalysisOperator)

    RynConnectCheckerOperator();
    ~RynConnectCheckerOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;

    // The base's visibility check, then the whole check made again and
    // shown. 0 when done, the base's answer for a hidden analysis.
    int ComputeResults(int mode) override;
    // Empties the results and the display; the result parameters read as
    // not measured (not a number).
    void ClearResults() override;
    // True for an object held by "Input" itself (its replacements are not
    // consulted).
    bool AcceptsObject(const HevKrFeatureInfo* object) override;
    // Every result on screen, with the worst-value labels when
    // "DisplayOption" is on.
    void UpdateDisplay() override;
    // Ignores the object and rebuilds every result; answers the pass result
    // (possibly empty), which is not in the list.
    ResultRef CreateResult(const HevKrFeatureInfo* object, bool bySecondObject) override;
    // The base's handling of the records; when one of them concerns an
    // analysed object, or one the last check was made of, the whole check
    // is made again, so that no run of a deleted object stays on screen and
    // no result is listed twice.
    int ApplyChanges(int mode, const HevKrModificationList& records) override;

    // "G" + "Continuity" + "-" + the base name.
    HevKrWString GetConnectCheckerName(const HevKrWString& baseName);

    // The texts of the labels shown by the last display, in order.
    const std::vector<HevKrString>& GetLabels() const { return m_labels; }
    HevKrDisplayManager* GetDisplayManager() const { return m_displayManager.Get(); }

private:
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    // The pass result of the last computation, handed out by CreateResult.
    ResultRef RebuildCheck();

    // Whether the record concerns an object the last check was made of.
    bool WasChecked(const HevKrFeatureInfo* object) const;

    HevKrRefPtr<HevKrDisplayManager> m_displayManager;
    std::vector<HevKrString> m_labels;
    // Why the last check measured nothing, said once on the command line.
    RynAnalysisSupport::CommandLineNote m_note;
    // The objects the last check was made of: a deleted one may already be
    // gone from "Input" when its record arrives.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> m_checked;
};
