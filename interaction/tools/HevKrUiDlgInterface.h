// The window behind a dialog presenter: a Qt dialog, or the headless window
// of the macro host.
#pragma once

#include <string>

class HevKrUiDlgInterface {
public:
    virtual ~HevKrUiDlgInterface() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void Raise() = 0;
    // The buttons' enabled states; a window without such buttons ignores them.
    virtual void EnablePreview(bool enabled) { (void)enabled; }
    virtual void EnableOk(bool enabled) { (void)enabled; }
    virtual void EnableApply(bool enabled) { (void)enabled; }
    // Clicks the selection box bound to the named selection input, as a
    // person does; false when the window shows no such box (a window
    // without boxes clicks none).
    virtual bool ClickSelectionBox(const std::string& input) {
        (void)input;
        return false;
    }
};
