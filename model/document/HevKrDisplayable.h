// Displayables: platform-free records of what a caller wants shown (a point,
// a text, an analysis graph of curves with an optional comb), with colour,
// width and depth mode. Geometry and analysis code that must not know the
// host fills them in and hands them to the display manager, whose host-side
// implementation turns each into a display primitive and answers its id.
//
// A displayable is owned by its creator and may go as soon as it was handed
// over: the display keeps copies (body arrays are shared by reference).
//
// The colour: either an RGB colour (use RGB set) or an index of the twenty
// global colours (0 to 19) must be set before the displayable is shown.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"


class HevKrDisplayableBaseObject {
public:
    enum Kind { kBase = 0, kPoint = 1, kText = 2, kAnalysisGraph = 5 };

    HevKrDisplayableBaseObject() = default;
    virtual ~HevKrDisplayableBaseObject();

    int GetId() const { return m_id; }
    // Negative ids are ignored.
    void SetId(int id) {
        if (id >= 0) {
            m_id = id;
        }
    }
    int GetKind() const { return m_kind; }

    // Negative indices are ignored; a taken index clears use RGB.
    void SetColorIndex(int index);
    // -1 while an RGB colour is in use.
    int GetColorIndex() const { return m_useRGB != 0 ? -1 : m_colorIndex; }
    // Sets use RGB.
    void SetColor(const HevKrColor& color);
    // The RGB colour; answers use RGB.
    bool GetColor(HevKrColor& color) const {
        color = m_color;
        return m_useRGB != 0;
    }
    bool UsesRGB() const { return m_useRGB != 0; }

    void SetWidth(int width) { m_width = width; }
    int GetWidth() const { return m_width; }
    // Kept for the callers; the display never reads it.
    void SetFlag(bool flag) { m_flag = flag ? 1 : 0; }
    bool GetFlag() const { return m_flag != 0; }
    // As for display primitives: 0 drawn unclipped over the scene, other
    // values in the clipped scene pass (1 also dotting hidden parts).
    void SetDepthMode(int mode) { m_depthMode = mode; }
    int GetDepthMode() const { return m_depthMode; }

protected:
    explicit HevKrDisplayableBaseObject(int kind) : m_kind(kind) {}

private:
    int m_id = -1;
    int m_kind = kBase;
    int m_colorIndex = -1;
    unsigned char m_useRGB = 0;
    HevKrColor m_color{255, 255, 0};
    int m_width = 1;
    unsigned char m_flag = 1;
    int m_depthMode = 0;
};

class HevKrDisplayablePoint : public HevKrDisplayableBaseObject {
public:
    explicit HevKrDisplayablePoint(const Krx3DPoint& position = Krx3DPoint())
        : HevKrDisplayableBaseObject(kPoint), m_position(position) {}
    const Krx3DPoint& GetPosition() const { return m_position; }
    void SetPosition(const Krx3DPoint& position) { m_position = position; }

private:
    Krx3DPoint m_position;
};

class HevKrDisplayableText : public HevKrDisplayableBaseObject {
public:
    HevKrDisplayableText() : HevKrDisplayableBaseObject(kText) {}
    HevKrDisplayableText(const Krx3DPoint& position, const HevKrString& text)
        : HevKrDisplayableBaseObject(kText), m_position(position), m_text(text) {}

    const Krx3DPoint& GetPosition() const { return m_position; }
    void SetPosition(const Krx3DPoint& position) { m_position = position; }
    const HevKrString& GetText() const { return m_text; }
    void SetText(const HevKrString& text) { m_text = text; }
    // Whole pixels on screen from the anchor; the leader line joins them.
    void SetScreenOffset(int x, int y) {
        m_offsetX = x;
        m_offsetY = y;
    }
    int GetScreenOffsetX() const { return m_offsetX; }
    int GetScreenOffsetY() const { return m_offsetY; }
    void SetLeaderLine(bool on) { m_leader = on ? 1 : 0; }
    bool HasLeaderLine() const { return m_leader != 0; }
    void SetPlainText(bool on) { m_plainText = on ? 1 : 0; }
    bool IsPlainText() const { return m_plainText != 0; }

private:
    Krx3DPoint m_position;
    HevKrString m_text;
    int m_offsetX = 0;
    int m_offsetY = 0;
    unsigned char m_leader = 0;
    unsigned char m_plainText = 0;
};

// Curves (topology bodies) and, once set, a comb over them: the base and
// tip bodies pair edge by edge, each tip point standing for its base point's
// tooth end before scaling.
class HevKrDisplayableAnalysisGraph : public HevKrDisplayableBaseObject {
public:
    using BodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;

    HevKrDisplayableAnalysisGraph();
    explicit HevKrDisplayableAnalysisGraph(const BodyList& curves);
    ~HevKrDisplayableAnalysisGraph() override;
    HevKrDisplayableAnalysisGraph(const HevKrDisplayableAnalysisGraph&);
    HevKrDisplayableAnalysisGraph& operator=(const HevKrDisplayableAnalysisGraph&);

    const BodyList& GetCurves() const { return m_curves; }
    void SetCurves(const BodyList& curves) { m_curves = curves; }

    // Both arrays in one call; sets has comb.
    void SetComb(const BodyList& baseBodies, const BodyList& tipBodies);
    bool HasComb() const { return m_hasComb != 0; }
    const BodyList& GetCombBaseBodies() const { return m_combBase; }
    const BodyList& GetCombTipBodies() const { return m_combTips; }
    void SetShowCombBase(bool on) { m_showCombBase = on ? 1 : 0; }
    bool GetShowCombBase() const { return m_showCombBase != 0; }
    void SetShowCombTips(bool on) { m_showCombTips = on ? 1 : 0; }
    bool GetShowCombTips() const { return m_showCombTips != 0; }
    // Values not above 0 (and NaN) are ignored.
    void SetCombScale(double scale) {
        if (scale > 0.0) {
            m_combScale = scale;
        }
    }
    double GetCombScale() const { return m_combScale; }
    void SetFlipComb(bool on) { m_flipComb = on ? 1 : 0; }
    bool GetFlipComb() const { return m_flipComb != 0; }
    // Set by the display manager; the display does not use it.
    void SetManagerValue(int value) { m_managerValue = value; }
    int GetManagerValue() const { return m_managerValue; }

private:
    BodyList m_curves;
    BodyList m_combBase;
    BodyList m_combTips;
    unsigned char m_hasComb = 0;
    unsigned char m_showCombBase = 1;
    unsigned char m_showCombTips = 1;
    double m_combScale = 1.0;
    unsigned char m_flipComb = 0;
    int m_managerValue = 1;
};
