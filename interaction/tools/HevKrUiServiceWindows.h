// The small windows the 3D tools and commands open through the user
// interface: the value pop-up of a value handle, the vector and plane
// windows with the presenter that applies or cancels their edits, the file
// dialog with its preview service, the progress window and the radial menus
// opened in the viewports. The UI layer
// installs the implementations (one edit-value window, a factory per other
// window); without them the tools and commands run without these windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrCallback.h"
#include "framework/HevKrSimpleFabric.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUiCommand.h"

class HevKrParList;
class HevKrParUIValue;

// The presenter behind an edit window.
class HevKrEditPresenterInterface {
public:
    virtual ~HevKrEditPresenterInterface() = default;
    // Applies the values edited in the window.
    virtual void Accept() = 0;
    // Restores the state saved when editing began.
    virtual void Cancel() = 0;
};

class HevKrEditValueWindowInterface {
public:
    virtual ~HevKrEditValueWindowInterface() = default;
    // The value to edit: a parameter holding a double.
    virtual void SetValue(HevKrParUIValue* value) = 0;
    virtual void Show(bool show) = 0;
};

class HevKrEditVectorWindowInterface {
public:
    virtual ~HevKrEditVectorWindowInterface() = default;
    // A parameter holding three doubles.
    virtual void SetValue(HevKrParUIValue* value) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
};

class HevKrEditPlaneWindowInterface {
public:
    virtual ~HevKrEditPlaneWindowInterface() = default;
    // The edit-plane presenter's list, whose values the window binds by name.
    virtual void SetParameters(HevKrParList* parameters) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
};

// A radial menu: rings of UI commands round a centre item, opened at the
// cursor; the host's mouse hook feeds it moves and releases while it shows.
class HevKrRadialMenuInterface {
public:
    // Puts the command in the centre; false when there is no centre item.
    virtual bool SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) = 0;
    // A new ring outside the existing ones; an empty list adds none.
    virtual void AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) = 0;
    virtual void RemoveCommandRings() = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsEmpty() = 0;
    // A release (or move) at the cursor, as a real one would be.
    virtual void SendMouseRelease() = 0;
    virtual void SendMouseMove() = 0;
    virtual void SetOuterRingUnbounded(bool unbounded) = 0;
    virtual ~HevKrRadialMenuInterface() = default;
};

// Describes a file for the file dialog: an encoded image (any format the
// UI can load; may be empty) and a text (may be rich text).
struct HevKrFilePreview {
    std::vector<unsigned char> image;
    HevKrWString text;
};

class HevKrFilePreviewServiceInterface {
public:
    virtual ~HevKrFilePreviewServiceInterface() = default;
    virtual void GetPreview(const HevKrWString& path, HevKrFilePreview& preview) = 0;
};

// The settings are the caller's to fill before asking.
class HevKrFileDialogInterface {
public:
    virtual ~HevKrFileDialogInterface() = default;
    // The chosen file; empty when cancelled.
    virtual HevKrWString ChooseFile() = 0;
    // The chosen folder (UTF-8); empty when cancelled.
    virtual std::string ChooseFolder() = 0;

    std::unique_ptr<HevKrFilePreviewServiceInterface> previewService;
    bool showPreview = false;
    bool previewIcons = false;
    std::string title;
    HevKrWString startFolder;
    std::string defaultSuffix;
    // 0 open an existing file, 1 save to any file; other values leave the
    // dialog's modes.
    int mode = 0;
    std::vector<HevKrWString> sidebarFolders;
    std::vector<std::string> nameFilters;
};

// The process-wide edit-value window (owned); installing replaces and
// deletes the previous one; null removes it.
void SetEditValueWindow(HevKrEditValueWindowInterface* window);
HevKrEditValueWindowInterface* GetEditValueWindow();

using HevKrEditVectorWindowFactory = HevKrSimpleFabric<HevKrEditVectorWindowInterface, HevKrEditPresenterInterface*>;
using HevKrEditPlaneWindowFactory = HevKrSimpleFabric<HevKrEditPlaneWindowInterface, HevKrEditPresenterInterface*>;
using HevKrFileDialogFactory = HevKrSimpleFabric<HevKrFileDialogInterface, HevKrEditPresenterInterface*>;
using HevKrProgressWindowFactory = HevKrSimpleFabric<HevKrProgressCallbackInterface>;
using HevKrRadialMenuFactory = HevKrSimpleFabric<HevKrRadialMenuInterface>;

// One process-wide factory per window (owned): installing replaces and
// deletes the previous one, null removes it.
void SetEditVectorWindowFactory(HevKrEditVectorWindowFactory* factory);
void SetEditPlaneWindowFactory(HevKrEditPlaneWindowFactory* factory);
void SetFileDialogFactory(HevKrFileDialogFactory* factory);
void SetProgressWindowFactory(HevKrProgressWindowFactory* factory);
void SetRadialMenuFactory(HevKrRadialMenuFactory* factory);

// A new window from the installed factory; null without one. A file
// dialog asked for while a macro runs is the macro's own, answered by its
// next item, whatever factory is installed (HevKrMacroFileDialog.h); a
// progress window then also writes its progress to the command history
// (HevKrMacroProgress.h).
std::unique_ptr<HevKrEditVectorWindowInterface> CreateEditVectorWindow(HevKrEditPresenterInterface* presenter);
std::unique_ptr<HevKrEditPlaneWindowInterface> CreateEditPlaneWindow(HevKrEditPresenterInterface* presenter);
std::unique_ptr<HevKrFileDialogInterface> CreateFileDialog(HevKrEditPresenterInterface* presenter);
std::unique_ptr<HevKrProgressCallbackInterface> CreateProgressWindow();
std::unique_ptr<HevKrRadialMenuInterface> CreateRadialMenu();
