// The dialog controller of the section analysis (Qt dialog "CmdDlgSection").
// It gathers the section operator's parameters into the group "RynSection"
// and manages how the planes are laid out: "SectionType" 0 spreads "Number"
// planes along the chosen world axis, 1 places them every axis distance, 2
// puts one at "Position", 3 is one free plane given by the frame
// "Direction". At most one of "XType", "YType", "ZType" is on; in the free
// mode all three are off, and the axis that was on comes back when the free
// mode is left. Picks place the free plane (a point, a curve tangent, a
// surface normal or a construction plane), the clipping plane follows the
// free plane, and the add-on display (curvature, radius, distance to a
// scan) is rescaled and recoloured without computing the sections again.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrParUISelInfo;
class RynSectionOperator;


class RynUISectionCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUISectionCtrl, HevKrUIControl)

    explicit RynUISectionCtrl(HevKrParList* operatorList);
    ~RynUISectionCtrl() override;

    // True when "InputAll" is on or "Input" holds objects.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The push values of the dialog alone ("CreateCurves", "CreatePlane").
    static const std::vector<const char16_t*>& GetDialogValueNames();
    // Every name the reactions reach by name, with its kind.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // Set once the free plane has been placed; stays set.
    bool IsPlanePlaced() const { return m_planePlaced; }
    // 'X', 'Y' or 'Z': the axis the free mode gives back when it is left,
    // the last one that was on.
    char GetLastAxisLetter() const { return m_lastAxis; }

private:
    void Initialise();
    void ApplyByName(HevKrParBase* parameter);
    void UpdateSectionMode(bool enteringFree);
    void UpdatePositionFromPick();
    void UpdateClipping();
    void UpdateAddOnEnabled();
    void OnPosition1();
    void OnTrueSection();
    // The build operator when it is a section operator.
    RynSectionOperator* SectionOperator() const;
    HevKrParUISelInfo* Input(const char16_t* name) const;

    bool m_planePlaced = false;
    char m_lastAxis = 'X';
};
