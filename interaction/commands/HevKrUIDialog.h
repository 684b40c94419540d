// The dialog model as a command sees it: the operations a command calls on
// its dialog and the events it listens to there (Apply, OK, Preview, Cancel,
// close, select, undo step, remove morphing, published by the dialog to its
// listeners). The dialog model proper (actions, questions, settings, its
// controller and presenter) builds on this class; the base here keeps the
// state these operations set, so that a command runs with a plain dialog.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParList.h"

class HevKrBuildOperator;
class HevKrFeature;

class HevKrUIDialog : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIDialog, HevKrEventSubscriber)

    explicit HevKrUIDialog(const HevKrRefPtr<HevKrParList>& parameters = HevKrRefPtr<HevKrParList>())
        : m_parameters(parameters) {}
    ~HevKrUIDialog() override = default;

    virtual void Show(bool show) { m_shown = show; }
    virtual void Raise() { ++m_raiseCount; }
    virtual void SetCommandId(int id) { m_commandId = id; }
    virtual void SetEditFlag(bool edit) { m_edit = edit; }
    virtual void SetControlUndoFlag(bool flag) { m_undoFlag = flag; }
    virtual void SetControlRecoverFlag(bool flag) { m_recoverFlag = flag; }
    virtual void SetControlFeature(HevKrRefPtr<HevKrFeature>* /*featureCell*/) {}
    virtual void Setup(bool /*createdFeature*/, HevKrRefPtr<HevKrBuildOperator>* /*operatorCell*/,
                       bool /*interrupted*/) {
        ++m_setupCount;
    }
    // The dialog's parameter list (the group its widgets edit).
    virtual HevKrParList* GetParameterList() const { return m_parameters.Get(); }
    // Stores the parameters as the user's defaults.
    virtual void SaveSettings() { ++m_saveCount; }
    // Whether the current selection may stand; true in the base.
    virtual bool ValidateSelection() { return true; }
    virtual void Disconnect() { m_connected = false; }

    bool IsShown() const { return m_shown; }
    bool IsConnected() const { return m_connected; }
    bool GetEditFlag() const { return m_edit; }
    int GetCommandId() const { return m_commandId; }
    // The recover flag the command handed over at its last activation.
    bool GetRecoverFlag() const { return m_recoverFlag; }
    int GetRaiseCount() const { return m_raiseCount; }
    int GetSetupCount() const { return m_setupCount; }
    int GetSaveCount() const { return m_saveCount; }

protected:
    HevKrRefPtr<HevKrParList> m_parameters;

private:
    bool m_shown = false;
    bool m_connected = true;
    bool m_edit = false;
    bool m_undoFlag = false;
    bool m_recoverFlag = false;
    int m_commandId = 0;
    int m_raiseCount = 0;
    int m_setupCount = 0;
    int m_saveCount = 0;
};
