/*
 * Draws a coupling as two markers joined by a clickable line and keeps the three in step. The
 * constructor builds the position handles first and the action handle last, then reads the stored
 * points to place the line. From then on a stored position comes in through OnPositionStored,
 * which moves the matching end of the line and puts the markers back on their handles. Disconnect
 * drops the handles, markers and menus, so the other methods test for null before using them.
 * Clone builds a second tool from the same setting names and gives it menus of its own.
 */
#include "interaction/tools/HevKrUI3DCouplingTool.h"

#include <utility>

#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DLineHandleReps.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "model/parameters/HevKrParUIToolAttr.h"

HevKrUI3DCouplingTool::HevKrUI3DCouplingTool(HevKrUIList* parent, const HevKrString& name,
                                             const HevKrWString& firstSetting, const HevKrWString& secondSetting,
                                             const HevKrWString& actionSetting)
    : HevKrUI3DTool(name, 9, 0),
      m_firstSetting(firstSetting),
      m_secondSetting(secondSetting),
      m_actionSetting(actionSetting) {
    if (parent != nullptr) {
        // Only the link: the tool's own SetParent would show handles that do
        // not exist yet.
        HevKrUIList::SetParent(parent);
    }
    // All three reps are made with this container, so it is fetched before the first of them.
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    HevKrUI3DHandleAttrImpl markerAttributes;
    markerAttributes.ResetState();
    // The rep is kept twice: the handle gets it to draw with, and m_firstMarker keeps the concrete
    // type so that FollowPositionHandles can call SetPosition on it.
    auto firstRep = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), markerAttributes, 0, false);
    m_firstMarker = firstRep;
    m_first = HevKrMakeRef<HevKrUI3DCouplingSupportHandle>(this, HevKrString("AFirstPos"), firstRep.Get(),
                                                           firstSetting);
    auto secondRep = HevKrMakeRef<HevKrUI3DMoveAbsHandleRep>(container.Get(), markerAttributes, 0, false);
    m_secondMarker = secondRep;
    m_second = HevKrMakeRef<HevKrUI3DCouplingSupportHandle>(this, HevKrString("ASecondPos"), secondRep.Get(),
                                                            secondSetting);
    const HevKrUI3DHandleAttrImpl lineAttributes;
    auto lineRep = HevKrMakeRef<HevKrUI3DMoveLineHandleRep>(container.Get(), lineAttributes);
    // Made after the position handles, so m_action is still empty while they are built;
    // OnPositionStored therefore tests it before setting the line.
    m_action = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("ActionHandle"), HevKrUI3DActionHandle::kToggle,
                                                   lineRep.Get(), actionSetting, true, false);
    // A handle that found its setting already stored its position while it
    // was made, before it could tell this tool.
    m_firstPoint = m_first->GetStoredPosition();
    m_secondPoint = m_second->GetStoredPosition();
    // Needs both points, so it comes after the two reads of the stored positions.
    m_action->SetLine(m_firstPoint, m_secondPoint);
    FollowPositionHandles();
    ShowHandles();
    ApplyCursorType();
}

void HevKrUI3DCouplingTool::FollowPositionHandles() {
    const std::pair<HevKrUI3DCouplingSupportHandle*, HevKrUI3DMoveAbsHandleRep*> pairs[] = {
        {m_first.Get(), m_firstMarker.Get()}, {m_second.Get(), m_secondMarker.Get()}};
    for (const auto& pair : pairs) {
        // Both entries are null after Disconnect, and the call then does nothing.
        if (pair.first == nullptr || pair.second == nullptr) {
            continue;
        }
        Krx3DAxis frame;
        pair.first->GetAxis(frame);
        Krx3DPoint origin;
        frame.GetOrigin(origin);
        pair.second->SetPosition(origin);
    }
}

HevKrUI3DCouplingTool::~HevKrUI3DCouplingTool() = default;

void HevKrUI3DCouplingTool::ShowHandles() {
    // Both conditions are needed: a tool that is visible but not attached keeps its handles
    // hidden, and so does an attached tool that is switched off.
    const bool shown = IsVisible() && IsAttached();
    for (HevKrUI3DHandle* handle : {static_cast<HevKrUI3DHandle*>(m_first.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_second.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_action.Get())}) {
        if (handle != nullptr) {
            handle->Show(shown);
        }
    }
    Redraw();
}

void HevKrUI3DCouplingTool::Show(bool visible) {
    // ShowHandles asks IsVisible instead of taking the argument, so the base class must receive
    // the new value first.
    HevKrUI3DTool::Show(visible);
    ShowHandles();
    FollowPositionHandles();
}

// The setting names and the last two points stay, only the objects go. A Clone made afterwards is
// still bound to the same settings but gets no menus, since the menu references are empty.
void HevKrUI3DCouplingTool::Disconnect() {
    HevKrUI3DTool::Disconnect();
    m_first.Reset();
    m_second.Reset();
    m_firstMarker.Reset();
    m_secondMarker.Reset();
    m_action.Reset();
    m_firstMenu.Reset();
    m_secondMenu.Reset();
}

void HevKrUI3DCouplingTool::SetHandleColor(int red, int green, int blue) {
    for (HevKrUI3DHandle* handle : {static_cast<HevKrUI3DHandle*>(m_first.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_second.Get()),
                                    static_cast<HevKrUI3DHandle*>(m_action.Get())}) {
        if (handle != nullptr) {
            handle->SetRepColor(red, green, blue);
        }
    }
    Redraw();
}

// The handle argument is ignored: the colour goes to both position handles and the action handle,
// whichever one the attributes came with.
void HevKrUI3DCouplingTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    if (attributes == nullptr) {
        return;
    }
    int red = 0, green = 0, blue = 0;
    attributes->GetColor(red, green, blue);
    SetHandleColor(red, green, blue);
}

void HevKrUI3DCouplingTool::SetSpecialVertexSnapping(bool) {
    if (m_first) {
        m_first->ApplySnapMode();
    }
    if (m_second) {
        m_second->ApplySnapMode();
    }
}

void HevKrUI3DCouplingTool::OnPositionStored(HevKrUI3DCouplingSupportHandle* handle, const Krx3DPoint& point) {
    // The null test matters after Disconnect: m_first is then empty, and a null handle would
    // compare equal to it and overwrite the first point.
    if (handle != nullptr && handle == m_first.Get()) {
        m_firstPoint = point;
    } else if (handle != nullptr && handle == m_second.Get()) {
        m_secondPoint = point;
    }
    // The whole line is set again from both points, so the end that did not move keeps its last
    // stored position.
    if (m_action) {
        m_action->SetLine(m_firstPoint, m_secondPoint);
    }
    FollowPositionHandles();
    Redraw();
}

// Works on the member passed by reference, so both getters share the code. The name and the handle
// are used only when the menu is made: a tool called C1 with an empty name gets
// C1FirstContextMenu, and a second call leaves everything as it is.
void HevKrUI3DCouplingTool::MakeMenu(HevKrRefPtr<HevKrUIContextMenu>& menu, HevKrUI3DCouplingSupportHandle* handle,
                                     const HevKrString& name, const char* suffix) {
    if (!menu) {
        HevKrString menuName = name;
        if (menuName.GetLength() == 0) {
            menuName = GetName();
            menuName += HevKrString(suffix);
        }
        menu = HevKrMakeRef<HevKrUIContextMenu>(this, menuName);
        if (handle != nullptr) {
            handle->SetContextMenu(menu.Get());
        }
    }
}

void HevKrUI3DCouplingTool::GetFirstContextMenu(HevKrRefPtr<HevKrUIContextMenu>& out, const HevKrString& name) {
    MakeMenu(m_firstMenu, m_first.Get(), name, "FirstContextMenu");
    out = m_firstMenu;
}

void HevKrUI3DCouplingTool::GetSecondContextMenu(HevKrRefPtr<HevKrUIContextMenu>& out, const HevKrString& name) {
    MakeMenu(m_secondMenu, m_second.Get(), name, "SecondContextMenu");
    out = m_secondMenu;
}

void HevKrUI3DCouplingTool::SetFirstContextMenu(HevKrUIContextMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    // Also replaces what GetFirstContextMenu returns from now on, since MakeMenu finds the member
    // filled and makes nothing.
    m_firstMenu = menu;
    if (m_first) {
        m_first->SetContextMenu(menu);
    }
}

void HevKrUI3DCouplingTool::SetSecondContextMenu(HevKrUIContextMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    m_secondMenu = menu;
    if (m_second) {
        m_second->SetContextMenu(menu);
    }
}

// The copy goes through the normal constructor with the same parent and settings, so it makes its
// own handles and reads its own stored points instead of sharing this tool's.
void HevKrUI3DCouplingTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    auto copy = HevKrMakeRef<HevKrUI3DCouplingTool>(GetParent(), GetName(), m_firstSetting, m_secondSetting,
                                                    m_actionSetting);
    CopyStateTo(copy.Get());
    // Only a menu that exists is copied, so the copy does not gain an empty one. Its menu is made
    // under the copy first and then filled, which keeps the two menus separate objects.
    if (m_firstMenu) {
        HevKrRefPtr<HevKrUIContextMenu> menu;
        copy->GetFirstContextMenu(menu, m_firstMenu->GetName());
        m_firstMenu->CopyItemsTo(menu.Get());
    }
    if (m_secondMenu) {
        HevKrRefPtr<HevKrUIContextMenu> menu;
        copy->GetSecondContextMenu(menu, m_secondMenu->GetName());
        m_secondMenu->CopyItemsTo(menu.Get());
    }
    out = copy;
}
