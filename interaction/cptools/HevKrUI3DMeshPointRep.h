// The picture of one control point of a net or polygon: a point marker and up
// to four short lines from the point towards its neighbours, with the state
// colours of control-point modelling (fixed rows red, selection and the
// highlighted auxiliary line orange).
#pragma once

#include <cstdint>

#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrUI3DMeshPointRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMeshPointRep, HevKrUI3DHandleRep)
    HevKrUI3DMeshPointRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes);
    // Drawn inside the parent's container (the points drawable of a net).
    HevKrUI3DMeshPointRep(HevKrUI3DHandleRep* parent, const HevKrUI3DHandleAttrImpl& attributes);
    ~HevKrUI3DMeshPointRep() override = default;

    void SetEnabledState(bool enabled, bool greyWhenDisabled) override;
    // A request made while the point is fixed is kept and shown once the
    // fixed mark is cleared.
    void SetColor(int red, int green, int blue) override;
    // 10 removes the marker, any other symbol brings it back.
    void ResetTransform(int symbol) override;
    // The second argument is the emphasis of the marker; it counts only when
    // selected.
    void SetSelected(bool selected, int emphasize) override;
    // 0 none, 1 to 4 the auxiliary line of bit 1, 2, 4 or 8 drawn highlighted.
    virtual void SetPointType(int type);

    // Auxiliary lines for the set bits of the mask (1, 2, 4, 8), then the
    // marker when asked for.
    void Init(std::uint32_t mask, bool withMarker);
    // The point and the far ends of the auxiliary lines of bits 1, 2, 4, 8.
    void SetPositions(const Krx3DPoint& point, const Krx3DPoint& aux1, const Krx3DPoint& aux2,
                      const Krx3DPoint& aux3, const Krx3DPoint& aux4);
    const Krx3DPoint& GetPosition() const { return position; }
    void SetActive(bool a);
    void SetFixed(bool a);
    // True when SetFixed(a) would change nothing: the flag is already a and
    // the colour it shows is the one drawn.
    bool IsFixedShownAs(bool a) const;

    // ---- read-outs ----
    std::uint32_t GetLineMask() const { return lineMask; }
    int GetLineCount() const { return lineCount; }
    bool IsMarkerShown() const { return markerShown; }
    bool IsActive() const { return active; }
    bool IsFixed() const { return fixed; }
    bool IsSelected() const { return selected; }
    bool IsEmphasized() const { return emphasized; }
    int GetPointType() const { return pointType; }
    // The colour last requested through SetColor.
    HevKrUI3DRgb GetRequestedColor() const { return HevKrUI3DRgb{colourRed, colourGreen, colourBlue}; }
    // The far end of the auxiliary line of a bit (1, 2, 4 or 8).
    const Krx3DPoint& GetAuxPoint(int bit) const;

private:
    void ReplaceLine(int index, const Krx3DPoint& end);
    void ReplaceMarker();
    void ShowColor(int red, int green, int blue);

    Krx3DPoint position{100, 100, 100};
    Krx3DPoint auxPoint3;
    Krx3DPoint auxPoint4;
    Krx3DPoint auxPoint1;
    Krx3DPoint auxPoint2;
    std::uint32_t lineMask = 0;
    std::uint8_t lineCount = 0;
    bool markerShown = false;
    bool active = true;
    bool enabledWanted = true;
    bool fixed = false;
    bool selected = false;
    bool emphasized = false;
    int colourRed = 0;
    int colourBlue = 0;
    int colourGreen = 0;
    int pointType = 0;
};
