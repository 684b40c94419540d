// The dialog controller of the curve offset (group "RynCrvOffset"): a curve
// offset in a plane or along a support, by one offset at the start and one
// at the end of an interval of the curve. It lets the operator derive the
// offsets from reference points, puts the two position tools at the ends of
// the interval on the offset side, takes the interval's ends back from the
// tools when they are dragged, keeps the two offsets coupled while they are
// equal (Ctrl uncouples for one change), and enables or hides the fields by
// which inputs are selected.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrGeoSelControl;
class HevKrParUIValue;
class RynCrvOffsetOperator;

class RynUICrvOffsetCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUICrvOffsetCtrl, HevKrUIControl)

    explicit RynUICrvOffsetCtrl(HevKrParList* operatorList);
    ~RynUICrvOffsetCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    virtual void SnapToolsToCurve();
    virtual void UpdateOffsetCoupling();
    virtual void PlaceOffsetTools();
    // Index 0: the start tool's point gives "StartParameter" when it lies
    // before "EndParameter"; index 1 the end tool's "EndParameter" when it
    // lies after "StartParameter". True when a parameter was taken.
    virtual bool TakeParameterFromTool(int toolIndex);

    bool AreOffsetsCoupled() const { return m_coupled; }

    // The operator's values it links, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // Every name it reaches on its group, with the kind it uses it as.
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void UpdateStates();
    void OnGeometryChanged(const HevKrWString& name);
    void OnOffsetValueChanged(const HevKrWString& name);
    void OnOffsetToolMoved(int toolIndex);
    RynCrvOffsetOperator* Operator() const;
    HevKrParUIValue* Value(const char16_t* name) const;
    double Number(const char16_t* name) const;
    bool Flag(const char16_t* name) const;
    void SetNumber(const char16_t* name, double value);
    void SetEnabled(const char16_t* name, bool enabled);
    void SetVisible(const char16_t* name, bool visible);
    void Request(const char16_t* name);

    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
    bool m_coupled = false;
};
