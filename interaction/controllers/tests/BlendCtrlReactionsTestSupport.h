// What the tests of the blend controller's reactions share: a probe that
// runs one reaction of the change dispatch at a time, as the dispatch runs it
// for a change (the value first, then the reaction, with the drag state and
// the modifier keys of the moment), and a record of the undo steps the
// dialog is asked for.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/win/win_api.h"

// Counts the undo steps the group posts at once.
class BlendReactionsRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(BlendReactionsRecorder, HevKrEventSubscriber)

    void Listen(HevKrEventSubscriber* publisher) {
        publisher->AddListener(this, HevKrEvent(), &BlendReactionsRecorder::OnAny, 0);
    }
    void OnAny(HevKrEvent& event, HevKrEventSender&, int) {
        if (dynamic_cast<HevKrUIUndoStepEvent*>(&event) != nullptr) {
            ++postedSteps;
        }
    }
    int postedSteps = 0;
};

// Modifier keys held for a scope.
class BlendReactionsKeys {
public:
    BlendReactionsKeys(bool shift, bool ctrl) : m_shift(shift), m_ctrl(ctrl) {
        zh::SetKeyDown(0x10, m_shift);
        zh::SetKeyDown(0x11, m_ctrl);
    }
    ~BlendReactionsKeys() {
        zh::SetKeyDown(0x10, false);
        zh::SetKeyDown(0x11, false);
    }
    BlendReactionsKeys(const BlendReactionsKeys&) = delete;
    BlendReactionsKeys& operator=(const BlendReactionsKeys&) = delete;

private:
    bool m_shift;
    bool m_ctrl;
};

// Runs the controller's reactions one at a time, with the per-call flags the
// dispatch would hand them.
class RynUIBlendCtrlReactionsProbe {
public:
    using Flags = RynUIBlendCtrl::ChangeFlags;
    explicit RynUIBlendCtrlReactionsProbe(RynUIBlendCtrl& controller) : c(controller) {}

    void UndoRedoToggle(HevKrParBase* p) { c.ReactUndoRedoToggle(p, flags); }
    void PageFocus(HevKrParBase* p) { c.ReactPageFocus(p); }
    void PlanarBoundaries(HevKrParBase* p) { c.ReactPlanarBoundaries(p); }
    void Segmentation(HevKrParBase* p) { c.ReactSegmentation(p); }
    void TensionAngleCurvature(HevKrParBase* p) { c.ReactTensionAngleCurvature(p); }
    void ClcAndTrim(HevKrParBase* p) { c.ReactClcAndTrim(p); }
    void OffsetsAndSupportPoints(HevKrParBase* p) { c.ReactOffsetsAndSupportPoints(p, flags); }
    void Inputs(HevKrParBase* p) { c.ReactInputs(p, flags); }
    void CouplingModeAndTensionDrags(HevKrParBase* p) { c.ReactCouplingModeAndTensionDrags(p, flags); }
    void CouplingTools(HevKrParBase* p) { c.ReactCouplingTools(p, flags); }
    void CouplingCombo(bool modified, HevKrParBase* p) { c.ReactCouplingCombo(modified, p, flags); }
    void BlendPositions(HevKrParBase* p) { c.ReactBlendPositions(true, p, flags); }
    void LinksTolerancesContinuityTools(HevKrParBase* p) { c.ReactLinksTolerancesContinuityTools(p); }
    void ContinuityConsequences(bool modified, HevKrParBase* p) { c.ReactContinuityConsequences(modified, p, flags); }
    void OvercrowningAndContinuities(HevKrParBase* p) { c.ReactOvercrowningAndContinuities(p); }
    void CommandState(HevKrParBase* p) { c.ReactCommandState(p); }
    void BoundaryOffsetMode(HevKrParBase* p) { c.ReactBoundaryOffsetMode(p); }
    void OvercrowningChecked(HevKrParBase* p) { c.ReactOvercrowningChecked(p); }
    void DependencyUpdate(HevKrParBase* p) { c.ReactDependencyUpdate(p); }

    int EditedCouplingIndex(int code) { return c.EditedCouplingIndex(code); }
    void SetSideFilled(int side, bool filled) { (side == 1 ? c.m_side1Filled : c.m_side2Filled) = filled; }

    RynUIBlendCtrl& c;
    Flags flags;
};

class BlendReactionsTest : public BlendCtrlTest {
protected:
    using Reaction = void (RynUIBlendCtrlReactionsProbe::*)(HevKrParBase*);

    void SetUp() override {
        BlendCtrlTest::SetUp();
        m_recorder = HevKrMakeRef<BlendReactionsRecorder>();
    }
    void TearDown() override {
        m_probe.reset();
        m_recorder.Reset();
        BlendCtrlTest::TearDown();
    }
    // A new blend dialog, set up, with the blend operator in the
    // controller's cell; the recorder listens to its group.
    void MakeDialog(bool edit = false) {
        m_probe.reset();
        Make(edit);
        m_control->SetBlendOperator(m_op.Get());
        m_recorder->Listen(Group());
        m_probe = std::make_unique<RynUIBlendCtrlReactionsProbe>(*m_control);
    }
    RynUIBlendCtrlReactionsProbe& Probe() { return *m_probe; }
    RynUIBlendCtrlReactionsProbe::Flags& Flags() { return m_probe->flags; }

    // The reaction to a change of the named value, as the dispatch runs it:
    // the drag state of the change is set, OK counts as enabled (so that
    // undo steps are asked for) and the per-call flags start cleared.
    void React(Reaction reaction, const char16_t* name, int drag = 0) {
        HevKrParBase* parameter = Find(name);
        ASSERT_NE(parameter, nullptr) << "no value " << BlendCtrlTestNarrow(name);
        Prepare(drag);
        (m_probe.get()->*reaction)(parameter);
    }
    // The value set, then the reaction to its change.
    void ChangeInt(Reaction reaction, const char16_t* name, int value, int drag = 0) {
        PutInt(name, value);
        React(reaction, name, drag);
    }
    void ChangeBool(Reaction reaction, const char16_t* name, bool value) {
        PutBool(name, value);
        React(reaction, name);
    }
    void ChangeDouble(Reaction reaction, const char16_t* name, double value) {
        PutDouble(name, value);
        React(reaction, name);
    }
    void Prepare(int drag = 0) {
        m_control->SetChangeMode(drag);
        Group()->okEnabled = true;
        Group()->applyRequested = false;
        Flags() = RynUIBlendCtrlReactionsProbe::Flags();
    }
    // The reaction ended by asking for an undo step at the end of the pass.
    bool UndoStepAsked() const { return Group()->applyRequested; }
    int PostedSteps() const { return m_recorder->postedSteps; }
    void ResetSteps() {
        Group()->applyRequested = false;
        m_recorder->postedSteps = 0;
    }

    // The tool colour of a value with tool attributes; (-1, -1, -1) without.
    std::vector<int> Colour(const char16_t* name) const {
        int r = -1;
        int g = -1;
        int b = -1;
        if (HevKrParUIValue* value = Value(name)) {
            if (HevKrParUIToolAttr* attr = value->GetToolAttr()) {
                attr->GetColor(r, g, b);
            }
        }
        return {r, g, b};
    }

    // The object put into the input, as a pick does (with a pick point when
    // one is given).
    static void PickInto(HevKrParUISelInfo* input, const CRhinoObject* object, const ON_3dPoint* pick = nullptr) {
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        input->AddBRepAccess(item.Get());
        if (pick != nullptr) {
            input->SetItemPickPoint(Krx3DPoint(pick->x, pick->y, pick->z), input->GetBRepAccessCount() - 1);
        }
    }
    // A plane patch [-10, 10]^2 as a one-face B-rep.
    const CRhinoObject* AddPlate(const ON_Plane& plane) {
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }

    HevKrRefPtr<BlendReactionsRecorder> m_recorder;
    std::unique_ptr<RynUIBlendCtrlReactionsProbe> m_probe;
};
