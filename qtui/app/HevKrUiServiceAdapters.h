// The Qt side of the services through which commands, controllers and 3D
// tools reach the user: the edit windows, the progress window, questions,
// the translator, the GUI icon renderer and the display of posted error
// messages. Adapters that show a window own one widget and forward to it;
// they hide it when they go and let Qt delete it one event-loop turn later
// (the progress window and the file dialog go at once).
#pragma once

#include <QPointer>

#include <memory>

#include "framework/HevKrCallback.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrGetGuiIcon.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "qtui/app/ZorEditWindows.h"

class QProgressDialog;

class HevKrEditValueWidget : public HevKrEditValueWindowInterface {
public:
    HevKrEditValueWidget();
    ~HevKrEditValueWidget() override;
    void SetValue(HevKrParUIValue* value) override;
    void Show(bool show) override;
    ZorEditValueWidget* widget() const { return m_widget.data(); }

private:
    QPointer<ZorEditValueWidget> m_widget;
};

class HevKrEditVectorWidget : public HevKrEditVectorWindowInterface {
public:
    explicit HevKrEditVectorWidget(HevKrEditPresenterInterface* presenter);
    ~HevKrEditVectorWidget() override;
    void SetValue(HevKrParUIValue* value) override;
    void Show(bool show) override;
    bool IsVisible() override;
    ZorEditVectorWidget* widget() const { return m_widget.data(); }

private:
    QPointer<ZorEditVectorWidget> m_widget;
};

class HevKrEditPlaneWidget : public HevKrEditPlaneWindowInterface {
public:
    explicit HevKrEditPlaneWidget(HevKrEditPresenterInterface* presenter);
    ~HevKrEditPlaneWidget() override;
    void SetParameters(HevKrParList* parameters) override;
    void Show(bool show) override;
    bool IsVisible() override;
    ZorEditPlaneWidget* widget() const { return m_widget.data(); }

private:
    QPointer<ZorEditPlaneWidget> m_widget;
};

class ZorFileDialog;

// The file dialog with previews; the settings are the interface's, filled
// by the caller. The presenter is not used.
class HevKrFileDialog : public HevKrFileDialogInterface {
public:
    explicit HevKrFileDialog(HevKrEditPresenterInterface* presenter = nullptr);
    ~HevKrFileDialog() override;
    HevKrWString ChooseFile() override;
    std::string ChooseFolder() override;
    ZorFileDialog* fileDialog() const { return m_dialog.get(); }

private:
    std::unique_ptr<ZorFileDialog> m_dialog;
};

// An application-modal progress dialog (maximum 200, shown only when the
// work lasts more than a second). While any progress window exists the
// active view does not draw: nested windows are counted, so drawing comes
// back when the last one goes.
class HevKrProgressCallbackWidget : public HevKrProgressCallbackInterface {
public:
    HevKrProgressCallbackWidget();
    ~HevKrProgressCallbackWidget() override;
    bool SetProgress(double fraction) override;
    void SetTitle(const char* title) override;
    void SetLabel(const char* label) override;
    void DisableCancel() override;

    QProgressDialog* dialog() const { return m_dialog.get(); }
    // How many progress windows exist now.
    static int OpenCount();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// Yes/no questions as message boxes over the dialog parent. Kinds: 0 Yes
// No, 1 OK Cancel, 2 Yes No Cancel, 3 Retry Cancel, 4 Abort Retry Ignore.
// Whether a box a person answers is shown as a modal box (the default);
// off, where nobody could answer one (no screen), the box's title and text
// go to the command line and a question answers 0. While a macro drives the
// host the macro answers every box (platform/host/ui/zh_message_box.h).
void SetModalBoxesShown(bool shown);

// Answers: 1 OK, 2 Cancel, 3 Yes, 4 No, 5 Retry, 6 Abort, 7 Ignore, 0 any
// other way out.
class HevKrUIDlgUserInteractionQt : public HevKrUIDlgUserInteractionInterface {
public:
    int Ask(const char* message, const char* title, int kind);
    int AskWide(const HevKrWString& message, const HevKrWString& title, int kind);
    int AskQuestion(const HevKrWString& question, const HevKrWString& title, int kind) override;
};

class ZorQtGetGuiIcon : public HevKrGetGuiIcon {
public:
    // width x height pixels, 4 bytes each (red, green, blue, alpha), the
    // bottom row of the painted icon first; null for an empty size.
    HevKrRefPtr<HevKrDspTexture> GetIcon(const char* path, int width, int height) override;
};

// Texts through the Qt catalogues installed at start; without one the
// source text comes back.
class ZorQtTranslator : public HevKrTranslator {
public:
    void Translate(HevKrString& out, const char* context, const char* source, const char* disambiguation,
                   int count) override;
};

// Shows the messages selected for display in one box: the first message's
// kind and title, every text, separated by an empty line.
class ZorQtNotify : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ZorQtNotify, HevKrEventSubscriber)
    ZorQtNotify();
    ~ZorQtNotify() override;
    void OnMessages(HevKrEvent& event, HevKrEventSender& sender, int code);

private:
    HevKrRefPtr<HevKrEventSubscriber> m_handler;
};

class RynVersionInfo;
// Shows the About dialog; an open one is shown again, not duplicated.
void ShowAboutDialog(const RynVersionInfo& info);

// The factories the plug-in installs for the tools' windows.
void InstallQtWindowFactories();
