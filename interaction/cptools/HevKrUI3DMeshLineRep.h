// The picture of one control line: the segment between two neighbouring
// control points, optionally with two ticks pointing away from the net, drawn
// red in a fixed row and yellow while the net is pre-highlighted.
#pragma once

#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrUI3DMeshLineRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshLineRep, HevKrUI3DHandleRep)
    HevKrUI3DMeshLineRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes, bool hasTicks);
    // Drawn inside the parent's container (a lines drawable of a net).
    HevKrUI3DMeshLineRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes, bool hasTicks);
    ~HevKrUI3DMeshLineRep() override = default;

    void SetEnabledState(bool enabled, bool greyWhenDisabled) override;
    // A request made while a mark (fixed, net highlight) is set is kept and
    // shown once the marks are cleared.
    void SetColor(int red, int green, int blue) override;

    void SetEnds(const Krx3DPoint& start, const Krx3DPoint& end);
    void GetEnds(Krx3DPoint& start, Krx3DPoint& end) const;
    // The ticks along the direction, at most maxLength long (and never longer
    // than 0.06 of the segment).
    void SetTickDirection(const Krx3DVector& direction, double maxLength);
    void SetActive(bool a);
    void SetLinesEnabled(bool a);
    void SetFixed(bool a);
    // True when SetFixed(a) would change nothing: the flag is already a and
    // the colour it shows is the one drawn.
    bool IsFixedShownAs(bool a) const;
    void SetNetHighlighted(bool a);

    // ---- read-outs ----
    bool HasTicks() const { return hasTicks; }
    bool IsActive() const { return active; }
    bool AreLinesEnabled() const { return linesEnabled; }
    bool IsFixed() const { return fixed; }
    bool IsNetHighlighted() const { return netHighlighted; }
    const Krx3DDirection& GetTickDirection() const { return tickDirection; }
    HevKrUI3DRgb GetRequestedColor() const { return HevKrUI3DRgb{colourRed, colourGreen, colourBlue}; }

private:
    void Build();
    void PlaceTicks(double length, bool replace);
    void ShowMarks();

    Krx3DPoint startPoint{100, 100, 100};
    Krx3DPoint endPoint{200, 200, 200};
    Krx3DDirection tickDirection{0, 0, 1};
    bool hasTicks;
    bool active = true;
    bool linesEnabled = true;
    bool enabledWanted = true;
    bool fixed = false;
    bool netHighlighted = false;
    int colourRed = 0;
    int colourBlue = 0;
    int colourGreen = 0;
};
