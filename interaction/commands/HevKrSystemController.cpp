/*
 * Turns changes of a published parameter list into host actions: quitting, opening a file by path
 * or through the host's dialog, and opening a test part. The change handlers run the matching
 * method under a guard, and Quit and LoadFile first settle unsaved changes with the user. The host
 * side then posts a script that runs only when the host is idle, so an open ends long after the
 * call has returned. For that reason LoadFile and LoadTestPart keep the wanted path in
 * m_pendingFile, and the success flag turns true when the end-of-open event brings the same path.
 */
#include "interaction/commands/HevKrSystemController.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "interaction/commands/HevKrUserQuestions.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"

namespace {

namespace fs = std::filesystem;

// Every message of the controller goes to the host's command line.
void SysCtrlSay(const std::string& text) {
    // The text is an argument and not the format, so a percent sign in a path or an error message
    // is printed as it stands.
    RhinoApp().Print("%s\n", text.c_str());
}

std::string SysCtrlNarrow(const HevKrString& text) {
    // The length comes from the string itself, so a NUL inside the text survives for
    // IsScriptSafePath to find. The empty literal for null data relies on the length being 0 in
    // that case.
    return std::string(text.GetData() != nullptr ? text.GetData() : "", static_cast<size_t>(text.GetLength()));
}

std::string SysCtrlTranslate(const char* source) {
    HevKrString out;
    TranslateText(out, HevKrSystemController::StaticTypeDescriptor(), source);
    return SysCtrlNarrow(out);
}

// The answers of a Yes/No/Cancel question.
constexpr int kSysCtrlCancel = 2;
constexpr int kSysCtrlYes = 3;
constexpr int kSysCtrlNo = 4;

// What follows the last slash or backslash of the path.
HevKrWString SysCtrlFileName(const HevKrWString& path) {
    // Both separators count, also when mixed: for "a/b\c.3dm" start moves to 2 and then to 4,
    // leaving "c.3dm". Without a separator it stays 0 and the whole path is the name; a path that
    // ends in one gives an empty name.
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i) {
        if (path.GetAt(i) == u'/' || path.GetAt(i) == u'\\') {
            start = i + 1;
        }
    }
    return path.Mid(start);
}

// Whether a file-status error means that nothing is there: no such entry,
// a part of the path that is no folder, a name too long or not valid.
bool SysCtrlIsAbsence(const std::error_code& ec) {
    // The value is compared with errno constants only in the generic and system categories. A code
    // of another category is no absence, so SysCtrlExists reports it.
    const int e = ec.value();
    return ec.category() == std::generic_category() || ec.category() == std::system_category()
               ? (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG || e == EINVAL)
               : false;
}

// Whether anything (folder, file or link) is at the path. A query that fails
// for another reason than absence is reported and counts as absence.
bool SysCtrlExists(const fs::path& path) {
    std::error_code ec;
    // Links are not followed, so a link whose target is gone still counts as something at the
    // path.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) {
        if (!SysCtrlIsAbsence(ec)) {
            SysCtrlSay("The file status of \"" + path.string() + "\" cannot be read (" + ec.message() + ").");
        }
        return false;
    }
    return fs::exists(status);
}

// Runs a UI handler's action; a failure is reported, never passed on into
// the code that published the change.
template <class Action>
void SysCtrlGuarded(const char* what, Action&& action) {
    // The second catch takes whatever is not derived from std::exception. Because nothing escapes,
    // the load handlers still reach the line that empties their value after a failure.
    try {
        action();
    } catch (const std::exception& e) {
        SysCtrlSay(std::string(what) + " failed: " + e.what());
    } catch (...) {
        SysCtrlSay(std::string(what) + " failed.");
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The host side.

HevKrSystemControllerImpl::~HevKrSystemControllerImpl() = default;

// OpenFile puts the path between double quotes in a script line, where a quote would end the name
// early and a line break would act as Enter. The explicit length 4 keeps the NUL in the searched
// set; without it the literal would end before it.
bool HevKrSystemControllerImpl::IsScriptSafePath(const std::string& path) {
    // No file system takes a NUL in a name, and the host's command line
    // would read the script only up to it.
    return path.find_first_of(std::string("\"\r\n\0", 4)) == std::string::npos;
}

bool HevKrSystemControllerImpl::OpenFile(const std::string& path) {
    if (!IsScriptSafePath(path)) {
        SysCtrlSay("The file is not opened: its name holds a double quote, a line break or a NUL character.");
        return false;
    }
    // The dash asks for the command-line form of the command, without a dialog: "C:/a.3dm" becomes
    // _-Open "C:/a.3dm" _Enter. The true that follows means only that the script is posted, not
    // that the file was opened.
    RunScriptOnIdle(Utf8ToWString("_-Open \"" + path + "\" _Enter"));
    return true;
}

bool HevKrSystemControllerImpl::OpenFile(const HevKrWString& path) {
    return OpenFile(ToUtf8StdString(path));
}

void HevKrSystemControllerImpl::OpenFromDialog() {
    RunScriptOnIdle(HevKrWString(u"_Open"));
}

void HevKrSystemControllerImpl::QuitHost() {
    // With the flag cleared the host has no reason to ask about saving during the exit. Nothing is
    // asked here either, so a caller must have settled unsaved changes before, as Quit does.
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->SetModifiedFlag(false);
    }
    RunScriptOnIdle(HevKrWString(u"!_Exit"));
}

void HevKrSystemControllerImpl::RunScript(const std::string& script) {
    std::u16string wide;
    wide.reserve(script.size());
    // Each byte becomes one UTF-16 unit; UTF-8 is not decoded, which suits plain ASCII scripts.
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, where a
    // signed char would give 0xFFE9.
    for (const char c : script) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    RunScriptOnIdle(HevKrWString(wide.c_str(), static_cast<int>(wide.size())));
}

void HevKrSystemControllerImpl::RunScriptOnIdle(const HevKrWString& script) {
    // The exclamation mark cancels a command that is still running. It is sent at once, while the
    // script itself waits for idle, so the script does not end up as input to that command.
    RhinoApp().RunScript(0, u"!\n", 0);
    // The posted action runs after this call has returned, when the caller's string may be gone,
    // so the action owns its own copy.
    std::u16string copy = script.ToStdWString();
    HevKrOnIdle::Instance().Post([copy = std::move(copy)] { RhinoApp().RunScript(0, copy.c_str(), 0); });
}

bool HevKrSystemControllerImpl::Save() {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return false;
    }
    // The target is the document's own path, or the one the user picks for a new document. A
    // dismissed file dialog answers false, which through AskSaveBeforeClose also stops the load or
    // quit that wanted the save.
    std::string target = doc->GetPathName().ToUtf8();
    // A document never saved asks for its file first.
    if (target.empty() && !zh::AskFileName(true, target)) {
        return false;
    }
    std::string error;
    if (!zh::App::SaveDocumentFile(zh::Utf8ToUtf16(target), &error)) {
        SysCtrlSay("The document is not saved: " + error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The controller.

HevKrSystemController::HevKrSystemController() : m_impl(HevKrMakeRef<HevKrSystemControllerImpl>()) {
    // The parameters come first because the subscriptions below attach to them. Their initial
    // values are also set while no handler listens, so setting QuitProgram to false here quits
    // nothing.
    BuildParameters();
    // Names and handlers are paired by index, so both arrays must keep the same order, and the
    // loop bound must grow with them. A name that the list does not find is left without a
    // handler.
    const char16_t* const names[] = {u"QuitProgram", u"LoadFileFromDialog", u"LoadFile", u"LoadTestPart"};
    void (HevKrSystemController::*const handlers[])(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) = {
        &HevKrSystemController::OnQuitProgram, &HevKrSystemController::OnLoadFileFromDialog,
        &HevKrSystemController::OnLoadFile, &HevKrSystemController::OnLoadTestPart};
    for (int i = 0; i < 4; ++i) {
        if (const HevKrRefPtr<HevKrParUIValue> value = m_parameters->GetUIValue(HevKrWString(names[i]))) {
            Subscribe(value.Get(), HevKrEventParUIValue::ValueChanged(), handlers[i], 0);
        }
    }
    // This event is how the controller learns that a posted open has ended.
    Subscribe(&HevKrDocumentEventWatcher::Instance(), HevKrEndOpenDocumentEvent(),
              &HevKrSystemController::OnEndOpenDocument, 0);
}

HevKrSystemController::~HevKrSystemController() {
    UnsubscribeAll();
}

HevKrSystemController& HevKrSystemController::Instance() {
    static HevKrSystemController controller;
    return controller;
}

void HevKrSystemController::BuildParameters() {
    m_parameters = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"UiController", 12));
    m_parameters->SetPublishAtOnce(true);
    auto make = [](const char16_t* name, int kind) { return HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), kind); };
    auto quit = make(u"QuitProgram", HevKrParKindBool);
    quit->SetBool(false);
    m_parameters->AddParameter(quit);
    auto io = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(u"IO", 2));
    io->SetPublishAtOnce(true);
    m_parameters->AddParameter(io);
    auto fromDialog = make(u"LoadFileFromDialog", HevKrParKindBool);
    fromDialog->SetBool(false);
    io->AddParameter(fromDialog);
    io->AddParameter(make(u"LoadFile", HevKrParKindString));
    io->AddParameter(make(u"LoadTestPart", HevKrParKindString));
    // This value reports a result and starts nothing, so the constructor gives it no handler. It
    // is kept as a member because SetLoadSuccess writes to it directly and needs it to exist.
    m_loadSuccess = make(u"LoadPartSuccess", HevKrParKindBool);
    m_loadSuccess->SetBool(false);
    io->AddParameter(m_loadSuccess);
}

HevKrRefPtr<HevKrParUI> HevKrSystemController::GetParameterList() const {
    return m_parameters;
}

HevKrRefPtr<HevKrParValue> HevKrSystemController::GetValue(const HevKrWString& name) const {
    return m_parameters ? m_parameters->GetValue(name) : HevKrRefPtr<HevKrParValue>();
}

void HevKrSystemController::SetLoadSuccess(bool success) {
    m_loadSuccess->SetBool(success);
}

HevKrWString HevKrSystemController::SaveQuestionFor(const HevKrWString& path) {
    if (path.GetLength() == 0) {
        return Utf8ToWString(SysCtrlTranslate("Save the new document?"));
    }
    // The translation is text, not a format: its one "%s" takes the file
    // name, every other "%" stays as it stands.
    std::string question = SysCtrlTranslate("Save changes to %s?");
    // Only the first placeholder is replaced, and the inserted name is not searched again:
    // "C:/w/a%s.3dm" gives "Save changes to a%s.3dm?" when the text is untranslated. A translation
    // without a placeholder is asked as it is.
    const size_t at = question.find("%s");
    if (at != std::string::npos) {
        question.replace(at, 2, ToUtf8StdString(SysCtrlFileName(path)));
    }
    return Utf8ToWString(question);
}

// True means that the caller may go on and replace or close the document; false means that it must
// stop. No document, or one without changes, needs no question.
bool HevKrSystemController::AskSaveBeforeClose() {
    const HevKrRefPtr<HevKrPartDocument> document = HevKrCmdCtrlBase::GetActivePartDocument();
    if (!document || !document->IsModified()) {
        return true;
    }
    // Nobody to ask: the changes are neither saved nor dropped.
    if (HevKrUIDlgUserInteractionInterface::Get() == nullptr) {
        SysCtrlSay("The document has unsaved changes and nobody can be asked whether to save them: nothing is done.");
        return false;
    }
    const int answer = AskQuestionW(QuestionButtons("saveFile", 2), SaveQuestionFor(document->GetPathName()));
    switch (answer) {
        case kSysCtrlYes:
            // A failed or abandoned save answers false, so the changes are not lost to the action
            // that follows.
            return m_impl->Save();
        case kSysCtrlNo:
            // Dropping the changes clears only the mark; the content stays until the open or exit
            // that follows.
            document->ClearModifiedFlag();
            return true;
        case kSysCtrlCancel:
            return false;
        default:
            // A question nobody answered leaves the document as it is.
            SysCtrlSay("The question whether to save the document was not answered: nothing is done.");
            return false;
    }
}

void HevKrSystemController::LoadFile(const std::string& path) {
    // The flag is reset and the path stored before anything is posted, so that the end-of-open
    // event finds both ready. An empty path thereby also clears the pending name, and later opens
    // then leave the flag alone.
    SetLoadSuccess(false);
    m_pendingFile = path;
    if (path.empty()) {
        return;
    }
    // Refused before the question, so that nobody saves or drops changes
    // for a file that will not open.
    if (!HevKrSystemControllerImpl::IsScriptSafePath(path)) {
        // Called only for its message: OpenFile refuses this path and opens nothing.
        m_impl->OpenFile(path);
        return;
    }
    if (AskSaveBeforeClose()) {
        m_impl->OpenFile(path);
    }
}

// Neither the pending path nor the success flag is touched here, unlike in LoadFile. For a path
// that OpenFile refuses, the document also keeps its modified mark.
void HevKrSystemController::LoadFileDiscardingChanges(const std::string& path) {
    if (path.empty() || !HevKrSystemControllerImpl::IsScriptSafePath(path)) {
        m_impl->OpenFile(path);
        return;
    }
    if (const HevKrRefPtr<HevKrPartDocument> document = HevKrCmdCtrlBase::GetActivePartDocument()) {
        document->ClearModifiedFlag();
    }
    m_impl->OpenFile(path);
}

void HevKrSystemController::LoadFileFromDialog() {
    m_impl->OpenFromDialog();
}

// The result is null when the options, the "Debug" group or the named child is missing, and also
// when the child is of another type, which the cast sorts out. Callers must test it.
HevKrRefPtr<HevKrParUIValue> HevKrSystemController::GetDebugOption(const HevKrWString& name) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return nullptr;
    }
    const HevKrRefPtr<HevKrParList> debug = options->GetOptionGroup(HevKrWString(u"Debug"));
    if (!debug) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    debug->FindChild(name, child);
    return HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(child.Get()));
}

// The name is taken relative to the "parts" folder inside the test directory: directory "/t" and
// name "cube.3dm" give "/t/parts/cube.3dm". If that folder is missing, the user is asked for a
// directory once, and giving up ends the load with the success flag false.
void HevKrSystemController::LoadTestPart(const std::string& name) {
    if (name.empty()) {
        return;
    }
    SetLoadSuccess(false);
    const HevKrRefPtr<HevKrParUIValue> folderOption = GetDebugOption(HevKrWString(u"TestFilesDirectory"));
    const std::string folder = folderOption ? SysCtrlNarrow(folderOption->GetString()) : std::string();
    fs::path parts = fs::u8path(folder) / "parts";
    if (!SysCtrlExists(parts)) {
        if (!ChooseTestFilesDirectory()) {
            return;
        }
        // The chooser returns only whether it succeeded; the folder itself comes back through the
        // option, which is therefore read a second time.
        const HevKrRefPtr<HevKrParUIValue> chosen = GetDebugOption(HevKrWString(u"TestFilesDirectory"));
        parts = fs::u8path(chosen ? SysCtrlNarrow(chosen->GetString()) : std::string()) / "parts";
    }
    std::error_code ec;
    // A full path is needed because it is later compared with the path the host reports. The call
    // does not check that the file exists; that is left to the host's open.
    fs::path file = fs::absolute(parts / fs::u8path(name), ec);
    if (ec) {
        SysCtrlSay("The test part \"" + name + "\" cannot be found (" + ec.message() + ").");
        return;
    }
    // The system's own separators throughout.
    file.make_preferred();
    const std::string path = file.u8string();
    if (!HevKrSystemControllerImpl::IsScriptSafePath(path)) {
        m_impl->OpenFile(path);
        return;
    }
    m_pendingFile = path;
    // Test parts replace the current document without a question: its modified mark is dropped
    // where LoadFile would ask.
    if (const HevKrRefPtr<HevKrPartDocument> document = HevKrCmdCtrlBase::GetActivePartDocument()) {
        document->ClearModifiedFlag();
    }
    m_impl->OpenFile(path);
}

bool HevKrSystemController::ChooseTestFilesDirectory() {
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    if (!dialog) {
        SysCtrlSay("No folder can be chosen: the file dialog is not available.");
        return false;
    }
    dialog->title = SysCtrlTranslate("Open directory with test files");
    const std::string chosen = dialog->ChooseFolder();
    dialog.reset();
    // The folder must hold a "parts" entry, and it is the folder above that gets stored: choosing
    // "/t" needs "/t/parts" and saves "/t". Otherwise the option keeps its old value.
    if (chosen.empty() || !SysCtrlExists(fs::u8path(chosen) / "parts")) {
        return false;
    }
    if (const HevKrRefPtr<HevKrParUIValue> option = GetDebugOption(HevKrWString(u"TestFilesDirectory"))) {
        option->SetString(HevKrString(chosen.c_str(), static_cast<int>(chosen.size())));
    }
    return true;
}

void HevKrSystemController::Quit() {
    if (!AskSaveBeforeClose()) {
        return;
    }
    // Subscribers hear of the quit only after the save question is settled, and before the exit
    // script is posted, so the document is still open while they react.
    Publish(WantQuitSystem(), 0);
    m_impl->QuitHost();
}

void HevKrSystemController::OnEndOpenDocument(HevKrEndOpenDocumentEvent& event, HevKrEventSender&, int) {
    // Without a pending path the open was not started by a load that waits for its result, so the
    // flag stays as it is.
    if (m_pendingFile.empty()) {
        return;
    }
    const std::string opened = ToUtf8StdString(event.GetPath());
    std::cout << opened << " == " << m_pendingFile << std::endl;
    // Comparing as paths and not as text makes repeated separators equal, and on Windows both
    // kinds of slash. The files are not looked up, so two different spellings of one file do not
    // match. After a mismatch the pending path is kept for a later event.
    if (fs::u8path(opened) == fs::u8path(m_pendingFile)) {
        SetLoadSuccess(true);
        m_pendingFile.clear();
    }
}

// ---------------------------------------------------------------------------
// The parameter list's reactions.

void HevKrSystemController::OnQuitProgram(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    // The new value is not read; the change itself is the command.
    SysCtrlGuarded("Quit", [this] { Quit(); });
}

void HevKrSystemController::OnLoadFileFromDialog(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    SysCtrlGuarded("Opening a file", [this] { LoadFileFromDialog(); });
}

void HevKrSystemController::OnLoadFile(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender&, int) {
    // Emptying the value at the end of this handler is itself a change, and this test keeps that
    // from starting another load.
    if (event.value == nullptr || event.value->GetString().GetLength() == 0) {
        return;
    }
    const std::string path = SysCtrlNarrow(event.value->GetString());
    // Loading can run other code that lets go of the value, so a reference is held until it has
    // been emptied below.
    HevKrRefPtr<HevKrParUIValue> hold(event.value);
    SysCtrlGuarded("Opening a file", [this, &path] { LoadFile(path); });
    // Emptied after success and failure alike, so that setting the same path again counts as a new
    // change.
    hold->SetString(HevKrString(""));
}

// Follows the same steps as OnLoadFile, but the value names a file in the test folder and not a
// path of its own.
void HevKrSystemController::OnLoadTestPart(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender&, int) {
    if (event.value == nullptr || event.value->GetString().GetLength() == 0) {
        return;
    }
    const std::string name = SysCtrlNarrow(event.value->GetString());
    HevKrRefPtr<HevKrParUIValue> hold(event.value);
    SysCtrlGuarded("Opening a test part", [this, &name] { LoadTestPart(name); });
    hold->SetString(HevKrString(""));
}
