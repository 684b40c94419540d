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
#include "platform/host/ui/zh_input.h"
#include "qtui/app/HevKrUiDlgFactory.h"

class HevKrUIDialogModel;

// The window of a presenter whose dialog the factory made: it owns the
// dialog's handle and reports the dialog's buttons to the presenter. While it
// lives it is the host's innermost dialog target, so a macro's "dialog OK"
// presses the same button as a person's click on the Qt dialog.
class RynFactoryDialogWindow : public HevKrUiDlgInterface,
                               public HevKrUiDlgPresenterInterface,
                               public zh::DialogTarget {
public:
    explicit RynFactoryDialogWindow(HevKrUiDlgBase* presenter);
    ~RynFactoryDialogWindow() override;
    RynFactoryDialogWindow(const RynFactoryDialogWindow&) = delete;
    RynFactoryDialogWindow& operator=(const RynFactoryDialogWindow&) = delete;

    void TakeDialog(HevKrUiDlgHandle dialog) { m_dialog = std::move(dialog); }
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

    bool OnDialogItem(const zh::InputItem& item) override;

private:
    HevKrUiDlgBase* m_presenter;
    HevKrUiDlgHandle m_dialog;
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
