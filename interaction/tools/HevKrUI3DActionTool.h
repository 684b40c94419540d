// Two small tools that put one clickable handle at a point a dialog
// parameter gives: the action tool shows an arrow or a text there, and
// picking it toggles the bound bool; the action-option tool shows the text of
// the option an int parameter chooses. Neither handle can be moved: every
// drag step becomes a step at the tool's own point.
#pragma once

#include <string>
#include <vector>

#include "interaction/tools/HevKrUI3DTool.h"

// These types are only named here, because the members hold them through HevKrRefPtr. A source
// file that calls into a handle or its rep has to include that class's own header.
class HevKrUI3DActionHandle;
class HevKrUI3DSupportHandle;
class HevKrUI3DHandleRep;

// Parameter values arrive through the OnSupport overrides. Each call carries the parameter's name,
// which is what tells the position parameter from the text parameter.
class HevKrUI3DActionTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DActionTool, HevKrUI3DTool)
    HevKrUI3DActionTool(const HevKrString& name, const HevKrWString& actionParameter,
                        const HevKrWString& positionParameter, const HevKrWString& textParameter,
                        const HevKrString& messageTable, bool textFlag, bool arrowMode, double arrowLength,
                        bool startHighlighted);
    // Defined out of line, so the HevKrRefPtr members are released in a source file, where the
    // handle types named above can be complete.
    ~HevKrUI3DActionTool() override;

    void Show(bool visible) override;
    void Connect(HevKrParBase* group) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    virtual void SetHandleColor(int red, int green, int blue);
    // The frame and the state are passed by reference, so this step can rewrite both for the
    // caller. Declaring the override would hide the base class's other HandleDrag overloads; the
    // using declaration that follows keeps them callable.
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void OnSupportText(const HevKrWString& name, const HevKrWString& text, int index) override;
    void OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index) override;
    void OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point, const Krx3DVector& direction,
                       int index) override;
    virtual void SetTextParameter(const HevKrWString& name, bool textBound);

    void SetTexts(const HevKrString& messageTable, const HevKrString& secondText);
    // Stores the flag and nothing else: the rep is neither rebuilt nor redrawn by this call.
    void SetReverseArrow(bool reverse) { m_reverseArrow = reverse; }
    bool IsReverseArrow() const { return m_reverseArrow; }
    bool IsStartHighlighted() const { return m_startHighlighted; }
    // The pointer is borrowed. The tool's own reference keeps the handle alive, so a caller that
    // needs it for longer must hold a HevKrRefPtr; the result is null while m_action is empty.
    HevKrUI3DActionHandle* GetActionHandle() const { return m_action.Get(); }
    HevKrUI3DHandleRep* GetActionRep() const { return m_rep.Get(); }
    // Refers to the member itself, so the value seen through it changes when the tool's point
    // does. Copy it to keep an old position.
    const Krx3DPoint& GetPosition() const { return m_position; }
    // The colour last given with SetHandleColor (white before).
    void GetHandleColor(int& red, int& green, int& blue) const {
        red = m_colour[0];
        green = m_colour[1];
        blue = m_colour[2];
    }

private:
    // Members are destroyed in reverse order of declaration, so m_rep gives up its reference
    // before the support handles do, and m_action is the last of the four.
    HevKrRefPtr<HevKrUI3DActionHandle> m_action;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_positionSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_textSupport;
    int m_colour[3] = {255, 255, 255};
    HevKrRefPtr<HevKrUI3DHandleRep> m_rep;
    HevKrWString m_actionParameter;
    HevKrWString m_positionParameter;
    HevKrWString m_textParameter;
    // These three flags and m_arrowLength have no initial value here, unlike m_textBound and
    // m_reverseArrow, so every constructor must set them.
    bool m_textFlag;
    bool m_arrowMode;
    bool m_startHighlighted;
    bool m_textBound = true;
    bool m_reverseArrow = false;
    double m_arrowLength;
    Krx3DPoint m_position;
    HevKrString m_messageTable;
    HevKrString m_secondText;
};

// The option list is kept in two parallel vectors, a text and an int value under the same index.
// The parameter's int arrives through OnSupportInt, the position through OnSupportPoint or
// OnSupportAxis.
class HevKrUI3DActionOptionTool : public HevKrUI3DTool {
    HEVKR_DECLARE_CLASS(HevKrUI3DActionOptionTool, HevKrUI3DTool)
    HevKrUI3DActionOptionTool(const HevKrString& name, const HevKrWString& actionParameter,
                              const HevKrWString& optionParameter, const HevKrWString& positionParameter,
                              bool textFlag);
    ~HevKrUI3DActionOptionTool() override;

    void Show(bool visible) override;
    void Connect(HevKrParBase* group) override;
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override;
    // Unlike the action tool, this class has no colour member, so the colour cannot be read back
    // from it.
    virtual void SetHandleColor(int red, int green, int blue);
    bool HandleDrag(HevKrUI3DHandle* handle, Krx3DAxis& frame, int& state, int modifiers) override;
    using HevKrUI3DTool::HandleDrag;
    void ApplyToolAttr(HevKrParUIToolAttr* attributes, HevKrUI3DHandle* handle) override;
    void OnSupportInt(const HevKrWString& name, int value, int index) override;
    void OnSupportPoint(const HevKrWString& name, const Krx3DPoint& point, int index) override;
    void OnSupportAxis(const HevKrWString& name, const Krx3DPoint& point, const Krx3DVector& direction,
                       int index) override;

    void SetMessageTable(const HevKrString& table);
    // An index equal to the count appends (value -99999: the count of values
    // so far); a smaller one replaces the text only; a larger one is ignored.
    void AddOption(int index, const HevKrString& text, int value);

    int GetCurrentOption() const { return m_currentOption; }
    // Entry i belongs to entry i of GetOptionValues. From an empty list, adding index 0 with
    // -99999 and index 1 with 7 gives the values 0 and 7; adding index 0 again with 5 changes the
    // text but leaves the value 0, and index 3 is ignored because the count is 2.
    const std::vector<HevKrString>& GetOptionTexts() const { return m_texts; }
    const std::vector<int>& GetOptionValues() const { return m_values; }
    HevKrUI3DActionHandle* GetActionHandle() const { return m_action.Get(); }
    HevKrUI3DHandleRep* GetActionRep() const { return m_rep.Get(); }

private:
    void ShowCurrentText();

    HevKrRefPtr<HevKrUI3DActionHandle> m_action;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_positionSupport;
    HevKrRefPtr<HevKrUI3DSupportHandle> m_optionSupport;
    HevKrRefPtr<HevKrUI3DHandleRep> m_rep;
    HevKrWString m_actionParameter;
    HevKrWString m_optionParameter;
    HevKrWString m_positionParameter;
    // It is 0 even before an option has been added, so 0 does not prove that an option exists.
    int m_currentOption = 0;
    HevKrString m_messageTable;
    // Must grow together with m_values, or the texts and values no longer match by index.
    std::vector<HevKrString> m_texts;
    std::vector<int> m_values;
    bool m_textFlag;
    Krx3DPoint m_position;
};
