// The dialog controllers of the two joins (group "RynJoin") and of the
// disassembly (group "RynDisassemble"). The join controller serves both
// join dialogs: its type decides which of the operator's two inputs the
// designer picks into ("Surfaces" for the surface join, "Curves" for the
// curve join), and it keeps the removal of the inputs and the result mode
// consistent: inputs can only go when the result is a plain object (mode 2,
// "Freeform"), never when it is to stay a feature that refers to them.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrParUISelInfo;

class RynUIJoinCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIJoinCtrl, HevKrUIControl)

    // joinType 1 joins curves, any other value surfaces.
    RynUIJoinCtrl(HevKrParList* operatorList, int joinType);
    ~RynUIJoinCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    // The input picked into; null when the operator's list lacks it.
    HevKrParUISelInfo* GetActiveInput() const { return m_activeInput.Get(); }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    HevKrRefPtr<HevKrParUISelInfo> m_activeInput;
};

class RynUIDisassembleCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIDisassembleCtrl, HevKrUIControl)

    explicit RynUIDisassembleCtrl(HevKrParList* operatorList);
    ~RynUIDisassembleCtrl() override;

    // OK follows the selection; there is no preview.
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();
};
