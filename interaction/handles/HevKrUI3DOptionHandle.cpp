/*
 * Steps through a list of texts shown one at a time on a text drawable, by dragging up and down or
 * by a click. The parameter's integer sets the current index through UpdateFromValue, and
 * NotifyEditState writes the index back once an edit is complete. An index of -1 stands for an
 * empty list; Clamp keeps other indices within the list, and GetCurrentText relies on that.
 */
#include "interaction/handles/HevKrUI3DOptionHandle.h"

#include <cmath>
#include <cstdio>

#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUI3DTool.h"
#include "interaction/tools/HevKrUIFacades.h"

namespace {

// One counter serves all numbered handles; it is returned by reference so that the caller can
// advance it.
int& NumberedCounter() {
    static int counter = 0;
    return counter;
}

}  // namespace

HevKrUI3DOptionHandle::HevKrUI3DOptionHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                             HevKrUI3DTextHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 23, rep, parameterName, 1, false, false, true, false) {
    // No move frame: the hover keeps the vertical drag direction set below.
    staticFilterOn = false;
}

HevKrUI3DOptionHandle::~HevKrUI3DOptionHandle() = default;

void HevKrUI3DOptionHandle::CreateNumbered(HevKrUI3DTool* parent, const HevKrString& baseName,
                                           HevKrUI3DTextHandleRep* rep, HevKrRefPtr<HevKrUI3DOptionHandle>& out) {
    out.Reset();
    char number[16];
    // Pads to at least five digits: the first handle gets 00000, the eighth 00007. Equal base
    // names therefore still give different handle names.
    std::snprintf(number, sizeof number, "%05d", NumberedCounter()++);
    out = HevKrMakeRef<HevKrUI3DOptionHandle>(parent, baseName + number, rep, HevKrWString());
}

// With three options -2 becomes 0 and 5 becomes 2; an empty list gives -1.
int HevKrUI3DOptionHandle::Clamp(int index) const {
    if (m_options.empty()) {
        return -1;
    }
    const int last = static_cast<int>(m_options.size()) - 1;
    return index < 0 ? 0 : (index > last ? last : index);
}

// The pointer leads into m_options, so it must not be kept across AddOption or ClearOptions.
const HevKrString* HevKrUI3DOptionHandle::GetCurrentText() const {
    return m_currentIndex >= 0 ? &m_options[static_cast<size_t>(m_currentIndex)] : nullptr;
}

void HevKrUI3DOptionHandle::AddOption(const HevKrString& text) {
    m_options.push_back(text);
    // The first option becomes current at once; later ones leave the choice alone.
    if (m_options.size() == 1) {
        m_currentIndex = 0;
        ShowCurrentOption();
    }
}

void HevKrUI3DOptionHandle::ClearOptions() {
    m_options.clear();
    m_currentIndex = -1;
}

void HevKrUI3DOptionHandle::SetCurrentOption(int index) {
    // Options have to be added first: on an empty list any index ends as -1 and is not remembered
    // for later.
    const int clamped = Clamp(index);
    if (clamped != m_currentIndex) {
        m_currentIndex = clamped;
        ShowCurrentOption();
    }
}

void HevKrUI3DOptionHandle::ShowCurrentOption() {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (const HevKrString* text = GetCurrentText()) {
        if (auto* label = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get())) {
            label->SetLabel(*text);
        }
    }
    RequestRedraw();
}

void HevKrUI3DOptionHandle::PlaceAt(const Krx3DPoint& point) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* label = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get())) {
        label->SetPosition(point);
        if (const HevKrString* text = GetCurrentText()) {
            label->SetLabel(*text);
        }
    }
    Krx3DAxis frame;
    GetAxis(frame);
    frame.SetOrigin(point);
    SetAxis(frame);
    RequestRedraw();
}

void HevKrUI3DOptionHandle::PlaceAt(const Krx3DPoint& point, const Krx3DVector& textDirection) {
    HevKrRefPtr<HevKrUI3DHandleRep> rep;
    GetRep(rep);
    if (auto* label = dynamic_cast<HevKrUI3DTextHandleRep*>(rep.Get())) {
        // Set before PlaceAt, whose redraw request then covers direction and position together.
        label->SetTextDirection(textDirection, 0);
    }
    PlaceAt(point);
}

void HevKrUI3DOptionHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value != nullptr) {
        SetCurrentOption(value->GetInt());
    }
}

bool HevKrUI3DOptionHandle::DragTo(const Krx3DAxis& frame) {
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    HevKrCurrentView view;
    Krx2DPoint screen = m_dragStartScreen;
    switch (GetCurrentDragState()) {
    case 1:
        view.WorldToScreen(origin, m_dragStartScreen);
        // Steps are counted from the index at the start of the drag, not from the latest one, so
        // dragging back returns to it.
        m_dragStartIndex = m_currentIndex;
        m_dragSteps = 0;
        m_changedInDrag = false;
        break;
    case 2: {
        view.WorldToScreen(origin, screen);
        // Positive when the screen Y has become smaller than at the start; that raises the index.
        const double rise = m_dragStartScreen.GetY() - screen.GetY();
        // The bound also keeps the conversion below within int: 1e9 / 25 is 4e7.
        if (!std::isfinite(rise) || std::fabs(rise) > 1e9) {
            break;  // no screen position in a degenerate view
        }
        // Truncates towards zero: 60 gives 2 steps, -30 gives -1, and less than 25 either way
        // gives none.
        const int steps = static_cast<int>(rise / 25.0);
        if (steps != m_dragSteps && !m_options.empty()) {
            m_dragSteps = steps;
            // Only the result is clamped, not the steps: starting at 1 of three options, five
            // steps show 2, and going back to none shows 1 again.
            m_currentIndex = Clamp(m_dragStartIndex + steps);
            ShowCurrentOption();
            // Set even if clamping left the index as it was, so the release is not taken for a
            // click.
            m_changedInDrag = true;
        }
        break;
    }
    case 3:
        // A release without a step counts as a click and moves on by one, or back when modifier
        // bit 1 is set. It stops at the ends: index 2 of three stays 2.
        if (!m_changedInDrag && !m_options.empty()) {
            const bool back = (GetGlobalModifiers() & 1) != 0;
            m_currentIndex = Clamp(m_currentIndex + (back ? -1 : 1));
            ShowCurrentOption();
            m_changedInDrag = true;
        }
        break;
    default:
        break;
    }
    return m_changedInDrag;
}

void HevKrUI3DOptionHandle::Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight,
                                        bool moveCursor) {
    KrxMatPlane viewPlane;
    HevKrCurrentView view;
    view.GetViewPlane(viewPlane);
    // Taken from the view at each call, so the drag stays vertical on screen after the view has
    // turned.
    Krx3DVector up;
    viewPlane.GetYAxis(up);
    SetDragDirection(up);
    HevKrUI3DHandle::Preactivate(point, hover, noDrawableHighlight, moveCursor);
}

void HevKrUI3DOptionHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    // State 3 is the release, as in DragTo; the start and the moves between are not written to the
    // parameter.
    if (edit.state == 0 || edit.state == 3) {
        HevKrRefPtr<HevKrParBase> found;
        FindParameter(GetElementParameterName(), found, -1);
        if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
            value->SetInt(m_currentIndex);
            HevKrUI3DEditState record = edit;
            // Changed on a copy: the commit sees state 0, while the base class below still gets
            // the edit as it came.
            record.state = 0;
            CommitParChange(value, record, false);
        }
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}
