/*
 * Carries changes of control-net dialog parameters over to the tool that owns the net. A new value
 * arrives through UpdateFromValue, which lets the base handle take it first, then looks up the
 * tool and calls the matching setter on it. Without a tool, as after disconnection, only the base
 * part happens. The size handle also works in the other direction: NotifyEditState writes its
 * stored counts into the parameter, so they must be set before it is called.
 */
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"

#include <cstdlib>

#include "framework/HevKrParValue.h"
#include "interaction/cphandles/HevKrUI3DMeshToolLink.h"
#include "interaction/tools/HevKrUI3DTool.h"

namespace {

// The parent when it is a control-net tool.
HevKrUI3DTool* MeshToolOf(HevKrUI3DTool* parent) {
    // The link is a separate interface of the tool, so the cast only asks whether the tool has it.
    // The tool itself is returned because that is the type the cell holds; a null parent gives
    // null.
    return dynamic_cast<HevKrUI3DMeshToolLink*>(parent) != nullptr ? parent : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- common part

HevKrUI3DMeshAttrHandle::HevKrUI3DMeshAttrHandle(HevKrUI3DTool* parent, const HevKrString& name, int kindCode,
                                                 const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, kindCode, parameterName, true),
      m_toolCell(std::make_unique<HevKrRefPtr<HevKrUI3DTool>>(MeshToolOf(parent))) {}

HevKrUI3DMeshAttrHandle::~HevKrUI3DMeshAttrHandle() {
    if (m_toolCell) {
        m_toolCell->Reset();
    }
}

// Once the cell is empty GetMeshTool answers null, so later values no longer reach the tool. The
// destructor empties it as well, for a handle that was never disconnected.
void HevKrUI3DMeshAttrHandle::Disconnect() {
    if (m_toolCell) {
        m_toolCell->Reset();
    }
    HevKrUI3DHandle::Disconnect();
}

HevKrUI3DMeshToolLink* HevKrUI3DMeshAttrHandle::GetMeshTool() const {
    if (!m_toolCell || !*m_toolCell) {
        return nullptr;
    }
    return dynamic_cast<HevKrUI3DMeshToolLink*>(m_toolCell->Get());
}

// ---------------------------------------------------------------- size

HevKrUI3DMeshSizeHandle::HevKrUI3DMeshSizeHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                 const HevKrWString& parameterName)
    : HevKrUI3DMeshAttrHandle(parent, name, 30, parameterName) {}

// Without a value or a tool the stored counts stay as they were. The net gets its new size before
// its options are refreshed, so the refresh already meets the new counts.
void HevKrUI3DMeshSizeHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (value == nullptr || tool == nullptr) {
        return;
    }
    m_first = value->GetIntAt(0);
    m_second = value->GetIntAt(1);
    tool->SetNetSize(m_first, m_second);
    tool->RefreshNetOptions();
}

// A parameter that is missing or of another type is skipped, and the base is still told of the
// edit.
void HevKrUI3DMeshSizeHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        // The counts go into the value before the commit, so that the committed change carries
        // them.
        const int counts[2] = {m_first, m_second};
        value->SetInts(2, counts);
        CommitParChange(value, edit, false);
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

// Differs from UpdateFromValue in that the counts are stored even when there is no tool to give
// them to.
void HevKrUI3DMeshSizeHandle::ReloadFromParameter() {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    if (value == nullptr) {
        return;
    }
    m_first = value->GetIntAt(0);
    m_second = value->GetIntAt(1);
    if (HevKrUI3DMeshToolLink* tool = GetMeshTool()) {
        tool->SetNetSize(m_first, m_second);
    }
}

// ---------------------------------------------------------------- law

HevKrUI3DMeshModeHandle::HevKrUI3DMeshModeHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                 const HevKrWString& parameterName, bool along)
    : HevKrUI3DMeshAttrHandle(parent, name, 31, parameterName), m_along(along) {}

void HevKrUI3DMeshModeHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (value == nullptr || tool == nullptr) {
        return;
    }
    // Compared without sign: a negative law is as unknown as one above 5.
    const unsigned law = static_cast<unsigned>(value->GetInt());
    // For example, -1 turns into 4294967295 and fails the test, so a stored law of 1 stays and is
    // sent to the tool again.
    if (law <= 5u) {
        m_law = static_cast<int>(law);
    }
    tool->SetLaw(m_along, m_law);
}

// ---------------------------------------------------------------- order

HevKrUI3DMeshOrderHandle::HevKrUI3DMeshOrderHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                   const HevKrWString& parameterName)
    : HevKrUI3DMeshAttrHandle(parent, name, 32, parameterName) {}

// Keeps no state of its own; the flag goes straight to the tool.
void HevKrUI3DMeshOrderHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (value != nullptr && tool != nullptr) {
        tool->SetOrderHandlesVisible(value->GetBool());
    }
}

// ---------------------------------------------------------------- coordinate mode

HevKrUI3DMeshCoorHandle::HevKrUI3DMeshCoorHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                 const HevKrWString& parameterName)
    : HevKrUI3DMeshAttrHandle(parent, name, 33, parameterName) {}

void HevKrUI3DMeshCoorHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    HevKrUI3DMeshToolLink* tool = GetMeshTool();
    if (value == nullptr || tool == nullptr) {
        return;
    }
    // CrossTangents and MeshPlane are the handle's own, never set this way.
    const unsigned mode = static_cast<unsigned>(value->GetInt());
    // Here too a negative value becomes a huge unsigned one, so 12 and -1 are both turned away and
    // m_mode stays.
    if (mode <= 11u) {
        m_mode = static_cast<int>(mode);
    }
    // The move mode belongs to the tool class and not to the link, hence the cast back across.
    if (HevKrUI3DTool* base = dynamic_cast<HevKrUI3DTool*>(tool)) {
        base->SetMoveMode(m_mode);
    }
}
