/*
 * Passes values between a parameter and a tool without drawing anything itself. UpdateFromValue
 * reads the value in the form that m_kind names and hands it to the matching OnSupport method of
 * the tool. The Write methods go the other way: they share one template that finds the value,
 * stores into it, notifies the edit and commits the change. Visibility, enabled state and
 * forwarded attributes go to the tool as well.
 */
#include "interaction/handles/HevKrUI3DSupportHandle.h"

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParUIToolAttr.h"

// m_kind decides how the value is read, and m_index is handed back with each value, so that a tool
// with several supports can tell them apart.
HevKrUI3DSupportHandle::HevKrUI3DSupportHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                               const HevKrWString& parameterName, int kind, int index,
                                               bool followVisibility)
    : HevKrUI3DHandle(parent, name, 11, parameterName, true), m_tool(parent), m_kind(kind), m_index(index),
      m_followVisibility(followVisibility) {
    // The base constructor showed the value before the fields were set.
    InitFromParameter();
}

HevKrUI3DSupportHandle::~HevKrUI3DSupportHandle() = default;

// No value is copied: the new handle reads the same parameter itself while it is constructed, and
// reports to the given tool.
HevKrRefPtr<HevKrUI3DSupportHandle> HevKrUI3DSupportHandle::CloneForTool(HevKrUI3DTool* tool) const {
    return HevKrMakeRef<HevKrUI3DSupportHandle>(tool, GetName(), GetElementParameterName(), m_kind, m_index,
                                                m_followVisibility);
}

// With m_tool empty, later values, visibility changes and enabled states are dropped.
void HevKrUI3DSupportHandle::Disconnect() {
    m_tool.Reset();
    HevKrUI3DHandle::Disconnect();
}

void HevKrUI3DSupportHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    // Without a bound tool (before construction ends, or disconnected) the
    // value has nowhere to go.
    if (value == nullptr || !m_tool) {
        return;
    }
    const HevKrWString& name = value->GetName();
    HevKrUI3DTool& tool = *m_tool;
    // Each kind reads the value through its own getter, and an unknown kind reports nothing.
    switch (m_kind) {
    case kBool:
        tool.OnSupportBool(name, value->GetBool(), m_index);
        break;
    case kInt:
        tool.OnSupportInt(name, value->GetInt(), m_index);
        break;
    case kDouble:
        tool.OnSupportDouble(name, value->GetDouble(), m_index);
        break;
    case kText: {
        const HevKrWString text = value->GetWString();
        tool.OnSupportText(name, text, m_index);
        break;
    }
    case kPoint:
    case kAxis:
    case kPlane: {
        HevKrRefPtr<HevKrParValue> held(value);
        HevKrParValueAccess access(held);
        access.Refresh();
        if (m_kind == kPoint) {
            Krx3DPoint p;
            access.GetPoint(p);
            tool.OnSupportPoint(name, p, m_index);
        } else if (m_kind == kAxis && value->GetKind() == HevKrParKindFrame) {
            // A frame stores its normal and x axis before its origin: the
            // axis it stands for is the origin and the x axis.
            Krx3DPoint p;
            Krx3DVector d;
            access.GetPointAndDirection(p, d);
            tool.OnSupportAxis(name, p, d, m_index);
        } else if (m_kind == kAxis) {
            // The second point is a direction stored as coordinates, not a second point on the
            // axis. Points (1, 2, 3) and (0, 0, 1) give the origin (1, 2, 3) and the direction (0,
            // 0, 1), with no subtraction. A missing entry is replaced by a default point, so the
            // tool must expect a zero direction.
            std::vector<Krx3DPoint> points;
            access.GetPoints(points);
            const Krx3DPoint p = points.empty() ? Krx3DPoint() : points[0];
            const Krx3DPoint d = points.size() > 1 ? points[1] : Krx3DPoint();
            tool.OnSupportAxis(name, p, Krx3DVector(d.GetX(), d.GetY(), d.GetZ()), m_index);
        } else {
            tool.OnSupportPlane(name, access.GetPlane(), m_index);
        }
        break;
    }
    default:
        break;
    }
}

void HevKrUI3DSupportHandle::UpdateToolAttr(HevKrParUIValue* value) {
    TakeToolAttr(value, true);
}

void HevKrUI3DSupportHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    // With m_followVisibility off, the parameter's visible flag does not touch the tool, which
    // suits a support that is only one of several inputs.
    if (ui != nullptr && m_followVisibility && m_tool) {
        m_tool->Show(ui->IsVisible());
    }
}

void HevKrUI3DSupportHandle::SetEnabledState(bool enabled, bool) {
    // The handle has no drawable: only the tool shows the state.
    if (m_tool) {
        m_tool->SetToolEnabled(enabled, this);
    }
}

// The attributes go to one place only: to this handle, or to the tool with this handle named as
// the sender. When forwarding without a tool they are dropped.
void HevKrUI3DSupportHandle::SetToolAttr(HevKrParUIToolAttr* attributes) {
    if (!forwardToolAttr) {
        HevKrUI3DHandle::SetToolAttr(attributes);
    } else if (HevKrUI3DTool* tool = GetTool()) {
        tool->ApplyToolAttr(attributes, this);
    }
}

// Shared path of the Write methods. If the parameter is not found or is not a value, nothing is
// stored, notified or committed.
template <class Store>
void HevKrUI3DSupportHandle::Write(int state, int modifiers, Store store) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    auto* value = dynamic_cast<HevKrParValue*>(found.Get());
    if (value == nullptr) {
        return;
    }
    // The value must be stored first, so that both the notification and the commit see the new
    // content. WriteDouble(2.5, 2, 0), for example, sets 2.5, then notifies and commits with state
    // 2 and no modifiers.
    store(*value);
    HevKrUI3DEditState record;
    record.state = state;
    record.modifiers = modifiers;
    NotifyEditState(record);
    CommitParChange(value, record, false);
}

void HevKrUI3DSupportHandle::WriteBool(bool v, int state, int modifiers) {
    Write(state, modifiers, [v](HevKrParValue& value) { value.SetBool(v); });
}

void HevKrUI3DSupportHandle::WriteInt(int v, int state, int modifiers) {
    Write(state, modifiers, [v](HevKrParValue& value) { value.SetInt(v); });
}

void HevKrUI3DSupportHandle::WriteDouble(double v, int state, int modifiers) {
    Write(state, modifiers, [v](HevKrParValue& value) { value.SetDouble(v); });
}

// Capturing p by reference is enough because Write runs the lambda before it returns. The point
// goes in through HevKrParValueAccess, the same way UpdateFromValue reads it.
void HevKrUI3DSupportHandle::WritePoint(const Krx3DPoint& p, int state, int modifiers) {
    Write(state, modifiers, [&p](HevKrParValue& value) {
        HevKrRefPtr<HevKrParValue> held(&value);
        HevKrParValueAccess access(held);
        access.SetPoint(p);
    });
}
