// The dialog controller of the construction-plane manager (group
// "RynCPlanes"). The table lists the view planes and then the document's
// named planes, with a visible box per row; the buttons edit the current
// plane, show or hide all planes and delete the current plane; each plane is
// drawn in the views by a work-plane tool whose context menu offers edit,
// copy, set current, set view, hide and delete; while a plane is edited the
// direction tool on "Direction" moves it. View planes can be made current,
// shown, hidden and used for views, but their names, positions and existence
// never change: such requests are refused silently.
//
// The plane list, the current plane and the flags belong to the document's
// construction-plane manager; the controller reaches them through the
// command's RynCPlanesOperator and keeps no copy of the lists.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynUIManagerListSupport.h"

class HevKrParUIValue;
class RynCPlanesOperator;

class RynUICPlanesCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUICPlanesCtrl, HevKrUIControl)

    explicit RynUICPlanesCtrl(HevKrParList* operatorList);
    ~RynUICPlanesCtrl() override;

    void OnInitEvent() override;
    void OnOKEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    // A plane was created or made current elsewhere.
    void OnPlaneEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

    // The operator values the group takes over, in link order.
    static const std::vector<const char16_t*>& GetLinkedNames();
    // The buttons and the context-menu entries, in the order they are made.
    static const std::vector<const char16_t*>& GetActionNames();

    int GetEditedPlane() const { return m_editedPlane; }
    int GetStandardPlaneCount() const { return m_standardPlaneCount; }
    bool IsEditing() const;

private:
    RynCPlanesOperator* GetOperator() const;
    HevKrParUIValue* Value(const char16_t* name) const;

    void RefreshPlanes();
    void ApplyVisibility();
    void SetDirectionFromPlane(int row);
    void EndPlaneEdit();
    // The row the context menu acted on.
    int ChangedRow() const;
    std::vector<std::uint8_t> VisibleFlags() const;
    void WriteVisibleFlags(const std::vector<std::uint8_t>& flags);
    void AfterDeletion();
    void OnRowSelected();
    void OnShowHideAll();

    // "EditObject" and "DeleteObject" enabled exactly when the row is one
    // of the document's planes, published at once.
    void EnableRowActions(int row);

    // The name column is "PlaneNameList", the table toggle
    // "PlaneTableModification".
    RynUIManagerListSupport m_list{{u"PlaneNameList", u"PlaneTableModification"}};
    // The group's values the controller works with, looked up once after the
    // group is complete and held for the controller's life.
    std::vector<std::pair<std::u16string, HevKrRefPtr<HevKrParUIValue>>> m_values;
    std::vector<std::uint8_t> m_savedVisibility;
    int m_editedPlane = -1;
    int m_standardPlaneCount = 0;
    bool m_subscribed = false;
};
