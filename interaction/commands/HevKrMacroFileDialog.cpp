/*
 * Answers file and folder requests from the running macro, with both methods sharing one helper.
 */
#include "interaction/commands/HevKrMacroFileDialog.h"

#include "platform/host/ui/zh_file_choice.h"
#include "platform/host/ui/zh_input.h"

namespace {

std::string Choose(const std::string& title)
{
    std::string path;
    // Any result other than Chosen gives an empty string, whatever was written to path.
    return zh::ChooseFileByMacro(title, path) == zh::FileChoice::Chosen ? path : std::string();
}

}  // namespace

HevKrWString HevKrMacroFileDialog::ChooseFile()
{
    return Utf8ToWString(Choose(title));
}

std::string HevKrMacroFileDialog::ChooseFolder() { return Choose(title); }

std::unique_ptr<HevKrFileDialogInterface> HevKrCreateMacroFileDialog()
{
    // Null tells the caller that no macro runs.
    if (!zh::MacroRuns()) return nullptr;
    return std::make_unique<HevKrMacroFileDialog>();
}
