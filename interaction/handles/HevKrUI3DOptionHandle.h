// A text label in the view that steps through a list of option texts: a
// drag up by 25 pixels selects the next option, down the previous one; a
// click steps forward, with Ctrl back. The handle itself never moves. Bound
// to an int parameter it reads the index from it and writes it back at the
// end of an edit.
#pragma once

#include <vector>

#include "interaction/handles/HevKrUI3DHandle.h"
#include "kernel/primitives/Krx2D.h"

class HevKrUI3DOptionHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DOptionHandle, HevKrUI3DHandle)
    HevKrUI3DOptionHandle(HevKrUI3DTool* parent, const HevKrString& name, HevKrUI3DTextHandleRep* rep,
                          const HevKrWString& parameterName);
    ~HevKrUI3DOptionHandle() override;

    // A handle named the base name followed by a process-wide "%05d"
    // counter, with no parameter; what out held is released first.
    static void CreateNumbered(HevKrUI3DTool* parent, const HevKrString& baseName, HevKrUI3DTextHandleRep* rep,
                               HevKrRefPtr<HevKrUI3DOptionHandle>& out);

    void AddOption(const HevKrString& text);
    void ClearOptions();
    void SetCurrentOption(int index);
    void PlaceAt(const Krx3DPoint& point);
    void PlaceAt(const Krx3DPoint& point, const Krx3DVector& textDirection);
    void ShowCurrentOption();

    void UpdateFromValue(HevKrParValue* value) override;
    bool DragTo(const Krx3DAxis& frame) override;
    void Preactivate(const Krx3DPoint& point, bool hover, bool noDrawableHighlight, bool moveCursor) override;
    void NotifyEditState(const HevKrUI3DEditState& edit) override;

    int GetCurrentIndex() const { return m_currentIndex; }
    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    const HevKrString* GetCurrentText() const;
    bool IsChangedInDrag() const { return m_changedInDrag; }

private:
    // The index clamped into the list; -1 for an empty list.
    int Clamp(int index) const;

    std::vector<HevKrString> m_options;
    int m_currentIndex = -1;
    int m_dragStartIndex = -1;
    int m_dragSteps = 0;
    Krx2DPoint m_dragStartScreen;
    bool m_changedInDrag = false;
};
