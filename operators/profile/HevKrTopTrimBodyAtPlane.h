// Cuts a body by a plane: a planar patch exactly as large as the shadow of
// the body's bounding box on the plane is made into a cutter body and the
// body is trimmed by it.
#pragma once

#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrTopOperator.h"

class KrxNurbsDiPar;

// The bilinear patch over the rectangle [uMin, uMax] x [vMin, vMax] of the
// plane's own coordinates.
HevKrRefPtr<KrxNurbsDiPar> MakePlanePatch(const KrxMatPlane& plane, double uMin, double uMax, double vMin,
                                          double vMax);

class HevKrTopTrimBodyAtPlane : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTrimBodyAtPlane, HevKrTopOperator)

public:
    HevKrTopTrimBodyAtPlane(HevKrTopObject* body, const KrxMatPlane& plane);
    ~HevKrTopTrimBodyAtPlane() override;

    // False, with no result, without a body, a cutter or a trimmed piece.
    bool Execute() override;
    // Hands out the trimmed body; the slot is left as it was without one.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;

    // The cutter of the last run (null before a run or when none could be
    // made); it shows the plane patch the body was cut by.
    HevKrTopObject* GetCutter() const { return m_cutter.Get(); }

private:
    HevKrRefPtr<HevKrTopObject> m_input;
    HevKrRefPtr<HevKrTopObject> m_result;
    KrxMatPlane m_plane;
    HevKrRefPtr<HevKrTopObject> m_cutter;
};
