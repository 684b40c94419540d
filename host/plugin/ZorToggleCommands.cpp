/*
 * Installs two command bodies that keep no state of their own: one reads the bar's visibility from
 * the dock bar manager, the other the undo/redo flag held by HevKrCommand.
 */
#include "host/plugin/ZorToggleCommands.h"

#include "host/plugin/ZorHostCommands.h"
#include "interaction/commands/HevKrCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkDockBar.h"
#include "qtui/app/HevKrDockbarViewOptions.h"

void ZorInstallToggleCommands() {
    ZorSetCommandBody("Dockbar", [](const CRhinoCommandContext&) {
        CRhinoUiDockBarManager& manager = RhinoUiDockBarManager();
        const ON_UUID id = HevKrDockbarViewOptions::ID();
        const bool visible = manager.IsDockBarVisible(id);
        // Without the bar (reduced mode) there is nothing to show: said, not
        // reported as done.
        if (!manager.ShowDockBar(id, !visible, false)) {
            RhinoApp().Print(u"Dockbar: the dock bar is not available\n");
            return CRhinoCommand::nothing;
        }
        return CRhinoCommand::success;
    });
    ZorSetCommandBody("UndoRedoToggle", [](const CRhinoCommandContext&) {
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        if (doc == nullptr) {
            // The flag is left alone here, so the next run with a document takes the same
            // direction.
            return CRhinoCommand::success;
        }
        if (HevKrCommand::GetUndoRedoToggle()) {
            doc->Undo();
        } else {
            doc->Redo();
        }
        doc->Redraw();
        // Turned only after the step has run: a true flag undoes and becomes false, so the next
        // run redoes and makes it true again.
        HevKrCommand::SetUndoRedoToggle(!HevKrCommand::GetUndoRedoToggle());
        return CRhinoCommand::success;
    });
}
