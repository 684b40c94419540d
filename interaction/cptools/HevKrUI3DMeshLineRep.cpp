#include "interaction/cptools/HevKrUI3DMeshLineRep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kLineFixedRed = 233, kLineFixedGreen = 22, kLineFixedBlue = 22;
constexpr int kLineNetRed = 233, kLineNetGreen = 233, kLineNetBlue = 22;
// Tick length as a share of the segment's length.
constexpr double kLineTickShare = 0.06;

// True when the host draws the colour a SetColor(red, green, blue) would
// store (it keeps 16 bits per channel).
bool HostShowsColor(const HevKrUI3DHandleRepHost& host, int red, int green, int blue) {
    int r = 0, g = 0, b = 0;
    host.GetAttributes().GetColor(r, g, b);
    return r == static_cast<std::uint16_t>(red) && g == static_cast<std::uint16_t>(green) &&
           b == static_cast<std::uint16_t>(blue);
}

}  // namespace

HevKrUI3DMeshLineRep::HevKrUI3DMeshLineRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                                           bool withTicks)
    : HevKrUI3DHandleRep(toolContainer, false, attributes, 0, 0), hasTicks(withTicks) {
    attributes.GetColor(colourRed, colourGreen, colourBlue);
    Build();
}

HevKrUI3DMeshLineRep::HevKrUI3DMeshLineRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes,
                                           bool withTicks)
    : HevKrUI3DHandleRep(parent, false, attributes, 0, 0), hasTicks(withTicks) {
    attributes.GetColor(colourRed, colourGreen, colourBlue);
    Build();
}

void HevKrUI3DMeshLineRep::Build() {
    AddLine(startPoint, endPoint);
    if (hasTicks) {
        PlaceTicks(kLineTickShare * startPoint.DistanceTo(endPoint), false);
    }
    // A selected control line is not drawn thicker.
    if (HevKrUI3DHandleRepHost* host = GetImpl()) {
        host->SetSelectedWidth(1);
    }
}

// The ticks at 30 % and 70 % of the segment, pointing against the tick
// direction.
void HevKrUI3DMeshLineRep::PlaceTicks(double length, bool replace) {
    const Krx3DVector span = endPoint - startPoint;
    const Krx3DPoint p30 = startPoint + span * 0.3;
    const Krx3DPoint p70 = startPoint + span * 0.7;
    const Krx3DVector tick = tickDirection * length;
    if (replace) {
        SetLineAt(1, p30, p30 - tick);
        SetLineAt(2, p70, p70 - tick);
    } else {
        AddLine(p30, p30 - tick);
        AddLine(p70, p70 - tick);
    }
}

void HevKrUI3DMeshLineRep::SetTickDirection(const Krx3DVector& direction, double maxLength) {
    // The direction is kept as a unit vector, so that the tick has the length
    // asked for; a zero or broken direction keeps the previous one.
    const double n = direction.Length();
    if (n > 0.0 && std::isfinite(n)) {
        tickDirection = Krx3DDirection(direction);
    }
    if (hasTicks) {
        double length = std::min(maxLength, kLineTickShare * startPoint.DistanceTo(endPoint));
        if (!std::isfinite(length) || length < 0.0) {
            length = 0.0;
        }
        PlaceTicks(length, true);
    }
}

void HevKrUI3DMeshLineRep::SetEnds(const Krx3DPoint& start, const Krx3DPoint& end) {
    startPoint = start;
    endPoint = end;
    SetLineAt(0, start, end);
}

void HevKrUI3DMeshLineRep::GetEnds(Krx3DPoint& start, Krx3DPoint& end) const {
    start = startPoint;
    end = endPoint;
}

void HevKrUI3DMeshLineRep::SetEnabledState(bool enabled, bool greyWhenDisabled) {
    enabledWanted = enabled;
    HevKrUI3DHandleRep::SetEnabledState(enabled && active && linesEnabled,
                                        linesEnabled && (greyWhenDisabled || !active));
}

void HevKrUI3DMeshLineRep::SetActive(bool a) {
    active = a;
    HevKrUI3DHandleRep::SetEnabledState(a && enabledWanted && linesEnabled, !a);
}

void HevKrUI3DMeshLineRep::SetLinesEnabled(bool a) {
    linesEnabled = a;
    if (!a) {
        HevKrUI3DHandleRep::SetEnabledState(false, false);
    } else {
        HevKrUI3DHandleRep::SetEnabledState(enabledWanted && active, !active);
    }
}

// The colour once a mark went off: the other mark's, else the requested one.
void HevKrUI3DMeshLineRep::ShowMarks() {
    if (netHighlighted) {
        HevKrUI3DHandleRep::SetColor(kLineNetRed, kLineNetGreen, kLineNetBlue);
    } else if (fixed) {
        HevKrUI3DHandleRep::SetColor(kLineFixedRed, kLineFixedGreen, kLineFixedBlue);
    } else {
        HevKrUI3DHandleRep::SetColor(colourRed, colourGreen, colourBlue);
    }
}

void HevKrUI3DMeshLineRep::SetFixed(bool a) {
    fixed = a;
    if (a) {
        HevKrUI3DHandleRep::SetColor(kLineFixedRed, kLineFixedGreen, kLineFixedBlue);
    } else {
        ShowMarks();
    }
}

bool HevKrUI3DMeshLineRep::IsFixedShownAs(bool a) const {
    if (a != fixed) {
        return false;
    }
    const HevKrUI3DHandleRepHost* host = GetImpl();
    if (host == nullptr) {
        return true;
    }
    HevKrUI3DRgb wanted{colourRed, colourGreen, colourBlue};
    if (a) {
        wanted = HevKrUI3DRgb{kLineFixedRed, kLineFixedGreen, kLineFixedBlue};
    } else if (netHighlighted) {
        wanted = HevKrUI3DRgb{kLineNetRed, kLineNetGreen, kLineNetBlue};
    }
    return HostShowsColor(*host, wanted.red, wanted.green, wanted.blue);
}

void HevKrUI3DMeshLineRep::SetNetHighlighted(bool a) {
    netHighlighted = a;
    if (a) {
        HevKrUI3DHandleRep::SetColor(kLineNetRed, kLineNetGreen, kLineNetBlue);
    } else if (fixed) {
        HevKrUI3DHandleRep::SetColor(kLineFixedRed, kLineFixedGreen, kLineFixedBlue);
    } else {
        HevKrUI3DHandleRep::SetColor(colourRed, colourGreen, colourBlue);
    }
}

void HevKrUI3DMeshLineRep::SetColor(int red, int green, int blue) {
    colourRed = red;
    colourGreen = green;
    colourBlue = blue;
    // While a mark is set it stays shown; the request waits for the marks to
    // be cleared.
    if (!netHighlighted && !fixed) {
        HevKrUI3DHandleRep::SetColor(red, green, blue);
    }
}
