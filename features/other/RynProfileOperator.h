// The build operator of the profile (swept surface) feature ("HevKrXProfile"):
// one or two profile curves moved along a spine, held by up to two guides and
// their supports, oriented by a moving frame, rotated, scaled, snapped onto
// the guides, coupled point to point between the start and the end profile
// and shaped by intermediate profile tools. Without a start profile a circular
// arc (a pipe of "ProfileRadiusB" opening "PipeAngle") is generated at the
// spine's start, and with "ProfileRadiusEnd" another one at its end.
//
// The geometry is the profile topology operator's: this operator reads its
// list, prepares the inputs, hands everything over, runs it and turns its
// codes into messages of "ZorProfileDlgWnd" and result parameters. The first
// guide input ("GuideInput") is the spine of the sweep as well; "SpineInput"
// only decides whether the feature has its required input.
//
// While the dialog is open its controller calls the services below (the
// couplings, the profile tools, the planes, the snap state). They work on the
// operator's list and on the topology operator held between builds, so that
// prepared curves and computed planes stay until the next build starts a
// fresh one.
//
// Names of the topology operator used here for what the services call its
// plane computation, plane positioning, curve preparation, snap evaluation,
// profile evaluation and projection: ComputeDefaultPlanes, UpdatePlaneOrigins,
// ExtractCurves, UpdateSnapInfo, GetProfilePointAt and
// GetProfileChordalParameter.
#pragma once

#include <vector>

#include "features/surface/RynDatumModelingOperator.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "operators/profile/HevKrProfileTopOperator.h"

class HevKrParFactory;
class HevKrParList;

class RynProfileOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynProfileOperator, RynDatumModelingOperator)

public:
    // Registers the parameter template on first use.
    RynProfileOperator();
    ~RynProfileOperator() override;

    // ---- operations of the build operator replaced here ----
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 result made, 2 result made with a warning, 3 no result (the mode is
    // not read).
    int Execute(int mode) override;
    // "SpineInput" holds at least one reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // A feature stored by another configuration: sets the changed mark.
    bool OnConfigUpgrade(int first) override;

    // ---- preparation shared by the build and the services ----
    // Brings the held topology operator up to date with the list; true when
    // a spine and a start profile (picked or generated) are available.
    // setInputs hands the curves and surfaces over too; updateCouplings
    // re-projects the coupling sides tied to picked objects.
    bool PrepareTopOperator(bool setInputs, bool updateCouplings);
    // The generated arc profile about the centre, starting on the up side
    // and turning towards tangent x up; null when it cannot be made.
    HevKrRefPtr<HevKrTopObject> MakeArcProfile(const Krx3DPoint& center, const Krx3DVector& tangent,
                                               const Krx3DVector& up, double radius);
    // Extends a curve body at its free ends by the percentage of its length
    // (edges touching an end only); the alias follows when it is the same
    // body.
    void ExtrapolateWireEnds(HevKrRefPtr<HevKrTopObject>& body, HevKrRefPtr<HevKrTopObject>& alias, double percent);
    // The spine as the tool and coupling services measure along it: the
    // first guide, reversed when "AllowRational" is set; null without one.
    HevKrRefPtr<HevKrTopObject> GetSpineBody();

    // The held topology operator (empty before the first preparation).
    HevKrProfileTopOperator* GetTopOperator() const { return m_topOperator->Get(); }

    // ---- services for the dialog: queries ----
    bool IsGuideAvailable(bool first);
    bool AllowsSupportFor(HevKrBaseUnknown* object) const;
    bool GetChangedMark() const { return m_changedMark; }
    void GetSpineEndPoints(Krx3DPoint& start, Krx3DPoint& end);

    // ---- curve preparation ----
    void PrepareSpine();
    void PrepareCurves(bool profiles, bool guides);
    void UpdateSnapResults(bool publish);

    // ---- planes and directions ----
    void UpdateOriginTypes(bool publish);
    void ComputeProfilePlanes(bool setStart, bool setEnd, KrxMatPlane& startState, KrxMatPlane& endState,
                              bool publish);
    void TakeComputedPlanes(bool publish);
    void InvertProfilePlanes();
    void RotateProfilePlanes180();

    // ---- couplings ----
    void ComputeAutomaticCouplings(std::vector<KrxCouplingData>& couplings);
    void AddCoupling(int index, bool before);
    void RemoveCoupling(int index);
    void ClearCouplings();
    void SyncCouplings();
    // side 0 the start profile, 1 the end profile; index < 0 all couplings.
    void UpdateCoupling(int index, int side, bool force);
    // The largest parameter of the side below x (0 without) and the smallest
    // above it (1 without); a coupling at x itself is ignored.
    void FindNeighbourParameters(bool endSide, double x, double& lo, double& hi) const;

    // ---- profile tools ----
    void InsertProfileTool(int index);
    void MoveProfileTool(int index);
    void UpdateProfileToolPlanes();
    void RemoveProfileTools(int index);

    bool IsFirstPlanesMark() const { return m_firstPlanesMark; }
    bool IsBusy() const { return m_busy; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // The topology object of the named input of the list (restored once
    // when not valid), bound to the operator's configuration.
    HevKrRefPtr<HevKrTopObject> InputObject(const char16_t* name);
    // The profile body of the side as the topology operator holds it.
    HevKrRefPtr<HevKrTopObject> ProfileBody(int side) const;
    void Publish();

    HevKrRefPtr<HevKrProfileTopOperator>* m_topOperator;
    bool m_changedMark = true;
    bool m_firstPlanesMark = true;
    bool m_busy = false;
};

// Posts the message of a topology operator's codes in "ZorProfileDlgWnd":
// the error's, or with no error the warning's; nothing for other codes.
// The arguments fill the error text's placeholders (code 12: the spine
// point where the guide left its support).
// The key posted, or null.
const char* PostProfileCodeMessage(int errorCode, int warningCode, const std::vector<HevKrWString>& arguments = {});
// The key of an error code (1 to 12) and of a warning code (1 to 6); null
// for other codes.
const char* ProfileErrorKey(int code);
const char* ProfileWarningKey(int code);
