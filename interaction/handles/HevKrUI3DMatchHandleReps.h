// The drawables of a matching pair. The pair drawable shows two point
// markers, the link between them and the continuity label, which stands off
// the first point along its direction by the drawable's size attribute (its
// leader is not drawn). The select drawable is a point marker with an
// optional leader that turns orange while its item is selected. Each item
// has a fixed index: a change replaces the item there.
#pragma once

#include "interaction/handles/HevKrUI3DHandleRep.h"

class HevKrUI3DMatchHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DMatchHandleRep, HevKrUI3DHandleRep)
    // Items: 0 the marker at P, 1 the marker at Q, 2 the label, 3 the link.
    HevKrUI3DMatchHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes);

    // P and its direction D, and the other point Q.
    void SetMatch(const Krx3DPoint& p, const Krx3DVector& d, const Krx3DPoint& q);
    void SetPosition(const Krx3DPoint& p) override;
    void SetDirection(const Krx3DVector& d) override;
    // A key of the drawable's message table.
    void SetLabel(const HevKrString& text) override;
    // Link, markers and label alike.
    void SetColor(int red, int green, int blue) override;

    const Krx3DPoint& GetP() const { return m_p; }
    const Krx3DPoint& GetQ() const { return m_q; }
    const Krx3DVector& GetD() const { return m_d; }
    const HevKrString& GetLabel() const { return m_label; }

private:
    void PlaceLabel();
    void PlaceLink();

    Krx3DPoint m_p;
    Krx3DPoint m_q;
    Krx3DVector m_d{1, 0, 0};
    HevKrString m_label{"-"};
    // The label is drawn in it: a text without its own colour would turn
    // the whole drawable white.
    int m_color[3] = {0, 0, 0};
};

class HevKrUI3DSelectHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DSelectHandleRep, HevKrUI3DHandleRep)
    // Item 0 the marker; the attributes' colour is the unselected one.
    HevKrUI3DSelectHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                             bool withLeader);

    // The marker at the end of a leader of the length along the direction.
    void SetMarker(const Krx3DPoint& point, const Krx3DVector& direction, double length);
    // Orange (the colour map's selection colour) while on, else the own
    // colour.
    void SetSelected(bool on);
    using HevKrUI3DHandleRep::SetSelected;

    bool HasLeader() const { return m_withLeader; }
    void GetOwnColor(int& red, int& green, int& blue) const {
        red = m_color[0];
        green = m_color[1];
        blue = m_color[2];
    }

private:
    bool m_withLeader;
    int m_color[3] = {0, 0, 0};
};
