// The dialog controller of the dynamic section (Qt dialog
// "CmdDlgDynSection"): one free section plane through all objects of the
// document, moved with the dialog's direction tool. It shares the group name
// "RynSection" and the section operator with the section analysis, keeps
// the axis switches in step with the plane's normal, lets the plane clip the
// views (the clipping goes away with the dialog), carries the add-on display
// of the sections, and on "SaveDefinition" stores the current plane as a
// section analysis of its own.
#pragma once

#include <vector>

#include "interaction/controllers/RynUISectionCtrl.h"

class RynUIDynSectionCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIDynSectionCtrl, HevKrUIControl)

    explicit RynUIDynSectionCtrl(HevKrParList* operatorList);
    // Switches the clipping plane off first.
    ~RynUIDynSectionCtrl() override;

    // True unless "AddOnMode" is 2; then only with exactly one scan mesh.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetDialogValueNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void Initialise();
    void ApplyByName(HevKrParBase* parameter);
    void ApplyScaling(bool startSelection);
    void ApplyAxisType();
    void SyncAxisTypes();
    void PlaceDirectionAtCentre();
    void UpdateClipping();
    void UpdateAddOnEnabled();
    void SaveDefinition();
    RynSectionOperator* SectionOperator() const;
};
