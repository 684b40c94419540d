// The display switches of the system: which kinds of objects and which
// decorations the viewports show. The switches are one parameter group,
// "ViewController", so that panels and dialogs bind to them like to any
// dialog parameter, their values persist through the group's settings file,
// and every bool switch with a caption is also a UI command
// (ViewController/<name>) that menus and shortcuts can toggle.
//
// The controller itself is host-independent: every effect on the host is
// made by HevKrViewControllerImpl, to which it forwards each change.
#pragma once

#include <memory>
#include <string>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/parameters/HevKrParUI.h"

class HevKrViewControllerImpl;

// A UI command bound to one parameter value, held weakly (it empties when
// the value is invalidated). Its enabled state mirrors the value's.
class HevKrUiCommandParBase : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(HevKrUiCommandParBase, HevKrUiCommand)
    HevKrUiCommandParBase(HevKrParUIValue* value, std::string caption, std::string icon);
    ~HevKrUiCommandParBase() override;

    // Copies the value's enabled attribute and tells the command's
    // listeners (a plain event), so menus redraw the item.
    virtual void Refresh();
    bool IsEnabled() const { return m_enabled; }
    bool IsExecutable() const override { return m_enabled && m_value; }
    HevKrParUIValue* GetValue() const { return m_value.Get(); }

    void OnValueEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

protected:
    HevKrSubscriberPtr<HevKrParUIValue> m_value;

private:
    bool m_enabled = true;
};

// Flips a bool value and asks its group for an update from the user
// interface; a value of another kind, or none, makes it do nothing.
class HevKrUiCommandParBoolToggle : public HevKrUiCommandParBase {
    HEVKR_DECLARE_CLASS(HevKrUiCommandParBoolToggle, HevKrUiCommandParBase)
    using HevKrUiCommandParBase::HevKrUiCommandParBase;
    bool DoExecute() override;
};

class HevKrViewController : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrViewController, HevKrEventSubscriber)
    // The controller commands reach: the one installed by SetInstance, else
    // the process-wide controller, made on first use.
    static HevKrViewController& GetInstance();
    // Replaces the controller commands reach (not owned; null restores the
    // process-wide one). Tests of the commands record through it.
    static void SetInstance(HevKrViewController* controller);
    // The controller commands reach when it exists already (installed or
    // made), else null; asking makes none.
    static HevKrViewController* GetExisting();

    // Builds the group, its UI commands and the host side, then reads the
    // stored values.
    HevKrViewController();
    // Writes the group's values to its settings file unless SaveSettings
    // wrote them already.
    ~HevKrViewController() override;

    // Writes the group's values to its settings file now: the plug-in does
    // so as it unloads, while the settings service it installed still
    // exists, rather than leaving it to the end of the process. False
    // without a group or when the file could not be written.
    bool SaveSettings();

    HevKrRefPtr<HevKrParUI> GetParameterList() const { return m_group; }
    HevKrViewControllerImpl* GetImpl() const { return m_impl.get(); }

    // Switch the named switch on when it is off, and apply it, so that what
    // a command made is visible.
    virtual void ShowCurves();
    virtual void ShowSurfaces();
    void ShowIndividualMaterials();
    void SetUpdateAlert(bool show, int mode);
    // The light gizmo of the view (at plug-in load in the full mode, once the
    // current lights are installed); a second call replaces it.
    void CreateLightTool();

    void OnDependencyFromUI(HevKrParUIUpdateDepFromUI& event, HevKrEventSender& sender, int code);
    void OnDependencyFromPar(HevKrParUIUpdateDepFromPar& event, HevKrEventSender& sender, int code);

    // The switches in creation order: name, whether bool, default, caption
    // (null: no UI command).
    struct Switch {
        const char16_t* name;
        bool isBool;
        int defaultValue;
        const char* caption;
    };
    static const Switch* Switches(int& count);

protected:
    // For recording doubles: no group, no host side.
    struct NoGroup {};
    explicit HevKrViewController(NoGroup);

private:
    void CreateParameters();
    void CreateUiCommands();

    std::unique_ptr<HevKrViewControllerImpl> m_impl;
    HevKrRefPtr<HevKrParUI> m_group;
    bool m_settingsSaved = false;
};
