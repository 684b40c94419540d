/*
 * Implements two tools that put one clickable handle on a drawable at a point: the first draws an
 * arrow or a text, the second a text chosen from a list of options. Support handles tied to named
 * parameters go with them: OnSupportAxis and OnSupportPoint place the drawable, OnSupportText and
 * OnSupportInt change what it reads. The shared helpers at the top do the showing, colouring and
 * placing for both. Disconnect drops the handles but not the drawable, so later calls test
 * m_action for null.
 */
#include "interaction/tools/HevKrUI3DActionTool.h"

#include "interaction/handles/HevKrUI3DActionHandle.h"
#include "interaction/handles/HevKrUI3DArrowHandleRep.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "interaction/handles/HevKrUI3DSupportHandle.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

// The world axes at a point: the frame every drag step of these tools runs on.
Krx3DAxis FrameAt(const Krx3DPoint& point) { return Krx3DAxis(point); }

HevKrString Narrow(const HevKrWString& text) { return HevKrString(text); }

// What the action and action-option tools share: one clickable handle on a
// drawable at the tool's own point.

void ActionToolShow(HevKrUI3DTool& tool, HevKrUI3DActionHandle* action, bool visible) {
    // The qualified name picks the base's Show; the tools' own Show calls this function, so coming
    // back through it would recurse without end.
    tool.HevKrUI3DTool::Show(visible);
    if (action != nullptr) {
        // A visible tool still hides its handle while it is not attached, which is why Connect
        // calls Show again.
        action->Show(visible && tool.IsAttached());
    }
    tool.Redraw();
}

void ActionToolColour(HevKrUI3DTool& tool, HevKrUI3DHandleRep* rep, int red, int green, int blue) {
    if (rep != nullptr) {
        rep->SetColor(red, green, blue);
    }
    tool.Redraw();
}

// The colour the tool attributes give; false without attributes.
bool ActionToolAttrColour(HevKrParUIToolAttr* attributes, int& red, int& green, int& blue) {
    if (attributes == nullptr) {
        return false;
    }
    attributes->GetColor(red, green, blue);
    return true;
}

// The handle never moves: every step runs on the tool's own point, without
// modifiers.
bool ActionToolStep(HevKrUI3DTool& tool, HevKrUI3DHandle* handle, const Krx3DPoint& position, Krx3DAxis& frame,
                    int& state) {
    // Overwrites the caller's frame, so a dragged position does not reach the base. The qualified
    // call below also avoids the tools' own HandleDrag, which ends up here.
    frame = FrameAt(position);
    return tool.HevKrUI3DTool::HandleDrag(handle, frame, state, 0);
}

// The handle's drawable along the direction (a text only for length 0) at
// the tool's new point, and one step there.
void ActionToolPlace(HevKrUI3DTool& tool, HevKrUI3DActionHandle* action, Krx3DPoint& position,
                     const Krx3DPoint& point, const Krx3DVector& direction, double length) {
    if (action != nullptr) {
        // The arrow is placed from a default-constructed point, not from the new one: the new
        // point goes into the step's frame below.
        action->PlaceWithArrow(Krx3DPoint(), direction, length, 0.3);
    }
    // This is the tool's own m_position: it must change before the step, which builds its frame
    // from it. It changes even when the handle is gone.
    position = point;
    Krx3DAxis frame;
    int state = 0;
    ActionToolStep(tool, action, position, frame, state);
}

}  // namespace

// ---------------------------------------------------------------------------
// Action tool

HevKrUI3DActionTool::HevKrUI3DActionTool(const HevKrString& name, const HevKrWString& actionParameter,
                                         const HevKrWString& positionParameter, const HevKrWString& textParameter,
                                         const HevKrString& messageTable, bool textFlag, bool arrowMode,
                                         double arrowLength, bool startHighlighted)
    : HevKrUI3DTool(name, 4, 0),
      m_actionParameter(actionParameter),
      m_positionParameter(positionParameter),
      m_textParameter(textParameter),
      m_textFlag(textFlag),
      m_arrowMode(arrowMode),
      m_startHighlighted(startHighlighted),
      m_arrowLength(arrowLength),
      m_messageTable(messageTable) {
    SetFollowDrags(true);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetColor(244, 244, 13);
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    if (arrowMode) {
        auto arrow = HevKrMakeRef<HevKrUI3DArrowHandleRep>(container.Get(), attributes, false, false);
        arrow->SetName(messageTable);
        arrow->SetOrigin(Krx3DPoint(0, 0, 0), false);
        arrow->SetDirection(Krx3DVector(0, 0, 1), false);
        arrow->SetLength(arrowLength, true);
        m_rep = arrow;
    } else {
        auto text = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), attributes, 0, textFlag ? 1 : 0, true,
                                                         false);
        text->SetName(HevKrString("HevActionTool"));
        text->SetPosition(Krx3DPoint(0, 0, 1));
        text->SetLabel(HevKrString("Text"));
        m_rep = text;
    }
    // Takes m_rep, so it is made after the drawable in either mode.
    m_action = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("Action"), HevKrUI3DActionHandle::kToggle,
                                                   m_rep.Get(), actionParameter, true, true);
    m_positionSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AAction"), positionParameter,
                                                             HevKrUI3DSupportHandle::kAxis, -1, true);
    m_action->Show(IsVisible() && IsAttached());
    // A label parameter holds a text key: the handle shows that key's text
    // of the tool's message table (copies bind it again, see Clone).
    if (textParameter.GetLength() > 0) {
        // Replaces the fixed name given in text mode; in arrow mode the name is already the table.
        m_rep->SetName(messageTable);
        SetTextParameter(textParameter, true);
    }
    Redraw();
    m_rep->SetHighlight(startHighlighted ? 1 : 0, 0);
    ApplyCursorType();
}

HevKrUI3DActionTool::~HevKrUI3DActionTool() = default;

void HevKrUI3DActionTool::SetTexts(const HevKrString& messageTable, const HevKrString& secondText) {
    // Both strings are stored even when the handle is gone, since Clone hands them to the copy.
    m_messageTable = messageTable;
    m_secondText = secondText;
    if (m_action) {
        m_action->SetTableAndLabel(messageTable, secondText);
    }
}

void HevKrUI3DActionTool::SetTextParameter(const HevKrWString& name, bool textBound) {
    m_textParameter = name;
    m_textBound = textBound;
    // Only one text support may feed the label, so the old one leaves the tool's children before
    // it is replaced.
    if (m_textSupport) {
        RemoveChild(m_textSupport.Get());
    }
    m_textSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("Text"), name,
                                                         HevKrUI3DSupportHandle::kText, -1, false);
}

void HevKrUI3DActionTool::Show(bool visible) { ActionToolShow(*this, m_action.Get(), visible); }

// Attached to its dialog, the tool shows what its visible state says.
void HevKrUI3DActionTool::Connect(HevKrParBase* group) {
    // Must come first: Show below reads IsAttached to decide about the handle.
    HevKrUI3DTool::Connect(group);
    Show(IsVisible());
}

void HevKrUI3DActionTool::Disconnect() {
    HevKrUI3DTool::Disconnect();
    // m_rep stays, so colour and text calls still reach the drawable, while Show leaves out the
    // null handle.
    m_action.Reset();
    m_positionSupport.Reset();
    m_textSupport.Reset();
}

void HevKrUI3DActionTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    // The text parameter is passed empty: the constructor would bind it as a text key, and only
    // SetTextParameter below can carry over m_textBound as it is.
    auto copy = HevKrMakeRef<HevKrUI3DActionTool>(GetName(), m_actionParameter, m_positionParameter, HevKrWString(),
                                                  m_messageTable, m_textFlag, m_arrowMode, m_arrowLength,
                                                  m_startHighlighted);
    copy->SetTexts(m_messageTable, m_secondText);
    if (m_textSupport) {
        copy->SetTextParameter(m_textParameter, m_textBound);
    }
    copy->SetReverseArrow(m_reverseArrow);
    out = copy;
}

void HevKrUI3DActionTool::SetHandleColor(int red, int green, int blue) {
    m_colour[0] = red;
    m_colour[1] = green;
    m_colour[2] = blue;
    ActionToolColour(*this, m_rep.Get(), red, green, blue);
}

bool HevKrUI3DActionTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int) {
    return ActionToolStep(*this, handle, m_position, frame, state);
}

void HevKrUI3DActionTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    int r = 0, g = 0, b = 0;
    if (ActionToolAttrColour(attributes, r, g, b)) {
        SetHandleColor(r, g, b);
    }
}

void HevKrUI3DActionTool::OnSupportText(const HevKrWString&, const HevKrWString& text, int) {
    if (!m_rep) {
        return;
    }
    // A bound value is a key for the message table and goes in as the label; otherwise the value
    // is shown as it stands.
    if (m_textBound) {
        m_rep->SetLabel(Narrow(text));
    } else {
        m_rep->SetText(text);
    }
    Redraw();
}

void HevKrUI3DActionTool::OnSupportAxis(const HevKrWString&, const Krx3DPoint& point, const Krx3DVector& direction,
                                        int) {
    // The reversal turns only the direction, not the point: with m_reverseArrow set, a direction
    // of (0, 0, 1) is passed on as (0, 0, -1).
    ActionToolPlace(*this, m_action.Get(), m_position, point, m_reverseArrow ? -direction : direction,
                    m_arrowLength);
}

void HevKrUI3DActionTool::OnSupportPoint(const HevKrWString&, const Krx3DPoint& point, int) {
    // A bare point brings no direction, so the length of 0 leaves just the text and (1, 0, 0) is a
    // filler.
    ActionToolPlace(*this, m_action.Get(), m_position, point, Krx3DVector(1, 0, 0), 0.0);
}

// ---------------------------------------------------------------------------
// Action-option tool

HevKrUI3DActionOptionTool::HevKrUI3DActionOptionTool(const HevKrString& name, const HevKrWString& actionParameter,
                                                     const HevKrWString& optionParameter,
                                                     const HevKrWString& positionParameter, bool textFlag)
    : HevKrUI3DTool(name, 5, 0),
      m_actionParameter(actionParameter),
      m_optionParameter(optionParameter),
      m_positionParameter(positionParameter),
      m_textFlag(textFlag) {
    SetFollowDrags(true);
    m_positionSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AAction"), positionParameter,
                                                             HevKrUI3DSupportHandle::kAxis, -1, true);
    m_optionSupport = HevKrMakeRef<HevKrUI3DSupportHandle>(this, HevKrString("AOptionSupport"), optionParameter,
                                                           HevKrUI3DSupportHandle::kInt, -1, true);
    HevKrUI3DHandleAttrImpl attributes;
    attributes.SetTextSize(3.0);
    HevKrRefPtr<HevKrUI3DToolCont> container;
    GetContainer(container);
    m_rep = HevKrMakeRef<HevKrUI3DTextHandleRep>(container.Get(), attributes, 0, textFlag ? 1 : 0, true, false);
    m_action = HevKrMakeRef<HevKrUI3DActionHandle>(this, HevKrString("ActionHandle"),
                                                   HevKrUI3DActionHandle::kToggle, m_rep.Get(), actionParameter,
                                                   true, true);
    Krx3DAxis frame = FrameAt(m_position);
    int state = 0;
    // One step with no handle at the tool's starting point, on the same kind of frame that
    // ActionToolStep builds later.
    HevKrUI3DTool::HandleDrag(static_cast<HevKrUI3DHandle*>(nullptr), frame, state, 0);
    m_action->Show(IsVisible() && IsAttached());
    Redraw();
    ApplyCursorType();
}

HevKrUI3DActionOptionTool::~HevKrUI3DActionOptionTool() = default;

void HevKrUI3DActionOptionTool::ShowCurrentText() {
    // With no options, or an index outside the list, the label is left as it is.
    if (m_action && m_currentOption >= 0 && m_currentOption < static_cast<int>(m_texts.size())) {
        m_action->SetTableAndLabel(m_messageTable, m_texts[static_cast<size_t>(m_currentOption)]);
    }
}

void HevKrUI3DActionOptionTool::SetMessageTable(const HevKrString& table) {
    m_messageTable = table;
    // Before the first option there is nothing to show; AddOption then shows the first text with
    // this table.
    if (!m_texts.empty()) {
        ShowCurrentText();
    }
}

void HevKrUI3DActionOptionTool::AddOption(int index, const HevKrString& text, int value) {
    const int count = static_cast<int>(m_texts.size());
    // Options must come in order: with two stored, index 2 appends, 0 or 1 replaces a text, and 3
    // or -1 is ignored.
    if (index == count) {
        m_texts.push_back(text);
        // Here -99999 means that no value was given, and the option takes its own position. The
        // size is read before the push, so a first option with 10 and a second with -99999 give
        // the values 10 and 1.
        m_values.push_back(value == -99999 ? static_cast<int>(m_values.size()) : value);
        if (count == 0) {
            // The first option becomes current at once, so the handle has a text before a value
            // selects one.
            m_currentOption = 0;
            ShowCurrentText();
        }
    } else if (index >= 0 && index < count) {
        // The value stays as it was, so a text can be exchanged without changing which value
        // selects it.
        m_texts[static_cast<size_t>(index)] = text;
    }
}

void HevKrUI3DActionOptionTool::Show(bool visible) { ActionToolShow(*this, m_action.Get(), visible); }

void HevKrUI3DActionOptionTool::Connect(HevKrParBase* group) {
    HevKrUI3DTool::Connect(group);
    Show(IsVisible());
}

void HevKrUI3DActionOptionTool::Disconnect() {
    HevKrUI3DTool::Disconnect();
    m_action.Reset();
    m_positionSupport.Reset();
    m_optionSupport.Reset();
}

void HevKrUI3DActionOptionTool::Clone(HevKrRefPtr<HevKrUIBase>& out) const {
    auto copy = HevKrMakeRef<HevKrUI3DActionOptionTool>(GetName(), m_actionParameter, m_optionParameter,
                                                        m_positionParameter, m_textFlag);
    // Set before the texts, since the first one added is shown at once with this table.
    copy->SetMessageTable(m_messageTable);
    // Copied whole rather than through AddOption, so that each text keeps its value at the same
    // index.
    copy->m_values = m_values;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const int n = static_cast<int>(copy->m_texts.size());
        if (static_cast<int>(i) < n) {
            copy->m_texts[i] = m_texts[i];
        } else {
            copy->m_texts.push_back(m_texts[i]);
            if (n == 0) {
                // The copy starts at its first option and moves on when OnSupportInt brings a
                // matching value.
                copy->m_currentOption = 0;
                copy->ShowCurrentText();
            }
        }
    }
    out = copy;
}

void HevKrUI3DActionOptionTool::SetHandleColor(int red, int green, int blue) {
    ActionToolColour(*this, m_rep.Get(), red, green, blue);
}

bool HevKrUI3DActionOptionTool::HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int) {
    return ActionToolStep(*this, handle, m_position, frame, state);
}

void HevKrUI3DActionOptionTool::ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle*) {
    int r = 0, g = 0, b = 0;
    if (ActionToolAttrColour(attributes, r, g, b)) {
        SetHandleColor(r, g, b);
    }
}

// The first option holding the value becomes current; the setting's name is
// not compared.
void HevKrUI3DActionOptionTool::OnSupportInt(const HevKrWString& name, int value, int index) {
    HevKrUI3DTool::OnSupportInt(name, value, index);
    // The value is searched for, not used as an index: with 10, 20, 20 stored, 20 selects index 1,
    // while 30 matches none and leaves the current option and its label alone.
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (m_values[i] == value) {
            m_currentOption = static_cast<int>(i);
            ShowCurrentText();
            break;
        }
    }
    Redraw();
}

void HevKrUI3DActionOptionTool::OnSupportAxis(const HevKrWString&, const Krx3DPoint& point,
                                              const Krx3DVector& direction, int) {
    // The length is fixed at 5.0 and the direction is used as given, where the action tool has
    // m_arrowLength and m_reverseArrow.
    ActionToolPlace(*this, m_action.Get(), m_position, point, direction, 5.0);
}

void HevKrUI3DActionOptionTool::OnSupportPoint(const HevKrWString&, const Krx3DPoint& point, int) {
    // Length 0 again asks for the text alone, so the direction has no meaning here.
    ActionToolPlace(*this, m_action.Get(), m_position, point, Krx3DVector(1, 0, 0), 0.0);
}
