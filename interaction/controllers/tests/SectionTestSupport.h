// What the section and dynamic-section controller tests share: a document
// of two flat faces with a known box, picks put into selection inputs as the
// selection agent puts them, the views' records of the clipping plane, and
// a controller of either kind assembled on a headless dialog over a fresh
// section operator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "features/other/RynSectionOperator.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrClipPlaneFeature.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_macro.h"

namespace section_test {

inline HevKrWString SecW(const char16_t* text) { return HevKrWString(text); }
inline std::string SecN(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// A controller that counts the applies it asks for.
template <class Ctrl>
class Counting : public Ctrl {
public:
    using Ctrl::Ctrl;
    void MarkUndoStep(const char* key) override {
        ++applies;
        Ctrl::MarkUndoStep(key);
    }
    int applies = 0;
};

// The records of the clipping plane in the document's views.
inline int ClipRecords(CRhinoDoc& doc) {
    ON_SimpleArray<CRhinoView*> list;
    const int n = doc.GetViewList(list, true, true);
    const ON_UUID& id = HevKrClipPlaneFeature::Instance().GetImpl().GetClipId();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const auto& records = list[i]->ActiveViewport().ClippingPlanes();
        for (int k = 0; k < records.Count(); ++k) {
            count += records[k].m_plane_id == id;
        }
    }
    return count;
}

template <class Ctrl>
class SectionFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        HevKrClipPlaneFeature::Instance().Disable();
        StandInDocumentTest::SetUp();
    }
    void TearDown() override {
        if (m_dialog) m_dialog->Disconnect();
        m_control.Reset();
        m_dialog.Reset();
        HevKrClipPlaneFeature::Instance().Disable();
    }
    // The operator, the controller on its list and the dialog's
    // initialisation.
    void Make() {
        m_op = HevKrMakeRef<RynSectionOperator>();
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        if (m_prepare) m_prepare(*m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorSection"), SecW(u"Section"), false);
        m_control = HevKrMakeRef<Counting<Ctrl>>(m_list.Get());
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        controller_dialog_test::PostSetUp(Group());
        ASSERT_TRUE(m_control->IsInitialised());
        m_initApplies = m_control->applies;
        m_control->applies = 0;
    }
    // Two flat faces: z = 0 over [0, 40] x [0, 20] and z = 10 over
    // [10, 30] x [0, 20]; together the box [0, 40] x [0, 20] x [0, 10].
    const CRhinoObject* AddFace(double x0, double x1, double z) {
        ON_PlaneSurface surface(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        surface.SetExtents(0, ON_Interval(x0, x1), true);
        surface.SetExtents(1, ON_Interval(0, 20), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }
    void AddTwoFaces() {
        m_floor = AddFace(0, 40, 0);
        m_roof = AddFace(10, 30, 10);
    }
    static Krx3DPoint BoxCentre() { return Krx3DPoint(20, 10, 5); }

    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(SecW(name)).Get());
    }
    HevKrParUISelInfo* Input(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(SecW(name)).Get());
    }
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(SecW(name));
        ASSERT_TRUE(parameter) << SecN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    void SetBool(const char16_t* name, bool value) {
        Group()->SetBool(SecW(name), value);
        Change(name);
    }
    void SetInt(const char16_t* name, int value) {
        Group()->SetInt(SecW(name), value);
        Change(name);
    }
    void SetDouble(const char16_t* name, double value) {
        Group()->SetDouble(SecW(name), value);
        Change(name);
    }
    bool B(const char16_t* name) const { return Group()->GetBool(SecW(name)); }
    int I(const char16_t* name) const { return Group()->GetInt(SecW(name)); }
    double D(const char16_t* name) const { return Group()->GetDouble(SecW(name)); }
    KrxMatPlane Frame() const { return HevKrParValueAccess(Group(), SecW(u"Direction")).GetPlane(); }
    void SetFrame(const KrxMatPlane& plane) {
        HevKrParValueAccess access(Group(), SecW(u"Direction"));
        access.SetPlane(plane);
    }
    Krx3DPoint Origin() const {
        Krx3DPoint o;
        Frame().GetOrigin(o);
        return o;
    }
    Krx3DVector Normal() const {
        Krx3DVector n;
        Frame().GetNormal(n);
        return n;
    }
    // A pick on an object (null: a picked position only) at the point, or
    // of the construction plane of that index.
    static void Pick(HevKrParUISelInfo* input, const CRhinoObject* object, const Krx3DPoint& at, int cplane = -1) {
        ASSERT_NE(input, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        if (object != nullptr) {
            item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        }
        item->SetPickPoint(at, false, false, cplane);
        input->AddBRepAccess(item.Get());
    }
    void PickAndChange(const char16_t* name, const CRhinoObject* object, const Krx3DPoint& at, int cplane = -1) {
        Pick(Input(name), object, at, cplane);
        Change(name);
    }
    // A `set` of the macro through the headless window; false when refused.
    bool SetThroughWindow(const char* name, const char* value) {
        zh::InputItem item;
        item.kind = zh::InputKind::Set;
        item.name = name;
        item.value = value;
        return m_window != nullptr && m_window->OnDialogItem(item);
    }

    // Run on the operator's list before the controller is made.
    std::function<void(HevKrParList&)> m_prepare;
    // The applies the initialisation asked for.
    int m_initApplies = 0;
    HevKrRefPtr<RynSectionOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<Counting<Ctrl>> m_control;
    HevKrUiDlgHeadless* m_window = nullptr;
    const CRhinoObject* m_floor = nullptr;
    const CRhinoObject* m_roof = nullptr;
};

inline void ExpectPoint(const Krx3DPoint& actual, const Krx3DPoint& expected, double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "coordinate " << i;
    }
}

}  // namespace section_test
