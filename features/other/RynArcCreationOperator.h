// The build operator of the circle and arc creation feature
// ("HevKrXArcCreation"): a full circle about the axis "CircleNormal" with
// the radius "CircleRadius", made of two half circles of order 8 or four
// quarter circles of order 6, optionally projected onto a support surface.
// Three picked points make the circle through them (their circumcentre
// becomes the axis point and, without a support, their plane's normal the
// axis direction); fewer give the radius from the in-plane distance of the
// second point or from "CircleRadius".
//
// A picked point object stands for its location, so that the circle
// follows the object when it moves; other picked objects give their pick
// point.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;

class RynArcCreationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynArcCreationOperator, HevKrBuildOperator)

public:
    // Below this radius no circle is made.
    static constexpr double kMinRadius = 0.1;

    RynArcCreationOperator();
    ~RynArcCreationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with the joined circle as result, 3 without: a radius below 0.1 or
    // not a number, a segment count other than 2 or 4, picked points that
    // fix no circle (equal or collinear), an axis direction of no length or
    // a failed join. "CircleMaxDeviation" becomes the largest radial error
    // of the unprojected circle. The mode is not read.
    int Execute(int mode) override;
    // "CirclePoint1" holds a reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    // ---- services of the dialog controller ----

    // The centre into point; writes "CircleRadius" and, with three picked
    // points, "CircleNormal", then publishes the list's modification. False,
    // nothing written, when the picks fix no circle (three points equal or
    // collinear, an axis direction of no length with two points).
    bool ComputeCenter(Krx3DPoint& point);
    // The centre becomes the point of "CircleNormal"; the direction stays.
    void MoveAxisToCenter();
    // The direction of "CircleNormal" made perpendicular to the chord from
    // the first to the second (else the third) picked point.
    void AlignNormalToChord();
    // The support's normal at the foot of the centre becomes the direction
    // of "CircleNormal", when the support gives one.
    void AlignNormalToSupport();

    // The point of the named input (true), else with fallback the point of
    // "CircleNormal" (true), else false.
    bool GetCirclePoint(const char16_t* name, Krx3DPoint& point, bool fallback);

private:
    // The corners of the square about the circle; false when no circle can
    // be made (no centre, radius below 0.1, no axis direction).
    bool ComputeCorners(Krx3DPoint corners[4], Krx3DPoint& centre, Krx3DVector& normal);
    // Segment i of n from the corners; null when none can be made.
    HevKrRefPtr<HevKrTopObject> BuildSegment(int i, int n, const Krx3DPoint corners[4]);
    HevKrRefPtr<HevKrTopObject> Project(const HevKrRefPtr<HevKrTopObject>& circle,
                                        const HevKrRefPtr<HevKrTopObject>& support, const Krx3DVector& normal);
    HevKrRefPtr<HevKrTopObject> SupportSurface();
};
