/*
 * Packs and unpacks display colours and manages the shared list of temporary elements. An added
 * element is stamped with the container's current group, keep, always-visible and, if naming is
 * on, name marks, and removals and group switches later select by these marks. Changes to the list
 * set the modified mark, which NotifyModified turns into an event, while a real group switch
 * publishes at once. The lock stops adding and selective removal, but not the full clear or a
 * group switch.
 */
#include "kernel/primitives/HevKrTmpDataContainer.h"

#include <algorithm>
#include <utility>

#include "framework/HevKrEventsPar.h"

// ---------------------------------------------------------------- colours

int MakeTmpDataColor(int red, int green, int blue) {
    // The upper limit comes before the mask, so 300 becomes 255, while a negative value wraps: -1
    // also becomes 255.
    const int r = std::min(red, 255) & 255;
    const int g = std::min(green, 255) & 255;
    const int b = std::min(blue, 255) & 255;
    // The offset of 256 keeps packed colours clear of the palette range: black gives 256, and (1,
    // 2, 3) gives 66307.
    return r * 65536 + g * 256 + b + 256;
}

bool IsPackedTmpDataColor(int value) { return value >= 256; }

bool IsPaletteTmpDataColor(int value) { return value >= 0 && value < kTmpDataPaletteSize; }

// The offset has to come off before the shift, since it can carry out of the green byte. (1, 255,
// 3) packs to 131075, which shifted directly would give 2 instead of 1.
int GetTmpDataColorFirst(int value) { return ((value - 256) >> 16) & 255; }

// Here the offset is taken off after the shift, where it counts as 1: 131075 >> 8 is 512, and 511
// & 255 gives 255.
int GetTmpDataColorSecond(int value) { return ((value >> 8) - 1) & 255; }

int GetTmpDataColorThird(int value) { return value & 255; }

// ---------------------------------------------------------------- element base

void HevKrTmpDataElement::ReleaseListeners() { RemoveAllListeners(); }

void HevKrTmpDataElement::SetVisible(bool visible) {
    if (m_visible != visible) {
        m_visible = visible;
        m_visibilityChanged = true;
        m_changed = true;
    }
}

void HevKrTmpDataElement::SetSwitch(bool on) {
    if (m_switch != on) {
        m_switch = on;
        m_changed = true;
    }
}

// ---------------------------------------------------------------- container

HevKrTmpDataContainer* HevKrTmpDataContainer::GetInstance() {
    // A function-local static is made once, also against concurrent first
    // calls, and released when the library is unloaded.
    static const HevKrRefPtr<HevKrTmpDataContainer> instance =
        HevKrRefPtr<HevKrTmpDataContainer>::Adopt(new HevKrTmpDataContainer());
    return instance.Get();
}

HevKrTmpDataContainer::HevKrTmpDataContainer() { m_elements.reserve(100); }

HevKrTmpDataContainer::~HevKrTmpDataContainer() = default;

void HevKrTmpDataContainer::ReleaseAllListeners() {
    RemoveAllListeners();
    // A listener may drop elements while it is told; walk over a copy.
    const std::vector<HevKrRefPtr<HevKrTmpDataElement>> elements = m_elements;
    for (const auto& element : elements) {
        // Slots emptied by RemoveAt stay in the list as empty holders, so each walk over it has to
        // test for them.
        if (element) {
            element->ReleaseListeners();
        }
    }
}

void HevKrTmpDataContainer::AddElement(HevKrRefPtr<HevKrTmpDataElement>&& element) {
    // Taking the reference first empties the caller's holder on every path, also when the element
    // is refused.
    HevKrRefPtr<HevKrTmpDataElement> taken(std::move(element));
    if (m_locked || !taken) {
        return;  // released with the holder
    }
    // These marks replace whatever the element carried. The name is replaced only while naming is
    // on.
    taken->m_group = m_currentGroup;
    taken->m_keep = m_keepNew;
    taken->m_alwaysVisible = m_alwaysVisibleNew;
    if (m_nameNew) {
        taken->m_name = m_name;
    }
    m_elements.push_back(std::move(taken));
    m_modified = true;
}

void HevKrTmpDataContainer::GetElement(int index, HevKrRefPtr<HevKrTmpDataElement>& out) const {
    if (index < 0 || index >= GetElementCount()) {
        return;
    }
    out = m_elements[static_cast<std::size_t>(index)];
}

void HevKrTmpDataContainer::NotifyModified() {
    if (m_modified) {
        Publish(HevKrParModifyEvent(false, -1), 0);
    }
}

template <class Test>
void HevKrTmpDataContainer::RemoveWhere(Test test) {
    // The removed elements are released only after the vector is consistent
    // again: an element's destruction may reach back into the container.
    std::vector<HevKrRefPtr<HevKrTmpDataElement>> removed;
    // Walking backwards means an erase shifts only elements already tested, so none is skipped.
    // Emptied slots are never selected and stay.
    for (std::size_t n = m_elements.size(); n-- > 0;) {
        const HevKrRefPtr<HevKrTmpDataElement>& element = m_elements[n];
        if (element && test(*element)) {
            removed.push_back(std::move(m_elements[n]));
            m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
}

void HevKrTmpDataContainer::EmptyIdLists() {
    m_firstIds.clear();
    m_secondIds.clear();
}

void HevKrTmpDataContainer::Clear(bool currentGroup, bool spareKept) {
    // spareKept alone also takes this branch, so Clear(false, true) is limited to the current and
    // negative groups too.
    if (currentGroup || spareKept) {
        if (!m_locked) {
            const int group = m_currentGroup;
            RemoveWhere([group, spareKept](const HevKrTmpDataElement& e) {
                return (e.m_group == group || e.m_group < 0) && !(spareKept && e.m_keep);
            });
            EmptyIdLists();
            m_modified = true;
        }
    } else {
        // The full clear empties the container whatever the lock says.
        std::vector<HevKrRefPtr<HevKrTmpDataElement>> removed;
        removed.swap(m_elements);
        std::vector<HevKrRefPtr<HevKrTmpDataElement>>().swap(m_elements);
        m_modified = true;
    }
    // Naming ends even when the lock kept the elements.
    m_nameNew = false;
    m_name = HevKrString();
}

void HevKrTmpDataContainer::RemoveGroup(int group, bool onlyKept, bool onlyUnkept) {
    if (m_locked) {
        return;
    }
    RemoveWhere([group, onlyKept, onlyUnkept](const HevKrTmpDataElement& e) {
        // A negative group counts as belonging to every group. With both flags set, no element
        // passes the tests below.
        if (e.m_group != group && e.m_group >= 0) {
            return false;
        }
        if (onlyKept && !e.m_keep) {
            return false;
        }
        if (onlyUnkept && e.m_keep) {
            return false;
        }
        return true;
    });
    EmptyIdLists();
    m_modified = true;
}

void HevKrTmpDataContainer::RemoveUnkeptOfCurrentGroup() {
    if (m_locked) {
        return;
    }
    const int group = m_currentGroup;
    // Unlike Clear, this spares elements of a negative group, unless that is the current group
    // itself, and leaves the id lists alone.
    RemoveWhere([group](const HevKrTmpDataElement& e) { return e.m_group == group && !e.m_keep; });
    m_modified = true;
}

void HevKrTmpDataContainer::RemoveAt(int index) {
    if (m_locked) {
        return;
    }
    if (index >= 0 && index < GetElementCount()) {
        // Moving the holder out empties the slot before the element is released at the closing
        // brace; later indices do not shift.
        HevKrRefPtr<HevKrTmpDataElement> removed(std::move(m_elements[static_cast<std::size_t>(index)]));
    }
    m_modified = true;
}

void HevKrTmpDataContainer::SetCurrentGroup(int group) {
    // Selecting the group already current changes nothing, so a lock and the naming survive it.
    if (group == m_currentGroup) {
        return;
    }
    m_currentGroup = group;
    for (const auto& element : m_elements) {
        if (element) {
            element->SetVisible(element->m_group == group || element->m_group < 0 || element->m_alwaysVisible);
        }
    }
    m_modified = true;
    EmptyIdLists();
    // Listeners run with visibility and id lists already updated but with an earlier lock still in
    // force, so an element they add to a locked container is dropped.
    Publish(HevKrParModifyEvent(false, -1), 0);
    m_locked = false;
    m_nameNew = false;
    m_name = HevKrString();
}

void HevKrTmpDataContainer::SetNewElementMarks(bool keep, bool alwaysVisible) {
    m_keepNew = keep;
    m_alwaysVisibleNew = keep && alwaysVisible;
}
