// The process-wide temporary display: any code, kernel code included, can put
// intermediate geometry on the screen by adding a display element to the one
// container. Elements are grouped by the running command; the temporary
// display of that command listens to the container and draws the visible ones.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

// Colour of an element: 0 to 16 index the display's 17-colour palette; 17 to
// 255 give the element no colour of its own (the drawable keeps its colour);
// from 256 on a packed colour red * 65536 + green * 256 + blue + 256.
constexpr int kTmpDataPaletteSize = 17;

// Each component is limited to at most 255 and reduced to its low 8 bits.
int MakeTmpDataColor(int red, int green, int blue);
bool IsPackedTmpDataColor(int value);
// True for 0 .. 16.
bool IsPaletteTmpDataColor(int value);
// The components of a packed colour.
int GetTmpDataColorFirst(int value);
int GetTmpDataColorSecond(int value);
int GetTmpDataColorThird(int value);

class HevKrTmpDataContainer;

// Base of every temporary display element (point, line, polyline, text,
// arrow, ...). The display fields below are plain fields: the creator sets
// them before adding the element.
class HevKrTmpDataElement : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrTmpDataElement, HevKrEventSubscriber)
    HevKrTmpDataElement() = default;
    HevKrTmpDataElement(const HevKrTmpDataElement& other) = default;
    ~HevKrTmpDataElement() override = default;

    // Drops every listener of the element.
    virtual void ReleaseListeners();

    // Each marks the element changed only when the value differs.
    void SetVisible(bool visible);
    void SetSwitch(bool on);

    bool IsChanged() const { return m_changed; }
    // The display lowers the marks once it has taken the change over.
    void ClearChanged() {
        m_changed = false;
        m_visibilityChanged = false;
    }
    bool IsVisible() const { return m_visible; }
    bool IsVisibilityChanged() const { return m_visibilityChanged; }
    bool GetSwitch() const { return m_switch; }
    int GetGroup() const { return m_group; }
    bool IsKept() const { return m_keep; }
    bool IsAlwaysVisible() const { return m_alwaysVisible; }
    HevKrString GetName() const { return m_name; }

protected:
    // For elements whose own setters change what they show.
    void MarkChanged() { m_changed = true; }

public:
    int color = 0;        // palette index, none, or packed colour (see above)
    int lineWidth = 2;    // used by the display when between 1 and 55
    int linePattern = 1;  // 1 solid; 2, 3, 4 and 6 dashed; others solid
    int pointStyle = 6;   // point symbol of point and polyline drawables

private:
    friend class HevKrTmpDataContainer;

    bool m_changed = true;
    bool m_visible = true;
    bool m_visibilityChanged = false;
    int m_group = -1;
    bool m_keep = false;
    bool m_alwaysVisible = false;
    bool m_switch = false;
    HevKrString m_name;
};

class HevKrTmpDataContainer : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrTmpDataContainer, HevKrEventSubscriber)
    // The process-wide container, made on first use; it lives until the
    // library is unloaded. Separate containers serve tests only.
    static HevKrTmpDataContainer* GetInstance();

    HevKrTmpDataContainer();
    ~HevKrTmpDataContainer() override;

    // Drops the container's listeners, then those of every element.
    virtual void ReleaseAllListeners();

    // Takes the element over: the caller's holder is empty afterwards. A
    // locked container releases the element instead.
    void AddElement(HevKrRefPtr<HevKrTmpDataElement>&& element);
    void AddElement(HevKrRefPtr<HevKrTmpDataElement>& element) { AddElement(std::move(element)); }
    template <class T>
    void AddElement(HevKrRefPtr<T>& element) {
        HevKrRefPtr<HevKrTmpDataElement> held(element);
        element.Reset();
        AddElement(std::move(held));
    }
    template <class T>
    void AddElement(HevKrRefPtr<T>&& element) {
        AddElement(element);
    }

    // The element at the index (one more reference); out is left as it was
    // for an index outside the slots. An emptied slot gives an empty holder.
    void GetElement(int index, HevKrRefPtr<HevKrTmpDataElement>& out) const;
    // Number of slots, emptied ones included.
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }

    // Publishes HevKrParModifyEvent (flag false, index -1, code 0) while the
    // modified mark is set; the mark stays.
    void NotifyModified();
    // With either argument set: unless locked, removes the elements of the
    // current or a negative group (sparing kept ones when asked) and empties
    // the id lists. With neither: removes everything, lock or not. Both end
    // the naming of new elements.
    void Clear(bool currentGroup, bool spareKept);
    // Unless locked: removes the elements of the group or of a negative
    // group, limited to kept or to unkept ones when asked; empties the id lists.
    void RemoveGroup(int group, bool onlyKept, bool onlyUnkept);
    void RemoveUnkeptOfCurrentGroup();
    // Unless locked: empties the slot (the slot itself stays).
    void RemoveAt(int index);
    // Switches the visible group: elements of that group, of a negative group
    // and always-visible ones are shown. Also ends a lock and the naming of
    // new elements, which belong to the running command's work.
    void SetCurrentGroup(int group);
    // keep new := keep; always visible new := keep and alwaysVisible.
    void SetNewElementMarks(bool keep, bool alwaysVisible);

    int GetCurrentGroup() const { return m_currentGroup; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool GetKeepNew() const { return m_keepNew; }
    bool GetAlwaysVisibleNew() const { return m_alwaysVisibleNew; }
    // While naming is on, added elements take the container's name.
    void SetName(const HevKrString& name) { m_name = name; }
    HevKrString GetName() const { return m_name; }
    void SetNameNew(bool on) { m_nameNew = on; }
    bool GetNameNew() const { return m_nameNew; }
    // Number of temporary displays attached; kept by the displays.
    int GetDisplayCount() const { return m_displayCount; }
    void SetDisplayCount(int count) { m_displayCount = count; }
    // Ids that the preview code hands to the display; emptied by every clear.
    std::vector<int>& GetFirstIdList() { return m_firstIds; }
    std::vector<int>& GetSecondIdList() { return m_secondIds; }

private:
    // Removes, from last to first, the elements the test selects; the others
    // keep their order.
    template <class Test>
    void RemoveWhere(Test test);
    void EmptyIdLists();

    std::vector<HevKrRefPtr<HevKrTmpDataElement>> m_elements;
    bool m_modified = true;
    int m_currentGroup = -1;
    bool m_keepNew = false;
    bool m_alwaysVisibleNew = false;
    bool m_locked = false;
    bool m_nameNew = false;
    int m_displayCount = 0;
    HevKrString m_name;
    std::vector<int> m_firstIds;
    std::vector<int> m_secondIds;
};
