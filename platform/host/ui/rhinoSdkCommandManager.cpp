// Stands in for the host SDK: the command table, the command line and the
// host's own commands (see the header).
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "framework/HevKrUserFile.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_host_commands.h"
#include "platform/host/ui/zh_input.h"
#include "platform/host/ui/zh_message_box.h"

using zh::hostcmd::HostCommand;
using zh::hostcmd::ScriptArgument;
using zh::hostcmd::StripMarks;

namespace zh {
namespace hostcmd {

// Turns command text into running commands. RunScript splits a script into tokens, refuses a
// malformed one whole, then looks up each command and runs it through RunFound; the command takes
// its arguments from the same tokens, and the script goes on behind those it took. The host's own
// commands are static objects made by EnsureHostCommands, and withdrawn commands are passed over
// by lookup and listing. LineState holds the nesting depth, captured prints, settings and manager;
// Quits holds the quit requests, their handler and the script record. A file that reads only in
// part is opened after a question.
std::string StripMarks(const std::string& token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == '!' || token[i] == '_' || token[i] == '-' || token[i] == '\'')) ++i;
    return token.substr(i);
}

bool ScriptArgument(std::string& arg)
{
    // False means either that no token is left or that the token is Enter, which ends a command's
    // arguments. Callers treat both as "no argument given".
    if (!zh::detail::NextScriptToken(arg)) return false;
    return !IsWord(arg, u"Enter");
}

bool IsWord(const std::string& arg, const char16_t* word)
{
    // Marks are dropped from the argument only and case is ignored, so "_enter" matches the word
    // Enter.
    return ON_wString(StripMarks(arg).c_str()).CompareNoCase(word) == 0;
}

void Refuse(const char* command, const std::string& text)
{
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it is.
    RhinoApp().Print("%s: %s\n", command, text.c_str());
    zh::LogInput(std::string(command) + ": " + text);
}

}  // namespace hostcmd
}  // namespace zh

namespace {

// Commands run from commands' scripts nest; a command that runs itself
// would nest without end.
constexpr int kMaxCommandDepth = 32;

// The state shared by CRhinoApp's command line methods and RunFound. The depth counts the commands
// now running, one inside the other.
struct CommandLineState {
    int depth = 0;
    bool capturing = false;
    std::vector<ON_wString> captured;
    CRhinoAppSettings settings;
    CRhinoCommandManager manager;
};

CommandLineState& LineState()
{
    // Built on the first call, so code that runs while other static objects are still being made
    // can use it.
    static CommandLineState state;
    return state;
}

// Blank- or line-separated tokens; a double-quoted text is one token (its
// quotes dropped). False, with the reason, for a script that is not well
// formed: a quote inside a token, a quoted text glued to what follows it, a
// quoted text holding a line break or left open. Read any other way, such a
// script could run commands out of what was meant as one file name.
bool SplitScript(const std::string& text, std::vector<std::string>& tokens, std::string& why)
{
    // For example, Open "a b.3dm" Enter gives three tokens, the second with its blank and without
    // quotes. After a false return the tokens may be half filled and must not be used.
    tokens.clear();
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        while (i < n && blank(text[i])) ++i;
        if (i >= n) break;
        std::string t;
        if (text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') {
                if (text[i] == '\r' || text[i] == '\n') {
                    why = "a quoted text holds a line break";
                    return false;
                }
                t += text[i++];
            }
            // The end of the text came before the closing quote.
            if (i >= n) {
                why = "a quoted text is not closed";
                return false;
            }
            ++i;
            // After the closing quote only a blank or the end may follow, so "a"b is refused
            // rather than read as one token or two.
            if (i < n && !blank(text[i])) {
                why = "a quoted text runs on into \"" + text.substr(i, 20) + "\"";
                return false;
            }
        } else {
            while (i < n && !blank(text[i])) {
                if (text[i] == '"') {
                    why = "a quote inside \"" + t + "\"";
                    return false;
                }
                t += text[i++];
            }
        }
        // A pair of quotes with nothing between them arrives here as an empty token and is kept;
        // Open and SaveAs treat it as no name given.
        tokens.push_back(t);
    }
    return true;
}

std::string ArgumentText(const std::string& arg)
{
    return StripMarks(arg);
}

// The host's own commands ----------------------------------------------------

class NewCommand : public HostCommand {
public:
    NewCommand() : HostCommand(u"New", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a01") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        return zh::App::NewDocument() ? success : failure;
    }
};

class OpenCommand : public HostCommand {
public:
    OpenCommand() : HostCommand(u"Open", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a02") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::string path;
        // The script's argument comes first; the file question is asked only when there is none or
        // it is empty. Without a name from either, the command is cancelled rather than failed.
        if ((!ScriptArgument(path) || path.empty()) && !zh::AskFileName(false, path)) {
            zh::LogInput("Open: no file name given; cancelled");
            return cancel;
        }
        return zh::OpenDocumentFileAsking(path) ? success : failure;
    }
};

class SaveCommand : public HostCommand {
public:
    SaveCommand() : HostCommand(u"Save", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a03") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        // Save does not ask for a name: a document without one is left to SaveAs.
        if (!doc || doc->GetPathName().IsEmpty()) {
            zh::LogInput("Save: the document has no file name yet; cancelled");
            return cancel;
        }
        std::string error;
        if (!zh::App::SaveDocumentFile(doc->GetPathName().Str(), &error)) {
            zh::LogInput("Save: " + error);
            return failure;
        }
        return success;
    }
};

class SaveAsCommand : public HostCommand {
public:
    SaveAsCommand() : HostCommand(u"SaveAs", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a04") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::string path;
        // Same order as in Open: the script's argument, then the question, here with true for
        // saving.
        if ((!ScriptArgument(path) || path.empty()) && !zh::AskFileName(true, path)) {
            zh::LogInput("SaveAs: no file name given; cancelled");
            return cancel;
        }
        std::string error;
        if (!zh::App::SaveDocumentFile(zh::PathToUtf16(path), &error)) {
            zh::LogInput("SaveAs: " + error);
            return failure;
        }
        return success;
    }
};

class UndoCommand : public HostCommand {
public:
    UndoCommand() : HostCommand(u"Undo", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a05") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        // Having no document and having nothing to undo both give nothing, which is not a failure.
        return doc && doc->Undo() ? success : nothing;
    }
};

class RedoCommand : public HostCommand {
public:
    RedoCommand() : HostCommand(u"Redo", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a06") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        return doc && doc->Redo() ? success : nothing;
    }
};

class ViewportTabsCommand : public HostCommand {
public:
    ViewportTabsCommand() : HostCommand(u"ViewportTabs", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a07") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::string arg;
        if (!ScriptArgument(arg)) return cancel;
        const ON_wString word(ArgumentText(arg).c_str());
        // Works on a copy and hands it back through SetAppearanceSettings, because that setter is
        // what tells the event watchers.
        CRhinoAppAppearanceSettings s = RhinoApp().AppSettings().AppearanceSettings();
        if (word.CompareNoCase(u"Hide") == 0) s.SetViewportTabsVisibleAtStart(false);
        else if (word.CompareNoCase(u"Show") == 0) s.SetViewportTabsVisibleAtStart(true);
        else {
            zh::LogInput("ViewportTabs: expected Hide or Show, not \"" + arg + "\"");
            return failure;
        }
        RhinoApp().AppSettings().SetAppearanceSettings(s);
        return success;
    }
};

class SetDisplayModeCommand : public HostCommand {
public:
    SetDisplayModeCommand() : HostCommand(u"SetDisplayMode", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a08") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::string arg;
        const ON_UUID* mode = nullptr;
        // Reads key=value arguments until Mode is found: "_Viewport=_Active" only passes the
        // check, then "_Mode=_Shaded" gives the key Mode and the value Shaded. Marks are dropped
        // in front of both parts.
        while (ScriptArgument(arg)) {
            const std::string a = ArgumentText(arg);
            const size_t eq = a.find('=');
            const ON_wString key(a.substr(0, eq).c_str());
            // Without an equals sign the value is empty, so a bare "Mode" ends below as an unknown
            // display mode.
            const ON_wString value(eq == std::string::npos ? "" : StripMarks(a.substr(eq + 1)).c_str());
            if (key.CompareNoCase(u"Viewport") == 0) {
                if (value.CompareNoCase(u"Active") != 0) {
                    zh::LogInput("SetDisplayMode: only the active viewport is known");
                    return failure;
                }
            } else if (key.CompareNoCase(u"Mode") == 0) {
                if (value.CompareNoCase(u"Wireframe") == 0) mode = &zh::DisplayModes::Wireframe();
                else if (value.CompareNoCase(u"Shaded") == 0) mode = &zh::DisplayModes::Shaded();
                else if (value.CompareNoCase(u"Rendered") == 0) mode = &zh::DisplayModes::Rendered();
                else {
                    zh::LogInput("SetDisplayMode: unknown display mode \"" + value.ToUtf8() + "\"");
                    return failure;
                }
                // Stops at the mode, so the tokens behind it stay for the script's next command.
                break;
            } else {
                zh::LogInput("SetDisplayMode: unknown argument \"" + a + "\"");
                return failure;
            }
        }
        CRhinoView* view = RhinoApp().ActiveView();
        // Reached without a mode when the arguments ended first; nothing has been changed by then.
        if (!mode || !view) return cancel;
        view->ActiveViewport().SetDisplayModeId(*mode);
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) doc->Redraw();
        return success;
    }
};

class SetActiveViewportCommand : public HostCommand {
public:
    SetActiveViewportCommand() : HostCommand(u"SetActiveViewport", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a0a") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::string arg;
        if (!ScriptArgument(arg)) return cancel;
        const ON_wString name(StripMarks(ArgumentText(arg)).c_str());
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (!doc) return nothing;
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        for (int i = 0; i < views.Count(); ++i) {
            // Compared without regard to case; the first view in the document's list wins when two
            // share a name.
            if (views[i]->ActiveViewport().Name().CompareNoCase(name) == 0) {
                doc->SetActiveView(views[i]);
                doc->Redraw();
                return success;
            }
        }
        zh::LogInput("SetActiveViewport: no view \"" + name.ToUtf8() + "\"");
        return failure;
    }
};

class ExitCommand : public HostCommand {
public:
    ExitCommand() : HostCommand(u"Exit", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a0b") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        // Only asks: RequestQuit counts the request and calls the handler, and the command itself
        // returns as usual.
        zh::RequestQuit();
        return success;
    }
};

// Holds the record of scripts besides the quit requests; RunScript adds to it and
// ClearScriptRecord empties it.
struct QuitState {
    int requests = 0;
    std::function<void()> handler;
    std::vector<zh::ScriptRun> scripts;
};

QuitState& Quits()
{
    static QuitState state;
    return state;
}

void EnsureHostCommands()
{
    // Function-local statics are made once, in this order, so further calls cost little.
    // FindCommand and GetCommandNames rely on that and call this every time.
    static NewCommand newCommand;
    static OpenCommand openCommand;
    static SaveCommand saveCommand;
    static SaveAsCommand saveAsCommand;
    static UndoCommand undoCommand;
    static RedoCommand redoCommand;
    static ViewportTabsCommand viewportTabs;
    static SetDisplayModeCommand setDisplayMode;
    zh::hostcmd::EnsureViewCommands();
    static SetActiveViewportCommand setActiveViewport;
    static ExitCommand exitCommand;
    zh::hostcmd::EnsureEditCommands();
    zh::hostcmd::EnsureObjectCommands();
    zh::hostcmd::EnsureFileCommands();
}

// The host's commands exist before any plug-in runs: made when this library
// is loaded (and on first use, should a plug-in's static commands come first).
const bool g_host_commands_made = (EnsureHostCommands(), true);

CRhinoCommand::result RunFound(CRhinoCommand& command)
{
    CommandLineState& s = LineState();
    // RunScript tests the depth limit before it comes here; this only counts.
    ++s.depth;
    zh::detail::PushRunningCommand(ON_wString(command.EnglishCommandName()).ToUtf8());
    // The destructor undoes both steps above on every way out, including a throw, so the depth and
    // the list of running commands stay in step.
    struct Depth {
        ~Depth()
        {
            zh::detail::PopRunningCommand();
            --LineState().depth;
        }
    } depth;
    return zh::App::RunCommand(command, [&](const CRhinoCommandContext& context) {
        // Memory running out is said in the input log too, so that the macro
        // that ran the command fails; the host prints every other throw.
        try {
            return command.RunCommand(context);
        } catch (const std::bad_alloc&) {
            zh::LogInput(ON_wString(command.EnglishCommandName()).ToUtf8() + ": out of memory; the command is stopped");
            return CRhinoCommand::failure;
        }
    });
}

}  // namespace

namespace {
std::vector<const CRhinoCommand*>& Withdrawn()
{
    // Made on the heap and not deleted, so it can still be asked while static objects are being
    // destroyed at exit.
    static auto* withdrawn = new std::vector<const CRhinoCommand*>;
    return *withdrawn;
}
bool IsWithdrawn(const CRhinoCommand* c)
{
    // Only the addresses are compared; the commands themselves are not touched.
    const auto& w = Withdrawn();
    return std::find(w.begin(), w.end(), c) != w.end();
}
}  // namespace

namespace zh {

namespace {

// At most this many of a damaged file's problems are listed in its box.
constexpr std::size_t kListedProblems = 12;

std::string DamagedFileText(const std::string& path, const std::vector<std::string>& problems)
{
    std::string text = "The file \"" + HevKrPrintableName(path) + "\" does not read whole:\n";
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i) text += "  " + problems[i] + "\n";
    // With 14 problems, 12 are listed and the last line says "and 2 problems more"; with 13 it
    // says "and 1 problem more".
    if (problems.size() > kListedProblems) {
        const std::size_t more = problems.size() - kListedProblems;
        text += "  and " + std::to_string(more) + (more == 1 ? " problem" : " problems") + " more\n";
    }
    text += "The open model is kept as it was. Open what could be read as a new, unnamed document?";
    return text;
}

}  // namespace

bool OpenDocumentFileAsking(const std::string& path)
{
    // The name is bytes: it opens the file it names, UTF-8 or not, and is
    // printed escaped wherever it is shown.
    const std::u16string wide = PathToUtf16(path);
    const std::string shown = HevKrPrintableName(path);
    DocumentFileReport report;
    // The first try takes only a file that reads whole. The cases below go from final to open:
    // cancelled, refused, and last the damaged file that the user may still want.
    if (App::OpenDocumentFile(wide, &report)) return true;
    if (report.cancelled) {
        LogInput("Open: opening \"" + shown + "\" was cancelled; the open model is unchanged");
        return false;
    }
    if (report.refused) {
        for (const std::string& m : report.messages) RhinoApp().Print("Open: %s: %s\n", shown.c_str(), m.c_str());
        LogInput("Open: \"" + shown + "\" cannot be opened; the document is left as it was");
        return false;
    }
    // A person finds the problems in the history too; a macro gets them
    // with the box's text.
    if (PersonAnswers()) {
        for (std::size_t i = 0; i < report.messages.size() && i < kListedProblems; ++i) {
            RhinoApp().Print("Open: %s: %s\n", shown.c_str(), report.messages[i].c_str());
        }
    }
    MessageBoxRequest box;
    box.icon = BoxIcon::Warning;
    box.title = "Open";
    box.text = DamagedFileText(path, report.messages);
    box.buttons = {BoxButton::Yes, BoxButton::No};
    // The default is No, so an answer given without a choice keeps the open model.
    box.defaultButton = BoxButton::No;
    if (ShowHostMessageBox(box) != BoxButton::Yes) {
        LogInput("Open: \"" + shown + "\" does not read whole; the document is left as it was");
        return false;
    }
    // The file is opened a second time, now allowing damage. This can fail although the first
    // reading got this far, so the result is tested again.
    if (!App::OpenDocumentFile(wide, &report, DamagedFile::OpenUnnamed)) {
        LogInput("Open: \"" + shown + "\" cannot be opened; the document is left as it was");
        return false;
    }
    const std::size_t problems = report.messages.size();
    RhinoApp().Print("Open: what \"%s\" holds is a new, unnamed document (%zu %s)\n", shown.c_str(), problems,
                     problems == 1 ? "problem" : "problems");
    return true;
}

void WithdrawCommand(const CRhinoCommand* command)
{
    // Null is ignored and a repeated call adds nothing, so each command is listed once.
    if (command && !IsWithdrawn(command)) Withdrawn().push_back(command);
}
bool IsCommandWithdrawn(const CRhinoCommand* command) { return IsWithdrawn(command); }
}  // namespace zh

// CRhinoCommandManager --------------------------------------------------------

CRhinoCommand* CRhinoCommandManager::FindCommand(const char16_t* name) const
{
    EnsureHostCommands();
    // Marks are not dropped here; RunScript strips them before it asks.
    if (!name || !*name) return nullptr;
    const ON_wString n(name);
    for (CRhinoCommand* c : zh::CommandList()) {
        if (IsWithdrawn(c)) continue;
        // Either name will do, in any case. The first match in the list's order wins, and a
        // withdrawn command does not hide a later one of the same name.
        if (n.CompareNoCase(c->EnglishCommandName()) == 0 || n.CompareNoCase(c->LocalCommandName()) == 0) return c;
    }
    return nullptr;
}

int CRhinoCommandManager::GetCommandNames(ON_ClassArray<ON_wString>& names, bool bLocalNames, bool) const
{
    EnsureHostCommands();
    // The caller's array is emptied first, so the count returned is that of the commands alone.
    names.Empty();
    for (const CRhinoCommand* c : zh::CommandList()) {
        if (IsWithdrawn(c)) continue;
        names.Append(ON_wString(bLocalNames ? c->LocalCommandName() : c->EnglishCommandName()));
    }
    return names.Count();
}

// CRhinoApp's command line ----------------------------------------------------

bool CRhinoApp::RunScript(unsigned int rhino_doc_sn, const char16_t* script, int echo_mode)
{
    if (!script) return false;
    // Recorded before any check, so refused and blank scripts are in the record too. The document
    // number and echo mode are only recorded; the rest of this method does not use them.
    Quits().scripts.push_back(zh::ScriptRun{rhino_doc_sn, std::u16string(script), echo_mode});
    std::vector<std::string> tokens;
    std::string why;
    if (!SplitScript(zh::Utf16ToUtf8(script), tokens, why)) {
        zh::LogInput("the script \"" + zh::Utf16ToUtf8(script).substr(0, 80) + "\" is refused: " + why +
                     "; nothing of it runs");
        return false;
    }
    if (tokens.empty()) return false;
    // A file name ends the script: after Open's or SaveAs's name only Enter
    // may follow. A name whose quotes split it would otherwise run what
    // follows them as commands of their own.
    for (size_t k = 0; k + 2 < tokens.size(); ++k) {
        const ON_wString command(StripMarks(tokens[k]).c_str());
        if (command.CompareNoCase(u"Open") != 0 && command.CompareNoCase(u"SaveAs") != 0) continue;
        for (size_t j = k + 2; j < tokens.size(); ++j) {
            if (ON_wString(StripMarks(tokens[j]).c_str()).CompareNoCase(u"Enter") != 0) {
                zh::LogInput("the script \"" + zh::Utf16ToUtf8(script).substr(0, 80) + "\" is refused: \"" +
                             tokens[j].substr(0, 40) + "\" follows the file name of " + StripMarks(tokens[k]) +
                             "; nothing of it runs");
                return false;
            }
        }
    }
    // Becomes true once a command was run, whatever its result, or once a cancel or a macro file
    // reported true.
    bool ran = false;
    size_t i = 0;
    while (i < tokens.size()) {
        const std::string& token = tokens[i];
        // Only a lone "!" cancels; in "!_Line" it is a mark and is stripped with the others. This
        // comes before the test for a waiting prompt, since that test would refuse the very token
        // meant to end it.
        if (token == "!") {
            ran |= zh::RequestCancel();
            ++i;
            continue;
        }
        // Asked anew for each token, because a command run from this script may have left a prompt
        // open. The remaining tokens are dropped, and the result tells whether anything ran
        // before.
        if (zh::WaitingGetterCount() > 0) {
            zh::LogInput("a prompt waits; the script \"" + token.substr(0, 60) + "\" is refused");
            return ran;
        }
        const std::string name = StripMarks(token);
        const ON_wString wname(name.c_str());
        ++i;
        // A token of marks alone, or an Enter left over from a command that did not take it, is no
        // command and is passed over.
        if (name.empty() || wname.CompareNoCase(u"Enter") == 0) continue;
        if (wname.CompareNoCase(u"ReadCommandFile") == 0) {
            if (i >= tokens.size()) {
                zh::LogInput("ReadCommandFile: no file name given");
                continue;
            }
            // Takes the next token as the file name just as it stands, marks included, and steps
            // over it.
            ran |= zh::RunMacroFile(tokens[i++]);
            continue;
        }
        CRhinoCommand* command = CommandManager().FindCommand(wname.Array());
        // At depth 31 a command may still start and raises the depth to 32; the next one inside it
        // is refused and ends this script.
        if (command && LineState().depth >= kMaxCommandDepth) {
            zh::LogInput("\"" + name.substr(0, 60) + "\": commands nested too deep (a command that runs itself?); refused");
            return ran;
        }
        if (!command) {
            zh::LogInput("Unknown command: " + name.substr(0, 60));
            // The script goes on, so words meant as arguments of the unknown command are tried as
            // command names in turn.
            continue;
        }
        // The command sees the tokens from index i on, the first one behind its name.
        zh::detail::PushScriptArguments(tokens, i);
        size_t taken = 0;
        try {
            RunFound(*command);
        } catch (...) {
            // The arguments are taken off on a throw as well; an outer script would otherwise find
            // this script's tokens in place of its own.
            zh::detail::PopScriptArguments();
            throw;
        }
        taken = zh::detail::PopScriptArguments();
        // In "SetDisplayMode Mode=Shaded Undo" the command takes one token, so i moves from 1 to 2
        // and Undo runs next.
        i += taken;
        ran = true;
    }
    return ran;
}

bool CRhinoApp::RunScript(const char16_t* script, int echo_mode)
{
    return RunScript(0, script, echo_mode);
}

int CRhinoApp::InCommand(bool) const
{
    // 0 when no command runs, 2 when a command's script is running another; usable as a yes or no
    // as well.
    return LineState().depth;
}

bool CRhinoApp::GetCommandPrompt(ON_wString& prompt) const
{
    const CRhinoGet* getter = zh::InnermostWaitingGetter();
    // Without a waiting prompt the caller's text is left as it was.
    if (!getter) return false;
    prompt = getter->CommandPrompt();
    return true;
}

void CRhinoApp::CaptureCommandWindowPrint(bool bEnable)
{
    CommandLineState& s = LineState();
    s.capturing = bEnable;
    // Cleared on switching off as well as on, so captured text must be fetched before the capture
    // ends.
    s.captured.clear();
    if (bEnable) {
        // The listener captures no variable and looks the state up itself, so it does not depend
        // on this call's locals.
        zh::App::SetPrintListener([](const std::u16string& text) { LineState().captured.emplace_back(text); });
    } else {
        zh::App::SetPrintListener(nullptr);
    }
}

int CRhinoApp::CommandWindowCapturedStrings(ON_ClassArray<ON_wString>& strings, bool bClearBuffer)
{
    CommandLineState& s = LineState();
    strings.Empty();
    for (const ON_wString& t : s.captured) strings.Append(t);
    // Without clearing, the next call returns the same strings again, with any printed since
    // behind them.
    if (bClearBuffer) s.captured.clear();
    return strings.Count();
}

CRhinoCommandManager& CRhinoApp::CommandManager()
{
    return LineState().manager;
}

CRhinoAppSettings& CRhinoApp::AppSettings()
{
    // Each call returns the same object, so a change made through it is seen by all later callers.
    return LineState().settings;
}

namespace zh {

CRhinoCommand::result RunCommandByName(const char16_t* name)
{
    CRhinoCommand* command = RhinoApp().CommandManager().FindCommand(name);
    if (!command) {
        // A null name finds no command above and is logged as an empty one; a string must not be
        // built from null.
        const std::string n = name ? Utf16ToUtf8(name) : std::string();
        LogInput("Unknown command: " + n.substr(0, 60));
        return CRhinoCommand::nothing;
    }
    // No script arguments are pushed here, unlike in RunScript.
    return RunFound(*command);
}

// The reference is to the live record: running a script adds to it and may move its elements, so
// copy it before running any while reading.
const std::vector<ScriptRun>& ScriptRecord() { return Quits().scripts; }
void ClearScriptRecord() { Quits().scripts.clear(); }

void RequestQuit()
{
    // Counted even when no handler is set, so the request can still be found through
    // QuitRequestCount.
    ++Quits().requests;
    // A copy: the handler may replace itself.
    const std::function<void()> handler = Quits().handler;
    if (handler) handler();
}
int QuitRequestCount() { return Quits().requests; }
void ClearQuitRequests() { Quits().requests = 0; }
// Replaces the handler set before; an empty function removes it, and requests are then only
// counted.
void SetQuitHandler(std::function<void()> handler) { Quits().handler = std::move(handler); }

}  // namespace zh
