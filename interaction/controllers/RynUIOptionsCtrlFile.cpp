// The options file: every option of the dialog (the values that carry the
// options-file mark) saved to a file and read back, in the format of the
// parameter settings files.
#include <memory>
#include <string>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrTranslator.h"
#include "framework/HevKrUserFile.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParUI.h"

namespace {

constexpr const char* kOptMessageTable = "ZorOptionsDlgWnd";

std::string OptTranslated(const char* source) {
    HevKrString out;
    TranslateText(out, RynUIOptionsCtrl::StaticTypeDescriptor(), source, nullptr, -1);
    return out.GetData() != nullptr ? std::string(out.GetData()) : std::string(source);
}

}  // namespace

void RynUIOptionsCtrl::ExportOptions() {
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    if (!dialog || Group() == nullptr) {
        return;
    }
    dialog->title = OptTranslated("Export Options");
    dialog->defaultSuffix = "orvane";
    dialog->mode = 1;
    const HevKrWString path = dialog->ChooseFile();
    if (path.GetLength() == 0) {
        return;
    }
    // The settings write through a temporary file, so a failed export leaves
    // no half-written file; the user is told it failed.
    const HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(Group());
    if (!settings || !settings->Export(path)) {
        PostErrorMessage("ExportFailed", kOptMessageTable, 2);
    }
}

void RynUIOptionsCtrl::ImportOptions() {
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    if (!dialog || Group() == nullptr) {
        return;
    }
    dialog->nameFilters = {"*.orvane"};
    dialog->title = OptTranslated("Import Options");
    dialog->mode = 0;
    const HevKrWString path = dialog->ChooseFile();
    if (path.GetLength() == 0) {
        return;
    }
    const HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(Group());
    const bool read = settings && settings->Import(path);
    const HevKrParSettings::ReadReport report = settings ? settings->LastRead() : HevKrParSettings::ReadReport();
    if (!report.refused.empty()) {
        // A folder, a pipe, a device or a file far larger than any options
        // file: refused before it was read, with the reason.
        PostErrorMessage("ImportRefused", kOptMessageTable, {Utf8ToWString(report.refused)}, 2);
        return;
    }
    if (report.skippedLines > 0) {
        const std::string shown = HevKrPrintableName(path.ToStdWString());
        PostErrorMessage("ImportSkippedLines", kOptMessageTable,
                         {Utf8ToWString(shown), Utf8ToWString(std::to_string(report.skippedLines)),
                          Utf8ToWString(report.skippedWhere)},
                         2);
    }
    if (!read) {
        PostErrorMessage("InvalidFileImport", kOptMessageTable, 2);
        return;
    }
    // Every option to the global options; the undo values stay, so Cancel
    // undoes the import.
    for (const auto& entry : m_byId) {
        entry.second->UpdateGlobal();
    }
    LoadFunctionKeyCommands();
    LoadRadialMenu();
    for (const auto& table : m_colorTables) {
        RefreshColorValues(table.first);
    }
    ToggleListModification();
    RefreshColorDefaultFlags();
}
