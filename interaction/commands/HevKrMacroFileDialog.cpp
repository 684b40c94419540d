#include "interaction/commands/HevKrMacroFileDialog.h"

#include "platform/host/ui/zh_file_choice.h"
#include "platform/host/ui/zh_input.h"

namespace {

std::string Choose(const std::string& title)
{
    std::string path;
    return zh::ChooseFileByMacro(title, path) == zh::FileChoice::Chosen ? path : std::string();
}

}  // namespace

HevKrWString HevKrMacroFileDialog::ChooseFile()
{
    const std::string chosen = Choose(title);
    const std::u16string path = Utf8ToStdWString(HevKrString(chosen.c_str(), static_cast<int>(chosen.size())));
    return HevKrWString(path.c_str(), static_cast<int>(path.size()));
}

std::string HevKrMacroFileDialog::ChooseFolder() { return Choose(title); }

std::unique_ptr<HevKrFileDialogInterface> HevKrCreateMacroFileDialog()
{
    if (!zh::MacroRuns()) return nullptr;
    return std::make_unique<HevKrMacroFileDialog>();
}
