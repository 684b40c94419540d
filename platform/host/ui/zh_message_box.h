// Stand-in host: message boxes and questions, for the host and its plug-ins.
//
// While a macro drives the host (the input comes from a script queue, not
// from a person at the window) no box waits for anyone: its title and text
// go to the command history and to the standard error, and the macro's next
// item answers it when that item is an "answer" item naming one of the box's
// buttons. Otherwise the box takes its default button, the macro stops (the
// items it has left are dropped, so a waiting command cancels) and the run
// counts as failed: a macro that did not expect the box cannot know what
// follows it. A person at the window gets the modal box of whoever shows it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zh {

// The buttons a box may offer; "answer" items name all but Abort.
enum class BoxButton { None = 0, OK, Cancel, Yes, No, Retry, Abort, Ignore };
enum class BoxIcon { Information, Warning, Critical, Question };

struct MessageBoxRequest {
    BoxIcon icon = BoxIcon::Information;
    std::string title;  // UTF-8
    std::string text;   // UTF-8, lines separated by '\n'
    // The buttons in the order shown; empty means OK alone.
    std::vector<BoxButton> buttons;
    // The button Enter presses; None means the first of buttons.
    BoxButton defaultButton = BoxButton::None;
};

// "OK", "Cancel", "Yes", "No", "Retry", "Abort", "Ignore"; "" for None.
const char* BoxButtonName(BoxButton button);
// The button an "answer" item names (as the reader spells it); None if none.
BoxButton BoxButtonNamed(const std::string& name);
// The button the box takes when nobody chooses one.
BoxButton DefaultBoxButton(const MessageBoxRequest& request);

// Whether a person answers the host's questions now: the current input
// driver is the window's, not a macro's.
bool PersonAnswers();

// The box that waits for a person: shows the request modally and answers
// the button pressed.
using ModalMessageBox = std::function<BoxButton(const MessageBoxRequest& request)>;

// Shows a box: to a person through modal when one answers now (the default
// button when modal is empty); else answered by the running macro as the
// header says. Answers the button chosen.
BoxButton ShowMessageBox(const MessageBoxRequest& request, const ModalMessageBox& modal);

// The box the host's own commands show a person (zorhost's window sets it;
// headless there is none, and a box takes its default button). An empty
// function removes it.
void SetHostMessageBox(ModalMessageBox modal);
// Shows a box of the host's own through that box, as ShowMessageBox does.
BoxButton ShowHostMessageBox(const MessageBoxRequest& request);

// What the host waits in at this moment, for a run that is ended from
// outside (a time limit): the innermost running command and the prompt or
// box that waits, e.g. "the command ZorFillet, the prompt \"Select the
// first surface\"", or "no command". Safe to call from any thread.
std::string WaitingIn();

namespace detail {
// The boxes shown to a macro so far, and the last one's text with its lines
// joined by blanks: what a refusal the macro fails on names as its reason.
std::size_t AnnouncedBoxCount();
const std::string& LastAnnouncedBoxText();
// Kept up to date by the command line and the getters (main thread).
void PushRunningCommand(const std::string& name);
void PopRunningCommand();
void SetWaitingPrompt(const std::string* prompt);  // null: none waits
void SetWaitingBox(const std::string* title);      // null: none waits
}  // namespace detail

}  // namespace zh
