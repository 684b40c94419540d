// The fillet feature's calling protocol on one operator, replayed by tests:
// the settings a fillet feature stores and the setters a build (and the
// preview, which skips the pick position and the face preparation) calls
// with them, in the feature's order, before its Run.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrJournal.h"

namespace fillet_feature {

using Holder = HevKrTopFilletOperator::ObjectHolder;

// The settings of a fillet feature as the feature stores them.
struct Settings {
    int commandKind = 1;  // edge fillet
    double sharpEdgeTolerance = 0.01;
    double radius = 3.0;
    double radius2 = 4.0;
    int lawType = 0;
    std::vector<double> lawParameters{0.0, 0.5, 1.0};
    std::vector<double> lawValues{3.0, 3.5, 4.0};
    int continuity = 2;
    int continuity2 = 1;
    int arcMode = 1;
    int orientation1 = 1;
    int orientation2 = 1;
    int arcOrientationMode = 0;
    int orthogonalMode = 0;
    int orthogonalMatchingMode = 2;
    int boundaryMode = 3;
    int boundaryMode2 = 0;
    bool extrapolation2 = true;
    int domainIndicator = 0;
    int approxOrder = 6;
    double smoothingFactor = 0.5;
    double approxTolerance = 0.02;
    double assembleFactor = 2.0;
    double positionTolerance = 0.3;
    double curvaturePercent = 4.0;
    int ripCollisionMode = 2;
};

// A surface fillet of constant radius with circular sections between two
// supports on the given sides: the supports not extended at the ends, the
// position tolerance 0.5.
inline Settings ConstantRadiusSettings(double radius, int sign1, int sign2, int continuity, double approxTolerance) {
    Settings settings;
    settings.commandKind = 0;
    settings.radius = settings.radius2 = radius;
    settings.lawType = 0;
    settings.lawParameters = {0.0, 1.0};
    settings.lawValues = {radius, radius};
    settings.continuity = settings.continuity2 = continuity;
    settings.orientation1 = sign1;
    settings.orientation2 = sign2;
    settings.boundaryMode = -1;
    settings.extrapolation2 = false;
    settings.boundaryMode2 = 0;
    settings.approxTolerance = approxTolerance;
    settings.positionTolerance = 0.5;
    return settings;
}

class Driver {
public:
    explicit Driver(Settings settings) : s(std::move(settings)) {}

    // Steps 3 to 22 of a build on the feature's "Surface1" and "Surface2"
    // (an edge fillet's body and no second surface), shared with the
    // preview (build false: no pick position, no face preparation).
    void SetUp(HevKrTopFilletOperator& op, const Holder& surface1, const Holder& surface2, const Holder& spine,
               bool build) {
        if (build && withPick) {
            op.SetPickPosition(pick);
        }
        op.SetCommandKind(s.commandKind);
        op.SetSharpEdgeTolerance(s.sharpEdgeTolerance);
        op.SetSupportSurfaces(0, surface1, Holder(), 0, surface2, Holder(), true, withPick ? &pick : nullptr);
        op.SetJournal(journal);
        op.SetInput(spine);
        op.SetSupports(Holder(), Holder());
        op.SetDisplayOptions(0, 0);
        op.SetChordalType(0);
        op.chordalRadius = 0.0;
        op.SetDomainOptions(s.domainIndicator, 1);
        op.SetContinuity(s.continuity, s.continuity2, s.arcMode);
        // Kind: a spine or a varying radius adds 1 to the constant kind 0.
        const bool varies = std::fabs(s.radius - s.radius2) > 0.001 || !spine.IsNull();
        op.SetOrientationsAndKind(s.orientation1, s.orientation2, varies ? 1 : 0, s.arcOrientationMode, s.orthogonalMode,
                                  s.orthogonalMatchingMode);
        op.SetBoundaryConditions(s.boundaryMode >= 0, std::max(s.boundaryMode, 0), false, s.extrapolation2,
                                 s.boundaryMode2, false, 1.0);
        op.SetTrimOptions(1, 1, 0);
        op.SetResultOrientation(0, Holder());
        op.SetRadii(s.radius, s.radius2, 1.5, s.lawType);
        op.SetRadiusLaw(s.lawParameters, s.lawValues);
        op.SetParameters(s.approxOrder, 0, s.approxTolerance, s.smoothingFactor, 0, 0.1, kHevKrFilletHalfDegree, kHevKrFilletHalfDegree, 0,
                         0.1, s.ripCollisionMode, 2, 0, 0, false, 0, 0);
        op.SetTolerances(s.assembleFactor, s.positionTolerance, 0.01, s.curvaturePercent);
        op.timeMeasurement = 0;
        op.SetOvercrowning(0.0, 0.0, 0);
        op.SetAdapters({});
    }

    Settings s;
    // The feature's pick on the supports; a surface fillet built from its
    // stored inputs has none.
    bool withPick = true;
    Krx3DPoint pick{10, 5, 4};  // on the wall of the protocol's edge-fillet body
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
};

// The host's fillet dialog, read from what its feature hands the operator
// on a run from the settings it stores by default: both ends of the fillet
// cut at the supports' limits, tangent to them, as geometric trims; one
// domain kept, with no boundary conditions inside the result; sharp edges
// from half a degree; the fit's parameter correction on; single-span fits
// allowed; chord type 1, a cubic radius law and overcrowning lengths given
// in percent (none asked). The tolerances are the caller's (the feature's or
// the dialog's).
constexpr double kHostsSharpEdgeTolerance = kHevKrFilletHalfDegree;

// The sharp-edge tolerance is read when the supports are set: give the
// settings to the driver before its SetUp.
inline void AsTheHostsDialog(Settings& settings) { settings.sharpEdgeTolerance = kHostsSharpEdgeTolerance; }

// The rest after every other setter (SetParameters included), before Run.
inline void AsTheHostsDialog(HevKrTopFilletOperator& op) {
    op.SetDomainOptions(1, 0);
    op.SetBoundaryConditions(true, 2, false, true, 2, false, 1.0);
    op.parameterCorrection = 1;
    op.singleSpan = true;
    op.SetChordalType(1);
    op.radiusLawType = 3;
    op.SetOvercrowning(op.overcrowningLength1, op.overcrowningLength2, 1);
    if (std::fabs(op.sharpEdgeTolerance - kHostsSharpEdgeTolerance) > 1e-12) {
        op.SetSharpEdgeTolerance(kHostsSharpEdgeTolerance);
    }
}

// The ids of the error messages the handler holds, in order, one space apart.
inline std::string ErrorsSaid() {
    std::string said;
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
    for (const auto& m : messages) said += std::string(said.empty() ? "" : " ") + (m->GetId() ? m->GetId() : "?");
    return said;
}

}  // namespace fillet_feature
