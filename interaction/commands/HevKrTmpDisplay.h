// The temporary preview display: shows in the viewports what geometry code
// has put into the temporary data container (points, lines, arrows,
// polylines, texts, kernel surfaces and curves). Every command owns one,
// tagged with the command's id; a display shows the container elements of
// its own group and those of no group. It only listens to the container and
// rebuilds its preview elements when the container changes.
//
// Each preview element owns one handle representation drawn through the
// display's tool container; surfaces and curves become one "multi" element
// with many polylines.
#pragma once

#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTmpDataElement;
class HevKrTmpDisplay;
class HevKrUI3DHandleRep;
class HevKrUI3DToolCont;
class KrxCurve;

class HevKrTmpDispElement : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrTmpDispElement, HevKrEventSubscriber)
    // Makes the representation on the display's tool container (no own
    // container, default attributes), not highlighted.
    explicit HevKrTmpDispElement(HevKrTmpDisplay& display);
    // Takes the drawables out of the display, then releases the representation.
    ~HevKrTmpDispElement() override;

    virtual void ReleaseRepresentation();

    void SetName(const HevKrString& name);
    void SetColor(int red, int green, int blue);
    void SetSelected(bool selected);
    void SetLinePattern(int code);
    void SetLineWidth(int width);
    void ResetTransform(int state);
    void ReleaseImplementation();

    HevKrUI3DHandleRep* GetRepresentation() const { return m_representation.Get(); }

protected:
    HevKrRefPtr<HevKrUI3DHandleRep> m_representation;
};

class HevKrTmpDispPoint : public HevKrTmpDispElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDispPoint, HevKrTmpDispElement)
    explicit HevKrTmpDispPoint(HevKrTmpDisplay& display);
    void SetPoint(const Krx3DPoint& point);
};

class HevKrTmpDispText : public HevKrTmpDispElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDispText, HevKrTmpDispElement)
    explicit HevKrTmpDispText(HevKrTmpDisplay& display);
    // Each sets the text height to the size, then replaces the text drawable.
    // A narrow text is a message key of the table named like the element.
    void SetText(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrString& key, bool outline,
                 bool second, double size);
    void SetWideText(const Krx3DPoint& anchor, const Krx3DVector& direction, const HevKrWString& text, bool outline,
                     bool second, double size);
    // The value formatted with its unit kind (" mm", " deg" from radians,
    // " %"), a space in front.
    void SetNumber(const Krx3DPoint& anchor, const Krx3DVector& direction, double value, int unitKind, bool outline,
                   bool second, double size);
};

class HevKrTmpDispLine : public HevKrTmpDispElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDispLine, HevKrTmpDispElement)
    explicit HevKrTmpDispLine(HevKrTmpDisplay& display);
    void SetLine(const Krx3DPoint& start, const Krx3DPoint& end);
};

class HevKrTmpDispPolyLine : public HevKrTmpDispElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDispPolyLine, HevKrTmpDispElement)
    explicit HevKrTmpDispPolyLine(HevKrTmpDisplay& display);
    // Mode 0 and 3 the line, 1 the point markers, 2 both; pairs: every two
    // points a segment of their own.
    void SetPolyline(const std::vector<double>& coordinates, bool pairs, int mode);
};

class HevKrTmpDispMulti : public HevKrTmpDispElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDispMulti, HevKrTmpDispElement)
    explicit HevKrTmpDispMulti(HevKrTmpDisplay& display);
    // Polylines in the colour and pattern current now; later overrides do
    // not change them.
    void AddSegments(const std::vector<double>& coordinates, bool pairs = false);
    void AddPointMarkers(const std::vector<double>& coordinates);
    void ClearDrawables();
    void SetColorOverride(int red, int green, int blue);
    void ResetColorOverride();
    void SetLinePatternOverride(int code);
    void ClearLinePatternOverride();

private:
    void ApplyColorOverride();

    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
    int m_pattern = 1;
    bool m_patternOn = false;
};

class HevKrTmpDispArrow : public HevKrTmpDispElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDispArrow, HevKrTmpDispElement)
    explicit HevKrTmpDispArrow(HevKrTmpDisplay& display);
    void SetArrow(const Krx3DPoint& point, const Krx3DVector& direction, double length);
};

class HevKrTmpDisplay : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrTmpDisplay, HevKrEventSubscriber)
    // Listens to the container (the process-wide one when null) and counts
    // itself there.
    explicit HevKrTmpDisplay(HevKrTmpDataContainer* container = nullptr);
    ~HevKrTmpDisplay() override;

    // The owner's id; -1 until written.
    void SetGroup(int group) { m_group = group; }
    int GetGroup() const { return m_group; }

    // Ends the subscription (the last display also makes the container drop
    // all its listeners), then clears.
    void Disconnect();
    // The preview elements stay, their drawables leave the viewports.
    void ReleaseImplementations();
    // Releases every preview element, resets the bounds, asks for a redraw.
    void Clear();
    HevKrRefPtr<HevKrUI3DToolCont> GetToolContainer() const;

    void OnContainerModified(HevKrParModifyEvent& event, HevKrEventSender& sender, int code);

    // With create set a new preview element of the matching kind goes to
    // preview; else the one there is updated. False when nothing was made
    // (an unknown kind, or a preview of another kind).
    bool BuildElement(HevKrTmpDataElement* element, HevKrRefPtr<HevKrTmpDispElement>& preview, bool create);
    bool BuildSurface(HevKrTmpDataElement* element, HevKrRefPtr<HevKrTmpDispElement>& preview, bool create);
    bool BuildCurve(HevKrTmpDataElement* element, HevKrRefPtr<HevKrTmpDispElement>& preview, bool create);
    // Samples at the knot vector's sample parameters (midpoints between the
    // Greville abscissae too when fine is 1 or more), x, y, z per point.
    static void SampleCurve(KrxCurve* curve, int fine, std::vector<double>& out);
    // Extends the bounds by the points' centroid and the largest distance
    // from it (at least 1.0); nothing for an empty list.
    void RegisterBounds(const std::vector<double>& coordinates);

    // A colour value: 0 to 16 the palette, 256 and above a packed colour;
    // false (nothing set) for others.
    bool ResolveColor(int value, int& red, int& green, int& blue) const;

    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    HevKrTmpDispElement* GetElementAt(int index) const;
    HevKrTmpDataContainer* GetContainer() const { return m_container.Get(); }

private:
    bool Shows(const HevKrTmpDataElement& element) const;
    void Rebuild();
    bool UpdateInPlace();
    HevKrTmpDispMulti* MultiFor(HevKrRefPtr<HevKrTmpDispElement>& preview, bool create);
    void ApplyMultiColor(HevKrTmpDispMulti& multi, int value);

    std::vector<HevKrRefPtr<HevKrTmpDispElement>> m_elements;
    HevKrRefPtr<HevKrUI3DToolCont> m_toolContainer;
    // Weak: a container that goes first leaves the display without one.
    HevKrSubscriberPtr<HevKrTmpDataContainer> m_container;
    bool m_connected = true;
    int m_group = -1;
    int m_red[17];
    int m_green[17];
    int m_blue[17];
};
