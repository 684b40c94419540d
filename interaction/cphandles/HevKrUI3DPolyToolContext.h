// The right-click menu frame of the control-polygon tool, built like the
// control-net tool's frame: one parameter per polygon operation, entries
// bound to some of them, one event per changed parameter published to the
// listeners with code 0. Its plane adjustments come without a plane fix in
// front, and its "2D" toggle publishes the inverse, whether the polygon is
// kept 3D.
//
// SetForce3D and SetMarkerSymbol store their value without any event; a
// caller that shows the value elsewhere refreshes that display itself.
#pragma once

#include <array>

#include "interaction/tools/HevKrUIContextMenu.h"

class HevKrParUIValue;

class HevKrUI3DPolyToolContext : public HevKrUIContextMenuFrame {
    HEVKR_DECLARE_CLASS(HevKrUI3DPolyToolContext, HevKrUIContextMenuFrame)
    static constexpr int kParameterCount = 20;

    // Entry texts are keys of the "HevKrMeshTool" message table, as for the
    // control-net frame.
    HevKrUI3DPolyToolContext(HevKrUIList* parent, const HevKrString& name);
    ~HevKrUI3DPolyToolContext() override;

    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override;
    void UpdateDepFromUI(HevKrParBase* parameter, int state, int modifiers, bool onObject, int itemIndex) override;
    void Disconnect() override;

    // ---- entries switched by the tool; each re-initialises the entries
    void EnableSaveSymmetryPlane(bool on);
    void EnableForce2D(bool on);
    void EnableHarmonize(bool on);
    // "HarmonizeAngles" and "MonotoneCurvature".
    void EnableHarmonizeAngles(bool on);
    void EnableMatch(bool on);
    // The all-points adjustments and the compass alignments to the row and
    // its plane; "PlaneAdjustSelected" stays enabled.
    void EnablePlaneAdjust(bool on);

    // ---- values set by the tool, without an event
    // "PolyForce2D" takes the negation.
    void SetForce3D(bool on);
    void SetMarkerSymbol(int symbol);

    HevKrParUIValue* GetValue(const HevKrWString& name) const;
    HevKrParUIValue* GetValueAt(int index) const;
    bool GetForce3D() const;
    int GetMarkerSymbol() const;

private:
    std::array<HevKrRefPtr<HevKrParUIValue>, kParameterCount> m_values;
};
