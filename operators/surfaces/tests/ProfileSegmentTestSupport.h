// Shared set-up of the profile segment tests: a straight spine and
// everything a segment needs along it.
#pragma once

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "operators/surfaces/HevKrProfileSegment.h"
#include "testing/KrxTestCurves.h"

namespace ProfileSegmentTestSupport {

// A straight cubic spine along +x from 0 to `length`.
inline HevKrRefPtr<KrxNurbsMonoForm> StraightSpine(double length) {
    return KrxTestCurves::Polynomial({0, 0, 0, length / 3, 0, 0, 2 * length / 3, 0, 0, length, 0, 0}, 4);
}

// Everything a segment needs along a straight spine: the frame (first axis
// along x, third axis z), the profile given in that frame, the snapper and
// the segment.
struct SegmentRig {
    using Curve = HevKrRefPtr<KrxNurbsMonoForm>;

    Curve spine;
    Curve profileCurve;
    HevKrRefPtr<KrxMovingFrame> frame;
    HevKrRefPtr<KrxNurbsProfile> profile;
    HevKrRefPtr<KrxSnapProfile> snapper = HevKrRefPtr<KrxSnapProfile>::Adopt(new KrxSnapProfile());
    HevKrRefPtr<HevKrConfig> config = HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
    HevKrRefPtr<HevKrProfileSegment> segment;

    SegmentRig(const Curve& spineCurve, const Curve& profileIn, double tolerance, bool runToTolerance = true,
               bool approximateDerivatives = false)
        : spine(spineCurve), profileCurve(profileIn) {
        frame = HevKrRefPtr<KrxMovingFrame>::Adopt(new KrxMovingFrame(spine.Get(), Krx3DVector(0, 0, 1), 1));
        profile = HevKrRefPtr<KrxNurbsProfile>::Adopt(new KrxNurbsProfile(*profileCurve, Krx3DPoint(0, 0, 0),
                                                                          Krx3x3Matrix(), Krx3DPoint(0, 0, 0),
                                                                          Krx3DPoint(0, 1, 0), Krx3DPoint(0, 0, 1)));
        snapper->SetProfile(profile.Get());
        segment = HevKrRefPtr<HevKrProfileSegment>::Adopt(
            new HevKrProfileSegment(config, snapper.Get(), tolerance, approximateDerivatives, runToTolerance, false));
        segment->SetSpine(spine, nullptr, profileCurve, nullptr, {}, {});
        segment->SetInterval(spine->GetStartParameter(), spine->GetEndParameter());
        segment->SetFrame(frame, Krx3DPoint(0, 0, 0), Krx3x3Matrix(), false, false);
        segment->SetProfiles(profile, nullptr);
        segment->SetGuideFaces(0, nullptr, {}, 0, nullptr, {}, false);
    }
    void SetGuide1(const Curve& guide, double profileParameter) {
        snapper->SetSnapParameters(true, false, profileParameter, false, 0.0);
        segment->SetGuideFaces(1, nullptr, {}, 0, nullptr, {}, false);
        segment->SetGuideCurves(guide, nullptr, nullptr, nullptr, {}, {}, 0, 0);
    }
};

}  // namespace ProfileSegmentTestSupport
