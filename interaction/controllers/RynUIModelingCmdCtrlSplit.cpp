// The reactions of the control-point modelling controller to its split and
// smoothing tools: the split mode and its tools, the split direction, the
// split centre picked in the view, the actions that hand the split, trim,
// join or iso-curve over to the operator, and the smoothing tools.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include <cmath>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Null when the group is null, the parameter is missing or it is not an array. The pointer is
// borrowed, so a caller that goes on to change the group has to hold a reference of its own.
HevKrParArray* SplitGroupArray(HevKrParUI* group, const char16_t* name) {
    return group != nullptr ? dynamic_cast<HevKrParArray*>(group->FindParameter(HevKrWString(name)).Get()) : nullptr;
}

// The "SplitTool" list of the element that holds the value (the first
// element when none does); null without elements.
HevKrParList* SplitToolHolding(HevKrParArray* tools, HevKrParBase* value, HevKrRefPtr<HevKrParList>& holder) {
    // The returned pointer is not counted. It stays valid through holder, which keeps the array
    // element and with it the list found inside, so the caller must keep holder as long as it uses
    // the result.
    holder.Reset();
    if (tools == nullptr || tools->GetCount() == 0) {
        return nullptr;
    }
    // A value outside the array gives -1 and falls back to element 0, as does an index past the
    // end: with 3 elements, index 2 is used as it is and index 5 becomes 0.
    int index = value != nullptr && value->IsInsideArray() ? value->GetElementIndex() : -1;
    if (index < 0 || index >= tools->GetCount()) {
        index = 0;
    }
    if (!tools->GetElement(index, holder) || !holder) {
        return nullptr;
    }
    // The element can be the "SplitTool" list itself or can contain it. When neither is so, the
    // element is returned in its place.
    if (holder->GetName() == HevKrWString(u"SplitTool")) {
        return holder.Get();
    }
    HevKrRefPtr<HevKrParBase> found;
    holder->FindChild(HevKrWString(u"SplitTool"), found);
    auto* child = dynamic_cast<HevKrParList*>(found.Get());
    return child != nullptr ? child : holder.Get();
}

bool SplitFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

// True means that the name belongs to this group of tools, even if nothing could be done, as with
// a centre picked without a usable point. False means an unknown name or no group.
// UpdateSplitTools gets its first flag only from the toggle and its second only from the three
// actions that set an operator type and update.
bool RynUIModelingCmdCtrl::OnSplitOrSmoothingChanged(const HevKrWString& name, HevKrParBase* parameter) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return false;
    }
    auto is = [&name](const char16_t* text) { return name == HevKrWString(text); };
    auto setInt = [group](const char16_t* text, int value) { group->SetInt(HevKrWString(text), value); };
    HevKrParArray* tools = SplitGroupArray(group, u"SplitToolArray");
    // Keeps the array alive to the end of the handler, because the branches rebuild and update the
    // tools while using the bare pointer.
    const HevKrRefPtr<HevKrParArray> holdTools(tools);

    if (is(u"SplitToggle")) {
        if (group->GetInt(HevKrWString(u"SplitToggle")) == 0) {
            if (tools != nullptr) {
                tools->RemoveElements(true, true);
            }
        } else {
            StopMorphing(false);
            RebuildSplitTools();
        }
        UpdateSplitTools(true, false);
        // Comes after the array was emptied or rebuilt and updated, so that the changes made by
        // this branch are covered by the clearing.
        if (RynModelingCmdOperator* op = GetModelingOperator()) {
            op->ClearToolArrayChanges();
        }
    } else if (is(u"SplitSwitchUV")) {
        HevKrRefPtr<HevKrParList> holder;
        if (HevKrParList* tool = SplitToolHolding(tools, parameter, holder)) {
            const int direction = tool->GetInt(HevKrWString(u"SplitUVDirection"));
            // Flips the tool whose element holds the changed parameter: 1 becomes 0, and 0 or
            // another value becomes 1.
            tool->SetInt(HevKrWString(u"SplitUVDirection"), direction == 1 ? 0 : 1);
        }
        UpdateSplitTools(false, false);
    } else if (is(u"SplitPosition")) {
        UpdateSplitTools(false, false);
    } else if (is(u"SplitAction")) {
        // The action the dialog's split mode stands for: trim in mode 2.
        setInt(u"OperatorType", group->GetInt(HevKrWString(u"SplitToggle")) == 2 ? 26 : 25);
        UpdateSplitTools(false, true);
        MarkUndoStep();
    } else if (is(u"SplitGetCenter")) {
        if (m_splitCentreInput) {
            // Earlier picks are dropped first, so that the next one is item 0, the item
            // "SelectSplitCenter" reads.
            m_splitCentreInput->RemoveAllBRepAccesses();
            m_splitCentreInput->RequestSelection(false);
        }
    } else if (is(u"SelectSplitCenter")) {
        Krx3DPoint picked;
        if (m_splitCentreInput && m_splitCentreInput->GetBRepAccessCount() > 0 &&
            m_splitCentreInput->GetPickPoint(picked, 0) && SplitFinite(picked)) {
            HevKrRefPtr<HevKrParList> holder;
            HevKrParList* tool = SplitToolHolding(tools, parameter, holder);
            HevKrRefPtr<HevKrParBase> found;
            if (tool != nullptr) {
                tool->FindChild(HevKrWString(u"SplitPosition"), found);
            }
            if (HevKrRefPtr<HevKrParValue> position{dynamic_cast<HevKrParValue*>(found.Get())}) {
                HevKrParValueAccess access(position);
                // The plane is read, moved and written back, so only its origin changes and its
                // orientation stays.
                KrxMatPlane plane = access.GetPlane();
                plane.SetOrigin(picked);
                access.SetPlane(plane);
            }
            UpdateSplitTools(false, false);
        }
    } else if (is(u"SplitAssemble")) {
        // Uses 25 in every split mode, whereas "SplitAction" changes to 26 in mode 2. The type is
        // set before the update and the undo mark, so both find the new one.
        setInt(u"OperatorType", 25);
        UpdateSplitTools(false, true);
        MarkUndoStep();
    } else if (is(u"SplitCreateCurve")) {
        setInt(u"OperatorType", 36);
        UpdateSplitTools(false, true);
        MarkUndoStep();
    } else if (is(u"DisplaySmoothTools")) {
        RebuildSmoothingTools();
    } else if (is(u"SmoothSingleAction")) {
        setInt(u"OperatorType", 3);
        MarkUndoStep();
    } else {
        return false;
    }
    return true;
}
