#include "interaction/tools/HevKrUI3DTool.h"

#include <cmath>

#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"

namespace {

// The setting names and support kinds of the eight filter settings.
struct SettingSpec {
    const char* name;
    int kind;
};
const SettingSpec kSettings[8] = {{"AAttenuationSwitch", 0}, {"AAttenuationFactor", 2}, {"AStaticSwitch", 0},
                                  {"AStaticValue", 2},       {"AStaticDirection", 1},   {"ADiscreteSwitch", 0},
                                  {"ASpecialVertexSnapping", 0}, {"AVertexSnapRadius", 2}};

}  // namespace

HevKrUI3DTool::HevKrUI3DTool(const HevKrString& name, int kind, int fixedSizeMode)
    : HevKrUIList(name), m_container(HevKrMakeRef<HevKrUI3DToolCont>(fixedSizeMode, true)) {
    SetKindValue(kind);
    m_filters[0] = HevKrMakeRef<HevKrUI3DDiscreteFilter>();
    m_filters[1] = HevKrMakeRef<HevKrUI3DStaticFilter>();
    m_filters[2] = HevKrMakeRef<HevKrUI3DGeoFilter>();
    m_filters[3] = HevKrMakeRef<HevKrUI3DGeoDirFilter>();
    m_filters[4] = HevKrMakeRef<HevKrUI3DAttenuationFilter>();
    m_filters[5] = HevKrMakeRef<HevKrUI3DStepFilter>();
}

HevKrUI3DTool::~HevKrUI3DTool() = default;

HevKrUI3DFilter* HevKrUI3DTool::GetFilter(int position) const {
    return position >= 0 && position < 6 ? m_filters[position].Get() : nullptr;
}

bool HevKrUI3DTool::HandleDrag(HevKrUI3DFilterHandle* h, Krx3DAxis& frame, int& state, int m) {
    const bool ctrl = (m & 1) != 0;
    bool ctrlSnapping = true;
    if (ctrl && !m_attenuationByKeyOn && m_attenuationByKeyAllowed) {
        m_filters[4]->SetStartAxis(frame);
        SetAttenuationSwitch(true);
        m_attenuationByKeyOn = true;
    } else {
        if (state == 3 && m_attenuationByKeyOn) {
            SetAttenuationSwitch(false);
            m_attenuationByKeyOn = false;
        }
        ctrlSnapping = ctrl;
    }
    auto startSnapping = [&](int snapState) {
        m_filters[2]->SetStartAxis(frame);
        m_filters[3]->SetStartAxis(frame);
        if (h != nullptr) {
            h->SetSnapState(snapState);
        }
        SetGeoSnap(true);
        m_snappingByKeyOn = true;
    };
    if (ctrlSnapping && !m_snappingByKeyOn && m_snappingByKeyAllowed && !m_fixedSnapObjects &&
        (state == 2 || !m_snapByKeyOnlyWhileDragging)) {
        startSnapping(-1);
    }
    const int k = m & 3;
    if (k != 0 && m_snappingByKeyOn && m_snappingByKeyAllowed && !m_fixedSnapObjects && h != nullptr) {
        h->SetSnapState(k == 1 ? -1 : (k == 2 ? 1 : 2));
    }
    if ((m & 2) != 0 && !m_snappingByKeyOn && m_snappingByKeyAllowed && m_snapByShiftAllowed &&
        !m_fixedSnapObjects) {
        startSnapping(1);
    }
    if (state == 3) {
        if (m_snappingByKeyOn) {
            SetGeoSnap(false);
            m_snappingByKeyOn = false;
        }
        ApplyFilters(h, frame, state, m);
    } else if (state == 1) {
        StartFilters(frame);
    } else if (state != 0) {
        ApplyFilters(h, frame, state, m);
    }
    if (m_followDrags) {
        m_container->SetFrame(frame);
        m_container->Redraw();
    }
    return true;
}

void HevKrUI3DTool::ApplyFilters(HevKrUI3DFilterHandle* h, Krx3DAxis& frame, int& state, int m) {
    m_directionSnapped = false;
    m_vertexSnapped = false;
    if (h == nullptr) {
        return;
    }
    bool applied = false;
    for (int i = 0; i < 6; ++i) {
        HevKrUI3DFilter& f = *m_filters[i];
        f.SetHandleContext(h, m, applied);
        f.SetCurrentAxis(frame);
        bool changed = false;
        if (f.Apply(state, m, changed)) {
            if (i == HevKrUI3DFilter::kGeo) {
                m_snappedIndex = static_cast<HevKrUI3DGeoFilter&>(f).GetSnappedIndex();
                m_vertexSnapped = true;
            }
            f.GetResultAxis(frame);
            if (changed) {
                m_toolFrame = frame;
                m_toolFrameChanged = true;
            }
            if (i == HevKrUI3DFilter::kGeoDir) {
                m_directionSnapped = true;
            }
            applied = true;
        }
    }
    h->SetFrame(frame);
}

void HevKrUI3DTool::StartFilters(const Krx3DAxis& frame) {
    for (auto& f : m_filters) {
        f->SetStartAxis(frame);
    }
}

void HevKrUI3DTool::OnSupportBool(const HevKrWString&, bool value, int index) {
    switch (index) {
    case kAttenuationSwitch:
        SetAttenuationSwitch(value);
        break;
    case kStaticSwitch:
        SetStaticSwitch(value);
        break;
    case kDiscreteSwitch:
        SetDiscreteSwitch(value);
        break;
    case kSpecialVertexSnapping:
        SetSpecialVertexSnapping(value);
        break;
    default:
        break;
    }
}

void HevKrUI3DTool::OnSupportInt(const HevKrWString&, int value, int index) {
    if (index == kStaticDirection) {
        SetStaticDirection(value);
    }
}

void HevKrUI3DTool::OnSupportDouble(const HevKrWString&, double value, int index) {
    switch (index) {
    case kAttenuationFactor:
        SetAttenuationFactor(value);
        break;
    case kStaticValue:
        SetStaticValue(value);
        break;
    case kVertexSnapRadius:
        SetVertexSnapRadius(value);
        break;
    default:
        break;
    }
}

bool HevKrUI3DTool::IsStaticSwitchOn() const {
    const auto* f = dynamic_cast<const HevKrUI3DStaticFilter*>(m_filters[1].Get());
    return f != nullptr && f->IsEnabled();
}

void HevKrUI3DTool::SetStaticValue(double value) {
    static_cast<HevKrUI3DStaticFilter&>(*m_filters[1]).SetValue(-value);
    static_cast<HevKrUI3DDiscreteFilter&>(*m_filters[0]).SetStep(std::fabs(value));
}

void HevKrUI3DTool::SetStaticDirection(int index) {
    static_cast<HevKrUI3DStaticFilter&>(*m_filters[1]).SetDirectionIndex(index);
}

void HevKrUI3DTool::SetAttenuationFactor(double factor) {
    static_cast<HevKrUI3DAttenuationFilter&>(*m_filters[4]).SetFactor(factor);
}

void HevKrUI3DTool::SetVertexSnapRadius(double radius) {
    static_cast<HevKrUI3DGeoFilter&>(*m_filters[2]).SetVertexSnapRadius(radius);
}

void HevKrUI3DTool::SetGeoSnap(bool on) {
    m_filters[2]->SetEnabled(on);
    m_filters[3]->SetEnabled(on);
    if (!on) {
        HideSnapMarkers();
        HideRepSnapMarkers();
    }
}

bool HevKrUI3DTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) {
    // The handle takes the filtered frame at every step, the start and
    // steps without a drag included (a fixed handle stays where it is).
    const bool result = HandleDrag(handle != nullptr ? handle->GetFilterHandle() : nullptr, frame, state, modifiers);
    if (handle != nullptr) {
        handle->DragTo(frame);
    }
    return result;
}

void HevKrUI3DTool::BindSetting(int index, const HevKrWString& parameterName) {
    if (index < 0 || index >= 8) {
        return;
    }
    m_settingNames[index] = parameterName;
    if (m_settingHandles[index]) {
        RemoveChild(m_settingHandles[index].Get());
    }
    m_settingHandles[index] = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString(kSettings[index].name),
                                                                   parameterName, kSettings[index].kind, index, true);
}

HevKrUI3DHandle* HevKrUI3DTool::GetSettingHandle(int index) const {
    return index >= 0 && index < 8 ? m_settingHandles[index].Get() : nullptr;
}

const HevKrWString& HevKrUI3DTool::GetSettingName(int index) const {
    static const HevKrWString none;
    return index >= 0 && index < 8 ? m_settingNames[index] : none;
}

void HevKrUI3DTool::UpdateHandleLayout(HevKrUI3DHandle*, int, int) {}
void HevKrUI3DTool::OnHandleEditState(HevKrUI3DHandle*, const HevKrUIEditState&) {}
void HevKrUI3DTool::OnHandleClick(HevKrUI3DHandle*) {}
void HevKrUI3DTool::ApplyToolAttr(HevKrParUIToolAttr*, HevKrUI3DHandle*) {}
void HevKrUI3DTool::ApplyTopoAttr(HevKrParUITopoAttr*, HevKrUI3DHandle*) {}
void HevKrUI3DTool::SetToolEnabled(bool, HevKrUI3DHandle*) {}
void HevKrUI3DTool::PlaceAuxHandles(bool) {}
void HevKrUI3DTool::Redraw() { m_container->Redraw(); }
void HevKrUI3DTool::OnSupportText(const HevKrWString&, const HevKrWString&, int) {}
void HevKrUI3DTool::OnSupportPoint(const HevKrWString&, const Krx3DPoint&, int) {}
void HevKrUI3DTool::OnSupportAxis(const HevKrWString&, const Krx3DPoint&, const Krx3DVector&, int) {}
void HevKrUI3DTool::OnSupportPlane(const HevKrWString&, const KrxMatPlane&, int) {}
