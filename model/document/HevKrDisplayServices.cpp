#include "model/document/HevKrDisplayServices.h"

#include <cmath>
#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrCPlanesManager.h"
#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

void ApplyWorkPlaneToActiveView() {
    if (RhinoApp().ActiveDoc() == nullptr || RhinoApp().ActiveView() == nullptr) {
        return;
    }
    ON_Plane current;
    const bool hasCurrent = HevKrCPlanesManagerImpl::Instance().GetCurrentPlane(current);
    ApplyWorkPlaneToActiveView(hasCurrent ? &current : nullptr);
}

void ApplyWorkPlaneToActiveView(const ON_Plane* currentPlane) {
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    CRhinoView* view = RhinoApp().ActiveView();
    if (doc == nullptr || view == nullptr) {
        return;
    }
    ON_3dmConstructionPlane cplane = view->ActiveViewport().ConstructionPlane();
    const ON_BoundingBox box = doc->TightBoundingBox(true);
    double s = 0.0;
    if (box.IsValid()) {
        const double minX = std::fmin(box.m_min.x, 0.0);
        const double minY = std::fmin(box.m_min.y, 0.0);
        const double maxX = std::fmax(box.m_max.x, 0.0);
        const double maxY = std::fmax(box.m_max.y, 0.0);
        s = std::fmax(maxX - minX, maxY - minY);
    }
    if (std::isfinite(s) && s > 0.001) {
        const double spacing = s < 10.0 ? 1.0 : (s < 100.0 ? 10.0 : 100.0);
        cplane.m_grid_spacing = spacing;
        cplane.m_snap_spacing = spacing;
        // s / spacing is below 1e308 / 100: the count fits once capped.
        const double lines = std::floor(s / spacing + 1.0);
        cplane.m_grid_line_count = lines < 1e9 ? static_cast<int>(lines) : 1000000000;
        cplane.m_grid_thick_frequency = 5;
    }
    if (currentPlane != nullptr) {
        cplane.m_plane = *currentPlane;
    }
    view->ActiveViewport().SetConstructionPlane(cplane);
}

void DeferredRedrawActiveDoc() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

ON_Xform ScreenTextTransform(const CRhinoDisplayPipeline& pipeline, int height, const ON_3dPoint& anchor,
                             double xOffset) {
    const ON_Viewport& vp = pipeline.VP();
    double pixelsPerUnit = 0.0;
    double unit = static_cast<double>(height);
    if (vp.GetWorldToScreenScale(anchor, &pixelsPerUnit) && std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0) {
        unit = height / pixelsPerUnit;
    }
    const ON_Xform frame(anchor, vp.CameraX() * unit, vp.CameraY() * unit, vp.CameraZ() * unit);
    return frame * ON_Xform::TranslationTransformation(ON_3dVector(xOffset, 0.0, 0.0));
}

void DrawScreenText(CRhinoDisplayPipeline& pipeline, const ON_TextContent& text, const ON_Color& color,
                    int height, const ON_3dPoint& anchor, double xOffset, const CRhinoCacheHandle* cache) {
    pipeline.DrawString(text, ScreenTextTransform(pipeline, height, anchor, xOffset), color, cache);
}

HevKrWString IntToWString(int value) {
    // Through a wider type: the negative of the smallest int does not fit.
    long long v = value;
    const bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v != 0);
    if (negative) {
        digits.insert(digits.begin(), u'-');
    }
    return HevKrWString(digits.c_str(), static_cast<int>(digits.size()));
}

HevKrDisplayManagerAttributes& HevKrDisplayManagerAttributes::GetInstance() {
    static HevKrDisplayManagerAttributes instance;
    return instance;
}

ON_Color HevKrDisplayManagerAttributes::GetColor(int index) const {
    if (index == 2) {
        return ON_Color(0, 0, 255);
    }
    if (index == 7) {
        const HevKrRefPtr<HevKrParUIValue> option =
            HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorMeshes"));
        if (option) {
            const std::vector<std::int32_t> rgb = option->GetInts();
            if (rgb.size() >= 3) {
                return ON_Color(rgb[0], rgb[1], rgb[2]);
            }
        }
    }
    return ON_Color(0, 0, 0);
}

HevKrHostDisplayRHN::HevKrHostDisplayRHN()
    : CRhinoDisplayConduit(CRhinoDisplayConduit::SC_CALCBOUNDINGBOX | CRhinoDisplayConduit::SC_POSTDRAWOBJECTS) {}

HevKrHostDisplayRHN::~HevKrHostDisplayRHN() = default;

std::unique_ptr<HevKrDisplayRHN> HevKrHostDisplayRHN::Make() { return std::make_unique<HevKrHostDisplayRHN>(); }

void HevKrHostDisplayRHN::Clear() {
    m_drawables.clear();
    m_box = ON_BoundingBox();
    Disable();
}

int HevKrHostDisplayRHN::Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    if (!drawable) {
        return -1;
    }
    const int id = GetCount();
    drawable->SetDisplayId(id);
    const ON_BoundingBox box = drawable->GetBoundingBox();
    if (box.IsValid()) {
        m_box.Set(box.m_min, true);
        m_box.Set(box.m_max, true);
    }
    m_drawables.push_back(std::move(drawable));
    Enable();
    return id;
}

bool HevKrHostDisplayRHN::Contains(int id) const {
    for (const auto& d : m_drawables) {
        if (d->GetDisplayId() == id) {
            return true;
        }
    }
    return false;
}

bool HevKrHostDisplayRHN::Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    if (!drawable) {
        return false;
    }
    for (auto& d : m_drawables) {
        if (d->GetDisplayId() == id) {
            drawable->SetDisplayId(id);
            d = std::move(drawable);
            UpdateBox();
            return true;
        }
    }
    return false;
}

bool HevKrHostDisplayRHN::Remove(int id) {
    for (auto it = m_drawables.begin(); it != m_drawables.end(); ++it) {
        if ((*it)->GetDisplayId() == id) {
            m_drawables.erase(it);
            UpdateBox();
            return true;
        }
    }
    return false;
}

const HevKrDisplayRHN_BaseObject* HevKrHostDisplayRHN::GetAt(int position) const {
    if (position < 0 || position >= GetCount()) {
        return nullptr;
    }
    return m_drawables[static_cast<size_t>(position)].get();
}

void HevKrHostDisplayRHN::UpdateBox() {
    m_box = ON_BoundingBox();
    for (const auto& d : m_drawables) {
        const ON_BoundingBox box = d->GetBoundingBox();
        if (box.IsValid()) {
            m_box.Set(box.m_min, true);
            m_box.Set(box.m_max, true);
        }
    }
}

bool HevKrHostDisplayRHN::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    if (channel == CRhinoDisplayConduit::SC_CALCBOUNDINGBOX) {
        if (m_pChannelAttrs != nullptr && m_box.IsValid()) {
            m_pChannelAttrs->m_BoundingBox.Set(m_box.m_min, true);
            m_pChannelAttrs->m_BoundingBox.Set(m_box.m_max, true);
        }
    } else if (channel == CRhinoDisplayConduit::SC_POSTDRAWOBJECTS) {
        for (const auto& d : m_drawables) {
            d->Draw(pipeline);
        }
    }
    return true;
}
