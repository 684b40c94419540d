// Stands in for the host SDK: the host's clipboard commands CopyToClipboard,
// Cut and Paste (see rhinoSdkCommandManager.h). The clipboard lives in the
// process: copies of the objects' geometry and attributes, the plug-ins'
// user data left behind (it belongs to the objects it was made for).
#include <memory>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/zh_host_commands.h"
#include "platform/host/ui/zh_input.h"

namespace zh {
namespace hostcmd {

namespace {

struct ClipboardObject {
    std::unique_ptr<ON_Geometry> geometry;
    ON_3dmObjectAttributes attributes;
};

std::vector<ClipboardObject>& Clipboard()
{
    static auto* clipboard = new std::vector<ClipboardObject>;
    return *clipboard;
}

std::vector<CRhinoObject*> ClipboardSelection(const CRhinoDoc& doc)
{
    std::vector<CRhinoObject*> out;
    for (CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->IsSelected() && o->Geometry()) out.push_back(o);
    }
    return out;
}

// The selected objects onto the clipboard, replacing what it held; false
// (the clipboard as it was) when nothing is selected.
bool CopySelection(const CRhinoDoc& doc, std::vector<CRhinoObject*>& copied)
{
    copied = ClipboardSelection(doc);
    if (copied.empty()) return false;
    std::vector<ClipboardObject> held;
    for (const CRhinoObject* o : copied) {
        ClipboardObject c;
        c.geometry.reset(ON_Geometry::Cast(o->Geometry()->Duplicate()));
        if (!c.geometry) return false;
        c.attributes = o->Attributes();
        held.push_back(std::move(c));
    }
    Clipboard() = std::move(held);
    return true;
}

class CopyCommand : public HostCommand {
public:
    CopyCommand() : HostCommand(u"CopyToClipboard", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a12") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        std::vector<CRhinoObject*> copied;
        if (!doc || !CopySelection(*doc, copied)) {
            Refuse("CopyToClipboard", "nothing is selected; the clipboard is as it was");
            return nothing;
        }
        RhinoApp().Print("%d object%s copied.\n", static_cast<int>(copied.size()), copied.size() == 1 ? "" : "s");
        return success;
    }
};

class CutCommand : public HostCommand {
public:
    CutCommand() : HostCommand(u"Cut", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a13") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        std::vector<CRhinoObject*> copied;
        if (!doc || !CopySelection(*doc, copied)) {
            Refuse("Cut", "nothing is selected; the model and the clipboard are as they were");
            return nothing;
        }
        const unsigned int record = doc->BeginUndoRecordEx(u"Cut");
        for (CRhinoObject* o : copied) doc->DeleteObject(CRhinoObjRef(o), true, true);
        doc->EndUndoRecord(record);
        doc->Redraw();
        return success;
    }
};

class PasteCommand : public HostCommand {
public:
    PasteCommand() : HostCommand(u"Paste", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a14") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        if (Clipboard().empty()) {
            Refuse("Paste", "nothing has been copied; the model is as it was");
            return nothing;
        }
        const unsigned int record = doc->BeginUndoRecordEx(u"Paste");
        doc->UnselectAll();
        int pasted = 0;
        for (const ClipboardObject& c : Clipboard()) {
            ON_3dmObjectAttributes attributes = c.attributes;
            // A layer or material the document lacks (copied from another
            // document) gives way to the current one.
            const int layers = doc->LayerTable().LayerCount();
            if (attributes.m_layer_index < 0 || attributes.m_layer_index >= layers ||
                doc->LayerTable()[attributes.m_layer_index].IsDeleted()) {
                attributes.m_layer_index = doc->LayerTable().CurrentLayerIndex();
            }
            if (attributes.m_material_index >= doc->MaterialTable().MaterialCount() ||
                (attributes.m_material_index >= 0 && doc->MaterialTable().IsDeleted(attributes.m_material_index))) {
                attributes.m_material_index = -1;
            }
            // A new object has a new id.
            auto* object = new CRhinoObject(c.geometry.get(), &attributes);
            if (!doc->AddObject(object)) {
                delete object;
                continue;
            }
            object->Select(true);
            ++pasted;
        }
        doc->EndUndoRecord(record);
        doc->Redraw();
        return pasted > 0 ? success : failure;
    }
};

}  // namespace

void ClearClipboard() { Clipboard().clear(); }

void EnsureEditCommands()
{
    static CopyCommand copy;
    static CutCommand cut;
    static PasteCommand paste;
}

}  // namespace hostcmd
}  // namespace zh
