// How a dialog definition gets its presenter and, through the installed
// dialog factory, its Qt dialog: the definition fills a description (name,
// message table, icon, title, itself, buttons), the factory makes the dialog
// registered under the Qt name, and the presenter drives it. Without a
// factory, or for a name the factory does not know, the presenter gets the
// headless window instead: the command, its controller and its tools still
// work, and macros still press the dialog's buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/HevKrString.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "interaction/tools/HevKrUiDlgFactory.h"

class HevKrUIDialogModel;

class HevKrUiDlgHeadless;

// The window of a presenter whose dialog the factory made: it owns the
// dialog's handle and reports the dialog's buttons to the presenter. While
// it holds a dialog, the macro host's "dialog <button>" items press the
// presenter's buttons as they do on the headless window, so a macro drives
// the command the same with or without the Qt dialog.
class RynFactoryDialogWindow : public HevKrUiDlgInterface, public HevKrUiDlgPresenterInterface {
public:
    explicit RynFactoryDialogWindow(HevKrUiDlgBase* presenter);
    ~RynFactoryDialogWindow() override;
    RynFactoryDialogWindow(const RynFactoryDialogWindow&) = delete;
    RynFactoryDialogWindow& operator=(const RynFactoryDialogWindow&) = delete;

    void TakeDialog(HevKrUiDlgHandle dialog);
    bool HasDialog() const { return static_cast<bool>(m_dialog); }
    HevKrUiDlgInterface* GetDialog() const { return m_dialog.get(); }

    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void Raise() override;
    void EnablePreview(bool enabled) override;
    void EnableOk(bool enabled) override;
    void EnableApply(bool enabled) override;

    void OnOk() override;
    void OnApply() override;
    void OnCancel() override;
    void OnPreview() override;
    bool QueryClose() override;

private:
    HevKrUiDlgBase* m_presenter;
    HevKrUiDlgHandle m_dialog;
    // Takes the macro items; shown, hidden and enabled along with the dialog.
    std::unique_ptr<HevKrUiDlgHeadless> m_macroTarget;
};

// What a dialog definition hands to the factory.
struct RynDialogDescription {
    std::string dialogName;
    std::string messageTable;
    std::string iconPath;
    HevKrWString title;
    std::int32_t buttonFlags = 0;
};

// Creates the presenter of the dialog with its window (a factory dialog, or
// the headless window) and gives it to the dialog. Answers whether the
// factory made a Qt dialog.
bool RynCreatePresenter(HevKrUIDialogModel& dialog, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                        const std::string& qtDialogName, const RynDialogDescription& description);
