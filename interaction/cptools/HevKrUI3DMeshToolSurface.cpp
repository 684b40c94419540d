// The control-net tool's access to the surface parameters, its fixed rows,
// order labels and display state.
#include <cstdio>

#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"

// ---------------------------------------------------------------- surface

void HevKrUI3DMeshTool::ReadSurface() {
    if (!m_surfaceAccess) {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(HevKrWString(u"NurbsSurface"), found, -1);
        if (auto* list = dynamic_cast<HevKrParList*>(found.Get())) {
            m_surfaceAccess = HevKrMakeRef<HevKrParNurbsDiParAccess>(HevKrRefPtr<HevKrParList>(list));
        }
        m_surface.Reset();
        if (!m_surfaceAccess) {
            return;
        }
    }
    // Every read starts afresh: a list that no longer gives a surface leaves
    // the tool without one rather than with a stale copy.
    HevKrRefPtr<KrxNurbsDiPar> read;
    if (m_surfaceAccess->GetSurface(read)) {
        m_surface = read;
        // A list that still holds the points a point-mode write left there
        // stands for the surface through them.
        if (m_pointModeSurface) {
            std::vector<Krx3DPoint> stored(static_cast<size_t>(read->GetNumberOfControlPointsU()) *
                                           read->GetNumberOfControlPointsV());
            const int nV = read->GetNumberOfControlPointsV();
            for (size_t k = 0; k < stored.size(); ++k) {
                read->GetControlPoint(static_cast<int>(k) / nV, static_cast<int>(k) % nV, stored[k]);
            }
            if (HoldsPointModeNet(stored) && m_surfaceAccess->GetModellingType() == 1) {
                m_surface = HevKrMakeRef<KrxNurbsDiPar>(*m_pointModeSurface);
            } else {
                m_pointModeSurface.Reset();
                m_pointModeNet.clear();
            }
        }
    } else {
        m_surface.Reset();
    }
}

void HevKrUI3DMeshTool::TakeStartSurface(HevKrRefPtr<KrxNurbsDiPar>& holder) {
    ReadSurface();
    holder = m_surface;
}

bool HevKrUI3DMeshTool::RestoreOrder() {
    if (!m_surfaceBeforeOrderChange) {
        return false;
    }
    m_surface = HevKrMakeRef<KrxNurbsDiPar>(*m_surfaceBeforeOrderChange);
    if (m_surfaceAccess) {
        WriteSurface(*m_surface, true);
    }
    if (m_sizeHandle) {
        m_sizeHandle->ReloadFromParameter();
    }
    if (m_meshHandle) {
        m_meshHandle->RefreshFromParameter(true, false);
    }
    m_surfaceBeforeOrderChange.Reset();
    return true;
}

int HevKrUI3DMeshTool::GetOrderU() {
    if (!m_surfaceBound) {
        return -1;
    }
    ReadSurface();
    return m_surface ? m_surface->GetOrderU() : -1;
}

int HevKrUI3DMeshTool::GetOrderV() {
    if (!m_surfaceBound) {
        return -1;
    }
    ReadSurface();
    return m_surface ? m_surface->GetOrderV() : -1;
}

bool HevKrUI3DMeshTool::IsSingleSpanNet() {
    if (!m_surface) {
        ReadSurface();
    }
    const HevKrRefPtr<KrxNurbsDiPar> s = m_surface;
    return s && s->GetOrderU() == s->GetNumberOfControlPointsU() && s->GetOrderV() == s->GetNumberOfControlPointsV();
}

void HevKrUI3DMeshTool::GetFixSelection(std::vector<bool>& flags) {
    if (m_surfaceAccess) {
        m_surfaceAccess->GetFixSelection(flags);
    }
}

void HevKrUI3DMeshTool::SetFixSelection(const std::vector<bool>& flags) {
    ReadSurface();
    if (m_surfaceAccess) {
        m_surfaceAccess->SetFixSelection(flags);
    }
}

// ---------------------------------------------------------------- fixed rows

int HevKrUI3DMeshTool::GetFixRows(int index) const { return index >= 0 && index < 4 ? m_fixRows[index] : 0; }

void HevKrUI3DMeshTool::SetFixRows(int uStart, int uEnd, int vStart, int vEnd) {
    const int rows[4] = {uStart, uEnd, vStart, vEnd};
    bool same = true;
    for (int k = 0; k < 4; ++k) {
        same = same && rows[k] == m_fixRows[k];
    }
    if (same) {
        return;
    }
    for (int k = 0; k < 4; ++k) {
        m_fixRows[k] = rows[k];
    }
    ApplyFixRows();
    RefreshFixRows();
    WriteFixRows();
}

void HevKrUI3DMeshTool::ReadFixRows() {
    ReadSurface();
    if (!m_surfaceAccess) {
        return;
    }
    int rows[4];
    bool same = true;
    for (int k = 0; k < 4; ++k) {
        rows[k] = m_surfaceAccess->GetFixRow(k);
        same = same && rows[k] == m_fixRows[k];
    }
    if (same) {
        return;
    }
    m_structureChanged = true;
    for (int k = 0; k < 4; ++k) {
        m_fixRows[k] = rows[k];
    }
    ApplyFixRows();
    RefreshFixRows();
}

void HevKrUI3DMeshTool::WriteFixRows() {
    ReadSurface();
    if (m_surfaceAccess) {
        for (int k = 0; k < 4; ++k) {
            m_surfaceAccess->SetFixRow(k, m_fixRows[k]);
        }
    }
}

void HevKrUI3DMeshTool::ApplyFixRows() {
    if (m_meshHandle) {
        // Rows run along U, so the fixed U rows are the handle's rows and the
        // fixed V rows its columns.
        m_meshHandle->SetEdgeModelingDisplay(m_edgeModeling);
        m_meshHandle->SetFixedRowsAtStart(m_fixRows[0]);
        m_meshHandle->SetFixedRowsAtEnd(m_fixRows[1]);
        m_meshHandle->SetFixedColumnsAtStart(m_fixRows[2]);
        m_meshHandle->SetFixedColumnsAtEnd(m_fixRows[3]);
        m_meshHandle->RefreshFixedRowsAndColumns();
    }
    for (int k = 0; k < 4; ++k) {
        if (m_fix[k]) {
            m_fix[k]->SetCurrentOption(m_fixRows[k]);
        }
    }
}

void HevKrUI3DMeshTool::RefreshFixRows() {
    if (RebuildFixOptions() && m_meshHandle) {
        m_meshHandle->SetEdgeModelingDisplay(m_edgeModeling);
        m_meshHandle->SetFixedRowsAtStart(m_fixRows[0]);
        m_meshHandle->SetFixedRowsAtEnd(m_fixRows[1]);
        m_meshHandle->SetFixedColumnsAtStart(m_fixRows[2]);
        m_meshHandle->SetFixedColumnsAtEnd(m_fixRows[3]);
        m_meshHandle->RefreshFixedRowsAndColumns();
    }
}

bool HevKrUI3DMeshTool::RebuildFixOptions() {
    const int nu = GetNetRowCount();
    const int nv = GetNetColumnCount();
    const int before[4] = {m_fixRows[0], m_fixRows[1], m_fixRows[2], m_fixRows[3]};
    // Each handle offers the counts its partner on the same direction leaves
    // free, and always at least the count 0.
    struct Step {
        int handle;
        int partner;
        int available;
    };
    const Step steps[4] = {{0, 1, nv}, {1, 0, nv}, {2, 3, nu}, {3, 2, nu}};
    for (const Step& s : steps) {
        HevKrUI3DOptionHandle* h = m_fix[s.handle].Get();
        if (h == nullptr) {
            continue;
        }
        const int count = std::max(1, s.available - m_fixRows[s.partner]);
        FillOptions(*h, "Fix%2d", 0, count - 1);
        h->SetCurrentOption(m_fixRows[s.handle]);
        m_fixRows[s.handle] = h->GetCurrentIndex();
    }
    bool changed = false;
    for (int k = 0; k < 4; ++k) {
        changed = changed || before[k] != m_fixRows[k];
    }
    return changed;
}

// ---------------------------------------------------------------- order labels

void HevKrUI3DMeshTool::UpdateOrderOptions() {
    if (!m_surfaceBound) {
        return;
    }
    PlaceAuxHandles(false);
    HevKrRefPtr<HevKrParBase> foundOrder;
    FindParameter(HevKrWString(u"NurbsSrfOrder"), foundOrder, -1);
    auto* order = dynamic_cast<HevKrParValue*>(foundOrder.Get());
    const bool hasOrders = order != nullptr && order->CountInts() >= 2;
    struct Direction {
        const char16_t* key;
        int* minOrder;
        HevKrUI3DOptionHandle* handle;
        int order;
    };
    const Direction directions[2] = {
        {u"NurbsSrfUKnots", &m_minOrderU, m_orderU.Get(), hasOrders ? order->GetIntAt(0) : 0},
        {u"NurbsSrfVKnots", &m_minOrderV, m_orderV.Get(), hasOrders ? order->GetIntAt(1) : 0}};
    for (const Direction& d : directions) {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(HevKrWString(d.key), found, -1);
        auto* knots = dynamic_cast<HevKrParValue*>(found.Get());
        if (knots == nullptr || d.handle == nullptr) {
            continue;
        }
        // Interior knots offer the orders from 4; a surface of a lower order
        // (a quadratic with several spans) offers its own order first, so
        // that its label reads the order it has and not the lowest offered.
        const size_t count = knots->GetDoubles().size();
        int lowest = *d.minOrder;
        if (count > 2) {
            lowest = d.order >= 2 && d.order < 4 ? d.order : 4;
        } else if (count == 2) {
            lowest = 2;
        }
        if (lowest != *d.minOrder) {
            *d.minOrder = lowest;
            FillOptions(*d.handle, "%2d", lowest, 16);
        }
    }
    if (order != nullptr) {
        if (hasOrders) {
            if (m_orderU) {
                m_orderU->SetCurrentOption(order->GetIntAt(0) - m_minOrderU);
            }
            if (m_orderV) {
                m_orderV->SetCurrentOption(order->GetIntAt(1) - m_minOrderV);
            }
        }
        PlaceOrderHandles();
    }
}

// ---------------------------------------------------------------- display

void HevKrUI3DMeshTool::UpdateExtrapolHandlesVisibility() {
    for (const auto& h : m_extrapol) {
        if (!h) {
            return;
        }
    }
    const bool on = m_extrapolVisible && !IsStaticSwitchOn();
    for (const auto& h : m_extrapol) {
        h->Show(on);
    }
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    if (display) {
        display->Redraw();
    }
}

void HevKrUI3DMeshTool::UpdateFixHandlesVisibility() {
    const bool on = m_fixAreaVisible && !m_edgeModeling;
    for (int k = 0; k < 4; ++k) {
        if (m_fix[k]) {
            m_fix[k]->Show(on);
        }
        if (m_fixCont[k]) {
            m_fixCont[k]->Redraw();
        }
    }
}

void HevKrUI3DMeshTool::UpdateOrderHandlesVisibility() {
    const bool on = m_orderHandlesShown && !IsStaticSwitchOn();
    if (!m_surfaceBound) {
        for (const auto* list : {&m_segmentOrderU, &m_segmentOrderV}) {
            for (const auto& h : *list) {
                h->Show(on);
            }
        }
        return;
    }
    if (m_orderU) {
        m_orderU->Show(on);
    }
    if (m_orderV) {
        m_orderV->Show(on);
    }
    Redraw();
}

void HevKrUI3DMeshTool::SetOrderHandlesShown(bool on) {
    m_orderHandlesShown = on;
    UpdateOrderHandlesVisibility();
}

void HevKrUI3DMeshTool::SetDisplaySuppressed(bool suppressed) {
    m_displayEnabled = !suppressed;
    UpdateDisplayState();
}

void HevKrUI3DMeshTool::Show(bool visible) {
    SetVisibleFlag(visible);
    UpdateDisplayState();
}

void HevKrUI3DMeshTool::UpdateDisplayState() {
    m_shown = IsVisible() && m_displayEnabled && IsAttached();
    for (const auto* list : {&m_segmentContU, &m_segmentContV}) {
        for (const auto& c : *list) {
            c->SetDisplayOption(m_shown);
        }
    }
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    HevKrUI3DToolCont* containers[7] = {display.Get(),      m_orderUCont.Get(), m_orderVCont.Get(),
                                        m_fixCont[0].Get(), m_fixCont[2].Get(), m_fixCont[1].Get(),
                                        m_fixCont[3].Get()};
    for (HevKrUI3DToolCont* c : containers) {
        if (c != nullptr) {
            c->SetDisplayOption(m_shown);
        }
    }
    Redraw();
}

void HevKrUI3DMeshTool::Redraw() {
    HevKrUI3DToolCont* labels[6] = {m_orderUCont.Get(), m_orderVCont.Get(), m_fixCont[0].Get(),
                                    m_fixCont[2].Get(), m_fixCont[1].Get(), m_fixCont[3].Get()};
    for (HevKrUI3DToolCont* c : labels) {
        if (c != nullptr) {
            c->Redraw();
        }
    }
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    if (display) {
        display->Redraw();
    }
}

void HevKrUI3DMeshTool::SetMeshModes(bool along, int law) {
    if (m_meshHandle) {
        m_meshHandle->SetMeshMode(along, law);
    }
    (along ? m_meshModeAlong : m_meshModeAcross) = law;
}

// ---------------------------------------------------------------- context menu

void HevKrUI3DMeshTool::EnableAdjustSelectedEntry(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnablePlaneAdjustSelected(on);
    }
}

void HevKrUI3DMeshTool::EnableAdjustViewEntry(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnableAdjustView(on);
    }
}

void HevKrUI3DMeshTool::EnableAlignToPointsEntry(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnableAlignCompassToPoints(on);
    }
}

void HevKrUI3DMeshTool::EnableHarmonizeEntry(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnableHarmonize(on && m_surfaceBound);
    }
}

void HevKrUI3DMeshTool::EnableMatchEntries(bool single, bool both) {
    if (m_contextFrame) {
        m_contextFrame->EnableMatch(single, both);
    }
}

void HevKrUI3DMeshTool::EnableRowEditEntries(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnableNetEditing(on && m_surfaceBound);
    }
}

void HevKrUI3DMeshTool::EnableSaveSymmetryEntry(bool on) {
    if (m_contextFrame) {
        m_contextFrame->EnableSaveSymmetryPlane(on && m_surfaceBound);
    }
}

bool HevKrUI3DMeshTool::IsSaveSymmetryEntryEnabled() const {
    const HevKrParUIValue* value =
        m_contextFrame ? m_contextFrame->GetValue(HevKrWString(u"SaveSymmetryPlane")) : nullptr;
    return value != nullptr && value->IsEnabled();
}

void HevKrUI3DMeshTool::SetContextEntries(const HevKrUI3DMeshContextEntries& entries) {
    EnableAdjustSelectedEntry(entries.planeAdjustSelected);
    EnableAlignToPointsEntry(entries.alignCompassToPoints);
    EnableAdjustViewEntry(entries.adjustView);
    EnableMatchEntries(entries.matchRow, entries.matchBoth);
    EnableHarmonizeEntry(entries.harmonize);
    EnableRowEditEntries(entries.overcrown || entries.insertRow || entries.removeRow || entries.insertKnot);
}

void HevKrUI3DMeshTool::SetMarkerSymbol(int symbol) {
    if (m_meshHandle) {
        if (HevKrUI3DMeshHandleRep* rep = m_meshHandle->GetNetRep()) {
            rep->ResetTransform(symbol);
        }
    }
    if (m_contextFrame) {
        m_contextFrame->SetMarkerSymbol(symbol);
    }
    Redraw();
}

void HevKrUI3DMeshTool::SetForce2D(bool on) {
    if (m_contextFrame) {
        m_contextFrame->SetForce2D(on);
    }
    Redraw();
}

void HevKrUI3DMeshTool::PassContextMenu() {
    HevKrRefPtr<HevKrUIContextMenu> menu;
    if (HasContextMenu()) {
        GetContextMenu(menu, HevKrString());
    }
    if (m_meshHandle) {
        m_meshHandle->SetContextMenu(menu.Get());
    }
}

void HevKrUI3DMeshTool::Disconnect() {
    const HevKrRefPtr<HevKrUI3DMeshTool> keep(this);
    if (m_contextFrame) {
        m_contextFrame->Disconnect();
    }
    HevKrUI3DTool::Disconnect();
}

// ---------------------------------------------------------------- net

int HevKrUI3DMeshTool::GetNetRowCount() const { return m_meshHandle ? m_meshHandle->GetRows() : 0; }

int HevKrUI3DMeshTool::GetNetColumnCount() const { return m_meshHandle ? m_meshHandle->GetColumns() : 0; }

void HevKrUI3DMeshTool::SetNetSize(int rows, int columns) {
    if (!m_meshHandle) {
        return;
    }
    if (rows != m_meshHandle->GetRows() || columns != m_meshHandle->GetColumns()) {
        m_structureChanged = true;
    }
    m_meshHandle->SetNetSize(rows, columns);
}

// A new net size or a new surface: the order labels read the surface's
// knots and orders and go to their places next to the net, and the fix
// options follow the net size.
void HevKrUI3DMeshTool::RefreshNetOptions() {
    UpdateOrderOptions();
    RefreshFixRows();
}

void HevKrUI3DMeshTool::GetAnchorPoints(std::vector<Krx3DPoint>& out) const {
    if (&out != &m_anchorPoints) {
        out = m_anchorPoints;
    }
}

// ---------------------------------------------------------------- joined nets

namespace {

Krx3DAxis SegmentAxis(const Krx3DPoint& origin) {
    return Krx3DAxis(origin, Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
}

}  // namespace

void HevKrUI3DMeshTool::CreateSegmentOrderHandles(const std::vector<Krx3DPoint>& anchorsU,
                                                  const std::vector<int>& ordersU,
                                                  const std::vector<Krx3DPoint>& anchorsV,
                                                  const std::vector<int>& ordersV) {
    for (auto* list : {&m_segmentOrderU, &m_segmentOrderV}) {
        for (const auto& h : *list) {
            h->Disconnect();
        }
        list->clear();
    }
    m_segmentContU.clear();
    m_segmentContV.clear();
    struct Direction {
        const std::vector<Krx3DPoint>* anchors;
        const std::vector<int>* orders;
        std::vector<HevKrRefPtr<HevKrUI3DOptionHandle>>* handles;
        std::vector<HevKrRefPtr<HevKrUI3DToolCont>>* containers;
    };
    const Direction directions[2] = {{&anchorsU, &ordersU, &m_segmentOrderU, &m_segmentContU},
                                     {&anchorsV, &ordersV, &m_segmentOrderV, &m_segmentContV}};
    for (const Direction& d : directions) {
        for (size_t i = 0; i < d.anchors->size(); ++i) {
            auto container = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
            d.containers->push_back(container);
            HevKrUI3DHandleAttrImpl white;
            white.SetColor(255, 255, 255);
            auto label = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), white, 0, 0, true, true);
            label->SetPosition(Krx3DPoint());
            label->SetTextDirection(Krx3DVector(0, 0, 1), 0);
            HevKrRefPtr<HevKrUI3DOptionHandle> handle;
            // Both directions take the U name; the running number keeps the
            // names apart.
            HevKrUI3DOptionHandle::CreateNumbered(this, HevKrString("MeshOrderUHandle"), label.Get(), handle);
            FillOptions(*handle, "%2d", 2, 16);
            const int order = i < d.orders->size() ? (*d.orders)[i] : 2;
            handle->SetCurrentOption(order - 2);
            Krx3DAxis axis = SegmentAxis((*d.anchors)[i]);
            container->SetFrame(axis);
            handle->PlaceAt(Krx3DPoint());
            d.handles->push_back(handle);
        }
    }
}

void HevKrUI3DMeshTool::PlaceSegmentOrderHandles(const std::vector<Krx3DPoint>& anchorsU,
                                                 const std::vector<int>& ordersU,
                                                 const std::vector<Krx3DPoint>& anchorsV,
                                                 const std::vector<int>& ordersV) {
    struct Direction {
        const std::vector<Krx3DPoint>* anchors;
        const std::vector<int>* orders;
        std::vector<HevKrRefPtr<HevKrUI3DOptionHandle>>* handles;
        std::vector<HevKrRefPtr<HevKrUI3DToolCont>>* containers;
    };
    const Direction directions[2] = {{&anchorsU, &ordersU, &m_segmentOrderU, &m_segmentContU},
                                     {&anchorsV, &ordersV, &m_segmentOrderV, &m_segmentContV}};
    for (const Direction& d : directions) {
        for (size_t i = 0; i < d.anchors->size() && i < d.handles->size(); ++i) {
            if (i < d.orders->size()) {
                (*d.handles)[i]->SetCurrentOption((*d.orders)[i] - 2);
            }
            Krx3DAxis axis = SegmentAxis((*d.anchors)[i]);
            (*d.containers)[i]->SetFrame(axis);
            (*d.handles)[i]->PlaceAt(Krx3DPoint());
        }
    }
}

void HevKrUI3DMeshTool::SetNetPoints(const std::vector<Krx3DPoint>& points) {
    if (m_surfaceBound || !m_meshHandle) {
        return;
    }
    m_meshHandle->SetNetPoints(points);
    PlaceFixLabels();
    if (RebuildFixOptions()) {
        m_meshHandle->SetEdgeModelingDisplay(m_edgeModeling);
        m_meshHandle->SetFixedRowsAtStart(m_fixRows[0]);
        m_meshHandle->SetFixedRowsAtEnd(m_fixRows[1]);
        m_meshHandle->SetFixedColumnsAtStart(m_fixRows[2]);
        m_meshHandle->SetFixedColumnsAtEnd(m_fixRows[3]);
        m_meshHandle->RefreshFixedRowsAndColumns();
    }
}

// ---------------------------------------------------------------- net queries

void HevKrUI3DMeshTool::GetNetPoint(int row, int column, Krx3DPoint& point) const {
    if (m_meshHandle) {
        point = m_meshHandle->GetNetPoint(row, column);
    }
}

void HevKrUI3DMeshTool::GetNetNormal(int row, int column, Krx3DVector& direction) const {
    if (m_meshHandle) {
        direction = m_meshHandle->GetNetNormal(row, column);
    }
}

void HevKrUI3DMeshTool::GetNetTangents(int row, int column, Krx3DVector& rowTangent,
                                       Krx3DVector& columnTangent) const {
    if (m_meshHandle) {
        m_meshHandle->GetManipData().GetTangents(row, column, rowTangent, columnTangent);
    }
}

void HevKrUI3DMeshTool::SetNetPoint(int row, int column, const Krx3DPoint& point) {
    if (!m_meshHandle) {
        return;
    }
    const int rows = m_meshHandle->GetRows();
    const int columns = m_meshHandle->GetColumns();
    if (row < 0 || row >= rows || column < 0 || column >= columns) {
        return;
    }
    std::vector<Krx3DPoint> points;
    m_meshHandle->GetNetPoints(points);
    const size_t k = static_cast<size_t>(row) * columns + column;
    if (k < points.size()) {
        points[k] = point;
        m_meshHandle->SetNetPoints(points);
    }
}

void HevKrUI3DMeshTool::CenterOnNet() {
    if (!m_meshHandle) {
        return;
    }
    std::vector<Krx3DPoint> points;
    m_meshHandle->GetNetPoints(points);
    if (points.empty()) {
        return;
    }
    Krx3DPoint centre;
    double radius = 0.0;
    ComputeBoundingSphere(points, centre, radius);
    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    if (display) {
        display->SetBounds(centre, radius, 0.0);
    }
}

void HevKrUI3DMeshTool::PlaceExtrapolationHandles(const std::vector<Krx3DPoint>& points,
                                                  const std::vector<Krx3DVector>& directions,
                                                  const std::vector<Krx3DVector>& secondDirections) {
    if (points.size() != 4 || directions.size() != 4) {
        return;
    }
    // Side k's handle: 0 min U, 1 max V, 2 max U, 3 min V.
    HevKrUI3DExtrapolationHandle* bySide[4] = {m_extrapol[0].Get(), m_extrapol[3].Get(), m_extrapol[1].Get(),
                                               m_extrapol[2].Get()};
    for (size_t k = 0; k < 4; ++k) {
        if (bySide[k] == nullptr) {
            continue;
        }
        bySide[k]->SetGeometry(points[k], directions[k], false);
        const Krx3DVector second = k < secondDirections.size() ? secondDirections[k] : Krx3DVector();
        bySide[k]->SetSpecialPlane(KrxMatPlane(points[k], directions[k], second), false);
    }
}

void HevKrUI3DMeshTool::PostParModify(HevKrParList* list) {
    ApplyStoredVisibility();
    if (list == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrParList> keep(list);
    if (HevKrRefPtr<HevKrParBase> count = list->FindParameter(HevKrWString(u"NurbsSrfNumberCtrlPoints"))) {
        RouteParModify(count.Get());
    }
    for (int k = 0; k < list->GetChildCount(); ++k) {
        RouteParModify(list->GetChildAt(k));
    }
}

void HevKrUI3DMeshTool::CopyAttributeStateFrom(HevKrUI3DMeshTool* source) {
    if (source == nullptr) {
        return;
    }
    SetMeshModes(true, source->m_meshModeAlong);
    SetMeshModes(false, source->m_meshModeAcross);
    SetMoveMode(source->GetMoveMode());
    // Every attribute value as if the dialog had sent it under this tool's
    // own parameter names.
    auto name = [this](int index) { return m_attributeNames[static_cast<size_t>(index)]; };
    OnSupportBool(name(0), source->m_symmetryOn, -1);
    OnSupportInt(name(1), source->m_symmetryPlaneKind, -1);
    OnSupportAxis(name(2), source->m_explicitSymmetryOrigin, source->m_explicitSymmetryNormal, -1);
    OnSupportInt(name(3), source->m_coorModelMode, -1);
    OnSupportBool(name(4), source->m_fixAreaVisible, -1);
    OnSupportBool(name(5), source->m_extrapolVisible, -1);
    OnSupportInt(name(6), source->m_extrapolMode, -1);
    OnSupportInt(name(7), source->m_edgeConditionMode, -1);
    OnSupportInt(name(8), source->m_alignPlaneType, -1);
    OnSupportBool(name(9), source->m_alignOptionBlend, -1);
    OnSupportBool(name(10), source->m_alignOptionIntersect, -1);
    OnSupportInt(name(11), source->m_markerSymbol, -1);
    OnSupportInt(name(12), source->m_rotateMode, -1);
    OnSupportBool(name(13), source->m_implicitFixOnPlane, -1);
    OnSupportBool(name(14), source->m_edgeModeling, -1);
    OnSupportDouble(name(15), source->m_edgeModelingSmoothingFactor, -1);
    OnSupportDouble(name(16), source->m_edgeModelingMaxDistance, -1);
    OnSupportDouble(name(17), source->m_edgeModelingExtrapolFactor, -1);
    OnSupportBool(name(18), source->m_meshVisible, -1);
    OnSupportBool(name(19), source->m_extrapolNoScaleMode, -1);
    OnSupportBool(name(22), source->m_usePreHighlight, -1);
    OnSupportInt(name(20), source->m_overcrowningType, -1);
    OnSupportDouble(name(21), source->m_overcrowningLength, -1);
    source->CopyFiltersFrom(this);
}
