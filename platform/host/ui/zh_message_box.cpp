// Stand-in host: message boxes answered by a person or by the running macro
// (see the header).
#include "platform/host/ui/zh_message_box.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/zh_input.h"

namespace zh {

namespace {

const BoxButton kAllButtons[] = {BoxButton::OK,    BoxButton::Cancel, BoxButton::Yes,   BoxButton::No,
                                 BoxButton::Retry, BoxButton::Abort,  BoxButton::Ignore};

std::vector<BoxButton> ButtonsOf(const MessageBoxRequest& request)
{
    if (request.buttons.empty()) return {BoxButton::OK};
    return request.buttons;
}

const char* IconWord(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning: return "warning";
    case BoxIcon::Critical: return "error";
    case BoxIcon::Question: return "question";
    default: return "message";
    }
}

struct AnnouncedBoxes {
    std::size_t count = 0;
    std::string lastText;
};

AnnouncedBoxes& Announced()
{
    static AnnouncedBoxes boxes;
    return boxes;
}

// The box as text, for the command history and the error output.
void Announce(const MessageBoxRequest& request)
{
    AnnouncedBoxes& announced = Announced();
    ++announced.count;
    announced.lastText = request.text;
    std::replace(announced.lastText.begin(), announced.lastText.end(), '\n', ' ');
    std::string buttons;
    for (BoxButton b : ButtonsOf(request)) buttons += std::string(buttons.empty() ? "" : "|") + BoxButtonName(b);
    const std::string head = std::string(IconWord(request.icon)) + " box \"" + request.title + "\" [" + buttons + "]";
    RhinoApp().Print("%s\n", head.c_str());
    std::fprintf(stderr, "zorhost: %s\n", head.c_str());
    size_t start = 0;
    while (start <= request.text.size()) {
        size_t end = request.text.find('\n', start);
        if (end == std::string::npos) end = request.text.size();
        const std::string line = request.text.substr(start, end - start);
        RhinoApp().Print("  %s\n", line.c_str());
        std::fprintf(stderr, "zorhost:   %s\n", line.c_str());
        start = end + 1;
    }
    std::fflush(stderr);
}

struct WaitingState {
    std::mutex mutex;
    std::vector<std::string> commands;
    std::string prompt;
    bool promptWaits = false;
    std::string box;
    bool boxWaits = false;
};

WaitingState& Waiting()
{
    // Never destroyed: a time limit may ask while the process ends.
    static auto* state = new WaitingState;
    return *state;
}

}  // namespace

const char* BoxButtonName(BoxButton button)
{
    switch (button) {
    case BoxButton::OK: return "OK";
    case BoxButton::Cancel: return "Cancel";
    case BoxButton::Yes: return "Yes";
    case BoxButton::No: return "No";
    case BoxButton::Retry: return "Retry";
    case BoxButton::Abort: return "Abort";
    case BoxButton::Ignore: return "Ignore";
    default: return "";
    }
}

BoxButton BoxButtonNamed(const std::string& name)
{
    for (BoxButton b : kAllButtons) {
        if (name == BoxButtonName(b)) return b;
    }
    return BoxButton::None;
}

BoxButton DefaultBoxButton(const MessageBoxRequest& request)
{
    const std::vector<BoxButton> buttons = ButtonsOf(request);
    if (request.defaultButton != BoxButton::None &&
        std::find(buttons.begin(), buttons.end(), request.defaultButton) != buttons.end()) {
        return request.defaultButton;
    }
    return buttons.front();
}

bool PersonAnswers()
{
    return CurrentInputDriver().PersonAnswers();
}

BoxButton ShowMessageBox(const MessageBoxRequest& request, const ModalMessageBox& modal)
{
    if (PersonAnswers()) {
        if (!modal) return DefaultBoxButton(request);
        detail::SetWaitingBox(&request.title);
        struct Done {
            ~Done() { detail::SetWaitingBox(nullptr); }
        } done;
        return modal(request);
    }
    Announce(request);
    const std::vector<BoxButton> buttons = ButtonsOf(request);
    const BoxButton fallback = DefaultBoxButton(request);
    InputItem answer;
    if (CurrentInputDriver().TakeAnswer(answer)) {
        const BoxButton chosen = BoxButtonNamed(answer.name);
        if (std::find(buttons.begin(), buttons.end(), chosen) != buttons.end()) {
            RhinoApp().Print("%s: answer %s\n", request.title.c_str(), BoxButtonName(chosen));
            return chosen;
        }
        LogInput(answer, std::string("the box \"") + request.title + "\" has no such button; it takes " +
                             BoxButtonName(fallback) + " and the macro stops");
    } else {
        const std::string where = CurrentInputDriver().LastWhere();
        LogInput((where.empty() ? std::string() : where + ": ") + "the box \"" + request.title +
                 "\" is not answered by an \"answer\" item; it takes " + BoxButtonName(fallback) +
                 " and the macro stops");
    }
    StopScriptDrivers();
    return fallback;
}

namespace {
ModalMessageBox& HostBox()
{
    static ModalMessageBox box;
    return box;
}
}  // namespace

void SetHostMessageBox(ModalMessageBox modal) { HostBox() = std::move(modal); }

BoxButton ShowHostMessageBox(const MessageBoxRequest& request)
{
    // A copy: the box may be replaced while it waits.
    const ModalMessageBox modal = HostBox();
    return ShowMessageBox(request, modal);
}

std::string WaitingIn()
{
    WaitingState& w = Waiting();
    std::lock_guard<std::mutex> lock(w.mutex);
    std::string text = w.commands.empty() ? std::string("no command") : "the command " + w.commands.back();
    if (w.promptWaits) text += ", the prompt \"" + w.prompt + "\"";
    if (w.boxWaits) text += ", the message box \"" + w.box + "\"";
    return text;
}

namespace detail {

std::size_t AnnouncedBoxCount() { return Announced().count; }

const std::string& LastAnnouncedBoxText() { return Announced().lastText; }

void PushRunningCommand(const std::string& name)
{
    WaitingState& w = Waiting();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.commands.push_back(name);
}

void PopRunningCommand()
{
    WaitingState& w = Waiting();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.commands.empty()) w.commands.pop_back();
}

void SetWaitingPrompt(const std::string* prompt)
{
    WaitingState& w = Waiting();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.promptWaits = prompt != nullptr;
    w.prompt = prompt ? *prompt : std::string();
}

void SetWaitingBox(const std::string* title)
{
    WaitingState& w = Waiting();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.boxWaits = title != nullptr;
    w.box = title ? *title : std::string();
}

}  // namespace detail

}  // namespace zh
