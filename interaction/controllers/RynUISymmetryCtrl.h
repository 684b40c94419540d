// The dialog controller of the symmetry (group "RynSymmetry"): the objects
// to mirror and the construction plane to mirror them about, or the
// coordinate plane and offset that stand in for it. Its own duty is the
// plane: the construction plane referenced when the dialog opens is shown
// while the command runs, and hidden again at OK when it was hidden before
// (Apply and Preview leave it shown).
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class RynUISymmetryCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUISymmetryCtrl, HevKrUIControl)

    explicit RynUISymmetryCtrl(HevKrParList* operatorList);
    ~RynUISymmetryCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The operator's values it links, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name it reaches on its group, with the kind it uses it as.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The construction-plane index read at initialisation (-1 for none) and
    // whether the plane had to be shown for the command.
    int GetPlaneIndex() const { return m_planeIndex; }
    bool WasPlaneHidden() const { return m_planeWasHidden; }

private:
    HevKrFeatureInput* Input(const char16_t* name) const;
    void SetPreviewAndOk(bool valid);

    int m_planeIndex = -1;
    bool m_planeWasHidden = false;
};
