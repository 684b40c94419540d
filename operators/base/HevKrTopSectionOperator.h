// Cuts a body by a plane, or intersects two curve bodies or two surface
// bodies, and hands out the result as one topology body: the joined section
// curves of a surface body or of two surface bodies, or the intersection
// points of curves gathered into one point body.
// A second operation refits a surface section as smooth curves.
//
// Each Execute computes its result afresh, and the point bodies it makes do
// not depend on how the global topology factory was bound before.
#pragma once

#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class Krx3DPoint;

class HevKrTopSectionOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopSectionOperator, HevKrTopOperator)

public:
    // Object mode: the curve body `first` against the curve body `cut`. The
    // journal is accepted and not kept.
    HevKrTopSectionOperator(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& cut,
                            HevKrJournal* journal);
    // Plane mode: `cut` (a curve or surface body) cut by the plane.
    HevKrTopSectionOperator(const KrxMatPlane& plane, const HevKrRefPtr<HevKrTopObject>& cut, HevKrJournal* journal);
    ~HevKrTopSectionOperator() override;

    // True when the run found a result. A curve cut by the plane gives its
    // crossing points; two curve bodies give the points where they meet
    // within 0.001; a surface body cut by the plane gives its section
    // curves joined; two surface bodies give the curves where they cross
    // (within 0.001), joined. Object mode with a surface body and anything
    // else gives nothing.
    bool Execute() override;
    // The result with a reference added; an empty result empties the slot.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;
    // After a run with a result: the section refitted within 0.01 by curves
    // of order 6 at most, joined, into the slot. Otherwise (or when the refit
    // or join fails) the slot is left as it was.
    virtual void ComputeFittedSection(HevKrRefPtr<HevKrTopObject>& result);
    // The point where the first object (a curve body) meets the cut object
    // (a surface body); false, point untouched, otherwise.
    bool GetCurveSurfacePoint(Krx3DPoint& point) const;

private:
    bool CutCurves();
    bool CutSurface();
    bool CrossSurfaces();

    HevKrRefPtr<HevKrTopObject> m_first;
    HevKrRefPtr<HevKrTopObject> m_cut;
    HevKrRefPtr<HevKrTopObject> m_result;
    KrxMatPlane m_plane;
    HevKrRefPtr<HevKrJournal> m_journal;
    bool m_planeMode = false;
};
