// Cuts a body by a curve body, optionally projecting the curve onto the body
// first with the curve projection operator.
#pragma once

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

class HevKrTopFactory;
class HevKrTopTrimBodyAtWireImpl;

class HevKrTopTrimBodyAtWire : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTrimBodyAtWire, HevKrTopOperator)

public:
    // Without the body or the curve body no cut is prepared: Execute answers
    // false and the setters change nothing. With both the project and the
    // pre-project flag set the curve is projected onto the body along the
    // body's normal here; when that gives as many wires as the curve body has
    // (turned to run like the curve) the projection is cut with, else the
    // given curve is, projected by the cut itself. A failed projection is no
    // failure.
    HevKrTopTrimBodyAtWire(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& curve,
                           HevKrJournal* journal, HevKrConfig* config, bool project, bool preProject,
                           bool wideCut);
    ~HevKrTopTrimBodyAtWire() override;

    void SetSidePoint(const Krx3DPoint& point, const Krx3DVector& direction, int index);
    // The body's normal at the side point, where the caller knows it (the
    // point lies on the body's surface at known parameters): the side sign
    // is then told without searching the body for the point's foot. Only
    // its sense counts; it must be the body's own normal's there.
    void SetSideNormal(const Krx3DVector& normal);
    // 1 keeps one side, -1 the other, 0 both.
    void SetSide(int side);
    void SetTolerances(double first, double second);
    void SetIgnoreSidePoint(bool ignore);
    void SetCutWidth(double width);
    // A body of one face whose cut neither the face trim nor the host can
    // make as given (its image on the face runs a hair past the domain's
    // side where it ends there) is cut with that image pulled onto the
    // domain, where it stays within the trim tolerance (the first of
    // SetTolerances) of the curve.
    void SetPullCutOntoDomain(bool pull);

    bool Execute() override;
    // The slot is emptied; one piece is handed out as it is, several are
    // joined (tolerances 0.01 and 0.001) into one.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;
    // Empties the list, then one body per piece of the last cut.
    void GetResults(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const;
    // The first piece of the last successful cut.
    void GetTrimmedBody(HevKrRefPtr<HevKrTopBody>& out) const;
    int GetSideIndex() const;
    // The cutter body the host trim of the last cut built (thin ruled sheets
    // along the wire), wrapped; empty when the cut needed none.
    void GetCutter(HevKrRefPtr<HevKrTopBody>& out) const;
    // The curve body the cut uses (the projection when it was taken).
    const HevKrRefPtr<HevKrTopBody>& GetCuttingCurve() const { return m_cuttingCurve; }
    bool CutProjectsCurve() const { return m_cutProjects; }

private:
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopTrimBodyAtWireImpl> m_impl;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    HevKrRefPtr<HevKrTopBody> m_trimmedBody;
    HevKrRefPtr<HevKrTopBody> m_cuttingCurve;
    bool m_cutProjects = false;
};

// The curve body projected onto the body along the body's normal by the curve
// projection operator, with the settings the cut uses; turned to run like the
// curve. Empty when the projection gives nothing.
void PreProjectTrimCurve(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& curve,
                         const HevKrRefPtr<HevKrTopBody>& body, HevKrJournal* journal, HevKrConfig* config);
