// The plug-in's items in the host's right-click menu of the viewports:
// repeating the last tool command and, on an object, editing the feature
// that built it, editing the base feature under the cursor and updating
// out-of-date features of the selection.
//
// Enabled while the UI switch "OrvaneUiIsRunning" is on, or else while the
// global option "CadSystemUiEnableContextMenuExtention" is on; the rule is
// applied again on every change of either value.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "platform/host/ui/rhinoSdkContextMenu.h"
#include "platform/win/win_types.h"

class HevKrFeatureInfo;
class HevKrParUIValue;
class HevKrParValue;
class Krx3DLine;
class Krx3DPoint;

class ZorRhContextMenuExtension : public HevKrEventSubscriber, public CRhinoContextMenuExtension {
    HEVKR_DECLARE_CLASS(ZorRhContextMenuExtension, HevKrEventSubscriber)
    explicit ZorRhContextMenuExtension(CRhinoPlugIn& plugIn);
    ~ZorRhContextMenuExtension() override;

    bool IsContextMenuSupported(const ON_UUID& context) const override;
    bool AddContextMenuItems(const CRhinoContextMenuContext& context, CRhinoPopupMenu& menu) override;
    void OnContextMenuItemSelected(const CRhinoContextMenuContext& context, int item_id) override;

    void OnSwitchChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);

    // The ids of the menu built last; -1 for an item it does not have.
    int EditObjectItem() const { return m_editObjectItem; }
    int EditBaseObjectItem() const { return m_editBaseObjectItem; }
    int UpdateFeatureItem() const { return m_updateFeatureItem; }
    int RepeatItem() const { return m_repeatItem; }

    // Picks the object under a screen point in the active view: its
    // reference, the picked point and the pick line; false when nothing was
    // picked. The picking services install it; until then "Edit Base
    // Object" picks nothing.
    using Picker = std::function<bool(const POINT& screenPoint, HevKrRefPtr<HevKrFeatureInfo>& object,
                                      Krx3DPoint& point, Krx3DLine& line)>;
    static void SetPicker(Picker picker);

private:
    void ApplyEnableRule();

    HevKrRefPtr<HevKrParValue> m_uiIsRunning;
    HevKrRefPtr<HevKrParUIValue> m_option;
    int m_editObjectItem = -1;
    int m_editBaseObjectItem = -1;
    int m_updateFeatureItem = -1;
    int m_repeatItem = -1;
    POINT m_cursor{0, 0};
};
