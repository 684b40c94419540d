// The blend's supports after a build: hidden while they are trimmed back
// ("TrimBase", "TrimBase2") unless the trimmed supports replace them in
// place ("ModifyReferences"), shown again when the trim is not applied or
// undone, and handed out with the trimmed supports for that replacement.
#include "features/surface/RynBlendOperator.h"
#include "features/surface/tests/BlendPlatesFixture.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "kernel/primitives/Krx3DBox.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Plate1 in z = 0 over x in [-40, 0], Plate2 rising at 30 degrees from
// x = 20; the blend runs between their near edges (y in [0, 60]).
class BlendTrimsTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        for (int side = 0; side < 2; ++side) {
            m_plates[side] = blend_plates::Plate(side);
            m_objects[side] = Doc()->AddBrepObject(m_plates[side]);
            ASSERT_NE(m_objects[side], nullptr);
            m_ids[side] = m_objects[side]->ModelObjectId();
            m_edges[side] = blend_plates::EdgeAt(m_plates[side], blend_plates::NearEdgeMiddle(side));
            ASSERT_NE(m_objects[side], nullptr);
            ASSERT_GE(m_edges[side], 0);
        }
    }
    void TearDown() override { HevKrErrorMsgHandler::Instance()->ClearMessages(); }

    static HevKrFeatureInput* Input(RynBlendOperator& op, const char16_t* name) {
        return blend_plates::Input(op, name);
    }

    // The blend between the plates' near edges, each plate its side's
    // support (side 2's only when asked).
    HevKrRefPtr<RynBlendOperator> MakeBlend(bool withSupport2 = true) {
        HevKrRefPtr<RynBlendOperator> op = blend_plates::NewBlend();
        const char16_t* edges[2] = {u"Edge1Input", u"Edge2Input"};
        const char16_t* supports[2] = {u"Support1Input", u"Support2Input"};
        for (int side = 0; side < 2; ++side) {
            Input(*op, edges[side])
                ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                    m_objects[side], ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, m_edges[side]))});
            if (side == 0 || withSupport2) {
                HevKrFeatureInput* support = Input(*op, supports[side]);
                support->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_objects[side])});
                // A support input starts with its display switch on; the
                // dialog lists its objects as the ones to hide.
                support->RebuildHighlightInfos();
            }
        }
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        return op;
    }

    // Hiding replaces an object by a copy of the same id.
    bool Visible(int side) const {
        for (const CRhinoObject* object : Doc()->ObjectTable()) {
            if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == m_ids[side]) {
                return object->IsVisible();
            }
        }
        return false;
    }

    ON_Brep m_plates[2];
    const CRhinoObject* m_objects[2] = {nullptr, nullptr};
    ON_UUID m_ids[2] = {};
    int m_edges[2] = {-1, -1};
};

// What the trim settings hide, and whether the trim step is asked for.
TEST_F(BlendTrimsTest, TheTrimSettingsHideTheirSupportsUnlessTheyAreModifiedInPlace) {
    struct Case {
        const char* what;
        bool trim1;
        bool trim2;
        bool modify;
        bool support2;
        int apply;
        bool prepare;
        bool visible1;
        bool visible2;
    } cases[] = {
        {"support 1 trimmed", true, false, false, true, 1, true, false, true},
        {"both trimmed", true, true, false, true, 1, true, false, false},
        {"support 2 trimmed", false, true, false, true, 1, true, true, false},
        {"nothing trimmed", false, false, false, true, 1, false, true, true},
        {"trimmed, but modified in place", true, true, true, true, 1, false, true, true},
        {"trimmed, not applied", true, true, false, true, 0, true, true, true},
        {"no support 2", true, true, false, false, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<RynBlendOperator> op = MakeBlend(c.support2);
        HevKrParList& list = *op->GetParameterList();
        list.SetBool(HevKrWString(u"TrimBase"), c.trim1);
        list.SetBool(HevKrWString(u"TrimBase2"), c.trim2);
        list.SetBool(HevKrWString(u"ModifyReferences"), c.modify);
        EXPECT_EQ(op->PrepareTrim(), c.prepare);
        op->ApplyTrim(c.apply);
        EXPECT_EQ(Visible(0), c.visible1);
        EXPECT_EQ(Visible(1), c.visible2);
        // Not applying the trim afterwards shows both supports again.
        op->ApplyTrim(0);
        EXPECT_TRUE(Visible(0));
        EXPECT_TRUE(Visible(1));
    }
}

// A support hidden by an earlier trim is shown again once its trim is
// switched off: the trim step is asked for, and applying it shows it.
TEST_F(BlendTrimsTest, ASupportHiddenByAnEarlierTrimIsShownWhenItsTrimIsOff) {
    HevKrRefPtr<RynBlendOperator> op = MakeBlend();
    HevKrParList& list = *op->GetParameterList();
    list.SetBool(HevKrWString(u"TrimBase"), true);
    ASSERT_TRUE(op->PrepareTrim());
    op->ApplyTrim(1);
    ASSERT_FALSE(Visible(0));
    EXPECT_FALSE(op->PrepareTrim());
    list.SetBool(HevKrWString(u"TrimBase"), false);
    EXPECT_TRUE(op->PrepareTrim());
    op->ApplyTrim(1);
    EXPECT_TRUE(Visible(0));
    EXPECT_TRUE(Visible(1));
    EXPECT_FALSE(op->PrepareTrim());
}

// The support infos: both supports' references in order, the list emptied
// first; the trim results pair each support's single reference with the
// topology blend operator's trimmed support, and hand no trimmed support
// to a side of several objects.
TEST_F(BlendTrimsTest, TheSupportsAreHandedOutWithTheirTrimmedCopies) {
    HevKrRefPtr<RynBlendOperator> op = MakeBlend();
    HevKrBuildOperator::InfoList infos = {HevKrFeatureInfo::FromObject(m_objects[1])};
    op->GetSupportInfos(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->GetObject(), m_objects[0]);
    EXPECT_EQ(infos[1]->GetObject(), m_objects[1]);

    ASSERT_TRUE(op->CreateTopOperator() || op->GetTopBlendOperator() != nullptr);
    HevKrTopBlendOperator* top = op->GetTopBlendOperator();
    ASSERT_NE(top, nullptr);
    HevKrRefPtr<HevKrTopObject> trimmed1;
    HevKrFeatureInfo::FromObject(m_objects[1])->MakeTopObject(trimmed1);
    top->trimmedSupport1 = trimmed1;
    HevKrBuildOperator::InfoList references1;
    HevKrBuildOperator::InfoList references2;
    HevKrBuildOperator::TopObjectList objects1;
    HevKrBuildOperator::TopObjectList objects2;
    op->GetSupportInputs(references1, objects1, references2, objects2);
    ASSERT_EQ(references1.size(), 1u);
    ASSERT_EQ(references2.size(), 1u);
    EXPECT_EQ(references1[0]->GetObject(), m_objects[0]);
    EXPECT_EQ(references2[0]->GetObject(), m_objects[1]);
    ASSERT_EQ(objects1.size(), 1u);
    EXPECT_EQ(objects1[0].Get(), trimmed1.Get());
    ASSERT_EQ(objects2.size(), 1u);
    EXPECT_FALSE(objects2[0]);

    // Support 1 of two objects: both references, no trimmed support.
    Input(*op, u"Support1Input")
        ->SetFeatureInfos({HevKrFeatureInfo::FromObject(m_objects[0]), HevKrFeatureInfo::FromObject(m_objects[1])});
    references1.clear();
    objects1.clear();
    references2.clear();
    objects2.clear();
    op->GetSupportInputs(references1, objects1, references2, objects2);
    EXPECT_EQ(references1.size(), 2u);
    EXPECT_TRUE(objects1.empty());
}

// A blend built with "TrimBase" in one undo step, with the trim step the
// command runs after its build: Plate1 is hidden and the trimmed support
// lies on Plate1, on its side of the rail; undo shows Plate1 again.
TEST_F(BlendTrimsTest, ATrimmedSupportIsHiddenAfterTheBuildAndShownAgainByUndo) {
    // Features as results of their own (not the freeform creation mode, in
    // which the trimmed supports replace their objects).
    HevKrRefPtr<HevKrParUIValue> creation =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    const int previous = creation ? creation->GetInt() : 2;
    if (creation) {
        creation->SetInt(2);
    }
    struct Restore {
        HevKrRefPtr<HevKrParUIValue> option;
        int value;
        ~Restore() {
            if (option) {
                option->SetInt(value);
            }
        }
    } restore{creation, previous};
    HevKrRefPtr<RynBlendOperator> op = MakeBlend();
    HevKrParList& list = *op->GetParameterList();
    list.SetBool(HevKrWString(u"TrimBase"), true);
    list.SetBool(HevKrWString(u"Invert2"), true);
    const unsigned int record = Doc()->BeginUndoRecordEx(u"Blend");
    ASSERT_TRUE(op->CreateTopOperator() || op->GetTopBlendOperator() != nullptr);
    ASSERT_EQ(op->Execute(0), 0) << blend_plates::Posted();
    EXPECT_FALSE(op->GetParameterList()->GetBool(HevKrWString(u"ModifyReferences")));
    EXPECT_TRUE(op->PrepareTrim());
    op->ApplyTrim(1);
    Doc()->EndUndoRecord(record);
    EXPECT_FALSE(Visible(0));
    EXPECT_TRUE(Visible(1));

    HevKrBuildOperator::InfoList references1;
    HevKrBuildOperator::InfoList references2;
    HevKrBuildOperator::TopObjectList objects1;
    HevKrBuildOperator::TopObjectList objects2;
    op->GetSupportInputs(references1, objects1, references2, objects2);
    ASSERT_EQ(objects1.size(), 1u);
    if (objects1[0]) {
        auto* body = dynamic_cast<HevKrTopBody*>(objects1[0].Get());
        ASSERT_NE(body, nullptr);
        Krx3DBox box;
        body->GetBoundingBox(box);
        Krx3DPoint low;
        Krx3DPoint high;
        box.GetMin(low);
        box.GetMax(high);
        EXPECT_NEAR(low[2], 0.0, 1e-6);
        EXPECT_NEAR(high[2], 0.0, 1e-6);
        EXPECT_LT(high[0], 1e-3);
    }

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_TRUE(Visible(0));
    EXPECT_TRUE(Visible(1));
}

}  // namespace
