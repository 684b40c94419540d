// The right-click menu frame of the control-net tool. It owns one small
// parameter per net operation, shows entries bound to some of them, and
// turns every change of one of its parameters into one event (two for a
// plane adjustment while the net is not kept on its plane) published to its
// listeners with code 0. It never edits geometry: what an event does is the
// tool's business. The tool switches entries through the enable operations.
//
// SetForce2D and SetMarkerSymbol store their value without any event, so a
// caller that shows the value elsewhere (the tool's net drawable) refreshes
// that display itself.
#pragma once

#include <array>

#include "interaction/tools/HevKrUIContextMenu.h"

class HevKrParUIValue;

class HevKrUI3DMeshToolContext : public HevKrUIContextMenuFrame {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshToolContext, HevKrUIContextMenuFrame)
    static constexpr int kParameterCount = 22;

    // The frame under the tool's context menu; its entries' texts are keys
    // of the "HevKrMeshTool" message table.
    HevKrUI3DMeshToolContext(HevKrUIList* parent, const HevKrString& name);
    ~HevKrUI3DMeshToolContext() override;

    // One of the frame's parameter names hands out that parameter, whatever
    // the index; any other name leaves out as it was, without asking the
    // parent.
    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override;
    // Publishes the event of the changed parameter; the change goes no
    // further up the element tree.
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override;
    // Drops every listener (after telling them), then leaves the menu.
    void Disconnect() override;

    // ---- entries switched by the tool; each re-initialises the entries
    void EnablePlaneAdjustSelected(bool on);
    void EnableHarmonize(bool on);
    // The two row entries take rows; the two "both" entries rows and both.
    void EnableMatch(bool rows, bool both);
    void EnableNetEditing(bool on);
    void EnableSaveSymmetryPlane(bool on);
    void EnableRowActions(bool on);
    void EnableAdjustView(bool on);
    void EnableAlignCompassToPoints(bool on);

    // ---- values set by the tool, without an event
    void SetForce2D(bool on);
    void SetMarkerSymbol(int symbol);
    // Publishes HevKrMeshPlaneFixEvent with fix, then re-initialises.
    void PostPlaneFix(bool fix);

    // The parameter of the name; null for a name the frame does not hold.
    HevKrParUIValue* GetValue(const HevKrWString& name) const;
    HevKrParUIValue* GetValueAt(int index) const;
    bool GetForce2D() const;
    int GetMarkerSymbol() const;

private:
    std::array<HevKrRefPtr<HevKrParUIValue>, kParameterCount> m_values;
};
