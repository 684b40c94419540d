/*
 * Draws one control point as a list of elements in a handle representation: first a line for each
 * set mask bit, then the marker. Init lays out that list, and later calls replace elements by
 * index, so lineMask, lineCount and the element order have to stay in step. Highlighting works
 * through a colour and width override that is set just before an element is replaced and cleared
 * right after it. Requested colour and enabled state are stored apart from what is shown, so that
 * the fixed mark and the inactive state can cover them and later give them back.
 */
#include "interaction/cptools/HevKrUI3DMeshPointRep.h"

namespace {

constexpr int kPointHighlightRed = 255, kPointHighlightGreen = 127, kPointHighlightBlue = 39;
constexpr int kPointFixedRed = 233, kPointFixedGreen = 22, kPointFixedBlue = 22;
// The mask bits in the order their lines are drawn.
constexpr std::uint32_t kPointLineBits[4] = {1, 2, 4, 8};
// Far end given to a new line until SetPositions supplies the real one.
const Krx3DPoint kPointLinePlaceholder(200, 200, 200);

// True when the host draws the colour a SetColor(red, green, blue) would
// store (it keeps 16 bits per channel).
bool HostShowsColor(const HevKrUI3DHandleRepHost& host, int red, int green, int blue) {
    int r = 0, g = 0, b = 0;
    host.GetAttributes().GetColor(r, g, b);
    // The expected values are narrowed in the same way as the stored ones; a request of -1
    // therefore compares as 65535.
    return r == static_cast<std::uint16_t>(red) && g == static_cast<std::uint16_t>(green) &&
           b == static_cast<std::uint16_t>(blue);
}

}  // namespace

HevKrUI3DMeshPointRep::HevKrUI3DMeshPointRep(HevKrUI3DToolCont* toolContainer,
                                             const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 0, 0) {
    // Gives SetFixed(false) a colour to return to even when SetColor was never called.
    attributes.GetColor(colourRed, colourGreen, colourBlue);
}

HevKrUI3DMeshPointRep::HevKrUI3DMeshPointRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes)
    : HevKrUI3DHandleRep(parent, false, attributes, 0, 0) {
    attributes.GetColor(colourRed, colourGreen, colourBlue);
}

const Krx3DPoint& HevKrUI3DMeshPointRep::GetAuxPoint(int bit) const {
    switch (bit) {
    case 1: return auxPoint1;
    case 2: return auxPoint2;
    case 4: return auxPoint3;
    // Bit 8, and also any value that is no single mask bit, ends here.
    default: return auxPoint4;
    }
}

void HevKrUI3DMeshPointRep::Init(std::uint32_t mask, bool withMarker) {
    lineCount = 0;
    lineMask = mask;
    for (std::uint32_t bit : kPointLineBits) {
        if ((mask & bit) != 0) {
            AddLine(position, kPointLinePlaceholder);
            ++lineCount;
        }
    }
    markerShown = withMarker;
    if (withMarker) {
        AddPoint(position);
        ReplaceMarker();
    }
}

void HevKrUI3DMeshPointRep::ReplaceLine(int index, const Krx3DPoint& end) { SetLineAt(index, position, end); }

// The marker in its present state: filled while emphasized.
void HevKrUI3DMeshPointRep::ReplaceMarker() {
    if (HevKrUI3DHandleRepHost* host = GetImpl()) {
        host->SetPointAt(lineCount, position, emphasized ? 1 : 0);
    }
}

// Moves the point and its lines. Far ends whose mask bit is clear are ignored, and their stored
// points keep their old values.
void HevKrUI3DMeshPointRep::SetPositions(const Krx3DPoint& point, const Krx3DPoint& aux1, const Krx3DPoint& aux2,
                                         const Krx3DPoint& aux3, const Krx3DPoint& aux4) {
    position = point;
    const Krx3DPoint* given[4] = {&aux1, &aux2, &aux3, &aux4};
    Krx3DPoint* stored[4] = {&auxPoint1, &auxPoint2, &auxPoint3, &auxPoint4};
    int index = 0;
    for (int b = 0; b < 4; ++b) {
        if ((lineMask & kPointLineBits[b]) == 0) {
            continue;
        }
        *stored[b] = *given[b];
        // Point types count from 1 and the loop from 0, so type 3 is the line of bit 4.
        const bool highlighted = pointType == b + 1;
        if (highlighted) {
            SetColorOverride(kPointHighlightRed, kPointHighlightGreen, kPointHighlightBlue);
            SetNextLineWidth(1);
        }
        ReplaceLine(index, *stored[b]);
        // Cleared at once, or the lines and the marker replaced after this one would be
        // highlighted too.
        if (highlighted) {
            ClearColorOverride();
            ClearNextLineWidth();
        }
        ++index;
    }
    lineCount = static_cast<std::uint8_t>(index);
    if (markerShown) {
        if (selected) {
            SetColorOverride(kPointHighlightRed, kPointHighlightGreen, kPointHighlightBlue);
            SetNextLineWidth(1);
        }
        ReplaceMarker();
        ClearColorOverride();
        ClearNextLineWidth();
    }
}

void HevKrUI3DMeshPointRep::SetPointType(int type) {
    // Stored even when the mask has no such line; the call then ends without drawing.
    pointType = type;
    if (type != 0) {
        const int b = type - 1;
        if (b < 0 || b > 3 || (lineMask & kPointLineBits[b]) == 0) {
            return;
        }
        // The line's element index: the set bits below it.
        int index = 0;
        // With mask 13 and type 3 the line is that of bit 4; of the bits below it only bit 1 is
        // set, so the index is 1.
        for (int k = 0; k < b; ++k) {
            index += (lineMask & kPointLineBits[k]) != 0 ? 1 : 0;
        }
        SetColorOverride(kPointHighlightRed, kPointHighlightGreen, kPointHighlightBlue);
        SetNextLineWidth(1);
        ReplaceLine(index, GetAuxPoint(static_cast<int>(kPointLineBits[b])));
        ClearColorOverride();
        ClearNextLineWidth();
        return;
    }
    // Type 0 redraws every line without an override, which takes the highlight off whichever line
    // carried it.
    ClearColorOverride();
    ClearNextLineWidth();
    int index = 0;
    for (std::uint32_t bit : kPointLineBits) {
        if ((lineMask & bit) != 0) {
            ReplaceLine(index++, GetAuxPoint(static_cast<int>(bit)));
        }
    }
}

void HevKrUI3DMeshPointRep::SetSelected(bool isSelected, int emphasize) {
    const bool emphasis = isSelected && emphasize != 0;
    if (markerShown) {
        // The emphasis is the marker's look: it has to be stored before the
        // marker is replaced.
        emphasized = emphasis;
        if (isSelected) {
            SetColorOverride(kPointHighlightRed, kPointHighlightGreen, kPointHighlightBlue);
            SetNextLineWidth(1);
        }
        ReplaceMarker();
        ClearColorOverride();
        ClearNextLineWidth();
    }
    // Both flags are kept without a marker as well, so one brought back by ResetTransform is
    // filled according to the latest emphasis.
    selected = isSelected;
    emphasized = emphasis;
}

void HevKrUI3DMeshPointRep::ResetTransform(int symbol) {
    if (symbol == 10) {
        if (markerShown) {
            // The marker is the last element, so removing it shifts no line index, and adding it
            // again puts it back at lineCount.
            RemoveItem(lineCount);
            markerShown = false;
        }
    } else if (!markerShown) {
        AddPoint(position);
        markerShown = true;
        ReplaceMarker();
    }
    HevKrUI3DHandleRep::ResetTransform(symbol);
}

void HevKrUI3DMeshPointRep::SetEnabledState(bool enabled, bool greyWhenDisabled) {
    // The wish is remembered while the point is inactive. After SetActive(false), a call with
    // enabled true passes false and grey to the base; SetActive(true) later passes the remembered
    // true.
    enabledWanted = enabled;
    HevKrUI3DHandleRep::SetEnabledState(enabled && active, greyWhenDisabled || !active);
}

void HevKrUI3DMeshPointRep::SetActive(bool a) {
    active = a;
    HevKrUI3DHandleRep::SetEnabledState(a && enabledWanted, !a);
}

void HevKrUI3DMeshPointRep::ShowColor(int red, int green, int blue) { HevKrUI3DHandleRep::SetColor(red, green, blue); }

void HevKrUI3DMeshPointRep::SetColor(int red, int green, int blue) {
    colourRed = red;
    colourGreen = green;
    colourBlue = blue;
    if (!fixed) {
        ShowColor(red, green, blue);
    }
}

void HevKrUI3DMeshPointRep::SetFixed(bool a) {
    fixed = a;
    if (a) {
        // Goes through ShowColor, because SetColor would store the red as the requested colour and
        // clearing the mark could no longer restore the former one.
        ShowColor(kPointFixedRed, kPointFixedGreen, kPointFixedBlue);
    } else {
        ShowColor(colourRed, colourGreen, colourBlue);
    }
}

bool HevKrUI3DMeshPointRep::IsFixedShownAs(bool a) const {
    if (a != fixed) {
        return false;
    }
    const HevKrUI3DHandleRepHost* host = GetImpl();
    // Without a host no drawn colour can differ, so the matching flag alone decides.
    if (host == nullptr) {
        return true;
    }
    return a ? HostShowsColor(*host, kPointFixedRed, kPointFixedGreen, kPointFixedBlue)
             : HostShowsColor(*host, colourRed, colourGreen, colourBlue);
}
