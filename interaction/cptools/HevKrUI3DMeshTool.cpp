// Construction, copies and the reaction to parameter changes of the
// control-net tool of a surface.
#include "interaction/cptools/HevKrUI3DMeshTool.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "interaction/cphandles/HevKrUI3DMeshAttrHandles.h"
#include "interaction/cphandles/HevKrUI3DMeshHandleRep.h"
#include "interaction/cphandles/HevKrUI3DMeshPosHandle.h"
#include "interaction/cphandles/HevKrUI3DMeshToolContext.h"
#include "interaction/handles/HevKrUI3DExtrapolationHandle.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "interaction/handles/HevKrUI3DOptionHandle.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "interaction/tools/HevKrUIContextMenu.h"

namespace {

// The four tables share one index, which is also that of m_extrapol, m_fixCont and m_fix: min U,
// max U, min V, max V. Reordering one table alone would give a handle the name of another
// boundary.
const char* const kExtrapolNames[4] = {"ExtrapolMinUHandle", "ExtrapolMaxUHandle", "ExtrapolMinVHandle",
                                       "ExtrapolMaxVHandle"};
const char16_t* const kExtrapolParameterNames[4] = {u"ExtrapolMinUHandle", u"ExtrapolMaxUHandle",
                                                    u"ExtrapolMinVHandle", u"ExtrapolMaxVHandle"};
const char* const kFixNames[4] = {"FixMinUHandle", "FixMaxUHandle", "FixMinVHandle", "FixMaxVHandle"};

}  // namespace

// Builds the whole tool in dependency order: settings and containers, attribute handles, arrows,
// the net handle, labels, and last the context menu with its event subscriptions. An unbound tool
// passes empty parameter names to the size and net handles and has the menu entries for
// harmonizing, matching and net editing disabled.
HevKrUI3DMeshTool::HevKrUI3DMeshTool(HevKrUIList* parent, const HevKrString& name,
                                     const HevKrWString& modeAlongParameterName,
                                     const HevKrWString& modeAcrossParameterName,
                                     const HevKrWString& coorModeParameterName,
                                     const HevKrWString& orderVisibleParameterName, bool surfaceBound,
                                     bool joinedNet)
    : HevKrUI3DTool(name, 26, 0),
      m_modeAlongName(modeAlongParameterName),
      m_modeAcrossName(modeAcrossParameterName),
      m_coorModeName(coorModeParameterName),
      m_orderVisibleName(orderVisibleParameterName),
      m_surfaceBound(surfaceBound),
      m_joinedNet(joinedNet) {
    // Holds a reference for the length of the constructor, since the handles and the menu made
    // below receive this tool and may take and release references to it.
    const HevKrRefPtr<HevKrUI3DTool> keep(this);
    if (parent != nullptr) {
        SetParent(parent);
    }
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (options) {
        if (HevKrRefPtr<HevKrParList> config = options->GetOptionGroup(HevKrWString(u"UI3DToolConfig"))) {
            const double radius = config->GetDouble(HevKrWString(u"UI3DMeshPointRadius"));
            // A group without the key keeps the default.
            if (radius > 0.0 && std::isfinite(radius)) {
                m_pointRadius = radius;
            }
        }
    }
    SetAttenuationByKey(false);
    SetSnappingByKeyOnlyWhileDragging(true);

    m_orderUCont = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    m_orderVCont = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    for (auto& cont : m_fixCont) {
        cont = HevKrMakeRef<HevKrUI3DToolCont>(0, true);
    }
    m_anchorPoints.assign(4, Krx3DPoint());

    HevKrRefPtr<HevKrUI3DToolCont> display;
    GetContainer(display);
    const HevKrWString noName;
    // Of the five attribute handles only this one is kept in a member. The references to the next
    // four are dropped at once, so those handles live only as long as something reached through
    // the tool passed to them holds them.
    m_sizeHandle = HevKrMakeRef<HevKrUI3DMeshSizeHandle>(
        this, HevKrString("AMeshSize"), surfaceBound ? HevKrWString(u"NurbsSrfNumberCtrlPoints") : noName);
    HevKrMakeRef<HevKrUI3DMeshModeHandle>(this, HevKrString("AMeshModeAlong"), m_modeAlongName, true);
    HevKrMakeRef<HevKrUI3DMeshModeHandle>(this, HevKrString("AMeshModeAcross"), m_modeAcrossName, false);
    HevKrMakeRef<HevKrUI3DMeshCoorHandle>(this, HevKrString("AMeshCoorMode"), m_coorModeName);
    HevKrMakeRef<HevKrUI3DMeshOrderHandle>(this, HevKrString("AMeshOrder"), m_orderVisibleName);

    HevKrUI3DHandleAttrImpl arrows;
    arrows.ResetState();
    // The colour is read ahead of the arrows and the net because both take it from m_netColor. A
    // missing option, or one with fewer than three numbers, leaves the default 220, 220, 220.
    if (options) {
        const HevKrRefPtr<HevKrParUIValue> colour = options->GetOption(HevKrWString(u"GlobalColorControlPoints"));
        if (colour && colour->GetInts().size() >= 3) {
            for (int c = 0; c < 3; ++c) {
                m_netColor[c] = colour->GetInts()[static_cast<size_t>(c)];
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        auto rep = HevKrMakeRef<HevKrUI3DExtrapolHandleRep>(display.Get(), arrows);
        // The local rep is still needed after the handle has taken it, as the colour is set on it
        // once the arrow is shown.
        rep->SetLength(6.0);
        m_extrapol[k] = HevKrMakeRef<HevKrUI3DExtrapolationHandle>(this, HevKrString(kExtrapolNames[k]), rep.Get(),
                                                                   HevKrWString(kExtrapolParameterNames[k]));
        m_extrapol[k]->Show(true);
        rep->SetColor(m_netColor[0], m_netColor[1], m_netColor[2]);
    }

    HevKrUI3DHandleAttrImpl net;
    net.SetLineWidth(1);
    // A joined net is always blue, whatever the colour option says; its arrows still take
    // m_netColor. GetNetColor repeats this choice as its fallback, so the two have to change
    // together.
    if (joinedNet) {
        net.SetColor(0, 0, 255);
    } else {
        net.SetColor(m_netColor[0], m_netColor[1], m_netColor[2]);
    }
    net.ResetState();
    auto netRep = HevKrMakeRef<HevKrUI3DMeshHandleRep>(display.Get(), net, false);
    m_meshHandle = HevKrMakeRef<HevKrUI3DMeshPosHandle>(
        this, HevKrString("MeshHandle"), netRep.Get(), surfaceBound ? HevKrWString(u"NurbsSrfCtrlPoints") : noName);
    // The net starts empty; no surface has been read at this point.
    m_meshHandle->SetNetSize(0, 0);
    m_meshHandle->CreateDirectionDrawable(1);
    m_meshHandle->CreateRotationDrawable(3);

    // Orders are offered from 2 to 16, fixed row counts from 0 to 16. The format pads to two
    // places, which gives " 2" and "16", or "Fix 0" and "Fix16".
    MakeLabel(m_orderUCont, m_orderU, "MeshOrderUHandle", "%2d", 2, 16);
    MakeLabel(m_orderVCont, m_orderV, "MeshOrderVHandle", "%2d", 2, 16);
    for (int k = 0; k < 4; ++k) {
        MakeLabel(m_fixCont[k], m_fix[k], kFixNames[k], "Fix%2d", 0, 16);
    }

    // The drag machinery starts idle.
    Krx3DAxis idle(Krx3DPoint(), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1));
    int state = 0;
    HevKrUI3DTool::HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), idle, state, 0);

    // The context menu with the net operations; made once the point handle
    // exists, so that the handle receives it.
    HevKrRefPtr<HevKrUIContextMenu> menu;
    GetContextMenu(menu, HevKrString());
    m_contextFrame = HevKrMakeRef<HevKrUI3DMeshToolContext>(menu.Get(), HevKrString("FixMeshToolContextFrame"));
    menu->AddFrame(m_contextFrame.Get());
    if (!surfaceBound) {
        m_contextFrame->EnableHarmonize(false);
        m_contextFrame->EnableMatch(false, false);
        m_contextFrame->EnableNetEditing(false);
    }
    m_contextFrame->SetMarkerSymbol(11);
    m_contextFrame->SetForce2D(false);
    // The tool reacts to every event of the frame, and to the value change
    // its point handle passes on.
    SubscribeContextEvents();
    m_contextFrame->SetForce2D(false);
    UpdateDisplayState();
    ApplyCursorType();
}

HevKrUI3DMeshTool::~HevKrUI3DMeshTool() = default;

// Replaces the option list by one text per number, both ends included. Option 0 stands for first,
// so in a list from 2 to 16 the order 5 is option 3; a first above last leaves the list empty.
void HevKrUI3DMeshTool::FillOptions(HevKrUI3DOptionHandle& handle, const char* format, int first, int last) {
    handle.ClearOptions();
    char text[32];
    for (int k = first; k <= last; ++k) {
        std::snprintf(text, sizeof text, format, k);
        handle.AddOption(HevKrString(text));
    }
}

// Makes one text label in its own container and the option handle that drives it. The handle comes
// back through the reference argument, has no parameter name, and stays hidden until another call
// shows it.
void HevKrUI3DMeshTool::MakeLabel(HevKrRefPtr<HevKrUI3DToolCont>& container,
                                  HevKrRefPtr<HevKrUI3DOptionHandle>& handle, const char* name, const char* format,
                                  int first, int last) {
    HevKrUI3DHandleAttrImpl white;
    white.SetColor(255, 255, 255);
    auto label = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), white, 0, 1, true, false);
    label->SetPosition(Krx3DPoint());
    label->SetTextDirection(Krx3DVector(0, 0, 1), 0);
    // The fix labels carry their word in their options.
    label->SetOrderCaptionFor(name);
    handle = HevKrMakeRef<HevKrUI3DOptionHandle>(this, HevKrString(name), label.Get(), HevKrWString());
    FillOptions(*handle, format, first, last);
    // Until a surface selects an option the label reads "2".
    label->SetLabel(HevKrString("2"));
    handle->Show(false);
}

void HevKrUI3DMeshTool::GetNetColor(int& red, int& green, int& blue) const {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    if (m_meshHandle) {
        m_meshHandle->GetRep(rep);
    }
    // The colour really drawn has priority, since the representation can be recoloured after
    // construction; the stored values serve only when there is no net handle, representation or
    // host to ask.
    if (rep && rep->GetImpl() != nullptr) {
        rep->GetImpl()->GetAttributes().GetColor(red, green, blue);
    } else {
        red = m_joinedNet ? 0 : m_netColor[0];
        green = m_joinedNet ? 0 : m_netColor[1];
        blue = m_joinedNet ? 255 : m_netColor[2];
    }
}

HevKrUI3DOptionHandle* HevKrUI3DMeshTool::GetFixHandle(int index) const {
    return index >= 0 && index < 4 ? m_fix[index].Get() : nullptr;
}

HevKrUI3DExtrapolationHandle* HevKrUI3DMeshTool::GetExtrapolHandle(int index) const {
    return index >= 0 && index < 4 ? m_extrapol[index].Get() : nullptr;
}

void HevKrUI3DMeshTool::SetCursorContextMode(int mode) {
    // Stored even without a point handle, so that CopySettingsTo can still pass the mode on to a
    // copy.
    m_cursorContextMode = mode;
    if (m_meshHandle) {
        m_meshHandle->BuildCursorMenu(mode, m_coorModeName);
    }
}

void HevKrUI3DMeshTool::UpdateNetFrames() {
    if (m_meshHandle) {
        m_meshHandle->UpdateNetFrames();
    }
}

// ---------------------------------------------------------------- copies

void HevKrUI3DMeshTool::CopySettingsTo(HevKrUI3DMeshTool& target) const {
    for (int k = 0; k < kAttributeCount; ++k) {
        target.BindAttribute(k, m_attributeNames[static_cast<size_t>(k)]);
    }
    target.SetExtrapolationLimit(m_extrapolationLimit);
    target.SetCursorContextMode(m_cursorContextMode);
    CopyStateTo(&target);
}

void HevKrUI3DMeshTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The two flags are fixed here, not taken from this tool: copying an unbound tool also yields
    // a surface-bound one. The result is handed out only after its settings are complete.
    auto copy = HevKrMakeRef<HevKrUI3DMeshTool>(GetParent(), GetName(), m_modeAlongName, m_modeAcrossName,
                                                m_coorModeName, m_orderVisibleName, true, false);
    CopySettingsTo(*copy);
    out = copy;
}

// The copy is unbound whatever this tool is, so it edits no surface list of its own. The joinedNet
// argument only decides what the constructor makes of it, such as the blue net. Visibility is
// applied last, after the attribute bindings are in place.
void HevKrUI3DMeshTool::CloneTool(HevKrRefPtr<HevKrUI3DMeshTool>& out, bool joinedNet) const {
    out = HevKrMakeRef<HevKrUI3DMeshTool>(GetParent(), GetName(), m_modeAlongName, m_modeAcrossName,
                                          m_coorModeName, m_orderVisibleName, false, joinedNet);
    CopySettingsTo(*out);
    out->ApplyStoredVisibility();
    out->Show(IsVisible());
}

void HevKrUI3DMeshTool::SetExtrapolationLimit(double value) {
    // A NaN fails both comparisons and so leaves the limit as it was.
    if (value > 1.0 && value <= 100.0) {
        m_extrapolationLimit = value;
    }
}

const HevKrWString& HevKrUI3DMeshTool::GetAttributeParameterName(int index) const {
    // The function returns a reference, so the empty name for an index out of range has to outlive
    // the call.
    static const HevKrWString none;
    return index >= 0 && index < kAttributeCount ? m_attributeNames[static_cast<size_t>(index)] : none;
}

// ---------------------------------------------------------------- parameters

void HevKrUI3DMeshTool::OnParModify(HevKrParBase* parameter, bool force) {
    // Keeps the tool alive until the end, should the handling in the base class drop the last
    // other reference to it.
    const HevKrRefPtr<HevKrUI3DTool> keep(this);
    HevKrUIList::OnParModify(parameter, force);
    ReadSurface();
    // Tested after ReadSurface, not before. Without access there are no counts to compare, and the
    // stored ones stay.
    if (!m_surfaceAccess) {
        return;
    }
    int rows[4];
    bool same = true;
    for (int k = 0; k < 4; ++k) {
        // Read ahead of the comparison and for all four sides even after a difference, because the
        // whole array is copied below. With 0, 0, 0, 0 stored and 1, 0, 0, 0 read, same turns
        // false at the first side and stays false.
        rows[k] = m_surfaceAccess->GetFixRow(k);
        same = same && rows[k] == m_fixRows[k];
    }
    if (same) {
        return;
    }
    // Stays set until ClearStructureChanged is called; a later change with equal counts does not
    // reset it.
    m_structureChanged = true;
    for (int k = 0; k < 4; ++k) {
        // Stored before the two calls below, which are handed no counts. A repeated notification
        // with the same counts then ends at the test above.
        m_fixRows[k] = rows[k];
    }
    ApplyFixRows();
    RefreshFixRows();
}
