// The dialog controller of the flange command. It gathers the flange
// operator's values into the group "RynFlange", adds the values only the
// dialog needs (the tool-array buttons, the order tool's point, the page and
// the global tolerance copies), registers the flange curve, support and
// target inputs, and keeps the inputs, the flange modes and the length and
// angle laws consistent while the user edits them in the dialog or drags
// them with the 3D tools.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"

class HevKrGeoSelControl;
class HevKrParArray;
class HevKrParameterVariantControl;
class HevKrTopObject;
class RynFlangeOperator;

class RynUIFlangeCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIFlangeCtrl, HevKrUIControl)

    // The operator's parameter list and whether the command edits an
    // existing flange (which then keeps its own tolerances).
    RynUIFlangeCtrl(HevKrParList* operatorList, bool editFlag);
    ~RynUIFlangeCtrl() override;

    int GetKindCode() override { return 4; }
    // idOrCode: a value's id, or -1 set-up, -2 Apply or Preview, -3 OK.
    void OnParameterChanged(bool changed, int idOrCode) override;

    // ---- the state operations the reactions share ----
    void UpdateEnabledStates();
    void UpdateSchachtMass();
    // "OrderToolSupport" on the flange curve at 0.4 x ("StartParameter" +
    // "EndParameter"); hidden without a curve.
    void PlaceOrderTool();
    void PrepareToolArray();
    void UpdateSelectionFocus(int page);
    // 1 the lengths, 2 the angles, 3 both.
    void RememberLengthsAndAngles(int mode);
    void UpdateVariableFlags();
    // The named value of every tool element but the skipped one (-1 none)
    // set to the value, or raised by it with add.
    void SetToolValues(const char16_t* name, double value, int skipped, bool add);

    // The operator values the group takes over, in link order, and every
    // name the reactions look up in the group.
    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetLookedUpNames();

    bool GetEditFlag() const { return m_editFlag; }
    bool IsOrderSuggestionDone() const { return m_orderSuggestionDone; }
    // "Length1", every tool's "FlangeToolLength", "Length2" at the last
    // snapshot; the angles likewise.
    const std::vector<double>& GetLengthList() const { return m_lengths; }
    const std::vector<double>& GetAngleList() const { return m_angles; }
    bool GetRememberedPointOnSupport() const { return m_rememberedPointOnSupport; }
    HevKrGeoSelControl* GetDirectionControl() const { return m_directionControl.Get(); }
    HevKrParameterVariantControl* GetVariantControl() const { return m_variantControl.Get(); }

private:
    void BuildGroup(HevKrParList* operatorList);
    void LinkToolArray(HevKrParArray* source);
    void SetUpSelectionInputs();
    void SetRangesAndBindings();
    void Initialise();
    void ChangePass(bool changed, HevKrParBase* p, bool initialising);
    void ReactToInputs(HevKrParBase* p, bool initialising, HevKrRefPtr<HevKrTopObject>& support,
                       HevKrRefPtr<HevKrTopObject>& curve, HevKrRefPtr<HevKrTopObject>& target);
    void PlaceTools(bool initialising, bool prepare, const HevKrRefPtr<HevKrTopObject>& curve,
                    const HevKrRefPtr<HevKrTopObject>& support, const HevKrRefPtr<HevKrTopObject>& target);
    void ReactToLaws(HevKrParBase* p);
    bool ReactToToolButtons(HevKrParBase* p);
    bool ReactToToolElements(HevKrParBase* p);
    void ReactToModes(HevKrParBase* p);
    void ReactToUnchanged(HevKrParBase* p);
    void RefreshToolColours(bool lengths, bool angles);
    // Removes the tool at the index (-1 every tool) from both arrays.
    void RemoveTools(int index);

    RynFlangeOperator* FlangeOperator() const;
    HevKrParArray* ToolArray() const;
    HevKrRefPtr<HevKrTopObject> TopOf(const char16_t* input) const;
    void SetEnabled(const char16_t* name, bool enabled);
    void SetVisible(const char16_t* name, bool visible);
    bool IsDragging() const;

    bool m_editFlag;
    bool m_orderSuggestionDone = false;
    std::vector<double> m_lengths;
    std::vector<double> m_angles;
    bool m_rememberedPointOnSupport = false;
    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
    HevKrRefPtr<HevKrParameterVariantControl> m_variantControl;
};
