// The dialog controllers of two line analyses drawn on the chosen surfaces:
// split lines (group "RynSplitlines"), traced for a pull direction and an
// angle to it, and inflection lines (group "RynInflections"), their twin
// without direction and angle. Both run the analysis again after every
// change once objects are chosen, keep the analysis colour consistent
// without computing the lines again, and offer "CreateCurves", which makes
// the next apply turn the shown lines into document curves.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"

class HevKrAnalysisOperator;
class HevKrGeoSelControl;

class RynUISplitlinesCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUISplitlinesCtrl, HevKrUIControl)

    explicit RynUISplitlinesCtrl(HevKrParList* operatorList);
    ~RynUISplitlinesCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The values the controller makes itself.
    static const std::vector<const char16_t*>& GetDialogNames();
    HevKrGeoSelControl* GetDirectionControl() const { return m_directionControl.Get(); }

private:
    // The split-line operator as an analysis operator; null for another one.
    HevKrAnalysisOperator* AnalysisOperator() const;
    // "Direction" (its pick input and its visibility) and "CreateCurves"
    // follow whether objects are chosen.
    void UpdateStates();

    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
};

class RynUIInflectionsCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIInflectionsCtrl, HevKrUIControl)

    explicit RynUIInflectionsCtrl(HevKrParList* operatorList);
    ~RynUIInflectionsCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetDialogNames();

private:
    HevKrAnalysisOperator* AnalysisOperator() const;
    void UpdateStates();
};
