// The actions that concern the whole program rather than one command:
// opening a model file (by name, from the host's open dialog, or as a named
// test part of the test-files folder) and quitting the host, each after the
// question whether the modified document is to be saved. The controller
// never opens or closes documents itself: its host side types host scripts,
// which run on the host's next idle call. The actions are also offered as
// the parameter list "UiController", whose values start them when written.
#pragma once

#include <string>

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrDocumentEvents.h"

class HevKrParUI;
class HevKrParUIValue;
class HevKrParValue;

// The host side: every action is a host script, run after a cancel of any
// running host command.
class HevKrSystemControllerImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrSystemControllerImpl, HevKrBaseUnknown)
    HevKrSystemControllerImpl() = default;
    ~HevKrSystemControllerImpl() override;

    // Whether the path can stand between the quotes of a host script: a
    // double quote or a line break would end it and let the rest of the
    // path run as host commands of its own; a NUL would end the script.
    static bool IsScriptSafePath(const std::string& path);
    // "_-Open "<path>" _Enter" on the next idle call. A path that is not
    // script-safe is refused with a line on the command line: false, nothing
    // queued.
    bool OpenFile(const std::string& path);
    bool OpenFile(const HevKrWString& path);
    // The host's own open dialog ("_Open").
    void OpenFromDialog();
    // Clears the active document's modified flag, then "!_Exit".
    void QuitHost();
    // A narrow script, every byte widened to one character.
    void RunScript(const std::string& script);
    // "!" at once (ends a running host command), the script itself on the
    // next idle call; the queued task holds its own copy.
    void RunScriptOnIdle(const HevKrWString& script);
    // Saves the active document under its path; false without one.
    bool Save();
};

class HevKrSystemController : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrSystemController, HevKrEventSubscriber)

    // Published to the controller's listeners just before the host quits.
    HEVKR_DECLARE_PLAIN_EVENT_NAMED(WantQuitSystem, HevKrEvent, "HevKrSystemController::WantQuitSystem")

    ~HevKrSystemController() override;

    // The process-wide controller, made on first use.
    static HevKrSystemController& Instance();

    HevKrRefPtr<HevKrParUI> GetParameterList() const;
    // A value of the list by name (deep); empty when there is none.
    HevKrRefPtr<HevKrParValue> GetValue(const HevKrWString& name) const;
    HevKrSystemControllerImpl& GetImplementation() const { return *m_impl; }
    // The path whose opening is awaited; empty when none.
    const std::string& GetPendingFile() const { return m_pendingFile; }

    // False when the current document may not be left: the user cancelled,
    // saving failed, or nobody can be asked about a modified document.
    bool AskSaveBeforeClose();
    void LoadFile(const std::string& path);
    // Opens without asking, the current document's changes dropped.
    void LoadFileDiscardingChanges(const std::string& path);
    void LoadFileFromDialog();
    // A named part of the "parts" folder below the option
    // "TestFilesDirectory"; test parts open without asking to save.
    void LoadTestPart(const std::string& name);
    // Asks for a test-files folder; true when the one chosen holds "parts"
    // (it is then stored in "TestFilesDirectory").
    bool ChooseTestFilesDirectory();
    void Quit();
    // The option of that name directly in the global options' group "Debug".
    static HevKrRefPtr<HevKrParUIValue> GetDebugOption(const HevKrWString& name);

    // The question asked before a document with that path is left (the
    // translated text, its one "%s" replaced by the file name).
    static HevKrWString SaveQuestionFor(const HevKrWString& path);

    void OnEndOpenDocument(HevKrEndOpenDocumentEvent& event, HevKrEventSender& sender, int code);

private:
    HevKrSystemController();
    void BuildParameters();
    void OnQuitProgram(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void OnLoadFileFromDialog(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void OnLoadFile(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void OnLoadTestPart(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void SetLoadSuccess(bool success);

    HevKrRefPtr<HevKrParUI> m_parameters;
    HevKrRefPtr<HevKrSystemControllerImpl> m_impl;
    HevKrRefPtr<HevKrParUIValue> m_loadSuccess;
    std::string m_pendingFile;
};
