/*
 * Ties a selection parameter to the tool that labels the selected object. A changed selection
 * reaches UpdateFromPar, which finds a point on the single selected object through PointOnObject,
 * moves the tool there and then shows it. In the other direction, NotifyEditState empties the
 * selection when a drag starts and requests a new one before the base handles the edit.
 */
#include "interaction/handles/HevKrUI3DSelectionHandle.h"

#include <cmath>

#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"

namespace {

bool Finite(const Krx3DPoint& p) { return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ()); }

// A point on the referenced object: a point object's own point, else the
// middle point of its topology; the point is left as it was when the object
// gives none.
void PointOnObject(const HevKrFeatureInfo& info, Krx3DPoint& point) {
    Krx3DPoint found;
    // A point object that yields no point of its own falls through to the middle point.
    if ((info.IsPoint() && info.GetPoint(found)) || info.GetMidPoint(found)) {
        if (Finite(found)) {
            point = found;
        }
    }
}

}  // namespace

// A parent of another type leaves m_selectionTool null, and UpdateFromPar and UpdateVisible then
// do nothing, just as after Disconnect.
HevKrUI3DSelectionHandle::HevKrUI3DSelectionHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                   HevKrUI3DHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 13, rep, parameterName, 0, true, false, true, false),
      m_selectionTool(dynamic_cast<HevKrUI3DSelectionTool*>(parent)) {
    staticFilterOn = false;
    clickToTool = true;
}

HevKrUI3DSelectionHandle::~HevKrUI3DSelectionHandle() = default;

void HevKrUI3DSelectionHandle::Disconnect() {
    m_selectionTool.Reset();
    HevKrUI3DHandle::Disconnect();
}

void HevKrUI3DSelectionHandle::UpdateFromPar(HevKrParBase* parameter) {
    auto* selection = dynamic_cast<HevKrParUISelInfo*>(parameter);
    if (selection == nullptr || !m_selectionTool) {
        return;
    }
    const HevKrRefPtr<HevKrUI3DSelectionTool> tool = m_selectionTool;
    bool show = false;
    if (selection->GetBRepAccessCount() == 1) {
        const HevKrRefPtr<HevKrBRepAccess> item = selection->GetBRepAccess(0);
        HevKrFeatureInfo* info = nullptr;
        if (item) {
            // A replacement info takes precedence over the item's own feature info.
            info = item->GetReplacementInfo() != nullptr ? item->GetReplacementInfo() : item->GetFeatureInfo();
        }
        if (info != nullptr) {
            const HevKrRefPtr<HevKrFeatureInfo> keep(info);
            // When the object gives no finite point, m_objectPoint keeps its last value and the
            // tool is still shown, at that earlier place.
            PointOnObject(*info, m_objectPoint);
            tool->MoveToPoint(m_objectPoint);
            show = true;
        }
    }
    // Comes after the move, so the tool does not appear at its old place first. show is still
    // false for an empty item or one without any info.
    tool->Show(show);
}

void HevKrUI3DSelectionHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* selection = dynamic_cast<HevKrParUISelInfo*>(parameter);
    if (selection != nullptr && m_selectionTool) {
        const HevKrRefPtr<HevKrUI3DSelectionTool> tool = m_selectionTool;
        tool->Show(selection->IsVisible());
    }
}

void HevKrUI3DSelectionHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    // Clearing the selection and requesting a new one may release this handle; the reference keeps
    // it alive for the base call at the end.
    const HevKrRefPtr<HevKrUI3DSelectionHandle> keep(this);
    if (edit.state == 1) {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(GetElementParameterName(), found, -1);
        auto* selection = dynamic_cast<HevKrParUISelInfo*>(found.Get());
        // An empty selection needs no clearing, so no new request is made for it either.
        if (selection != nullptr && selection->GetBRepAccessCount() >= 1) {
            selection->RemoveAllBRepAccesses();
            selection->RequestSelectionNow();
            selection->UpdateDependencies(selection->GetFirstId(), true);
        }
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}
