// Revision 320 of the profile operator, the only one ever built: it sweeps
// the profile along the spine (or blends it into the end profile), steered
// by one or two guides and their supports, and returns the swept surfaces as
// one body. Besides the base's settings it holds the kernel curves it
// extracts from the topology inputs, the guide contact kinds, the support
// face lists and the contact records of the run.
//
// Where the routines live:
// - HevKrProfileTopOperator320.cpp: class, state, the dialog operations
//   (GetPlaneDirections, GetOriginTypes, ExtractCurves, GetSpineEnds,
//   UpdateSnapInfo, GetProfileSenses, GetProfilePointAt, ComputeAutoCoupling,
//   GetProfileChordalParameter, HasGuideSupport, HasGuide2Support) and
//   PrepareGuides;
// - HevKrProfileTopOperator320Setup.cpp: BuildTwistLaw, ResolveEndModes,
//   CheckOrderForContinuity;
// - HevKrProfileSpine.cpp: RemoveShortSpineSpans, SmoothSpine,
//   BuildSpineSupportPCurve, SplitSpine, CreateMovingFrame,
//   WeakDirectionClearOfSpine;
// - HevKrProfileFrames.cpp: ComputeSpineFrame, TurnFrameByRotation,
//   LocateProfileOnSpine, ComputeProfileCharacteristicPoints,
//   FindProfilePlane, ComputeDefaultPlanes, UpdatePlaneOrigins,
//   ShowPositionedProfiles;
// - HevKrProfileFamilies.cpp: BuildProfileFamily, FindSharedTangentBreaks,
//   AlignClosedProfiles, ComputeProfileReach, ComputeGuideRotation,
//   ComputeGuideDeviation;
// - HevKrProfileRun.cpp: Run.
//
// The spine, profile and guide curves are held as NURBS forms (what the
// curve extraction hands out), the frames as 3x3 matrices whose first column
// is the sweep direction.
#pragma once

#include <vector>

#include "framework/HevKrFile.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "operators/profile/HevKrProfileTopOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

class KrxKnotVector;
class KrxMovingFrame;
class KrxNurbsDiPar;
class KrxNurbsProfile;

class HevKrProfileTopOperator320 : public HevKrProfileTopOperator {
    HEVKR_DECLARE_CLASS(HevKrProfileTopOperator320, HevKrProfileTopOperator)
public:
    using Forms = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;
    using Faces = std::vector<HevKrRefPtr<HevKrTopFace>>;

    HevKrProfileTopOperator320();
    ~HevKrProfileTopOperator320() override;

    // ---- virtual operations, in slot order ----
    void Run(HevKrRefPtr<HevKrTopObject>& result) override;
    void ComputeDefaultPlanes(KrxMatPlane& startPlane, KrxMatPlane& endPlane, KrxMatPlane& startFramePlane,
                              KrxMatPlane& endFramePlane, int& startOriginType, int& endOriginType,
                              bool keepCurves) override;
    bool UpdatePlaneOrigins(bool endReversed) override;
    void GetPlaneDirections(Krx3DVector& strongStart, Krx3DVector& weakStart, Krx3DVector& strongEnd,
                            Krx3DVector& weakEnd) override;
    void GetOriginTypes(int& startType, int& endType) override;
    void ShowPositionedProfiles() override;
    void ExtractCurves(bool profiles, bool guides) override;
    void GetSpineEnds(Krx3DPoint& start, Krx3DPoint& end) override;
    void UpdateSnapInfo() override;
    void GetProfileSenses(int& startSense, int& endSense) override;
    void GetProfilePointAt(bool side, double t, Krx3DPoint& point) override;
    void ComputeAutoCoupling(double toleranceFactor, int mode, std::vector<KrxCouplingData>& couplings) override;
    void GetProfileChordalParameter(bool side, const Krx3DPoint& point, double& t) override;
    bool HasGuideSupport() const override;
    bool HasGuide2Support() const override;

    // ---- guide preparation ----
    // Releases the guide curves, empties the support-face lists, extracts
    // both guides (with their supports) and fills the support-face lists,
    // then classifies the guide contacts. Outputs the curves of the edges of
    // each guide.
    void PrepareGuides(Forms& guideEdgeCurves, Forms& guide2EdgeCurves);

    // ---- twist law, end modes, order check ----
    // Puts the rotation law on the frame over the knot vector's range: through
    // toolParameters/toolAngles when toolRotationLaw is set, else from
    // rotation to rotationEnd (a smooth step with sTypeLaws).
    void BuildTwistLaw(const KrxKnotVector& knots, KrxMovingFrame& frame) const;
    // Sets guideContactKind and guide2ContactKind (0 to 4), snapScalingPossible
    // (the profile is held at both ends) and trimPossible (the guide table
    // allows the trim) from the guide curves, supports and continuities.
    void ResolveEndModes();
    // Makes the profile order list fit the continuity needed at the two ends
    // of the segment (order needs: continuity level + 2, 0 when none); with a
    // fixed order too low for it, errorCode becomes 8. The run passes the
    // segment's start and end condition counts.
    void CheckOrderForContinuity(const KrxNurbsMonoForm* profileCurve, int startNeed, int endNeed,
                                 std::vector<int>& orders);

    // ---- spine preparation ----
    void RemoveShortSpineSpans(std::vector<double>& breakParameters);
    void SmoothSpine(std::vector<double>& breakParameters);
    // The straight curve of the strip along its first direction at its first
    // parameter of the second direction.
    bool BuildSpineSupportPCurve(KrxNurbsDiPar* strip, HevKrRefPtr<KrxNurbsPCurve>& out) const;
    // Cuts the current spine (form, or curve on its strip) at b: the current
    // keeps the part up to b, the rest the part after it.
    bool SplitSpine(double b, HevKrRefPtr<KrxNurbsMonoForm>& current, HevKrRefPtr<KrxNurbsPCurve>& currentOnStrip,
                    HevKrRefPtr<KrxNurbsMonoForm>& rest, HevKrRefPtr<KrxNurbsPCurve>& restOnStrip);
    // The moving frame of a spine piece (none when the settings ask for no
    // frame); false when a frame is needed and cannot be made.
    bool CreateMovingFrame(KrxNurbsMonoForm* spinePiece, KrxNurbsPCurve* pieceOnStrip,
                           HevKrRefPtr<KrxMovingFrame>& frame);
    // False when the weak direction runs along the spine somewhere.
    bool WeakDirectionClearOfSpine() const;

    // ---- profile families and guide checks ----
    void BuildProfileFamily(KrxNurbsMonoForm* c1, KrxNurbsMonoForm* c2, const Krx3DPoint& o0, const Krx3DPoint& o1,
                            const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2,
                            const KrxKnotVector& spineKnots, const Krx3x3Matrix& f0, const Krx3x3Matrix& f1,
                            HevKrRefPtr<KrxNurbsProfile>& familyA, HevKrRefPtr<KrxNurbsProfile>& familyB);
    // Signed indices of the interior knots where both profiles are tangent
    // continuous (negative when the curvature grows across the knot).
    void FindSharedTangentBreaks(const KrxNurbsMonoForm* c1, const KrxNurbsMonoForm* c2,
                                 std::vector<int>& breaks) const;
    // Reseams and reorients c2 like c1 when both are closed.
    void AlignClosedProfiles(HevKrRefPtr<KrxNurbsMonoForm>& c1, HevKrRefPtr<KrxNurbsMonoForm>& c2);
    void ComputeProfileReach(const KrxNurbsMonoForm* c1, const KrxNurbsMonoForm* c2, double& reach,
                             double& minRadius) const;
    // The start rotation bringing the profile onto the guide(s); 0 when it
    // cannot be measured.
    double ComputeGuideRotation(const KrxNurbsMonoForm* c1, const Krx3DPoint& origin, const Krx3x3Matrix& frame);
    void ComputeGuideDeviation(bool trimmed, bool swapped, const KrxNurbsDiPar& surface, double& distance,
                               double& angle) const;

    // ---- frames, planes, characteristic points ----
    void ComputeSpineFrame(double s, KrxMatPlane& plane, Krx3x3Matrix& frame, Krx3DVector& strongDir,
                           Krx3DVector& weakDir);
    void TurnFrameByRotation(bool atStart, Krx3x3Matrix& frame, bool useStartRotation) const;
    bool LocateProfileOnSpine(const KrxNurbsMonoForm* profileCurve, Krx3DPoint& spinePoint, double& spineParameter,
                              int& contactIndex) const;
    void ComputeProfileCharacteristicPoints(bool side, Krx3DPoint& p0, Krx3DPoint& p1, Krx3DPoint& p2,
                                            bool computeOriginType, int& originTypeOut);
    bool FindProfilePlane(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, KrxMatPlane& plane) const;

    // ---- state added by the revision ----
    HevKrRefPtr<KrxNurbsMonoForm> spineCurve;
    HevKrRefPtr<KrxNurbsMonoForm> refittedSpine;
    HevKrRefPtr<KrxNurbsPCurve> spinePCurve;
    HevKrRefPtr<KrxNurbsMonoForm> profileCurve, profileEndCurve;
    std::vector<int> reservedList1, reservedList2;  // kept, not used by this revision
    HevKrRefPtr<KrxNurbsMonoForm> endProfileInStartFrame;
    HevKrRefPtr<KrxNurbsMonoForm> scaledProfile;
    HevKrRefPtr<KrxNurbsMonoForm> guideCurve;
    HevKrRefPtr<KrxNurbsPCurve> guidePCurve;
    HevKrRefPtr<KrxNurbsMonoForm> guide2Curve;
    HevKrRefPtr<KrxNurbsPCurve> guide2PCurve;
    // 0 none, 1 guide curve, 2 guide curve on its support with continuity 1
    // or 2, 3 support without guide curve, 4 support with continuity but
    // without guide curve.
    int guideContactKind = 0;
    int guide2ContactKind = 0;
    bool originOnProfile = false;
    bool spineClosed = false;
    bool contactAtProfileEnd = false;
    bool snapGuideFlag = false;
    double profileParameterAtOrigin = 0.0;
    bool endProfileReversed = false;
    bool segmentsDone = false;
    Faces guideSupportFaces, guide2SupportFaces;
    std::vector<HevKrRefPtr<HevKrTopObject>> reservedObjects1, reservedObjects2;  // kept, not used
    HevKrRefPtr<HevKrBaseUnknown> reservedHolder1, reservedHolder2;               // kept, not used
    // The guide contact records (HevKrProfileContactInfo) gathered from the
    // segments of the run.
    std::vector<HevKrRefPtr<HevKrBaseUnknown>> contactRecords;
    HevKrRefPtr<HevKrFile> dumpFile;

    // The last closest approach of a profile and the spine, with copies of
    // both curves and the tolerance it was searched with: a run asks for the
    // same pair several times (its characteristic points, then the default
    // planes), and the global search is the costly part of placing a
    // profile (HevKrProfileFrames.cpp).
    struct ApproachMemo {
        bool valid = false;
        KrxNurbsMonoForm profile;
        KrxNurbsMonoForm spine;
        double tolerance = 0.0;
        bool found = false;
        double tProfile = 0.0;
        double tSpine = 0.0;
        // Where the spine passes through the profile, once asked.
        bool pierceKnown = false;
        bool pierced = false;
        double tPierce = 0.0;
    };
    mutable ApproachMemo approachMemo;
};
