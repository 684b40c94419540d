// Stand-in host: file dialogs while a macro drives the host.
//
// A file dialog opened while a macro runs (zh::MacroRuns) waits for nobody.
// The dialog announces itself in the command history and on the standard
// error ("file dialog "<title>""), then the macro's next item answers it:
// a "string" item gives the path (a "string" with an empty text chooses
// nothing, as a cancelled dialog does), "!" cancels it. When the next item
// is neither, the dialog is cancelled, the input log says so, and the macro
// stops (its remaining items are dropped), as a message box without an
// "answer" item takes its default: a macro that did not expect the dialog
// cannot know what follows it. A person at the window gets the dialog.
#pragma once

#include <string>

namespace zh {

enum class FileChoice {
    Person,     // no macro runs: the caller shows its dialog to a person
    Chosen,     // the macro gave the path
    Cancelled,  // the macro cancelled it, or did not answer it
};

// Answers the file dialog of the title from the running macro, as the
// header says; path is the chosen path (UTF-8), empty unless Chosen.
FileChoice ChooseFileByMacro(const std::string& title, std::string& path);

}  // namespace zh
